#pragma once

// The bindings areas of the rendering API that need the shaders and
// materials, which sit above the script host: registered after the engine's
// own areas (RegisterAllInternalCalls), once, when the runtime has started.

void RegisterMaterialBindings();
void RegisterShaderBindings();
void RegisterMaterialPropertyBlockBindings();
void RegisterRendererBindings();
void RegisterProceduralMaterialBindings();
void RegisterTextureBindings();
void RegisterRenderTextureBindings();
void RegisterQualitySettingsBindings();
void RegisterGraphicsBindings();
void RegisterLightBindings();
void RegisterRenderSettingsBindings();
void RegisterProjectorBindings();
void RegisterComputeBindings();

// Every area above, in order; a second call does nothing.
void RegisterGraphicsInternalCalls();
