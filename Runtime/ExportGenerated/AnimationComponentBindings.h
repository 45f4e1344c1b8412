#pragma once

// The one managed wrapper of a native animation state, made on first need
// and held by the state; null for a null state.

#include "Runtime/Scripting/ScriptingTypes.h"

class AnimationState;

ScriptingObjectPtr GetAnimationStateWrapper(AnimationState* state);
// The state's clean-up: the wrapper loses its record and its handle.
void ReleaseAnimationStateWrapper(AnimationState& state);
