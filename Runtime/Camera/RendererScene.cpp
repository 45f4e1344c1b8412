#include "Runtime/Camera/RendererScene.h"

#include "Runtime/Camera/LODGroupManager.h"

#include <algorithm>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullQuery.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
RendererScene* gRendererScene = nullptr;

// Lowers the erase lock however the scope ends.
class ScopedEraseLock
{
public:
    explicit ScopedEraseLock(RendererScene& scene) : m_Scene(scene) { m_Scene.SetEraseLock(true); }
    ~ScopedEraseLock() { m_Scene.SetEraseLock(false); }

private:
    RendererScene& m_Scene;
};
} // namespace

RendererScene& GetRendererScene()
{
    if (gRendererScene == nullptr)
        CreateRendererScene();
    return *gRendererScene;
}

RendererScene* GetRendererScenePtr()
{
    return gRendererScene;
}

void CreateRendererScene()
{
    if (gRendererScene == nullptr)
        gRendererScene = new RendererScene();
}

void DestroyRendererScene()
{
    delete gRendererScene;
    gRendererScene = nullptr;
}

RendererScene::RendererScene() {}

RendererScene::~RendererScene()
{
    ClearIntermediateRenderers();
    ReleaseOcclusionData();
    // Renderers still registered forget their handles; the scene goes first
    // only at shut-down.
    for (RendererSceneEntry& entry : m_Entries)
        if (entry.renderer != nullptr)
            entry.renderer->SetSceneHandle(kInvalidSceneHandle);
    while (!m_CulledAnimations.empty())
        m_CulledAnimations.front().RemoveFromList();
}

SceneHandle RendererScene::Insert(BaseRenderer& renderer, uint32_t layer)
{
    if (m_EraseLockCount > 0)
        return kInvalidSceneHandle;
    const AABB box = renderer.GetWorldAABB();
    return InsertEntry(&renderer, layer, box);
}

SceneHandle RendererScene::InsertEntry(BaseRenderer* renderer, uint32_t layer, const AABB& box)
{
    RendererSceneEntry entry;
    entry.renderer = renderer;
    entry.layer = layer;
    const SceneHandle handle = SceneHandle(m_Entries.size());
    m_Entries.push_back(entry);
    m_WorldBounds.push_back(box);
    m_VisibilityStates.push_back(0);
    return handle;
}

BaseRenderer* RendererScene::Erase(SceneHandle handle)
{
    if (handle < 0 || size_t(handle) >= m_Entries.size())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    RendererSceneEntry& entry = m_Entries[size_t(handle)];
    BaseRenderer* renderer = entry.renderer;
    if (m_EraseLockCount > 0)
    {
        // Scripts run inside a cull or a visibility notification: the slot
        // stays where it is, and culls skip it, until the lock drops.
        if (!entry.pendingErase)
        {
            m_DeferredErasures.push_back(handle);
            entry.pendingErase = 1;
        }
        return renderer;
    }
    if (m_TellingInvisible)
        ForgetPendingInvisible(handle, SceneHandle(m_Entries.size()) - 1);
    if (handle < GetStaticObjectCount())
    {
        m_VisibilityStates[size_t(handle)] = 0;
        entry.renderer = nullptr;
        entry.boundsDirty = 0;
        return renderer;
    }
    const size_t last = m_Entries.size() - 1;
    if (size_t(handle) != last && m_Entries[last].renderer != nullptr)
    {
        m_Entries[size_t(handle)] = m_Entries[last];
        m_WorldBounds[size_t(handle)] = m_WorldBounds[last];
        m_VisibilityStates[size_t(handle)] = m_VisibilityStates[last];
        RendererSceneEntry& moved = m_Entries[size_t(handle)];
        // The old handle falls out of range and is skipped by the refresh.
        if (moved.boundsDirty)
            m_DirtyHandles.push_back(handle);
        moved.renderer->SetSceneHandle(handle);
    }
    m_Entries.pop_back();
    m_WorldBounds.pop_back();
    m_VisibilityStates.pop_back();
    return renderer;
}

