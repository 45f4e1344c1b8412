/*
 * Keeps a level-of-detail group, its manager record and its renderers' scene entries in step.
 * Registration is the centre: it obtains a manager index, then binds the listed renderers and
 * writes that index and their level bits into their scene entries; unregistering undoes both.
 * Setters that change the reference point, size, transition height or levels re-register a group
 * that is already registered, while transform messages update the existing record in place.
 * m_ManagerIndex carries the state between these paths, and m_BoundRenderers records which
 * renderers have to be released again. The free functions at the end fit a group to its renderers'
 * bounds and force one level.
 */
#include "Runtime/Camera/LODGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tavro
{

IMPLEMENT_CLASS(LODGroup, kLODGroupClassID)
IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

namespace
{
void LODGroupTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<LODGroup*>(receiver)->OnTransformChanged(int(data.data));
}

// Gives null when the renderer is not in the scene or no scene exists. Callers fetch the entry
// again each time instead of keeping the pointer.
RendererSceneEntry* SceneEntryOf(Renderer& renderer)
{
    if (!renderer.IsInScene())
        return nullptr;
    RendererScene* scene = GetRendererScenePtr();
    return scene != nullptr ? &scene->GetEntry(renderer.GetSceneHandle()) : nullptr;
}
} // namespace

LODGroup::LODGroup(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

LODGroup::~LODGroup()
{
    // Bound renderers hold a pointer to this group, so they must be released before it goes away.
    UnregisterFromManager();
}

void LODGroup::InitializeClass()
{
    // The manager has to exist before any group registers, as RegisterWithManager uses it without
    // a test.
    CreateLODGroupManager();
    RegisterMessageCallback(kLODGroupClassID, kTransformChanged, LODGroupTransformChanged, 0);
}

void LODGroup::CleanupClass()
{
    DestroyLODGroupManager();
}

void LODGroup::Reset()
{
    Component::Reset();
    m_LocalReferencePoint = Vector3f(0, 0, 0);
    m_Size = 1.0f;
    m_ScreenRelativeTransitionHeight = 0.0f;
    m_LODs.clear();
}

void LODGroup::SetDefaultLODs()
{
    m_LODs.assign(3, LOD());
    m_LODs[0].screenRelativeHeight = 0.6f;
    m_LODs[1].screenRelativeHeight = 0.3f;
    m_LODs[2].screenRelativeHeight = 0.1f;
}

bool LODGroup::IsActive()
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}

void LODGroup::OnAwake(int mode)
{
    Component::OnAwake(mode);
    // Unregistering comes first inside this call, so waking an already registered group again does
    // not leave a second record, and newly loaded values are picked up.
    ReregisterIfActive(IsActive());
}

void LODGroup::CheckConsistency()
{
    Component::CheckConsistency();
    // Loaded data can hold more levels than allowed; the surplus at the end is dropped, as in
    // SetLODs.
    if (m_LODs.size() > size_t(kMaximumLODLevels))
        m_LODs.resize(size_t(kMaximumLODLevels));
}

void LODGroup::Deactivate(DeactivateOperation operation)
{
    Component::Deactivate(operation);
    UnregisterFromManager();
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    Reregister();
}

void LODGroup::SetSize(float size)
{
    m_Size = size;
    Reregister();
}

void LODGroup::SetScreenRelativeTransitionHeight(float height)
{
    m_ScreenRelativeTransitionHeight = height;
    Reregister();
}

void LODGroup::SetLODs(const std::vector<LOD>& lods)
{
    m_LODs = lods;
    if (m_LODs.size() > size_t(kMaximumLODLevels))
        m_LODs.resize(size_t(kMaximumLODLevels));
    Reregister();
}

void LODGroup::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    // The old registration is dropped even when disabling, because a disabled but active group
    // registers again with index 0 and still binds its renderers. On an inactive group only the
    // flag changes.
    UnregisterFromManager();
    if (IsActive())
        RegisterWithManager();
}

Vector3f LODGroup::GetWorldReferencePoint()
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->QueryComponent<Transform>() : nullptr;
    // Without a transform the local point is returned unchanged.
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

float LODGroup::GetWorldSpaceScale()
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return 1.0f;
    const Vector3f scale = transform->GetWorldScaleLossy();
    // The largest absolute axis counts, so a scale of (-3, 1, 2) gives 3 and mirroring never
    // yields a negative size.
    return std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
}

