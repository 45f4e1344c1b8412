#pragma once

// The abstract component every drawable scene component derives from: the
// materials, lightmap and shadow settings, static-batching data and
// light-probe settings, the cached world matrix and bounds, and their
// serialized form. Subclasses draw and compute their local bounds. Scene
// registration for culling joins here once the renderer scene exists.

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"

class MaterialPropertyBlock;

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
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    const AABB& GetLocalAABB() const { return m_TransformInfo.localBounds; }

    void SetBoundsDirty() { m_BoundsDirty = 1; }
    void SetTransformDirty()
    {
        m_TransformDirty = 1;
        SetBoundsDirty();
    }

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
    MaterialPropertyBlock* m_PropertyBlock = nullptr; // owned
};

} // namespace Tavro
