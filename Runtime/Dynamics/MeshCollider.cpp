/*
 * Builds and releases the collision shape of a mesh asset. Create picks the mesh's shared cooked
 * copy or cooks a private one, links the collider into the mesh's user list and hands the copy to
 * CreateShape. Cleanup undoes all of that, while ReCreate keeps the cooked copy and swaps the
 * shape alone. m_SharedMesh tells whether the copy has to be released here, so it must describe
 * the present shape until that shape is gone. The setters and OnAwake lead back to Create to bring
 * a shape in line with changed fields.
 */
#include "Runtime/Dynamics/MeshCollider.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/ColliderSupport.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"

IMPLEMENT_CLASS(MeshCollider, kMeshColliderClassID)
IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

namespace
{
// The scale bits of a transform type: uniform, non-uniform, mirrored.
const int kScaleBits = kUniformScaleTransformType | kNonUniformScaleTransformType | kOddNegativeScaleTransformType;

// Asks the mesh itself which kind it is, not m_Convex: SetConvex changes that flag before the old
// copy is released, so the flag may already describe the next mesh.
void ReleaseCooked(PhysicsKit::CollisionMesh& cooked)
{
    if (cooked.IsConvex())
        PhysicsKit::SDK::ReleaseConvexMesh(cooked);
    else
        PhysicsKit::SDK::ReleaseTriangleMesh(cooked);
}
} // namespace

MeshCollider::MeshCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode), m_SmoothSphereCollisions(false), m_Convex(false), m_SharedMesh(false), m_BuiltMeshID(0),
      m_MeshNode(this)
{
}

MeshCollider::~MeshCollider()
{
    // Runs while this class's members still exist; once the base destructor runs, a virtual call
    // no longer reaches this override.
    MeshCollider::Cleanup();
}

template<class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    // Pads after the two bools so that the mesh reference starts aligned.
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}

void MeshCollider::InitializeClass()
{
    RegisterMessageCallback(kMeshColliderClassID, kDidDeleteMesh, &MeshCollider::OnMeshDeleted, 0);
}

void MeshCollider::OnMeshDeleted(void* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->Cleanup();
}

PhysicsKit::CollisionMesh* MeshCollider::GetCookedMesh() const
{
    return m_Shape != nullptr ? m_Shape->GetMesh() : nullptr;
}

void MeshCollider::Create(Rigidbody* skip)
{
    // The old shape goes while m_SharedMesh still describes its copy; the flag is set anew further
    // down.
    if (m_Shape != nullptr)
        Cleanup();
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
    {
        m_BuiltMeshID = 0;
        return;
    }
    m_BuiltMeshID = mesh->GetInstanceID();
    if (mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return;
    Tavro::GameObject* gameObject = GetGameObjectPtr();
    Tavro::Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Tavro::Transform>() : nullptr;
    Matrix4x4f scale = Matrix4x4f::identity;
    // Zero means no scale in the hierarchy. A parent scaled by (2, 2, 2) sets the uniform bit, so
    // the collider cooks its own copy even when the mesh's data are up to date.
    const int type = transform != nullptr ? transform->GetWorldScaleMatrix(scale) & kScaleBits : 0;
    CollisionMeshData& data = mesh->GetCollisionMeshData();
    PhysicsKit::CollisionMesh* cooked = nullptr;
    if (type != 0 || data.IsDirty())
    {
        m_SharedMesh = false;
        cooked = CreatePhysicsMesh(*mesh, m_Convex, scale, type);
    }
    else
    {
        m_SharedMesh = true;
        cooked = m_Convex ? data.GetSharedConvexMesh(*mesh) : data.GetSharedTriangleMesh(*mesh);
    }
    if (cooked == nullptr)
        return;
    // An earlier attempt that gave no shape may have left the node linked, as the Cleanup above
    // runs only with a shape.
    m_MeshNode.RemoveFromList();
    mesh->AddUser(m_MeshNode);
    CreateShape(cooked, skip);
    // No shape took the private copy: nothing else would release it.
    if (m_Shape == nullptr && !m_SharedMesh)
        ReleaseCooked(*cooked);
}

void MeshCollider::CreateShape(PhysicsKit::CollisionMesh* cooked, Rigidbody* skip)
{
    if (cooked == nullptr)
        return;
    PhysicsKit::ShapeDesc desc(m_Convex ? PhysicsKit::kConvexShape : PhysicsKit::kTriangleMeshShape);
    desc.mesh = cooked;
    desc.meshFlags = m_SmoothSphereCollisions ? PhysicsKit::kMeshSmoothSphereCollisions : 0;
    FinalizeCreate(desc, true, skip);
}

void MeshCollider::Cleanup()
{
    m_MeshNode.RemoveFromList();
    if (m_Shape == nullptr)
        return;
    // Read before the base cleanup, which drops the shape that holds the pointer.
    PhysicsKit::CollisionMesh* cooked = m_Shape->GetMesh();
    Collider::Cleanup();
    // The shape let go of its reference: a private copy goes now.
    if (!m_SharedMesh && cooked != nullptr)
        ReleaseCooked(*cooked);
}

void MeshCollider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    // The same cooked mesh, shared or private, under a new shape: a kit mesh
    // outlives its last shape until it is released.
    PhysicsKit::CollisionMesh* cooked = m_Shape->GetMesh();
    // The base version: this class's own Cleanup would also unlink from the mesh and release the
    // private copy that the new shape needs.
    Collider::Cleanup();
    CreateShape(cooked, nullptr);
    if (m_Shape == nullptr && !m_SharedMesh && cooked != nullptr)
        ReleaseCooked(*cooked);
}

void MeshCollider::ScaleChanged()
{
    Create(nullptr);
}

void MeshCollider::TransformChanged(int mask)
{
    // A new owning body rebuilds the shape from its cooked mesh; the scale
    // rebuild below still follows, so a new scale is cooked in as well.
    Collider::TransformChanged(mask);
    if (m_Shape == nullptr)
    {
        // A collider whose shape could not be built tries again.
        if (IsActiveAndEnabled())
            Create(nullptr);
        return;
    }
    FollowTransform(mask);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    if (mesh.GetInstanceID() == m_BuiltMeshID)
        return;
    m_Mesh = mesh;
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    m_Convex = convex;
    // Without a shape the flag waits for the next Create.
    if (m_Shape != nullptr)
        Create(nullptr);
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    m_SmoothSphereCollisions = smooth;
    if (m_Shape != nullptr)
        Create(nullptr);
}

void MeshCollider::OnAwake(int mode)
{
    if (m_Shape != nullptr)
    {
        if (m_Convex != (m_Shape->GetType() == PhysicsKit::kConvexShape))
            Create(nullptr);
        // The rebuild above may have left no shape, so the pointer is tested again.
        if (m_Shape != nullptr &&
            ((m_Shape->GetMeshFlags() & PhysicsKit::kMeshSmoothSphereCollisions) != 0) != m_SmoothSphereCollisions)
            Create(nullptr);
        SetSharedMesh(m_Mesh);
    }
    Collider::OnAwake(mode);
}

void MeshCollider::Reset()
{
    Super::Reset();
    Tavro::GameObject* gameObject = GetGameObjectPtr();
    Tavro::MeshFilter* filter = gameObject != nullptr ? gameObject->QueryComponent<Tavro::MeshFilter>() : nullptr;
    if (filter != nullptr && m_Mesh.GetInstanceID() == 0)
    {
        m_Mesh = filter->GetSharedMeshReference();
        if (m_Mesh.GetInstanceID() != 0 && gameObject->IsActiveInHierarchy())
            Create(nullptr);
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}
