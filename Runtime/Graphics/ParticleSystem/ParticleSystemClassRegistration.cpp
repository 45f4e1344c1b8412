/*
 * Hands the particle system component and its renderer to the class registry; the component's
 * entry alone carries a class initialiser, which is where it starts listening for shape mesh
 * messages.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemClassRegistration.h"

#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"

void RegisterParticleSystemClasses()
{
    using namespace Tavro;
    Object::RegisterClassCallbacks(kParticleSystemClassID, ParticleSystem::RegisterClass,
                                   ParticleSystem::InitializeClass, nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kParticleSystemRendererClassID, ParticleSystemRenderer::RegisterClass, nullptr,
                                   nullptr, nullptr);
}
