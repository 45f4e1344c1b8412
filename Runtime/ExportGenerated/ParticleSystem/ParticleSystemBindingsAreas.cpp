/*
 * Runs both particle system registrations in a fixed order, at most once per process.
 */
#include "Runtime/ExportGenerated/ParticleSystem/ParticleSystemBindingsAreas.h"

void RegisterParticleSystemInternalCalls()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterParticleSystemBindings();
    RegisterParticleSystemRendererBindings();
}
