#pragma once

// The engine's one culling database. Every renderer that can draw owns one
// entry, addressed by its SceneHandle (the entry's index); parallel arrays
// hold each entry's world box and a visibility state byte from which the
// renderers' became-visible and became-invisible notifications are derived.
// A cull for a camera, a shadow-casting light or a projector tests the
// entries against the query's planes, layers, layer distances and LOD
// masks, then the scene-wide and the camera's one-frame renderers.
//
// Precomputed occlusion data needs the occlusion kit, which this build does
// not have: loaded data is treated as absent, so every cull is a frustum
// cull and no entry is static. The operations around the data (rebuild
// requests, release, portal states) keep their bookkeeping.

#include <cstdint>
#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/LinkedList.h"

class BaseRenderer;
class IntermediateRenderer;
struct CullQuery;

typedef int32_t SceneHandle;
const SceneHandle kInvalidSceneHandle = -1;

struct RendererSceneEntry
{
    BaseRenderer* renderer = nullptr;
    uint32_t layer = 0;
    int32_t occlusionIndex = -1;
    int32_t lodGroupIndex = 0;
    uint32_t lodMask = 0;
    uint8_t isIntermediate = 0;
    uint8_t wantsWillRender = 0;
    uint8_t boundsDirty = 0;
    uint8_t pendingErase = 0;
};

// Called for each visible entry with the caller's data; the entry counts as
// seen when it returns true.
typedef bool (*SceneCullCallback)(void* userData, const RendererSceneEntry& entry, const AABB& worldBox);

// What an animation that only plays while visible gives the scene: its
// world box and the visible/invisible switch. The record lives in the
// animation, which links and unlinks it.
class CulledAnimation
{
public:
    virtual ~CulledAnimation() {}
    virtual bool GetCullingWorldBox(AABB& out) = 0;
    virtual uint32_t GetCullingLayer() const = 0;
    virtual void SetVisibleForCulling(bool visible) = 0;
};

struct AnimationCullEntry
{
    CulledAnimation* animation = nullptr;
    LinkedListElement<AnimationCullEntry> node;
    uint8_t visible = 0;

    AnimationCullEntry() : node(this) {}
};

typedef std::vector<IntermediateRenderer*> IntermediateRendererList;

class RendererScene
{
public:
    enum VisibilityBits
    {
        kVisibleThisFrame = 1,
        kVisiblePreviousFrame = 2,
        kBecameVisibleSent = 4,
    };

    RendererScene();
    ~RendererScene();

    // -1 while the erase lock is raised.
    SceneHandle Insert(BaseRenderer& renderer, uint32_t layer);
    SceneHandle InsertEntry(BaseRenderer* renderer, uint32_t layer, const AABB& box);
    // The renderer stored at the handle, or null (with an error) for a handle
    // out of range. The caller forgets its handle.
    BaseRenderer* Erase(SceneHandle handle);
    void ApplyDeferredErasures();
    // A renderer being destroyed: its entry is erased (while the erase lock
    // is raised, it waits with no renderer), and entries erased earlier that
    // still wait for the lock to drop forget it too.
    void ForgetRenderer(BaseRenderer& renderer);
    void SetEraseLock(bool lock) { m_EraseLockCount += lock ? 1 : -1; }
    bool IsEraseLocked() const { return m_EraseLockCount > 0; }

    void MarkBoundsDirty(SceneHandle handle);
    void RefreshDirtyBounds();

    void CullForView(CullQuery& query, SceneCullCallback callback, void* userData,
                     const IntermediateRendererList* cameraRenderers);
    bool IsBoxVisible(const CullQuery& query, const AABB& box) const;

    void ReportNewlyVisible();
    void EndFrameVisibility();
    void ResetVisibility();
    void BeginCameraUpdate();

    void RequestOcclusionRebuild();
    void BuildFromOcclusionData();
    void ReleaseOcclusionData();
    void SetPortalOpen(uint32_t portalIndex, bool open);
    bool HasOcclusionData() const { return m_OcclusionData != nullptr; }

    void AddIntermediateRenderer(IntermediateRenderer* renderer) { m_SceneIntermediateRenderers.push_back(renderer); }
    void ClearIntermediateRenderers();
    const IntermediateRendererList& GetIntermediateRenderers() const { return m_SceneIntermediateRenderers; }

    void AddCulledAnimation(AnimationCullEntry& entry);

    int GetEntryCount() const { return int(m_Entries.size()); }
    RendererSceneEntry& GetEntry(SceneHandle handle) { return m_Entries[size_t(handle)]; }
    const RendererSceneEntry* GetEntries() const { return m_Entries.data(); }
    const AABB* GetWorldBounds() const { return m_WorldBounds.data(); }
    uint8_t GetVisibilityState(SceneHandle handle) const { return m_VisibilityStates[size_t(handle)]; }
    void SetWorldBox(SceneHandle handle, const AABB& box) { m_WorldBounds[size_t(handle)] = box; }
    int GetStaticObjectCount() const { return 0; }
    uint32_t GetOcclusionQueryMode() const { return m_OcclusionQueryMode; }
    bool IsRebuildRequested() const { return m_RebuildRequested != 0; }

private:
    void CullEntries(const CullQuery& query, SceneCullCallback callback, void* userData);
    void CullIntermediateList(const IntermediateRendererList& list, const CullQuery& query,
                              SceneCullCallback callback, void* userData);
    void CullAnimations(const CullQuery& query);
    // An erase while EndFrameVisibility tells its renderers.
    void ForgetPendingInvisible(SceneHandle erased, SceneHandle last);

    IntermediateRendererList m_SceneIntermediateRenderers;
    std::vector<SceneHandle> m_DeferredErasures;
    std::vector<RendererSceneEntry> m_Entries;
    std::vector<AABB> m_WorldBounds;
    std::vector<uint8_t> m_VisibilityStates;
    std::vector<SceneHandle> m_DirtyHandles;
    // Entries the culls since the last report saw for the first time.
    std::vector<SceneHandle> m_NewlyVisible;
    // The entries EndFrameVisibility is telling they became invisible.
    std::vector<SceneHandle> m_PendingInvisible;
    bool m_TellingInvisible = false;
    LinkedList<AnimationCullEntry> m_CulledAnimations;
    void* m_OcclusionQuery = nullptr;
    std::vector<uint32_t> m_PortalStates;
    const void* m_OcclusionData = nullptr;
    uint32_t m_OcclusionQueryMode = 1;
    int32_t m_EraseLockCount = 0;
    uint8_t m_RebuildRequested = 0;
};

// The global scene: made when the scene settings class initialises and
// destroyed at its clean-up.
RendererScene& GetRendererScene();
RendererScene* GetRendererScenePtr();
void CreateRendererScene();
void DestroyRendererScene();

bool IsCulledByLayerDistance(uint32_t layer, const AABB& box, const CullQuery& query);
bool PassesEntryFilters(const RendererSceneEntry& entry, const AABB& box, const CullQuery& query);
