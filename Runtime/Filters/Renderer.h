#pragma once

// The abstract component every drawable scene component derives from: the
// materials, lightmap and shadow settings, static-batching data and
// light-probe settings, the cached world matrix and bounds, and their
// serialized form. Subclasses draw and compute their local bounds. While
// enabled, renderable and on an active game object a renderer owns an entry
// in the renderer scene, which culls it; changes only queue the renderer
// for the pending update that the frame runs once before cameras render.

#include <vector>

#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RenderManager.h"

class MaterialPropertyBlock;

namespace Tavro
{
class Transform;
class LODGroup;

// What a renderer's event callbacks are told.
enum RendererEvent
{
    kRendererBecameVisibleEvent = 0,
    kRendererBecameInvisibleEvent = 1,
    kRendererDestroyedEvent = 2,
};

class Renderer : public Component, public BaseRenderer, public PendingRendererUpdate
{
    REGISTER_DERIVED_CLASS(Renderer, Component)
    DECLARE_OBJECT_SERIALIZE(Renderer)
public:
    Renderer(RendererType type, MemLabelId label, ObjectCreationMode mode);
    ~Renderer() override;

    static void InitializeClass();

    // The bit of a game object's supported messages that a component sets
    // when it handles "OnWillRenderObject".
    enum
    {
        kHasOnWillRenderObject = 1 << 4
    };
    // A behaviour that handles "OnWillRenderObject" may come or go after the
    // renderer entered the scene: its scene entry follows.
    void SupportedMessagesDidChange(UInt32 mask) override;

    void ResetToContextDefaults() override { SetMaterialCount(1); }
    void CheckConsistency() override;
    void OnAwake(int mode) override;
    void Deactivate(DeactivateOperation operation) override;

    // Visibility, as culling reports it: the flag, the event list and the
    // game object's "OnBecameVisible" / "OnBecameInvisible".
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    bool IsVisibleInScene() const { return IsVisibleInSceneFlag(); }
    void AddEvent(EventCallback* callback, void* userData);
    void RemoveEvent(EventCallback* callback, void* userData);

    // BaseRenderer.
    void UpdateTransformInfo() override;
    int GetLayer() const override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    PPtr<Object> GetMaterial(int index) const override { return m_Materials[index]; }
    int GetSubsetIndex(int materialIndex) const override
    {
        if (m_SubsetIndices.empty() || materialIndex < 0 || size_t(materialIndex) >= m_SubsetIndices.size())
            return materialIndex;
        return int(m_SubsetIndices[size_t(materialIndex)]);
    }

    void SetMaterialCount(int count);
    void SetMaterialAt(PPtr<Object> material, int index) { m_Materials[index] = material; }
    void SetSubsetIndex(int materialIndex, int subsetIndex);
    void ClearSubsetIndices();
    bool IsStaticBatched() const { return !m_SubsetIndices.empty(); }
    const std::vector<UInt32>& GetSubsetIndices() const { return m_SubsetIndices; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    bool GetUseLightProbes() const { return m_UseLightProbes; }
    void SetUseLightProbes(bool use) { m_UseLightProbes = use; }
    PPtr<Transform> GetLightProbeAnchor() const { return m_LightProbeAnchor; }
    void SetLightProbeAnchor(PPtr<Transform> anchor) { m_LightProbeAnchor = anchor; }

    // The renderer's own copy of a property block, drawn with as overrides.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void ClearPropertyBlock();
    const MaterialPropertyBlock* GetPropertyBlock() const { return m_PropertyBlock; }

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsRenderable() const { return m_Renderable; }
    // For subclasses with nothing to draw at times (an empty line, say).
    void SetRenderable(bool renderable);
    // Enabled, renderable and on a game object active in the hierarchy.
    bool ShouldBeInScene() const;
    // Stores the value only when a component differs.
    void SetLightmapTilingOffset(const Vector4f& value);
    // Where light probes are sampled for this renderer: the anchor's
    // position, else the centre of the given bounds (or of its own).
    Vector3f GetLightProbeSamplePosition(const AABB* worldBounds);
    // The light-probe tetrahedron the last interpolation found; -1 for none.
    int GetLightProbeTetrahedronHint() const { return m_LightProbeTetrahedronHint; }
    void SetLightProbeTetrahedronHint(int hint) { m_LightProbeTetrahedronHint = hint; }
    const AABB& GetLocalAABB() const { return m_TransformInfo.localBounds; }

    void SetBoundsDirty();
    void SetTransformDirty()
    {
        m_TransformDirty = 1;
        SetBoundsDirty();
    }

    // The pre-render update of a queued renderer: enters or leaves the
    // renderer scene as the renderer should be in it, and refreshes its
    // entry. Subclasses with their own per-frame update end with this.
    virtual void UpdateSceneRegistration();
    // Leaves the scene; a visible renderer becomes invisible.
    void RemoveFromScene();
    // Queues the renderer for the next pending update, or takes it off.
    void SetPendingUpdate(bool pending);
    // Runs the pending updates (the frame does before cameras render).
    static void UpdatePendingRenderers() { FlushPendingRendererUpdates(); }

    // The hidden identity transform statically batched renderers without a
    // root are drawn with; made at graphics start-up, deleted at shut-down.
    static void CreateIdentityTransform();
    static void DestroyIdentityTransform();

    // The transform the renderer is drawn with: its own, or for a static
    // batch its root (the hidden identity transform when none).
    Transform* GetTransformForDrawing() const;
    // World matrix and transform-type bits of that transform.
    int GetDrawingMatrix(Matrix4x4f& matrix) const;

    // The LOD group that bound this renderer (none: in no LOD).
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }

protected:
    // Fills m_TransformInfo.localBounds.
    virtual void UpdateLocalBounds() {}

private:
    void FitSubsetIndicesToMaterials();
    void UpdatePendingRenderer() override { UpdateSceneRegistration(); }
    void InvokeEvents(int kind);
    // Leaves the scene without telling anyone (the renderer is going).
    void EraseFromScene();

    std::vector<PPtr<Object>> m_Materials;
    std::vector<UInt32> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    EventEntry* m_Events = nullptr;
    bool m_Enabled = true;
    bool m_Renderable = true;
    bool m_UseLightProbes = false;
    PPtr<Transform> m_LightProbeAnchor;
    MaterialPropertyBlock* m_PropertyBlock = nullptr; // owned
    int m_LightProbeTetrahedronHint = -1;
    LODGroup* m_LODGroup = nullptr; // not owned
};

// The one class of its kind that this unit registers too: an empty legacy
// component kept so old scenes load.
class Pipeline : public Component
{
    REGISTER_DERIVED_CLASS(Pipeline, Component)
    DECLARE_OBJECT_SERIALIZE(Pipeline)
public:
    Pipeline(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
};

} // namespace Tavro
