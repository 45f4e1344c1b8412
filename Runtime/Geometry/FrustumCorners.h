#pragma once

// Geometry for shadow set-up: the corners of a camera frustum (or a slice of
// it), a sphere around them, the part of the frustum inside the scene bounds
// with its extrusion towards the light, and screen bounds of clipped polygons.
//
// Frustum corners are in the order of the clip-space cube corners
// (-1,-1,-1), (+1,-1,-1), (+1,+1,-1), (-1,+1,-1), then the same ring at
// z = +1: corner i and corner i + 4 share a near-to-far edge.

#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

// clipToWorld is the inverse of projection * view. A corner whose w is too
// small to divide by becomes the origin.
void FrustumCornersFromMatrix(const Matrix4x4f& clipToWorld, Vector3f outCorners[8]);
// Fractions 0 and 1 are the near and far faces.
void GetFrustumSplitCorners(const Vector3f corners[8], float nearFraction, float farFraction,
                            Vector3f outCorners[8]);
void FrustumBoundingSphere(const Vector3f corners[8], Vector3f* outCenter, float* outRadius);
// The sphere through four points that do not lie in one plane.
void CircumscribedSphere(const Vector3f points[4], Vector3f* outCenter, float* outRadius);

// Sutherland-Hodgman against one plane (inside where normal . p + d >= 0).
// The intersection points are also appended to newPoints. Output beyond
// outCapacity (or 255) and new points beyond newCapacity are dropped, so
// the caller's buffers are never overrun. Returns true when something is left.
bool ClipPolygonByPlane(int vertexCount, const Vector3f* vertices, const Plane& plane, uint8_t& outCount,
                        Vector3f* outVertices, int outCapacity, uint8_t& newPointCount, Vector3f* newPoints,
                        int newCapacity);

// Clips each polygon by the plane, projects the remaining vertices by P and
// grows bounds (which the caller initialises) to hold them; x and y are then
// kept within [-1, 1].
void CalculateClippedProjectedBounds(const Vector3f* vertices, const uint8_t* vertexCounts, int polygonCount,
                                     const Plane& plane, const Matrix4x4f& projection, MinMaxAABB& bounds);

// The frustum's part inside the box, each vertex followed by the point where
// the reversed light ray from it leaves the box (when it does).
void ClipFrustumAndExtrudeToBounds(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxAABB& box,
                                   dynamic_array<Vector3f>& outPoints);
