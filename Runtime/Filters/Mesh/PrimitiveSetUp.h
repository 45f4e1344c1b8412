#pragma once

// Gives a primitive made by CreatePrimitive its built-in mesh (looked up by
// name in the built-in resources) and the built-in "Default-Diffuse.mat".
// The engine's start-up installs it as the primitive set-up service.

namespace Tavro
{
class GameObject;
}

void SetUpPrimitiveFromBuiltinResources(Tavro::GameObject& primitive, int type, const char* meshName);
