#pragma once

// Registers the physics classes: the manager, the colliders and the
// physic material.
void RegisterDynamicsClasses();