void RendererScene::ForgetPendingInvisible(SceneHandle erased, SceneHandle last)
{
    // The erased entry is told nothing more; the last one, which takes its
    // slot, is told there.
    for (SceneHandle& pending : m_PendingInvisible)
    {
        if (pending == erased)
            pending = kInvalidSceneHandle;
        else if (pending == last && erased >= GetStaticObjectCount())
            pending = erased;
    }
}

void RendererScene::ForgetRenderer(BaseRenderer& renderer)
{
    SceneHandle handle = renderer.GetSceneHandle();
    if (handle >= 0 && size_t(handle) < m_Entries.size() && m_Entries[size_t(handle)].renderer == &renderer)
        Erase(handle);
    renderer.SetSceneHandle(kInvalidSceneHandle);
    for (SceneHandle waiting : m_DeferredErasures)
        if (waiting >= 0 && size_t(waiting) < m_Entries.size() && m_Entries[size_t(waiting)].renderer == &renderer)
            m_Entries[size_t(waiting)].renderer = nullptr;
}

void RendererScene::ApplyDeferredErasures()
{
    if (m_DeferredErasures.empty())
        return;
    // Highest handle first: a move into a freed slot never touches a handle
    // still to be erased.
    std::vector<SceneHandle> handles;
    handles.swap(m_DeferredErasures);
    std::sort(handles.begin(), handles.end());
    for (size_t i = handles.size(); i-- > 0;)
    {
        const SceneHandle handle = handles[i];
        if (handle < 0 || size_t(handle) >= m_Entries.size())
            continue;
        m_Entries[size_t(handle)].pendingErase = 0;
        Erase(handle);
    }
}

void RendererScene::MarkBoundsDirty(SceneHandle handle)
{
    if (handle < 0 || size_t(handle) >= m_Entries.size())
        return;
    RendererSceneEntry& entry = m_Entries[size_t(handle)];
    if (entry.boundsDirty)
        return;
    m_DirtyHandles.push_back(handle);
    entry.boundsDirty = 1;
}

void RendererScene::RefreshDirtyBounds()
{
    for (SceneHandle handle : m_DirtyHandles)
    {
        if (size_t(handle) >= m_Entries.size())
            continue;
        RendererSceneEntry& entry = m_Entries[size_t(handle)];
        if (!entry.boundsDirty)
            continue;
        // A renderer erased under the lock may be gone already.
        if (entry.renderer != nullptr && !entry.pendingErase)
            m_WorldBounds[size_t(handle)] = entry.renderer->GetWorldAABB();
        entry.boundsDirty = 0;
    }
    m_DirtyHandles.clear();
}

bool RendererScene::IsBoxVisible(const CullQuery& query, const AABB& box) const
{
    // Without the occlusion kit no work memory is ever attached: planes only.
    return AABBIntersectsPlanes(box, query.planes, query.planeCount);
}

bool IsCulledByLayerDistance(uint32_t layer, const AABB& box, const CullQuery& query)
{
    if (layer >= uint32_t(CullQuery::kLayerCount))
        return false;
    const float distance = query.layerFarCullDistances[layer];
    if (query.layerCullMode == kLayerCullSpherical)
    {
        if (distance == 0.0f)
            return false;
        return SqrMagnitude(box.m_Center - query.viewPosition) > distance * distance;
    }
    if (query.layerCullMode == kLayerCullPlanar)
    {
        if (query.planeCount <= CullQuery::kFarPlane)
            return false;
        const Plane far(query.planes[CullQuery::kFarPlane].normal, distance);
        return !AABBIntersectsPlanes(box, &far, 1);
    }
    return false;
}

bool PassesEntryFilters(const RendererSceneEntry& entry, const AABB& box, const CullQuery& query)
{
    if (entry.layer >= 32 || (query.cullingMask & (1u << entry.layer)) == 0)
        return false;
    if (entry.renderer == nullptr || entry.pendingErase)
        return false;
    // Without a LOD selection for this cull (no LOD groups) every level draws.
    if (entry.lodMask != 0 && query.lodMasks != nullptr && (entry.lodMask & query.lodMasks[entry.lodGroupIndex]) == 0)
        return false;
    return !IsCulledByLayerDistance(entry.layer, box, query);
}

