#pragma once

// The internal calls of the modular particle system and its renderer,
// which sit above the script host: registered after the engine's own
// areas, once, when the runtime has started.

void RegisterParticleSystemBindings();
void RegisterParticleSystemRendererBindings();

// Both areas above, in order; a second call does nothing.
void RegisterParticleSystemInternalCalls();
