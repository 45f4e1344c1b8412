#pragma once

// Internal calls of the script classes over the effect and text components:
// line and trail renderers, lens flares, text meshes, skinned meshes and the
// static batcher.
// Registered once by the engine wiring next to the other rendering areas.
void RegisterEffectsInternalCalls();

void RegisterLineTrailFlareBindings();
void RegisterTextMeshBindings();
void RegisterSkinnedMeshRendererBindings();
void RegisterStaticBatchingBindings();
