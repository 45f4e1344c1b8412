#pragma once

// The built-in resources beside the shaders: the primitive meshes that
// GameObject.CreatePrimitive gives its shapes ("Cube.fbx", "New-Sphere.fbx",
// "New-Capsule.fbx", "New-Cylinder.fbx", "New-Plane.fbx") and the material
// they draw with ("Default-Diffuse.mat", on the "Diffuse" shader), each at
// the local ID of the built-in resource table.

#include <string>
#include <vector>

class PersistentManager;
class Shader;

// Empty on success, else the refusal. `shaders` are the built-in shaders.
std::string BuildBuiltinPrimitives(PersistentManager& persistent, const std::vector<Shader*>& shaders);
