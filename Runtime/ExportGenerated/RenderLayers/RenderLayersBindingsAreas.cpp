#include "Runtime/ExportGenerated/RenderLayers/RenderLayersBindingsAreas.h"

void RegisterRenderLayersInternalCalls()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterGUIElementBindings();
    RegisterFontBindings();
}
