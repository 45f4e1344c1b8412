#pragma once

// What keyframe animation needs of script behaviours: clip events call
// script functions, and clips animate float and bool fields of scripts.
// Installed at start-up while the script runtime runs.

class AnimationEventReceiver;
class AnimationScriptFields;

AnimationEventReceiver& GetMonoAnimationEventReceiver();
AnimationScriptFields& GetMonoAnimationScriptFields();
