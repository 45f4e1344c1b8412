#pragma once

// A mesh draw that lives for one frame, queued by the drawing API or by
// terrain code for one camera or for every camera. It carries its own
// renderer-scene entry (culled like a scene entry, never sent
// "OnWillRenderObject") and a snapshot that never changes after
// construction. Instances come from one pool; the lists that hold them own
// them.

#include <memory>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"

class Mesh;
namespace Tavro
{
class Camera;
}

class IntermediateRenderer : public BaseRenderer
{
public:
    // The layer is taken when below 32, else 0. With a mesh the submesh index
    // is clamped into the mesh's submeshes (0 when out of range).
    IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Object> material, int layer, bool castShadows,
                         bool receiveShadows, int subsetIndex);
    IntermediateRenderer(const Matrix4x4f& matrix, const AABB& localBounds, Mesh* mesh, PPtr<Object> material,
                         int layer, bool castShadows, bool receiveShadows, int subsetIndex);
    ~IntermediateRenderer() override;

    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    void Render(int subsetIndex, const ChannelBinding& channels) override;
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return int(m_Layer); }
    int GetMaterialCount() const override { return 1; }
    PPtr<Object> GetMaterial(int) const override { return m_Material; }
    uint32_t GetLayerMask() const { return m_Layer < 32 ? 1u << m_Layer : 0u; }

    const RendererSceneEntry& GetSceneEntry() const { return m_SceneEntry; }
    // The draw's own subset; the base's per-material look-up stays callable.
    using BaseRenderer::GetSubsetIndex;
    int GetSubsetIndex() const { return m_SubsetIndex; }
    // The mesh while it exists (null once it was destroyed).
    Mesh* GetMesh() const;
    // The draw keeps a copy: later changes to the block do not reach it.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    const MaterialPropertyBlock& GetPropertyBlock() const { return m_PropertyBlock; }

private:
    void Construct(const Matrix4x4f& matrix, const AABB* localBounds, Mesh* mesh, PPtr<Object> material, int layer,
                   bool castShadows, bool receiveShadows, int subsetIndex);

    RendererSceneEntry m_SceneEntry;
    PPtr<Object> m_Material;
    // By instance ID: a destroyed mesh no longer resolves and draws nothing.
    InstanceID m_MeshID = 0;
    uint32_t m_Layer = 0;
    int32_t m_SubsetIndex = 0;
    MaterialPropertyBlock m_PropertyBlock;
};

IntermediateRenderer* ConstructIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Object> material,
                                                    int layer, bool castShadows, bool receiveShadows,
                                                    int subsetIndex);
IntermediateRenderer* ConstructIntermediateRenderer(const Matrix4x4f& matrix, const AABB& localBounds, Mesh* mesh,
                                                    PPtr<Object> material, int layer, bool castShadows,
                                                    bool receiveShadows, int subsetIndex);
// To the camera's list, or to the scene-wide one for a null camera; the list
// owns the renderer from then on. (With the camera, Camera.cpp.)
void AddIntermediateRenderer(IntermediateRenderer* renderer, Tavro::Camera* camera);
// Destroys the elements from `first` on; the capacity stays.
void ClearIntermediateRenderers(IntermediateRendererList& list, size_t first = 0);