void RendererScene::CullEntries(const CullQuery& query, SceneCullCallback callback, void* userData)
{
    RefreshDirtyBounds();
    const size_t count = m_Entries.size();
    const RendererSceneEntry* entries = m_Entries.data();
    const AABB* boxes = m_WorldBounds.data();
    // With no occlusion data every cull is this frustum pass. The culling
    // mask is the cheapest test, so it goes first; the entries that reach
    // the callback are the same as planes-then-filters would give.
    // Callbacks run engine code only (scripts wait for the willRender pass),
    // so the entries stay put while they run.
    for (size_t i = 0; i < count; i++)
    {
        const RendererSceneEntry& entry = entries[i];
        if (entry.layer >= 32 || (query.cullingMask & (1u << entry.layer)) == 0)
            continue;
        if (!AABBIntersectsPlanes(boxes[i], query.planes, query.planeCount))
            continue;
        if (!PassesEntryFilters(entry, boxes[i], query))
            continue;
        if (callback(userData, entry, boxes[i]))
        {
            if (m_VisibilityStates[i] == 0)
                m_NewlyVisible.push_back(SceneHandle(i));
            m_VisibilityStates[i] |= kVisibleThisFrame;
        }
    }
}

void RendererScene::CullIntermediateList(const IntermediateRendererList& list, const CullQuery& query,
                                         SceneCullCallback callback, void* userData)
{
    for (IntermediateRenderer* renderer : list)
    {
        const AABB& box = renderer->GetTransformInfo().worldBounds;
        const RendererSceneEntry& entry = renderer->GetSceneEntry();
        if (IsBoxVisible(query, box) && PassesEntryFilters(entry, box, query))
            callback(userData, entry, box);
    }
}

void RendererScene::CullAnimations(const CullQuery& query)
{
    for (LinkedList<AnimationCullEntry>::iterator i = m_CulledAnimations.begin(); i != m_CulledAnimations.end(); ++i)
    {
        AnimationCullEntry& entry = **i;
        if (entry.visible || entry.animation == nullptr)
            continue;
        const uint32_t layer = entry.animation->GetCullingLayer();
        if (layer >= 32 || (query.cullingMask & (1u << layer)) == 0)
            continue;
        AABB box;
        if (!entry.animation->GetCullingWorldBox(box))
            continue;
        if (IsBoxVisible(query, box) && !IsCulledByLayerDistance(layer, box, query))
        {
            entry.animation->SetVisibleForCulling(true);
            entry.visible = 1;
        }
    }
}

void RendererScene::CullForView(CullQuery& query, SceneCullCallback callback, void* userData,
                                const IntermediateRendererList* cameraRenderers)
{
    // The LOD group manager selects every group's LODs for this view;
    // entries outside groups have no LOD mask and always pass.
    LODGroupManager* lods = GetLODGroupManagerPtr();
    query.lodMasks = lods != nullptr ? lods->SelectLODs(query) : nullptr;
    CullEntries(query, callback, userData);
    CullAnimations(query);
    CullIntermediateList(m_SceneIntermediateRenderers, query, callback, userData);
    if (cameraRenderers != nullptr)
        CullIntermediateList(*cameraRenderers, query, callback, userData);
    query.lodMasks = nullptr;
    query.occlusionWork = nullptr;
    ReportNewlyVisible();
}

void RendererScene::ReportNewlyVisible()
{
    ScopedEraseLock lock(*this);
    // Only entries a cull has just seen for the first time can be exactly 1;
    // the cull listed them. Entries do not move while locked, so indices stay
    // valid even when a notification asks for erasures.
    std::vector<SceneHandle> newlyVisible;
    newlyVisible.swap(m_NewlyVisible);
    for (SceneHandle handle : newlyVisible)
    {
        const size_t i = size_t(handle);
        if (i >= m_VisibilityStates.size() || m_VisibilityStates[i] != kVisibleThisFrame)
            continue;
        m_VisibilityStates[i] |= kBecameVisibleSent;
        if (m_Entries[i].renderer != nullptr && !m_Entries[i].pendingErase)
            m_Entries[i].renderer->RendererBecameVisible();
    }
    // Keep the storage for the next cull.
    newlyVisible.clear();
    if (m_NewlyVisible.empty())
        m_NewlyVisible.swap(newlyVisible);
}

