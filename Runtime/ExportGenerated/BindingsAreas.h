#pragma once

// One registration function per bindings area of this folder, each defined in
// the area's own file (RegisterXxxBindings in XxxBindings.cpp). Add a new
// area here and to the list in RegisterAllInternalCalls.cpp.

void RegisterMathBindings();
void RegisterObjectBindings();
void RegisterGameObjectBindings();
void RegisterTimeBindings();
void RegisterRandomBindings();
void RegisterApplicationBindings();
void RegisterSystemInfoBindings();
void RegisterCachingBindings();
void RegisterWWWBindings();
void RegisterTransformBindings();
void RegisterDebugBindings();
void RegisterCursorBindings();
void RegisterGUIStyleBindings();
void RegisterIMGUIBindings();
void RegisterGUIWindowBindings();
void RegisterGizmosBindings();
void RegisterResourcesBindings();
void RegisterAssetBundleBindings();
void RegisterAnimationBindings();
void RegisterAnimationComponentBindings();
void RegisterAnimatorBindings();
void RegisterPhysicsBindings();
void RegisterCharacterControllerBindings();
void RegisterClothBindings();
void RegisterDynamicsBindings();
void RegisterAudioBindings();
void RegisterAudioEffectsBindings();
void RegisterMeshBindings();
void RegisterCameraBindings();
void RegisterLODBindings();
void RegisterGradientBindings();
void RegisterNavMeshBindings();

// Frees the GUI event records of collected managed events (queued by their
// finalizers); the player loop runs it once per frame outside the GUI passes.
#include <cstddef>
void ReleasePendingGUIEventRecords();
size_t GetPendingGUIEventRecordReleaseCount();
// The same for the style, style-state and offset records of collected
// managed styles, states and offsets; the event release runs it too.
void ReleasePendingGUIStyleRecords();
size_t GetPendingGUIStyleRecordReleaseCount();
// Gradients of collected managed gradients, waiting for the main thread.
size_t GetPendingGradientReleaseCount();
