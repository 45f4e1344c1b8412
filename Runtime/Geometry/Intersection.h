#pragma once

// Box, plane, sphere, ray and segment tests for culling and queries.

#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"

// Conservative: false only when the box lies wholly on the negative side of
// one plane; touching from outside counts as intersecting.
bool AABBIntersectsPlanes(const AABB& box, const Plane* planes, int count);
bool AABBIntersectsFrustum(const AABB& box, const Plane planes[6]);
// Tests plane i exactly when bit i of the mask is set (bits 0 to 30).
bool AABBIntersectsPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);
bool AABBIntersectsPlanesByCount(const Plane* planes, int count, const AABB& box);
// Scripts' test: all six planes of a frustum, else the first 32 at most;
// no planes gives true.
bool TestPlanesAABB(const Plane* planes, int count, const AABB& box);
bool SphereIntersectsPlanes(const Vector3f& center, float radius, const Plane* planes, int count);
bool SphereIntersectsFrustum(const Vector3f& center, float radius, const Plane planes[6]);
// Strict: a sphere that only touches the box does not intersect it.
bool SphereIntersectsAABB(const AABB& box, const Sphere& sphere);
// Entry and exit distances in units of the ray direction's length; a ray
// starting inside the box has a negative entry distance.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outEnter, float* outExit);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outEnter);
bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f* outPoint);
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
