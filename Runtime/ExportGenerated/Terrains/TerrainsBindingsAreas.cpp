/*
 * Runs the six terrain registration functions in a fixed order; a static flag makes later calls
 * return at once.
 */
#include "Runtime/ExportGenerated/Terrains/TerrainsBindingsAreas.h"

void RegisterTerrainsInternalCalls()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterTerrainDataBindings();
    RegisterTerrainRendererBindings();
    RegisterDetailRendererBindings();
    RegisterWindZoneBindings();
    RegisterTreeBindings();
    RegisterTreeRendererBindings();
}
