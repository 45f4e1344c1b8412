#pragma once

// What keyframe animation needs of script behaviours: clip events call
// script functions, and clips animate float and bool fields of scripts.
// Installed at start-up while the script runtime runs.

#include "Runtime/Scripting/ScriptingTypes.h"

class AnimationEventReceiver;
class AnimationScriptFields;
class AnimationState;

AnimationEventReceiver& GetMonoAnimationEventReceiver();
AnimationScriptFields& GetMonoAnimationScriptFields();

// The one managed wrapper of a native animation state, made on first need
// and held by the state through a pinned handle; null for a null state.
ScriptingObjectPtr GetAnimationStateWrapper(AnimationState* state);
// The state's clean-up: the wrapper loses its record and the handle goes.
void ReleaseAnimationStateWrapper(AnimationState& state);
