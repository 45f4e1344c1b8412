/*
 * Registers emitter, animator and renderer calls in that order; later calls return at once.
 */
#include "Runtime/ExportGenerated/Particles/ParticleBindingsAreas.h"

void RegisterParticlesInternalCalls()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterParticleEmitterBindings();
    RegisterParticleAnimatorBindings();
    RegisterParticleRendererBindings();
}
