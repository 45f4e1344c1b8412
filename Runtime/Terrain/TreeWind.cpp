/*
 * Keeps one process-wide wind callback; installing another replaces it, and null removes it.
 */
#include "Runtime/Terrain/TreeWind.h"

namespace
{
TreeWindSource gWindSource = nullptr;
} // namespace

void SetTreeWindSource(TreeWindSource source)
{
    gWindSource = source;
}

Vector4f ComputeTreeWindAtBounds(const AABB& box)
{
    return gWindSource != nullptr ? gWindSource(box) : Vector4f(0, 0, 0, 0);
}
