#pragma once

// A component grouping the renderers of one object into up to eight levels
// of detail, each shown down to a screen-relative height. While its game
// object is active the group is registered with the LOD group manager and
// binds its renderers, whose scene entries then carry the group's entry
// and their LOD bits for culling.

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"

namespace Tavro
{
class Renderer;

struct LODRenderer
{
    PPtr<Renderer> renderer;

    DECLARE_SERIALIZE(LODRenderer)
};

struct LOD
{
    float screenRelativeHeight = 0.0f;
    std::vector<LODRenderer> renderers;

    DECLARE_SERIALIZE(LOD)
};

template<class TransferFunction>
void LODRenderer::Transfer(TransferFunction& transfer)
{
    TRANSFER(renderer);
}

template<class TransferFunction>
void LOD::Transfer(TransferFunction& transfer)
{
    TRANSFER(screenRelativeHeight);
    TRANSFER(renderers);
}

class LODGroup : public Component
{
    REGISTER_DERIVED_CLASS(LODGroup, Component)
    DECLARE_OBJECT_SERIALIZE(LODGroup)
public:
    LODGroup(MemLabelId label, ObjectCreationMode mode);
    ~LODGroup() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    // Three LODs (0.6, 0.3, 0.1) without renderers, for groups made at run time.
    void ResetToContextDefaults() override { SetDefaultLODs(); }
    void SetDefaultLODs();
    void OnAwake(int mode) override;
    // At most eight LODs.
    void CheckConsistency() override;
    void Deactivate(DeactivateOperation operation) override;

    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    float GetScreenRelativeTransitionHeight() const { return m_ScreenRelativeTransitionHeight; }
    void SetScreenRelativeTransitionHeight(float height);
    int GetLODCount() const { return int(m_LODs.size()); }
    const LOD& GetLOD(int index) const { return m_LODs[size_t(index)]; }
    const std::vector<LOD>& GetLODs() const { return m_LODs; }
    void SetLODs(const std::vector<LOD>& lods);
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);

    Vector3f GetWorldReferencePoint();
    float GetWorldSpaceScale();
    float GetWorldSize() { return m_Size * GetWorldSpaceScale(); }

    // -1 unregistered, 0 registered while disabled, else the manager entry.
    int GetManagerIndex() const { return m_ManagerIndex; }
    // Also rewrites the scene entries of the bound renderers.
    void SetManagerIndex(int index);
    // The entry and the LOD bits of a renderer (for its scene entry).
    void GetLODGroupIndexAndMask(const Renderer& renderer, int& index, uint32_t& mask) const;
    // A renderer going away leaves the bound list.
    void RemoveRenderer(Renderer& renderer);
    const std::vector<Renderer*>& GetBoundRenderers() const { return m_BoundRenderers; }

    void OnTransformChanged(int flags);
    void Reregister();
    void ReregisterIfActive(bool active);
    void RegisterWithManager();
    void UnregisterFromManager();

private:
    void BindRenderers();
    void ClearBoundRenderers();
    bool IsActive();

    Vector3f m_LocalReferencePoint = Vector3f(0, 0, 0);
    float m_Size = 1.0f;
    float m_ScreenRelativeTransitionHeight = 0.0f;
    std::vector<LOD> m_LODs;
    bool m_Enabled = true;
    int m_ManagerIndex = -1;
    std::vector<Renderer*> m_BoundRenderers;
};

// The group's reference point and size from its renderers' bounds.
void RecalculateLODGroupBounds(LODGroup& group);
// Makes every camera select LOD index (a negative index stops forcing).
void ForceLODLevel(LODGroup& group, int index);

} // namespace Tavro
