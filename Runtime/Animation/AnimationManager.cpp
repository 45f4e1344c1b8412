/*
 * Steps the linked animation components once per pass, choosing the list by whether the time
 * manager is inside its fixed step.
 */
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(AnimationManager, kAnimationManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(AnimationManager)

// No fields of its own: the stored form is the global manager's.
template<class TransferFunction>
void AnimationManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

AnimationManager::AnimationManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

AnimationManager::~AnimationManager()
{
    m_FrameList.clear();
    m_FixedList.clear();
}

void AnimationManager::Update()
{
    TimeManager& time = GetTimeManager();
    // Read once, so every component in the pass gets the same time.
    const double now = time.GetCurTime();
    List& list = time.IsInsideFixedStep() ? m_FixedList : m_FrameList;
    List pending;
    // Emptying the list first ends the pass: a node linked during it joins the list, not pending,
    // and waits for the next pass unless it was still pending.
    pending.swap(list);
    while (!pending.empty())
    {
        LinkedListElement<Animation>& node = pending.front();
        list.push_back(node);
        node->UpdateAnimation(now);
    }
}

AnimationManager& GetAnimationManager()
{
    return *GetAnimationManagerPtr();
}

AnimationManager* GetAnimationManagerPtr()
{
    return static_cast<AnimationManager*>(GetContextManager(ManagerContext::kAnimationManager));
}
