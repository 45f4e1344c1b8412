/*
 * Passes a clip event to the installed receiver once for each script component on the animated
 * game object, and does nothing while no receiver is set or the object is inactive.
 */
#include "Runtime/Animation/AnimationEventDispatch.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/BaseClasses/GameObject.h"

namespace
{
AnimationEventReceiver* gReceiver = nullptr;

} // namespace

void SetAnimationEventReceiver(AnimationEventReceiver* receiver)
{
    gReceiver = receiver;
}

AnimationEventReceiver* GetAnimationEventReceiver()
{
    return gReceiver;
}

void FireAnimationEvent(AnimationEvent& event, AnimationState& state, Animation& animation)
{
    Tavro::GameObject* go = animation.GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy() || gReceiver == nullptr)
        return;
    // By index, re-reading the count: a function may add components. None
    // goes away meanwhile, as immediate destruction is refused.
    for (int i = 0; i < go->GetComponentCount(); i++)
    {
        if (go->GetComponentClassIDAtIndex(i) != kMonoBehaviourClassID)
            continue;
        Tavro::Component* script = go->GetComponentPtrAtIndex(i);
        if (script == nullptr)
            continue;
        // The old value is put back rather than cleared, so a nested call, made from inside an
        // event function, leaves the outer call's ban standing.
        bool wasForbidden = IsImmediateDestroyForbidden();
        SetImmediateDestroyForbidden(true);
        // Set only around the call, so firingState is null again before the next component is
        // looked at.
        event.firingState = &state;
        gReceiver->CallEventFunction(*script, event);
        event.firingState = nullptr;
        SetImmediateDestroyForbidden(wasForbidden);
    }
}
