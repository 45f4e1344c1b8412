#pragma once

// Clip events call script functions: the one path by which keyframe
// animation reaches script code. This layer finds the script components of
// the animated game object; the scripting host, above it, fills the one
// contract that looks the function up and calls it (installed at start-up).

struct AnimationEvent;
class Animation;
class AnimationState;
namespace Tavro
{
class Component;
}

class AnimationEventReceiver
{
public:
    virtual ~AnimationEventReceiver() {}
    // Calls the event's function on one script component (class 114) if its
    // script has it, with the argument its parameter asks for; reports a
    // function it cannot call. The event's firingState is set meanwhile.
    virtual void CallEventFunction(Tavro::Component& script, AnimationEvent& event) = 0;
};

// Not owned; null uninstalls.
void SetAnimationEventReceiver(AnimationEventReceiver* receiver);
AnimationEventReceiver* GetAnimationEventReceiver();

// Calls the event's function on every script of the component's game object
// that has it, in component order; nothing while the game object is not
// active. Immediate destruction of components is refused during the calls.
void FireAnimationEvent(AnimationEvent& event, AnimationState& state, Animation& animation);
