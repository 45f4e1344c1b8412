#pragma once

// The physics part of setting up a new primitive: capsules and cylinders
// get colliders of height 2. Installed as the primitive set-up function
// (SetPrimitiveSetUpFunction) while no mesh area installs its own.

namespace Tavro
{
class GameObject;
}

void SetUpPrimitiveColliders(Tavro::GameObject& primitive, int type, const char* meshName);
