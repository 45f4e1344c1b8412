#pragma once

// Curves and events made by scripts are owned by their managed objects,
// whose finalizers run on the script runtime's finalizer thread. The
// finalizers only queue the free; the main thread frees, once per frame and
// whenever scripts make another curve or event, so the queue stays short
// even where no frame runs. A release asked on the main thread frees at once.

struct AnimationEvent;
template<class T>
class AnimationCurveTpl;

void ReleaseScriptAnimationCurve(AnimationCurveTpl<float>* curve);
void ReleaseScriptAnimationEvent(AnimationEvent* event);
// Main thread only.
void ProcessPendingAnimationReleases();
int GetPendingAnimationReleaseCount();
