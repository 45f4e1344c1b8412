#pragma once

// The legacy particle components (emitters, animator, world collider,
// renderer), handed to the class registry as one area.
void RegisterParticlesClasses();
// Frees the legacy particles' process-wide state once their objects are
// gone: the list of emitters and the renderers' sort buffer.
void ReleaseLegacyParticleState();
