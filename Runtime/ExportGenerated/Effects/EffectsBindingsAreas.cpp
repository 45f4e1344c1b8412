/*
 * Runs the four registration functions of the effects area on the first call and returns early
 * afterwards.
 */
#include "Runtime/ExportGenerated/Effects/EffectsBindingsAreas.h"

void RegisterEffectsInternalCalls()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterLineTrailFlareBindings();
    RegisterTextMeshBindings();
    RegisterSkinnedMeshRendererBindings();
    RegisterStaticBatchingBindings();
}
