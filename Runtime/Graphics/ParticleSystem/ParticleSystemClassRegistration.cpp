#include "Runtime/Graphics/ParticleSystem/ParticleSystemClassRegistration.h"

#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

void RegisterParticleSystemClasses()
{
    using namespace Tavro;
    Object::RegisterClassCallbacks(kParticleSystemClassID, ParticleSystem::RegisterClass, nullptr, nullptr, nullptr);
}
