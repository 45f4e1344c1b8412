/*
 * Turns a render mesh into collision meshes: positions and triangles are copied out, welded,
 * cooked into a memory stream, and the stream is made into a kit mesh. The free functions form
 * that chain, and CollisionMeshData caches its unscaled results, one convex and one triangle mesh.
 * Cooking is kept apart from creating the kit mesh, so a stream can be cooked early and wait until
 * the SDK exists. The getters try such a stream first and cook from the mesh only when it gives
 * nothing.
 */
#include "Runtime/Filters/Mesh/CollisionMeshData.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Cooking/MemoryStream.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/Geometry/WeldVertices.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Awake-mode bits: a load from a file, and a load on the loading thread.
const int kAwakeLoadedBit = 1;
const int kAwakeThreadedBit = 2;
const char* const kNotAccessible =
    "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible";

PhysicsKit::CollisionMesh* MeshFromStream(MemoryStream& stream, bool convex)
{
    PhysicsKit::SDK* sdk = PhysicsKit::SDK::GetInstance();
    // Returns before the stream is touched, so a caller that keeps the stream can try again later.
    if (sdk == nullptr)
        return nullptr;
    // A stream kept after a failed attempt may already have been read, so each attempt starts from
    // the first cooked byte.
    stream.SetReadPosition(0);
    return convex ? sdk->CreateConvexMesh(stream) : sdk->CreateTriangleMesh(stream);
}

// Nulls the caller's pointer after the release that matches the mesh's kind, so Cleanup can run
// again from the destructor without releasing twice.
void ReleaseMesh(PhysicsKit::CollisionMesh*& mesh)
{
    if (mesh == nullptr)
        return;
    if (mesh->IsConvex())
        PhysicsKit::SDK::ReleaseConvexMesh(*mesh);
    else
        PhysicsKit::SDK::ReleaseTriangleMesh(*mesh);
    mesh = nullptr;
}
} // namespace

bool ExtractCollisionData(Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& triangles,
                          dynamic_array<uint16_t>& remap)
{
    const UInt32 vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    // Tested after the vertex count, so that an empty mesh fails without a logged error.
    if (!mesh.HasVertexData())
    {
        TAVRO_REPORT(kNotAccessible, kError, mesh.GetInstanceID());
        return false;
    }
    positions.resize_uninitialized(vertexCount);
    mesh.GetVertices(positions.data());
    triangles.clear();
    for (int s = 0; s < mesh.GetSubMeshCount(); s++)
    {
        const SubMesh& submesh = mesh.GetSubMesh(s);
        const UInt16* indices = mesh.GetSubMeshIndices16(s);
        const int count = int(submesh.indexCount);
        // Tested before the count: even an empty submesh of another topology makes the whole
        // extraction fail.
        if (submesh.topology != kTopologyTriangles && submesh.topology != kTopologyTriangleStrip)
        {
            TAVRO_REPORT("Failed to extract collision data: non-triangle mesh.", kError, mesh.GetInstanceID());
            return false;
        }
        if (count == 0)
            continue;
        // Null indices are an error only here, where the submesh is known to have some.
        if (indices == nullptr)
        {
            TAVRO_REPORT(kNotAccessible, kError, mesh.GetInstanceID());
            return false;
        }
        // Each submesh is appended behind the earlier ones. After a list of 6 indices, a strip of
        // 2 triangles starts at 6 and grows the array to 12.
        const size_t at = triangles.size();
        if (submesh.topology == kTopologyTriangles)
        {
            triangles.resize_uninitialized(at + size_t(count));
            memcpy(triangles.data() + at, indices, size_t(count) * sizeof(uint16_t));
        }
        else
        {
            // The triangles are counted first because the conversion writes straight into the
            // array, which must already have its final size.
            const int stripTriangles = CountStripTriangles(indices, count);
            triangles.resize_uninitialized(at + size_t(stripTriangles) * 3);
            StripToTriangleList(indices, count, triangles.data() + at);
        }
    }
    // Runs once all submeshes are in, so equal positions merge across submesh borders and every
    // index is covered.
    WeldVertices(positions, triangles, remap);
    return true;
}

bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType, MemoryStream& stream)
{
    dynamic_array<Vector3f> positions(kMemGeometry);
    dynamic_array<uint16_t> triangles(kMemGeometry), remap(kMemGeometry);
    if (!ExtractCollisionData(mesh, positions, triangles, remap))
        return false;
    // Comes after the weld, so which vertices merge depends on the unscaled positions alone.
    if (transformType != kNoScaleTransformType)
        for (Vector3f& p : positions)
            p = matrix.MultiplyVector3(p);
    // A hull needs only the points; the extracted triangles are not passed on, and the kit works
    // out the faces itself.
    if (convex)
    {
        PhysicsKit::ConvexMeshDesc desc;
        desc.numVertices = UInt32(positions.size());
        desc.pointStrideBytes = sizeof(Vector3f);
        desc.points = positions.data();
        desc.flags = PhysicsKit::kConvexComputeHull;
        return PhysicsKit::CookConvexMesh(desc, stream);
    }
    // The kit takes no mesh of one triangle: that one is given twice.
    if (triangles.size() == 3)
        for (int k = 0; k < 3; k++)
            triangles.push_back(triangles[k]);
    PhysicsKit::TriangleMeshDesc desc;
    desc.numVertices = UInt32(positions.size());
    // Taken after the doubling above, so a lone triangle counts as 6 / 3 = 2.
    desc.numTriangles = UInt32(triangles.size() / 3);
    desc.pointStrideBytes = sizeof(Vector3f);
    // One step covers a whole triangle, three 16-bit indices or 6 bytes, and has to agree with the
    // 16-bit flag below.
    desc.triangleStrideBytes = 3 * sizeof(uint16_t);
    desc.points = positions.data();
    desc.triangles = triangles.data();
    desc.flags = PhysicsKit::kMesh16BitIndices;
    // Mirroring an odd number of axes reverses the winding of every triangle; the flag turns the
    // normals back.
    if ((transformType & kOddNegativeScaleTransformType) != 0)
        desc.flags |= PhysicsKit::kMeshFlipNormals;
    desc.heightFieldVerticalAxis = 255;
    desc.heightFieldVerticalExtent = 0.0f;
    desc.convexEdgeThreshold = 0.001f;
    return PhysicsKit::CookTriangleMesh(desc, stream);
}

PhysicsKit::CollisionMesh* CreatePhysicsMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType)
{
    // The stream lives only for this call: it carries the cooked bytes from the cook to the kit.
    MemoryStream stream(nullptr, 0);
    if (!CookCollisionMesh(mesh, convex, matrix, transformType, stream))
        return nullptr;
    return MeshFromStream(stream, convex);
}

CollisionMeshData::CollisionMeshData()
    : m_SharedConvexMesh(nullptr), m_SharedTriangleMesh(nullptr), m_PrecookedConvex(nullptr),
      m_PrecookedTriangles(nullptr), m_Dirty(0)
{
}

CollisionMeshData::~CollisionMeshData()
{
    Cleanup();
}

void CollisionMeshData::MarkDirty()
{
    // The kit meshes are only flagged here, not released; the getters go on returning them until
    // Cleanup.
    if (m_SharedConvexMesh != nullptr || m_SharedTriangleMesh != nullptr)
        m_Dirty = 1;
    // Cooked before the change: no longer the mesh's data.
    delete m_PrecookedConvex;
    delete m_PrecookedTriangles;
    // Nulling lets PrecookFromUsageFlags cook again and keeps Cleanup from deleting the streams
    // twice.
    m_PrecookedConvex = m_PrecookedTriangles = nullptr;
}

PhysicsKit::CollisionMesh* CollisionMeshData::GetSharedConvexMesh(Mesh& mesh)
{
    if (m_SharedConvexMesh == nullptr && m_PrecookedConvex != nullptr)
    {
        m_SharedConvexMesh = MeshFromStream(*m_PrecookedConvex, true);
        // The stream is dropped only once a mesh came out of it; otherwise it stays for the next
        // request.
        if (m_SharedConvexMesh != nullptr)
        {
            delete m_PrecookedConvex;
            m_PrecookedConvex = nullptr;
        }
    }
    // Reached without a stream or when the stream failed. If this fails too, the member stays null
    // and the next call tries again. The returned mesh remains owned by this object, so callers
    // must not release it.
    if (m_SharedConvexMesh == nullptr)
        m_SharedConvexMesh = CreatePhysicsMesh(mesh, true, Matrix4x4f::identity, kNoScaleTransformType);
    return m_SharedConvexMesh;
}

