#pragma once

// The abstract component every drawable scene component derives from: the
// materials, lightmap and shadow settings, static-batching data and
// light-probe settings, the cached world matrix and bounds, and their
// serialized form. Subclasses draw and compute their local bounds. While
// enabled on an active game object a renderer owns an entry in the renderer
// scene, which culls it.

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"

namespace Tavro
{
class Transform;

class Renderer : public Component, public BaseRenderer
{
    REGISTER_DERIVED_CLASS(Renderer, Component)
    DECLARE_OBJECT_SERIALIZE(Renderer)
public:
    Renderer(RendererType type, MemLabelId label, ObjectCreationMode mode);
    ~Renderer() override;

    static void InitializeClass();

    void ResetToContextDefaults() override { SetMaterialCount(1); }
    void CheckConsistency() override;
    void OnAwake(int mode) override;
    void Deactivate(DeactivateOperation operation) override;

    // BaseRenderer.
    void UpdateTransformInfo() override;
    int GetLayer() const override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    PPtr<Object> GetMaterial(int index) const override { return m_Materials[index]; }
    int GetSubsetIndex(int materialIndex) const override
    {
        return m_SubsetIndices.empty() ? materialIndex : int(m_SubsetIndices[materialIndex]);
    }

    void SetMaterialCount(int count);
    void SetMaterialAt(PPtr<Object> material, int index) { m_Materials[index] = material; }
    void SetSubsetIndex(int materialIndex, int subsetIndex);
    void ClearSubsetIndices();
    bool IsStaticBatched() const { return !m_SubsetIndices.empty(); }
    const std::vector<UInt32>& GetSubsetIndices() const { return m_SubsetIndices; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    const AABB& GetLocalAABB() const { return m_TransformInfo.localBounds; }

    void SetBoundsDirty();
    void SetTransformDirty()
    {
        m_TransformDirty = 1;
        SetBoundsDirty();
    }

    // Enters or leaves the renderer scene as the renderer should be in it
    // (enabled on an active game object), and refreshes its entry.
    void UpdateSceneRegistration();
    void RemoveFromScene();

    // The transform the renderer is drawn with: its own, or for a static
    // batch its root (the identity when none).
    Transform* GetTransformForDrawing() const;
    // World matrix and transform-type bits of that transform.
    int GetDrawingMatrix(Matrix4x4f& matrix) const;

protected:
    // Fills m_TransformInfo.localBounds.
    virtual void UpdateLocalBounds() {}

private:
    void FitSubsetIndicesToMaterials();

    std::vector<PPtr<Object>> m_Materials;
    std::vector<UInt32> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    bool m_Enabled = true;
    bool m_UseLightProbes = false;
    PPtr<Transform> m_LightProbeAnchor;
};

} // namespace Tavro
