/*
 * Runs the registration function of each graphics area in one fixed sequence, behind a flag that
 * lets only the first call through.
 */
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"

void RegisterGraphicsInternalCalls()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the calls, so a nested call would return at once too.
    registered = true;
    RegisterMaterialBindings();
    RegisterShaderBindings();
    RegisterMaterialPropertyBlockBindings();
    RegisterRendererBindings();
    RegisterProceduralMaterialBindings();
    RegisterTextureBindings();
    RegisterRenderTextureBindings();
    RegisterQualitySettingsBindings();
    RegisterGraphicsBindings();
    RegisterLightBindings();
    RegisterRenderSettingsBindings();
    RegisterProjectorBindings();
    RegisterComputeBindings();
}