void RendererScene::EndFrameVisibility()
{
    // Every state byte moves on first and the renderers are told afterwards,
    // from a list of handles: a notification may erase entries (the lock is
    // not raised), and an erase moves the last entry into the freed slot.
    // Telling while walking the bytes skipped that moved entry's notice or,
    // with the erased entry's old byte written over it, sent it a second one.
    m_PendingInvisible.clear();
    for (size_t i = 0; i < m_VisibilityStates.size(); i++)
    {
        const uint8_t state = m_VisibilityStates[i];
        if (state == kVisiblePreviousFrame && m_Entries[i].renderer != nullptr && !m_Entries[i].pendingErase)
            m_PendingInvisible.push_back(SceneHandle(i));
        m_VisibilityStates[i] = (state & kVisibleThisFrame) ? kVisiblePreviousFrame : 0;
    }
    // Erase keeps the list's handles in step with the entries while it runs.
    m_TellingInvisible = true;
    for (size_t k = 0; k < m_PendingInvisible.size(); k++)
    {
        const SceneHandle handle = m_PendingInvisible[k];
        if (handle < 0 || size_t(handle) >= m_Entries.size())
            continue;
        BaseRenderer* renderer = m_Entries[size_t(handle)].renderer;
        if (renderer != nullptr && !m_Entries[size_t(handle)].pendingErase)
            renderer->RendererBecameInvisible();
    }
    m_TellingInvisible = false;
    m_PendingInvisible.clear();
}

void RendererScene::ResetVisibility()
{
    m_NewlyVisible.clear();
    std::fill(m_VisibilityStates.begin(), m_VisibilityStates.end(), 0);
}

void RendererScene::BeginCameraUpdate()
{
    if (m_RebuildRequested)
    {
        m_RebuildRequested = 0;
        BuildFromOcclusionData();
    }
    // Through a private list, one at a time, so an animation may unlink
    // itself while it is told.
    LinkedList<AnimationCullEntry> pending;
    while (!m_CulledAnimations.empty())
        pending.push_back(m_CulledAnimations.front());
    while (!pending.empty())
    {
        AnimationCullEntry& entry = *pending.front();
        m_CulledAnimations.push_back(pending.front());
        if (!entry.visible && entry.animation != nullptr)
            entry.animation->SetVisibleForCulling(false);
        entry.visible = 0;
    }
}

void RendererScene::RequestOcclusionRebuild()
{
    ReleaseOcclusionData();
    m_RebuildRequested = 1;
}

void RendererScene::BuildFromOcclusionData()
{
    RefreshDirtyBounds();
    ReleaseOcclusionData();
    // The occlusion kit is absent, so no scene settings ever hold a loaded
    // block: there is nothing to bind, and every cull stays a frustum cull.
}

void RendererScene::ReleaseOcclusionData()
{
    m_OcclusionData = nullptr;
    m_OcclusionQuery = nullptr;
    m_PortalStates.clear();
    m_OcclusionQueryMode = 1;
    for (RendererSceneEntry& entry : m_Entries)
        entry.occlusionIndex = -1;
    // Empty slots exist only while data is bound; erase them, re-examining
    // the same handle since an erase moves another entry into it.
    for (size_t i = 0; i < m_Entries.size();)
    {
        if (m_Entries[i].renderer == nullptr && !IsEraseLocked())
            Erase(SceneHandle(i));
        else
            i++;
    }
}

void RendererScene::SetPortalOpen(uint32_t portalIndex, bool open)
{
    if (m_OcclusionQuery == nullptr)
        return;
    if (portalIndex >= uint32_t(m_PortalStates.size() * 32))
    {
        ErrorString("Invalid portal index");
        return;
    }
    const uint32_t bit = 1u << (portalIndex & 31);
    if (open)
        m_PortalStates[portalIndex / 32] |= bit;
    else
        m_PortalStates[portalIndex / 32] &= ~bit;
}

void RendererScene::ClearIntermediateRenderers()
{
    ::ClearIntermediateRenderers(m_SceneIntermediateRenderers, 0);
}

void RendererScene::AddCulledAnimation(AnimationCullEntry& entry)
{
    entry.visible = 0;
    m_CulledAnimations.push_back(entry.node);
}