// Only the index in the entries is rewritten; the level bits depend on the LOD lists and stay as
// they were.
void LODGroup::SetManagerIndex(int index)
{
    m_ManagerIndex = index;
    for (Renderer* renderer : m_BoundRenderers)
        if (RendererSceneEntry* entry = SceneEntryOf(*renderer))
            entry->lodGroupIndex = index;
}

// Works from the LOD lists, not from the bound list or scene entries. A renderer listed in levels
// 0 and 2 gets mask 1 | 4 = 5; one that is not listed gets 0 but still receives the group's index.
// The limit of 32 keeps the shift valid.
void LODGroup::GetLODGroupIndexAndMask(const Renderer& renderer, int& index, uint32_t& mask) const
{
    index = m_ManagerIndex;
    mask = 0;
    const int id = renderer.GetInstanceID();
    for (size_t i = 0; i < m_LODs.size() && i < 32; ++i)
        for (const LODRenderer& listed : m_LODs[i].renderers)
            if (listed.renderer.GetInstanceID() == id)
                mask |= 1u << i;
}

// Fills the gap with the last element, so the order of the bound list is not kept. The renderer's
// own group pointer and scene entry are not touched here. The list holds plain pointers, so a
// renderer must be taken out before it is destroyed.
void LODGroup::RemoveRenderer(Renderer& renderer)
{
    std::vector<Renderer*>::iterator it = std::find(m_BoundRenderers.begin(), m_BoundRenderers.end(), &renderer);
    if (it == m_BoundRenderers.end())
        return;
    *it = m_BoundRenderers.back();
    m_BoundRenderers.pop_back();
}

void LODGroup::OnTransformChanged(int flags)
{
    // Neither an unregistered group (-1) nor a disabled one (0) has a record to update; both
    // compute fresh world values when they next register.
    if (m_ManagerIndex <= 0)
        return;
    LODGroupManager& manager = GetLODGroupManager();
    // The world size depends on the scale alone, so a pure move or rotation needs just the new
    // reference point.
    if (flags & kScaleChanged)
        manager.UpdateLODGroupRecord(m_ManagerIndex, *this, GetWorldReferencePoint(), GetWorldSize());
    else
        manager.UpdateReferencePoint(m_ManagerIndex, GetWorldReferencePoint());
}

void LODGroup::Reregister()
{
    // Setters may run on an inactive group; this return keeps them from registering it. Index 0
    // passes, so a disabled group rebinds its renderers too.
    if (m_ManagerIndex == -1)
        return;
    UnregisterFromManager();
    RegisterWithManager();
}

void LODGroup::ReregisterIfActive(bool active)
{
    UnregisterFromManager();
    if (active)
        RegisterWithManager();
}

void LODGroup::RegisterWithManager()
{
    if (m_Enabled)
        m_ManagerIndex = GetLODGroupManager().AddLODGroup(*this, GetWorldReferencePoint(), GetWorldSize());
    else
        m_ManagerIndex = 0;
    // Must follow the index assignment, because binding copies m_ManagerIndex into the scene
    // entries.
    BindRenderers();
}

