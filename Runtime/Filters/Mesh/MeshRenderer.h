#pragma once

// Showing a mesh on a game object: the filter holds the reference, the
// renderer draws it with one material per submesh, follows the mesh's change
// messages, keeps its bounds current and, under a non-uniform scale, draws a
// private scaled copy.

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/DrawUtil.h"

struct ChannelBinding;
struct BatchInstanceData;

namespace Tavro
{

// Told of every mesh a filter hands to its game object's renderer, so that
// components above this layer (the mesh particle emitter) take it too.
typedef void MeshFilterMeshListener(GameObject& gameObject, PPtr<Mesh> mesh);
void SetMeshFilterMeshListener(MeshFilterMeshListener* listener);

class MeshFilter : public Component
{
    REGISTER_DERIVED_CLASS(MeshFilter, Component)
    DECLARE_OBJECT_SERIALIZE(MeshFilter)
public:
    MeshFilter(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    void OnAwake(int mode) override;

    Mesh* GetSharedMesh() const { return m_Mesh; }
    PPtr<Mesh> GetSharedMeshReference() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    // A copy of the shared mesh that belongs to this filter (made once).
    Mesh* GetOwnedMesh();
    void AssignMeshToRenderers();

private:
    PPtr<Mesh> m_Mesh;
};

class MeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(MeshRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE(MeshRenderer)
public:
    MeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    static void InitializeClass();
    void OnAwake(int mode) override;
    void Deactivate(DeactivateOperation operation) override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return PPtr<Mesh>(m_MeshID); }
    void UpdateCachedMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // The mesh to draw: the cached one, or its scaled copy.
    Mesh* GetDrawMesh();
    bool HasScaledMesh() const { return m_ScaledMesh != nullptr; }

    void Render(int subsetIndex, const ChannelBinding& channels) override;
    // Draws a run of mesh-renderer instances that share one material pass:
    // runs of small meshes as dynamic batches, runs of one static batch's
    // submeshes as static batches, anything else one by one.
    static void DrawInstances(const BatchInstanceData* instances, size_t count, const ChannelBinding& channels);
    int GetStaticBatchIndex() const override;

    // Message handlers.
    void OnMeshChanged();
    void OnMeshBoundsChanged() { SetBoundsDirty(); }
    void OnMeshDeleted() { m_CachedMesh = nullptr; }
    void OnScaleChanged() { m_ScaledMeshDirty = 1; }

protected:
    void UpdateLocalBounds() override;

private:
    struct ScaledMesh
    {
        Matrix4x4f scale;
        Mesh* mesh = nullptr;
    };
    void FreeScaledMesh();

    Mesh::UserList::Element m_MeshNode;
    Mesh* m_CachedMesh = nullptr;
    SInt32 m_MeshID = 0;
    ScaledMesh* m_ScaledMesh = nullptr;
    UInt8 m_ScaledMeshDirty = 1;
    UInt8 m_MeshDataChanged = 1;
};

} // namespace Tavro

// What immediate drawing (DrawUtil) reads of a mesh: its submesh records
// and its vertex buffer for a set of source channels.
class MeshDrawable : public DrawableMesh
{
public:
    explicit MeshDrawable(Mesh& mesh) : m_Mesh(mesh) {}
    int GetSubMeshCount() const override { return m_Mesh.GetSubMeshCount(); }
    const SubMeshRecord& GetSubMesh(int index) const override;
    VBO* GetSharedVBO(uint32_t sourceChannels) override { return m_Mesh.AcquireVBO(sourceChannels); }

private:
    Mesh& m_Mesh;
    mutable SubMeshRecord m_Record;
};

// Draws one submesh of a mesh through its VBO with the channel binding
// (DrawUtil::DrawMeshSubmesh): an index past the end draws the last one.
void DrawMeshSubmesh(const ChannelBinding& channels, Mesh& mesh, int subsetIndex);

// Whether a submesh is small enough to have its vertices transformed on the
// CPU for dynamic batching.
bool CanDynamicBatchMesh(const Mesh& mesh, UInt32 channels, UInt32 vertexCount);
