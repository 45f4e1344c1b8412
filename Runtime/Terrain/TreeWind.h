#pragma once

// Where terrain trees take their wind from: the wind zones install their
// sum over the active zones here when their class starts. Without a source
// there is no wind: (0, 0, 0, 0).

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector4.h"

// Wind direction and strength in x, y, z; turbulence in w.
typedef Vector4f (*TreeWindSource)(const AABB& box);

void SetTreeWindSource(TreeWindSource source);
Vector4f ComputeTreeWindAtBounds(const AABB& box);
