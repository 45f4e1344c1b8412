#pragma once

// The collision surface of a mesh asset: its exact triangles, or the convex
// hull of its vertices. An unscaled collider on a mesh whose collision data
// are up to date shares the mesh's cooked copy; any scale in the hierarchy
// (or a mesh changed since its copy was cooked) gives the collider a private
// copy with the scale baked into the vertices, mirrored triangles turned.
// The shape's pose never carries scale.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

namespace PhysicsKit
{
class CollisionMesh;
}

class MeshCollider : public Collider
{
    REGISTER_DERIVED_CLASS(MeshCollider, Collider)
    DECLARE_OBJECT_SERIALIZE(MeshCollider)
public:
    MeshCollider(MemLabelId label, ObjectCreationMode mode);
    // Unlinks from the mesh and releases the shape with a private copy.
    ~MeshCollider() override;

    void OnAwake(int mode) override;
    void Reset() override;
    void Cleanup() override;
    void ReCreate() override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth);

    // The stored fields alone, no shape built (the data build's).
    void SetSharedMeshField(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    void SetConvexField(bool convex) { m_Convex = convex; }
    void SetIsTriggerField(bool trigger) { m_IsTrigger = trigger; }

    // Whether the shape's cooked mesh is the mesh's shared copy.
    bool UsesSharedMesh() const { return m_SharedMesh; }
    // The cooked mesh of the present shape; null without a shape.
    PhysicsKit::CollisionMesh* GetCookedMesh() const;
    void CreateShape(PhysicsKit::CollisionMesh* cooked, Rigidbody* skip);

    static void InitializeClass();

protected:
    void Create(Rigidbody* skip) override;
    void ScaleChanged() override;
    void TransformChanged(int mask) override;

private:
    static void OnMeshDeleted(void* receiver, int, MessageData&);

    bool m_SmoothSphereCollisions;
    bool m_Convex;
    bool m_SharedMesh;
    PPtr<Mesh> m_Mesh;
    InstanceID m_BuiltMeshID;
    Mesh::UserList::Element m_MeshNode;
};
