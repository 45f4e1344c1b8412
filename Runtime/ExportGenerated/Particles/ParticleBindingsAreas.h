#pragma once

// The bindings areas of the legacy particle components, which sit above the
// script host: registered after the engine's own areas, once, when the
// runtime has started.

void RegisterParticleEmitterBindings();
void RegisterParticleAnimatorBindings();
void RegisterParticleRendererBindings();

// Every area above, in order; a second call does nothing.
void RegisterParticlesInternalCalls();
