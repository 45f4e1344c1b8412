#pragma once

// What the culling and render loops need of anything drawable, a scene
// renderer component or a one-frame draw: placement and bounds, lightmap
// index and tiling, shadow flags, the visibility flag, the entry it owns in
// the renderer scene, and the draw-side operations.

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

struct ChannelBinding;
class ShaderPropertySheet;
class Material;
typedef int32_t SceneHandle;

enum RendererType
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererParticle = 4,
    kRendererTrail = 5,
    kRendererLine = 6,
    kRendererParticleSystem = 7,
    kRendererIntermediate = 8,
};

struct TransformSnapshot
{
    Matrix4x4f worldMatrix;
    AABB worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    AABB localBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    float inverseScale = 1.0f;
    int32_t transformKind = 0;
};

class BaseRenderer
{
public:
    explicit BaseRenderer(RendererType type) : m_RendererType(uint8_t(type)) {}
    // A renderer that dies while the renderer scene holds it leaves the scene.
    virtual ~BaseRenderer();

    virtual void Render(int subsetIndex, const ChannelBinding& channels) = 0;
    virtual void UpdateTransformInfo() = 0;
    virtual void RendererBecameVisible() { m_IsVisibleInScene = 1; }
    virtual void RendererBecameInvisible() { m_IsVisibleInScene = 0; }
    virtual int GetLayer() const = 0;
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    virtual PPtr<Object> GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int materialIndex) const { return materialIndex; }
    virtual int GetStaticBatchIndex() const { return 0; }
    // Whether a kind with a batched draw may collect this renderer now; one
    // that cannot draws at once, in the order the render loop adds it.
    virtual bool CanJoinBatch() const { return true; }

    // The world bounds, refreshed first when the placement or bounds changed.
    const AABB& GetWorldAABB()
    {
        RefreshTransformInfoIfDirty();
        return m_TransformInfo.worldBounds;
    }
    const TransformSnapshot& GetTransformInfo() const { return m_TransformInfo; }

    int GetLightmapIndex() const { return m_LightmapIndex == 255 ? -1 : int(m_LightmapIndex); }
    bool HasLightmapIndex() const { return m_LightmapIndex != 255; }
    bool IsLightmapped() const { return m_LightmapIndex < 254; }
    // -1 and 0..255 are stored; anything else stores none and is reported.
    void SetLightmapIndex(int index);
    RendererType GetRendererType() const { return RendererType(m_RendererType); }
    bool GetCastShadows() const { return m_CastShadows != 0; }
    void SetCastShadows(bool cast) { m_CastShadows = cast ? 1 : 0; }
    bool GetReceiveShadows() const { return m_ReceiveShadows != 0; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive ? 1 : 0; }
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    void SetLightmapTilingOffset(const Vector4f& value) { m_LightmapTilingOffset = value; }
    bool IsVisibleInSceneFlag() const { return m_IsVisibleInScene != 0; }
    bool IsTransformDirty() const { return m_TransformDirty != 0; }
    bool IsBoundsDirty() const { return m_BoundsDirty != 0; }
    // Refreshes the snapshot when either flag is set, then clears both.
    void RefreshTransformInfoIfDirty()
    {
        if (m_TransformDirty || m_BoundsDirty)
        {
            UpdateTransformInfo();
            m_TransformDirty = m_BoundsDirty = 0;
        }
    }

    // Per-renderer property overrides (not owned); null when there are none.
    const ShaderPropertySheet* GetCustomProperties() const { return m_CustomProperties; }
    void SetCustomProperties(const ShaderPropertySheet* properties) { m_CustomProperties = properties; }
    // Hands the overrides to the device for the next draw; whether there
    // were any. The render loops call it before each draw of the renderer.
    bool ApplyCustomProperties(Material& material, int subShaderIndex);

    // The renderer scene's handle of this renderer's entry, -1 outside the
    // scene; the scene tells a moved renderer its new handle.
    SceneHandle GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(SceneHandle handle) { m_SceneHandle = handle; }
    bool IsInScene() const { return m_SceneHandle != -1; }

protected:
    Vector4f m_LightmapTilingOffset = Vector4f(1, 1, 0, 0);
    uint8_t m_RendererType;
    uint8_t m_LightmapIndex = 255;
    uint8_t m_CastShadows = 1;
    uint8_t m_ReceiveShadows = 1;
    uint8_t m_IsVisibleInScene = 0;
    uint8_t m_TransformDirty = 1;
    uint8_t m_BoundsDirty = 1;
    TransformSnapshot m_TransformInfo;
    const ShaderPropertySheet* m_CustomProperties = nullptr;
    SceneHandle m_SceneHandle = -1;
};
