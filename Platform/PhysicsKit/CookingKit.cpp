/*
 * Turns raw point and triangle buffers into cooked mesh streams, and turns such streams back into
 * collision data for Bullet. Cooking checks the descriptor, copies the points into tightly packed
 * storage, and writes only once nothing more can be refused, so a failed cook logs an error and
 * leaves the stream untouched. Loading reads the fields in the order cooking wrote them and checks
 * them again. A convex mesh ends up as a list of hull points, a triangle mesh as a bounding volume
 * tree over the mesh's own arrays.
 */
#include "Platform/PhysicsKit/PhysicsKitBackends.h"

#include <cstring>

#include <LinearMath/btConvexHullComputer.h>

#include "Runtime/Utilities/LogAssert.h"

namespace PhysicsKit
{
// ---- cooking and collision meshes ----

TriangleMeshDesc::TriangleMeshDesc()
    : numVertices(0), numTriangles(0), pointStrideBytes(12), triangleStrideBytes(6), points(nullptr),
      triangles(nullptr), flags(kMesh16BitIndices), heightFieldVerticalAxis(255), heightFieldVerticalExtent(0.0f),
      convexEdgeThreshold(0.001f)
{
}

// Reads the index buffer only after the counts, pointers and strides have passed, since the walk
// below relies on them.
bool TriangleMeshDesc::IsValid() const
{
    // The least triangle stride follows from this: 3 * 2 = 6 bytes for 16-bit indices, 3 * 4 = 12
    // for 32-bit ones.
    const uint32_t indexSize = (flags & kMesh16BitIndices) != 0 ? 2 : 4;
    if (numVertices < 3 || numVertices > kMaxCookedVertices || numTriangles < 1 ||
        numTriangles > kMaxCookedTriangles || points == nullptr || triangles == nullptr || pointStrideBytes < 12 ||
        triangleStrideBytes < 3 * indexSize || heightFieldVerticalAxis != 255)
        return false;
    const uint8_t* at = static_cast<const uint8_t*>(triangles);
    for (uint32_t t = 0; t < numTriangles; t++, at += triangleStrideBytes)
        for (int k = 0; k < 3; k++)
        {
            uint32_t index;
            if (indexSize == 2)
            {
                uint16_t small;
                // Copied bytewise because a caller's stride may leave the index unaligned.
                memcpy(&small, at + 2 * k, 2);
                index = small;
            }
            else
                memcpy(&index, at + 4 * k, 4);
            // With 4 vertices the indices 0 to 3 pass and 4 is refused.
            if (index >= numVertices)
                return false;
        }
    return true;
}

ConvexMeshDesc::ConvexMeshDesc() : numVertices(0), pointStrideBytes(12), points(nullptr), flags(kConvexComputeHull) {}

// Points alone are accepted, and only with kConvexComputeHull set, because cooking builds the hull
// itself.
bool ConvexMeshDesc::IsValid() const
{
    return numVertices >= 3 && numVertices <= kMaxCookedVertices && points != nullptr && pointStrideBytes >= 12 &&
           (flags & kConvexComputeHull) != 0;
}

namespace
{
// Packs strided points into out, stopping at the first that is not finite. On false, out has its
// full size but is only partly filled, so callers must discard it.
bool PointsFinite(const void* points, uint32_t count, uint32_t stride, std::vector<Vector3f>& out)
{
    out.resize(count);
    const uint8_t* at = static_cast<const uint8_t*>(points);
    for (uint32_t i = 0; i < count; i++, at += stride)
    {
        memcpy(&out[i], at, sizeof(Vector3f));
        if (!IsFiniteVector(out[i]))
            return false;
    }
    return true;
}

// The layout is four 32-bit words (tag, flags, point count, triangle count), then the points, then
// the indices. CollisionMesh::Load reads the same order, so the two must change together.
void WriteCooked(Stream& stream, uint32_t tag, uint32_t flags, const std::vector<Vector3f>& points,
                 const std::vector<uint16_t>& triangles)
{
    stream.WriteU32(tag);
    stream.WriteU32(flags);
    stream.WriteU32(uint32_t(points.size()));
    stream.WriteU32(uint32_t(triangles.size() / 3));
    if (!points.empty())
        stream.WriteBuffer(points.data(), uint32_t(points.size() * sizeof(Vector3f)));
    if (!triangles.empty())
        stream.WriteBuffer(triangles.data(), uint32_t(triangles.size() * sizeof(uint16_t)));
}
} // namespace

bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream)
{
    std::vector<Vector3f> points;
    // The order matters: PointsFinite trusts the count, stride and pointer that IsValid has just
    // checked.
    if (!desc.IsValid() || !PointsFinite(desc.points, desc.numVertices, desc.pointStrideBytes, points))
    {
        ErrorString("Cooking a triangle mesh failed: the descriptor is not valid");
        return false;
    }
    const bool sixteen = (desc.flags & kMesh16BitIndices) != 0;
    const bool flip = (desc.flags & kMeshFlipNormals) != 0;
    std::vector<uint16_t> triangles(size_t(desc.numTriangles) * 3);
    const uint8_t* at = static_cast<const uint8_t*>(desc.triangles);
    for (uint32_t t = 0; t < desc.numTriangles; t++, at += desc.triangleStrideBytes)
    {
        uint32_t index[3];
        for (int k = 0; k < 3; k++)
        {
            if (sixteen)
            {
                uint16_t small;
                memcpy(&small, at + 2 * k, 2);
                index[k] = small;
            }
            else
                memcpy(&index[k], at + 4 * k, 4);
        }
        // Indices are stored as 16 bits even when they came in as 32, which keeps their value only
        // while kMaxCookedVertices is at most 65536. Flipping swaps the last two corners, so 0, 1,
        // 2 becomes 0, 2, 1 and the winding turns round.
        triangles[3 * t] = uint16_t(index[0]);
        triangles[3 * t + 1] = uint16_t(index[flip ? 2 : 1]);
        triangles[3 * t + 2] = uint16_t(index[flip ? 1 : 2]);
    }
    WriteCooked(stream, kTriangleMeshTag, desc.flags & kMeshFlipNormals, points, triangles);
    return true;
}

bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream)
{
    std::vector<Vector3f> points;
    if (!desc.IsValid() || !PointsFinite(desc.points, desc.numVertices, desc.pointStrideBytes, points))
    {
        ErrorString("Cooking a convex mesh failed: the descriptor is not valid");
        return false;
    }
    btConvexHullComputer computer;
    // Zero shrink keeps the hull at its true size; the margin is taken off at load. Points inside
    // the hull drop out here.
    computer.compute(&points[0].x, int(sizeof(Vector3f)), int(points.size()), 0.0f, 0.0f);
    if (computer.vertices.size() < 3)
    {
        ErrorString("Cooking a convex mesh failed: the points make no hull");
        return false;
    }
    std::vector<Vector3f> hull(size_t(computer.vertices.size()));
    for (int i = 0; i < computer.vertices.size(); i++)
        hull[size_t(i)] = FromBt(computer.vertices[i]);
    // The empty triangle list gives a triangle count of 0, which Load demands of a convex mesh.
    WriteCooked(stream, kConvexMeshTag, 0, hull, std::vector<uint16_t>());
    return true;
}

CollisionMesh::CollisionMesh()
    : m_Convex(false), m_Released(false), m_References(0), m_Flags(0), m_Backend(new Backend())
{
    m_Backend->array = nullptr;
    m_Backend->tree = nullptr;
}

// The tree refers to the array, so it goes first. Both are null for a convex mesh.
CollisionMesh::~CollisionMesh()
{
    delete m_Backend->tree;
    delete m_Backend->array;
    delete m_Backend;
}

// May delete this object, so the caller must not touch the mesh afterwards. At zero references an
// unreleased mesh stays alive.
void CollisionMesh::RemoveReference()
{
    m_References--;
    if (m_References <= 0 && m_Released)
        delete this;
}

// m_Convex must be set beforehand, as it decides which tag is accepted and what is built. On false
// the members may be partly filled.
bool CollisionMesh::Load(Stream& stream)
{
    const uint32_t tag = stream.ReadU32();
    const uint32_t flags = stream.ReadU32();
    const uint32_t vertices = stream.ReadU32();
    const uint32_t triangles = stream.ReadU32();
    // The counts are bounded before they size any array.
    if (stream.HasReadPastEnd() || tag != (m_Convex ? kConvexMeshTag : kTriangleMeshTag) ||
        vertices > kMaxCookedVertices || triangles > kMaxCookedTriangles || vertices < 3 ||
        (m_Convex ? triangles != 0 : triangles == 0))
        return false;
    m_Flags = flags;
    m_Points.resize(vertices);
    m_Triangles.resize(size_t(triangles) * 3);
    if (!stream.ReadBuffer(m_Points.data(), uint32_t(vertices * sizeof(Vector3f))))
        return false;
    if (triangles != 0 && !stream.ReadBuffer(m_Triangles.data(), uint32_t(m_Triangles.size() * sizeof(uint16_t))))
        return false;
    for (const Vector3f& p : m_Points)
        if (!IsFiniteVector(p))
            return false;
    // The tree reads vertices through these indices without a range check of its own.
    for (uint16_t index : m_Triangles)
        if (index >= vertices)
            return false;
    if (m_Convex)
    {
        // Drawn in by the margin the shape adds back outside.
        btConvexHullComputer computer;
        // The last argument caps the shrink at a quarter of the hull's inner radius, so a thin
        // hull is not drawn in by the whole margin. If too few vertices remain, the hull is
        // computed again unshrunk.
        computer.compute(&m_Points[0].x, int(sizeof(Vector3f)), int(m_Points.size()), kHullMargin, 0.25f);
        if (computer.vertices.size() < 3)
            computer.compute(&m_Points[0].x, int(sizeof(Vector3f)), int(m_Points.size()), 0.0f, 0.0f);
        for (int i = 0; i < computer.vertices.size(); i++)
            m_Backend->hull.push_back(computer.vertices[i]);
        return !m_Backend->hull.empty();
    }
    btIndexedMesh part;
    part.m_numTriangles = int(triangles);
    // Bullet keeps these pointers and copies nothing, so m_Triangles and m_Points must not be
    // resized or freed while the tree exists.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_Triangles.data());
    part.m_triangleIndexStride = 3 * sizeof(uint16_t);
    part.m_numVertices = int(vertices);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_Points.data());
    part.m_vertexStride = sizeof(Vector3f);
    part.m_indexType = PHY_SHORT;
    part.m_vertexType = PHY_FLOAT;
    m_Backend->array = new btTriangleIndexVertexArray();
    m_Backend->array->addIndexedMesh(part, PHY_SHORT);
    // The tree is built inside this constructor, so the arrays must already be filled and checked.
    m_Backend->tree = new btBvhTriangleMeshShape(m_Backend->array, true, true);
    return true;
}

} // namespace PhysicsKit