PhysicsKit::CollisionMesh* CollisionMeshData::GetSharedTriangleMesh(Mesh& mesh)
{
    // Same order as in the convex getter: cached mesh, then pre-cooked stream, then a fresh cook
    // from the mesh.
    if (m_SharedTriangleMesh == nullptr && m_PrecookedTriangles != nullptr)
    {
        m_SharedTriangleMesh = MeshFromStream(*m_PrecookedTriangles, false);
        if (m_SharedTriangleMesh != nullptr)
        {
            delete m_PrecookedTriangles;
            m_PrecookedTriangles = nullptr;
        }
    }
    if (m_SharedTriangleMesh == nullptr)
        m_SharedTriangleMesh = CreatePhysicsMesh(mesh, false, Matrix4x4f::identity, kNoScaleTransformType);
    return m_SharedTriangleMesh;
}

void CollisionMeshData::PrecookFromUsageFlags(Mesh& mesh)
{
    // The two flags are independent: a value of 6 cooks both forms. Only streams are made here,
    // never kit meshes.
    const int flags = mesh.GetMeshUsageFlags();
    // A stream that already exists is kept as it is; MarkDirty has to remove it before new
    // geometry is cooked.
    if ((flags & kMeshUsageTriangleCollider) != 0 && m_PrecookedTriangles == nullptr)
    {
        MemoryStream* stream = new MemoryStream(nullptr, 0);
        // The member is set only after a successful cook, so a non-null stream always holds a
        // finished one.
        if (CookCollisionMesh(mesh, false, Matrix4x4f::identity, kNoScaleTransformType, *stream))
            m_PrecookedTriangles = stream;
        else
            delete stream;
    }
    if ((flags & kMeshUsageConvexCollider) != 0 && m_PrecookedConvex == nullptr)
    {
        MemoryStream* stream = new MemoryStream(nullptr, 0);
        if (CookCollisionMesh(mesh, true, Matrix4x4f::identity, kNoScaleTransformType, *stream))
            m_PrecookedConvex = stream;
        else
            delete stream;
    }
}

void CollisionMeshData::OnAwake(int mode)
{
    // Mode 0 with a shared mesh present marks it dirty and goes no further; mode 3 skips the
    // marking and builds from the streams.
    if ((m_SharedConvexMesh != nullptr || m_SharedTriangleMesh != nullptr) && (mode & kAwakeLoadedBit) == 0)
        m_Dirty = 1;
    if ((mode & kAwakeThreadedBit) == 0)
        return;
    // Without a running kit the streams wait for the first request.
    if (m_PrecookedTriangles != nullptr && m_SharedTriangleMesh == nullptr)
    {
        m_SharedTriangleMesh = MeshFromStream(*m_PrecookedTriangles, false);
        // With the kit running, a stream that yields no mesh is dropped as well, so the next
        // getter call cooks from the mesh instead.
        if (m_SharedTriangleMesh != nullptr || PhysicsKit::SDK::GetInstance() != nullptr)
        {
            delete m_PrecookedTriangles;
            m_PrecookedTriangles = nullptr;
        }
    }
    // Handled apart from the triangles: either stream may exist without the other.
    if (m_PrecookedConvex != nullptr && m_SharedConvexMesh == nullptr)
    {
        m_SharedConvexMesh = MeshFromStream(*m_PrecookedConvex, true);
        if (m_SharedConvexMesh != nullptr || PhysicsKit::SDK::GetInstance() != nullptr)
        {
            delete m_PrecookedConvex;
            m_PrecookedConvex = nullptr;
        }
    }
}

void CollisionMeshData::Cleanup()
{
    // Every pointer is null afterwards, so the getters can build new meshes after a cleanup.
    ReleaseMesh(m_SharedConvexMesh);
    ReleaseMesh(m_SharedTriangleMesh);
    delete m_PrecookedConvex;
    delete m_PrecookedTriangles;
    m_PrecookedConvex = m_PrecookedTriangles = nullptr;
}
