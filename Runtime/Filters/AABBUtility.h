#pragma once

// The bounding box of a game object's visible geometry: from its drawable
// renderer when it has one, else from its mesh filter's mesh. The world box
// serves Renderer.bounds; the local box (in the game object's own space)
// fits the default sizes of colliders, navigation agents and LOD groups.

#include "Runtime/Geometry/AABB.h"

namespace Tavro
{
class GameObject;

// False, with the zero box, when the object has neither.
bool CalculateWorldAABB(GameObject& gameObject, AABB& box);
bool CalculateLocalAABB(GameObject& gameObject, AABB& box);
// The zero box first, then CalculateWorldAABB.
bool CalculateWorldAABBOrZero(AABB& box, GameObject& gameObject);

} // namespace Tavro
