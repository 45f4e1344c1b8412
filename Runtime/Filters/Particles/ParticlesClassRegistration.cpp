/*
 * Gives the class registry a RegisterClass callback for each legacy particle class, and empties
 * the state those classes share outside their objects. The two functions do not call each other:
 * registration touches no particle state, and the release touches no registration.
 */
#include "Runtime/Filters/Particles/ParticlesClassRegistration.h"

#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"

void ReleaseLegacyParticleState()
{
    // The list and the sort buffer belong to no single object, so destroying the components does
    // not empty them.
    Tavro::GetLegacyEmitterList().clear();
    Tavro::ReleaseParticleSortBuffer();
}

void RegisterParticlesClasses()
{
    using namespace Tavro;
    // The last three callback slots stay null for the classes here, so their shared state is
    // released by the function above.
    Object::RegisterClassCallbacks(kParticleEmitterClassID, ParticleEmitter::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kEllipsoidParticleEmitterClassID, EllipsoidParticleEmitter::RegisterClass, nullptr,
                                   nullptr, nullptr);
    Object::RegisterClassCallbacks(kMeshParticleEmitterClassID, MeshParticleEmitter::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kParticleAnimatorClassID, ParticleAnimator::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kWorldParticleColliderClassID, WorldParticleCollider::RegisterClass, nullptr,
                                   nullptr, nullptr);
    Object::RegisterClassCallbacks(kParticleRendererClassID, ParticleRenderer::RegisterClass, nullptr, nullptr,
                                   nullptr);
}
