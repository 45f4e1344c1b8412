#pragma once

// The collision side of a mesh: the positions and triangles that mesh
// colliders and cloth see (welded, strips turned into triangles), cooked
// through the physics kit, with one shared unscaled triangle mesh and one
// shared convex hull for every unscaled collider of the mesh. A level read
// on the loading thread may cook them there; the awake that follows turns
// the cooked streams into kit meshes on the main thread.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;
class MemoryStream;
namespace PhysicsKit
{
class CollisionMesh;
}

// Bits of a mesh's usage flags that ask for pre-cooked collision data.
enum MeshUsageFlags
{
    kMeshUsageConvexCollider = 2,
    kMeshUsageTriangleCollider = 4,
};

class CollisionMeshData
{
public:
    CollisionMeshData();
    ~CollisionMeshData();
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;

    // The mesh's positions or indices changed: shared meshes made before
    // are stale. Nothing to mark while there are none.
    void MarkDirty();
    bool IsDirty() const { return m_Dirty != 0; }

    // The shared unscaled kit meshes, made on first request; null when the
    // mesh gives no collision data or physics does not run.
    PhysicsKit::CollisionMesh* GetSharedConvexMesh(Mesh& mesh);
    PhysicsKit::CollisionMesh* GetSharedTriangleMesh(Mesh& mesh);
    bool HasSharedConvexMesh() const { return m_SharedConvexMesh != nullptr; }
    bool HasSharedTriangleMesh() const { return m_SharedTriangleMesh != nullptr; }
    bool HasPrecookedTriangles() const { return m_PrecookedTriangles != nullptr; }
    bool HasPrecookedConvex() const { return m_PrecookedConvex != nullptr; }

    // On the loading thread: cooks what the mesh's usage flags ask for into
    // streams kept until the awake.
    void PrecookFromUsageFlags(Mesh& mesh);
    // On the main thread, from the mesh's awake.
    void OnAwake(int mode);
    // Releases the shared meshes and any pre-cooked streams.
    void Cleanup();

private:
    PhysicsKit::CollisionMesh* m_SharedConvexMesh;
    PhysicsKit::CollisionMesh* m_SharedTriangleMesh;
    MemoryStream* m_PrecookedConvex;
    MemoryStream* m_PrecookedTriangles;
    uint8_t m_Dirty;
};

// The mesh's positions (welded: exactly equal ones become one) and its
// triangles, strips converted; remap[j] is the welded vertex of vertex j.
// False, with the error logged, for a mesh without CPU data or with a
// submesh that is neither triangles nor a strip; false without a message
// for a mesh without vertices.
bool ExtractCollisionData(Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& triangles,
                          dynamic_array<uint16_t>& remap);
// Cooks the mesh's collision data into the stream: the positions
// transformed by the matrix's upper 3x3 when transformType has bits
// (TransformType), the triangles cooked with flipped normals for an odd
// negative scale; a single triangle is cooked twice. False on failure.
bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType, MemoryStream& stream);
// A new kit mesh cooked from the mesh, owned by the caller; null on failure
// or when physics does not run.
PhysicsKit::CollisionMesh* CreatePhysicsMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType);
