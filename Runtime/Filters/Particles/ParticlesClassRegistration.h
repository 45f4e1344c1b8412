#pragma once

// The legacy particle components (emitters, animator, world collider,
// renderer), handed to the class registry as one area.
void RegisterParticlesClasses();