// The first group to claim a renderer keeps it; a later group only warns and leaves the entry
// alone. Within one group the first listing sets the mask and further ones add to it: levels 0 and
// 1 give 1, then 1 | 2 = 3. A renderer outside the scene is still bound, just without an entry to
// write.
void LODGroup::BindRenderers()
{
    for (size_t i = 0; i < m_LODs.size() && i < size_t(kMaximumLODLevels); ++i)
        for (const LODRenderer& listed : m_LODs[i].renderers)
        {
            if (listed.renderer.GetInstanceID() == 0)
                continue;
            Renderer* renderer = listed.renderer;
            if (renderer == nullptr)
                continue;
            LODGroup* owner = renderer->GetLODGroup();
            if (owner == nullptr)
            {
                renderer->SetLODGroup(this);
                m_BoundRenderers.push_back(renderer);
                if (RendererSceneEntry* entry = SceneEntryOf(*renderer))
                {
                    entry->lodGroupIndex = m_ManagerIndex;
                    entry->lodMask = 1u << i;
                }
            }
            else if (owner != this)
            {
                char message[512];
                snprintf(message, sizeof(message), "Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                         renderer->GetName(), GetName(), owner->GetName());
                WarningStringObject(message, renderer);
            }
            else if (RendererSceneEntry* entry = SceneEntryOf(*renderer))
                entry->lodMask |= 1u << i;
        }
}

// Resets the entries to index 0 and mask 0, the values of a renderer without a group, and clears
// the owner pointer so that another group can bind the renderer.
void LODGroup::ClearBoundRenderers()
{
    for (Renderer* renderer : m_BoundRenderers)
    {
        renderer->SetLODGroup(nullptr);
        if (RendererSceneEntry* entry = SceneEntryOf(*renderer))
        {
            entry->lodGroupIndex = 0;
            entry->lodMask = 0;
        }
    }
    m_BoundRenderers.clear();
}

// Does nothing when already unregistered, so it can be called repeatedly. The index is reset last:
// the group still carries it while the manager removes the record. The manager is fetched as a
// pointer and tested, since there may be none any more.
void LODGroup::UnregisterFromManager()
{
    if (m_ManagerIndex == -1)
        return;
    ClearBoundRenderers();
    if (m_ManagerIndex != 0)
        if (LODGroupManager* manager = GetLODGroupManagerPtr())
            manager->RemoveLODGroup(*this);
    m_ManagerIndex = -1;
}

template<class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    TRANSFER(m_LocalReferencePoint);
    TRANSFER(m_Size);
    TRANSFER(m_ScreenRelativeTransitionHeight);
    TRANSFER(m_LODs);
    TRANSFER(m_Enabled);
    transfer.Align();
}

// Collects each listed renderer's local box in the group's own space, then sets the reference
// point to the centre of the union and the size from its longest side. Without a transform the
// group stays unchanged. Empty references, and renderers without a game object or a computable
// box, are skipped.
void RecalculateLODGroupBounds(LODGroup& group)
{
    GameObject* go = group.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    const Matrix4x4f worldToLocal = transform->GetWorldToLocalMatrix();
    MinMaxAABB box;
    for (const LOD& lod : group.GetLODs())
        for (const LODRenderer& listed : lod.renderers)
        {
            if (listed.renderer.GetInstanceID() == 0)
                continue;
            Renderer* renderer = listed.renderer;
            if (renderer == nullptr || renderer->GetGameObjectPtr() == nullptr)
                continue;
            AABB local;
            if (!CalculateLocalAABB(*renderer->GetGameObjectPtr(), local))
                continue;
            Transform* drawing = renderer->GetTransformForDrawing();
            Matrix4x4f toGroup = worldToLocal;
            // Goes from the drawing transform's space to world and on to the group's space.
            // Without a drawing transform the box is taken to be in world space already.
            if (drawing != nullptr)
                MultiplyMatrices4x4(worldToLocal, drawing->GetLocalToWorldMatrix(), toGroup);
            AABB moved;
            TransformAABBCorners(local, toGroup, moved);
            box.Encapsulate(moved.GetMin());
            box.Encapsulate(moved.GetMax());
        }
    const float inf = std::numeric_limits<float>::infinity();
    // Infinite limits that no box has replaced mean that nothing was collected; the centre would
    // then be meaningless, so the origin is used with a starting size of 1.
    const bool empty = (box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) ||
                       (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf);
    float size = 1.0f;
    if (empty)
        group.SetLocalReferencePoint(Vector3f(0, 0, 0));
    else
    {
        group.SetLocalReferencePoint((box.m_Min + box.m_Max) * 0.5f);
        const Vector3f sides = box.m_Max - box.m_Min;
        size = std::max(sides.x, std::max(sides.y, sides.z));
    }
    const float scale = group.GetWorldSpaceScale();
    if (scale > 0.0001f)
        size /= scale;
    group.SetSize(size);
}

void ForceLODLevel(LODGroup& group, int index)
{
    // A negative index passes the first test on purpose, since it is the request to stop forcing.
    if (index >= group.GetLODCount() || group.GetManagerIndex() == -1)
    {
        // Reported under the LOD utility's path, as the console has always
        // shown this warning.
        ReportMessageString("SetLODs: Attempting to force a LOD outside the number available LODs", 0,
                            "Runtime/Utilities/LODUtility", __LINE__, kScriptingWarning, 0);
        return;
    }
    // Index 2 gives mask 4, the same bit layout as the renderers' level masks; a negative index
    // gives 0, which forces nothing.
    const uint32_t mask = index >= 0 && index < 32 ? (1u << index) : 0u;
    GetLODGroupManager().SetForcedMask(group.GetManagerIndex(), mask);
}

} // namespace Tavro
