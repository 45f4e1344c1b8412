/*
 * Keeps a component's list of animation clips and the playback states made from them, and decides
 * when the component takes part in the animation manager's updates. States are built lazily from
 * the clip list on the first lookup, and later edits to the clips patch the existing states and
 * raise dirty flags for a rebind or resort. Membership in the manager depends on being enabled,
 * active, having states, and being visible unless the culling type is always-animate. Visibility
 * comes from watched renderers or from a culling node linked into the renderer scene. Removing a
 * state while an update runs only marks it, and a sweep deletes it afterwards.
 */
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ObjectReferenceTransfer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(Animation, kAnimationClassID)
IMPLEMENT_OBJECT_SERIALIZE(Animation)

namespace
{
const int kSimpleFieldFlag = 2048;
// These extremes stand for "no limit" on either end. AddClip compares against them to tell whether
// a frame range was asked for.
const int kFirstFrameNone = std::numeric_limits<int>::min();
const int kLastFrameNone = std::numeric_limits<int>::max();

AABB ZeroBox()
{
    return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

double CurrentGlobalTime()
{
    return GetTimeManager().GetCurTime();
}
} // namespace

// m_Visible starts out false, so a component with any culling type other than always-animate stays
// out of the manager until something reports it visible.
Animation::Animation(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_WrapMode(0), m_PlayAutomatically(true), m_AnimatePhysics(false), m_Visible(false),
      m_CullingType(kCulling_AlwaysAnimate), m_AnimatedChannels(0), m_ActiveStates(), m_ActiveStateCount(0),
      m_DirtyFlags(0), m_ManagerNode(this), m_ClipBounds(ZeroBox()), m_UserAABB(ZeroBox()), m_CullingLinked(false),
      m_ObservesDestruction(false), m_UpdateDepth(0)
{
    // The scene's list holds this node, and the back pointer leads from it to the component.
    m_CullingNode.animation = this;
}

// Renderers hold a raw pointer to this object as callback data, and two outside lists hold nodes
// embedded in it. All of these ties must be cut before the memory goes, or a later event or list
// walk would reach a dead object.
Animation::~Animation()
{
    UnwatchRenderers();
    ClearStates();
    ClearBindings();
    UnlinkCullingNode();
    m_ManagerNode.RemoveFromList();
}

void Animation::InitializeClass()
{
    // Lets data saved under the older field name load into the current one.
    RegisterAllowedFieldRename("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterAllowedFieldRename("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
    // The callback is shared by all clips, so setting it once for the class is enough.
    AnimationClip::SetClipChangedCallback(AnimationState::OnClipChanged);
}

// One body serves every transfer direction, so the order of the calls is the stored layout.
// Moving, adding or dropping a field changes the format.
template<class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", kSimpleFieldFlag);
    transfer.Transfer(m_Animations, "m_Animations", kSimpleFieldFlag);
    // The value goes through a fixed-width local and is copied back afterwards. When writing, the
    // copy back changes nothing; when reading, it is what delivers the loaded value.
    SInt32 wrapMode = m_WrapMode;
    transfer.TransferWithTypeString(wrapMode, "m_WrapMode", "int");
    m_WrapMode = wrapMode;
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kSimpleFieldFlag);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    // The two bools before this take a byte each, so the stream is padded before the next integer.
    transfer.Align();
    SInt32 cullingType = m_CullingType;
    transfer.TransferWithTypeString(cullingType, "m_CullingType", "int");
    // Read as stored; the culling set-up follows in the awake.
    m_CullingType = cullingType;
    transfer.Transfer(m_UserAABB, "m_UserAABB");
}

// Clips and states

bool Animation::CheckLegacyClip(AnimationClip* clip)
{
    // A null clip is refused silently, since empty entries in the clip list are tolerated. A clip
    // of another type is refused with a warning that names both it and this component.
    if (clip == nullptr)
        return false;
    if (clip->GetAnimationType() == AnimationClip::kLegacy)
        return true;
    WarningStringObject(FormatToString("The AnimationClip '%s' used by the Animation component '%s' must be marked "
                                       "as Legacy.",
                                       clip->GetName(), GetName()),
                        clip);
    return false;
}

int Animation::StateWrapMode(AnimationClip* clip) const
{
    // A wrap mode of 0 on the clip means it has no preference, and the component's mode applies.
    // Any other value on the clip wins.
    return clip != nullptr && clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode;
}

// The caller must put the result into m_States, which owns it: DeleteState is where it is
// destroyed.
AnimationState* Animation::CreateState(const std::string& name, AnimationClip* clip, bool clone)
{
    AnimationState* state = new AnimationState();
    state->Init(name, clip, CurrentGlobalTime(), StateWrapMode(clip), clone);
    return state;
}

// Every place that may still point at the state is cleared before the delete: the list, the queue,
// the active slots and clones that borrow its curves. The index must be valid.
void Animation::DeleteState(size_t index)
{
    AnimationState* state = m_States[index];
    m_States.erase(m_States.begin() + std::ptrdiff_t(index));
    // A queue entry must never outlive its clone.
    m_QueuedStates.erase(std::remove_if(m_QueuedStates.begin(), m_QueuedStates.end(),
                                        [state](const QueuedState& q) { return q.state == state; }),
                         m_QueuedStates.end());
    for (int i = 0; i < kMaxActiveStates; i++)
        if (m_ActiveStates[i] == state)
            m_ActiveStates[i] = nullptr;
    // Queued clones read their source's curve table until the next rebind.
    if (state->HasFlag(AnimationState::kOwnsCurves))
        for (AnimationState* other : m_States)
            if (other->GetCurves() == state->GetCurves() && !other->HasFlag(AnimationState::kOwnsCurves))
            {
                // This has to come before Cleanup, while the shared table can still be compared.
                // The rebind flag gets the borrowers a table again.
                other->DropCurves();
                m_DirtyFlags |= AnimationState::kRebindDirty;
            }
    state->Cleanup();
    delete state;
    // Clearing a slot can leave a gap among the active states, so the count is dropped to zero
    // instead of reduced by one, and the resort flag asks for the slots to be filled anew.
    m_ActiveStateCount = 0;
    m_DirtyFlags |= AnimationState::kResortDirty;
}

// During an update the state stays in m_States, so indices held by the running loop remain valid.
// Outside an update it is deleted at once and later indices move down by one.
void Animation::RemoveStateAt(size_t index)
{
    if (m_UpdateDepth > 0)
    {
        // The update (or an event function inside it) may still hold the
        // state: stop it now, delete it when the update ends.
        AnimationState& state = *m_States[index];
        state.Stop();
        state.SetFlag(AnimationState::kDestroyPending, true);
        // The cleared name keeps the dying state from answering to its old name while a
        // replacement under that name is added.
        state.SetName("");
        m_ActiveStateCount = 0;
        return;
    }
    DeleteState(index);
}

void Animation::SweepDestroyPendingStates()
{
    // The index moves on only when a state is kept. With A, B and C where B and C are pending,
    // deleting B at 1 moves C to 1, and the next pass looks at 1 again.
    for (size_t i = 0; i < m_States.size();)
    {
        if (m_States[i]->IsDestroyPending())
            DeleteState(i);
        else
            i++;
    }
}

void Animation::ClearStates()
{
    // Taking the last state each time avoids shifting the rest on every erase.
    while (!m_States.empty())
        DeleteState(m_States.size() - 1);
    m_QueuedStates.clear();
}

bool Animation::HasState(const AnimationState* state) const
{
    // Compares addresses only and never reads through the argument, so it can be asked about a
    // pointer whose state may already be gone.
    return state != nullptr && std::find(m_States.begin(), m_States.end(), state) != m_States.end();
}

void Animation::SetClips(const Clips& clips)
{
    // Replaces the list alone. States that already exist are not touched, and BuildStates uses the
    // new clips only when there are no states.
    m_Animations = clips;
}

// The lookups call this first, so it must cost little once the states exist: it returns at once
// then, or when there are no clips.
void Animation::BuildStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    ClearStates();
    m_States.reserve(m_Animations.size());
    for (size_t i = 0; i < m_Animations.size(); i++)
    {
        AnimationClip* clip = m_Animations[i];
        // Null and non-legacy entries get no state, so the index of a state can differ from that
        // of its clip. Clips A, null, B give states A and B, with B at 1 instead of 2.
        if (!CheckLegacyClip(clip))
            continue;
        m_States.push_back(CreateState(clip->GetName(), clip, false));
    }
    // The renderer check waits until here because watching is skipped while there are no states.
    // It sets m_Visible, which AddToManager reads just below.
    if (m_CullingType == kCulling_BasedOnRenderers)
        RefreshRendererCulling();
    m_DirtyFlags |= AnimationState::kRebindDirty;
    AddToManager();
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildStates();
    // The first match in list order wins, and states waiting for deletion are passed over.
    for (AnimationState* state : m_States)
        if (!state->IsDestroyPending() && state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetState(AnimationClip* clip)
{
    BuildStates();
    for (AnimationState* state : m_States)
        if (!state->IsDestroyPending() && state->GetClip() == clip)
            return state;
    return nullptr;
}

// States waiting for deletion are counted too, which keeps the count in step with the range
// GetStateAtIndex accepts.
int Animation::GetStateCount()
{
    BuildStates();
    return int(m_States.size());
}

AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildStates();
    if (index < 0 || size_t(index) >= m_States.size())
        return nullptr;
    return m_States[size_t(index)];
}

void Animation::AddClip(AnimationClip& clip)
{
    // With the clip's own name and no range, the full version adds the clip itself and makes no
    // copy.
    AddClip(clip, clip.GetName(), kFirstFrameNone, kLastFrameNone, false);
}

void Animation::AddClip(AnimationClip& source, const std::string& newName, int firstFrame, int lastFrame,
                        bool addLoopFrame)
{
    if (!CheckLegacyClip(&source))
        return;
    AnimationClip* clip = &source;
    const bool range = firstFrame != kFirstFrameNone || lastFrame != kLastFrameNone;
    // The source is used directly only if nothing about it has to change. A new name, a frame
    // range or a loop frame would otherwise alter a clip that others may share, so a copy takes
    // the changes.
    if (addLoopFrame || range || newName != source.GetName())
    {
        clip = Object::Produce<AnimationClip>();
        CopySerializedObject(source, *clip);
        clip->SetName(newName.c_str());
        if (range || addLoopFrame)
        {
            float rate = source.GetSampleRate();
            // Frames become seconds through the sample rate: at 30 frames a second, frames 15 to
            // 45 give 0.5 to 1.5. For a missing limit the extreme integer goes through the same
            // division and gives a time of about 71.6 million seconds in either direction.
            clip->CopyTimeRange(source, float(firstFrame) / rate, float(lastFrame) / rate, addLoopFrame);
        }
        // The copy is awakened only once its name and curves are final.
        clip->OnAwake(0);
    }
    bool replaced = false;
    // A clip of the same name is replaced where it stands, so the order of the list is kept.
    // Otherwise the clip is appended.
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* existing = entry;
        if (existing != nullptr && newName == existing->GetName())
        {
            entry = clip;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(clip);
    // With no states yet there is nothing to patch, as BuildStates will read the updated list when
    // first needed.
    if (!m_States.empty())
    {
        m_DirtyFlags |= AnimationState::kRebindDirty;
        for (size_t i = 0; i < m_States.size(); i++)
            if (!m_States[i]->IsDestroyPending() && m_States[i]->GetName() == newName)
            {
                // Removing may erase from the vector being walked, so the loop ends right after
                // it. The new state goes to the end of the list, not into the old one's place.
                RemoveStateAt(i);
                break;
            }
        m_States.push_back(CreateState(newName, clip, false));
        m_DirtyFlags |= AnimationState::kResortDirty;
    }
    if (m_CullingType == kCulling_BasedOnClipBounds)
        m_ClipBounds = ComputeClipBounds();
}

void Animation::RemoveClip(AnimationClip& clip)
{
    bool erased = false;
    // Walks backwards so that an erase moves only entries already visited. The clip may be listed
    // more than once, and each occurrence goes.
    for (size_t i = m_Animations.size(); i-- > 0;)
        if (static_cast<AnimationClip*>(m_Animations[i]) == &clip)
        {
            m_Animations.erase(m_Animations.begin() + std::ptrdiff_t(i));
            erased = true;
        }
    // If the clip was not listed, the states are left as they are, even one that plays this clip.
    if (!erased)
        return;
    // Matches by clip, so several states on the same clip all go, whatever their names.
    for (size_t i = m_States.size(); i-- > 0;)
        if (!m_States[i]->IsDestroyPending() && m_States[i]->GetClip() == &clip)
            RemoveStateAt(i);
    if (m_CullingType == kCulling_BasedOnClipBounds)
        m_ClipBounds = ComputeClipBounds();
    m_DirtyFlags |= AnimationState::kRebindDirty;
}

void Animation::RemoveClip(const std::string& name)
{
    bool erased = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        AnimationClip* clip = m_Animations[i];
        if (clip != nullptr && name == clip->GetName())
        {
            m_Animations.erase(m_Animations.begin() + std::ptrdiff_t(i));
            erased = true;
        }
    }
    if (!erased)
        return;
    // Here states are matched by their own name and not by their clip's, so one that plays the
    // removed clip under another name stays.
    for (size_t i = m_States.size(); i-- > 0;)
        if (!m_States[i]->IsDestroyPending() && m_States[i]->GetName() == name)
            RemoveStateAt(i);
    if (m_CullingType == kCulling_BasedOnClipBounds)
        m_ClipBounds = ComputeClipBounds();
    m_DirtyFlags |= AnimationState::kRebindDirty;
}

// Overrides every existing state, including those that took a mode from their clip. A state
// created later again prefers its clip's mode.
void Animation::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

// Life cycle and manager membership

void Animation::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // Awaking can happen more than once, and Transfer writes the culling type without any set-up.
    // Both kinds of tie are dropped first, whichever type they came from, and then built for the
    // current one.
    UnwatchRenderers();
    UnlinkCullingNode();
    if (m_CullingType == kCulling_BasedOnClipBounds || m_CullingType == kCulling_BasedOnUserBounds)
    {
        if (m_CullingType == kCulling_BasedOnClipBounds)
            m_ClipBounds = ComputeClipBounds();
        LinkCullingNode();
    }
    else if (m_CullingType == kCulling_BasedOnRenderers && !m_States.empty())
    {
        // Without states this is left to BuildStates, which does the same once it has made them.
        RefreshRendererCulling();
    }
    const int playModes = 1 | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad;
    Tavro::GameObject* go = GetGameObjectPtr();
    // Automatic play needs the option, one of the listed awake modes, and a game object active in
    // its hierarchy. Other awakes do not restart the animation.
    if (m_PlayAutomatically && (mode & playModes) != 0 && go != nullptr && go->IsActiveInHierarchy())
        PlayDefaultAnimation(kStopAll);
}

void Animation::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // On this kind of deactivation playback and bindings are kept as they are.
    if (operation == kDeprecatedDeactivateToggleForLevelLoad)
        return;
    Stop();
    ClearBindings();
}

// Leaves the current list first and then checks every condition afresh, so it can be called after
// any change and may well end with the component in no list.
void Animation::AddToManager()
{
    m_ManagerNode.RemoveFromList();
    Tavro::GameObject* go = GetGameObjectPtr();
    AnimationManager* manager = GetAnimationManagerPtr();
    if (manager == nullptr || !GetEnabled() || !(m_Visible || m_CullingType == kCulling_AlwaysAnimate) ||
        go == nullptr || !go->IsActiveInHierarchy() || m_States.empty())
        return;
    if (m_AnimatePhysics)
        manager->AddFixedAnimation(m_ManagerNode);
    else
        manager->AddFrameAnimation(m_ManagerNode);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.RemoveFromList();
}

void Animation::SetAnimatePhysics(bool value)
{
    m_AnimatePhysics = value;
    AnimationManager* manager = GetAnimationManagerPtr();
    // Only moves a component that is already listed. One outside picks up the new value when
    // AddToManager next runs.
    if (m_ManagerNode.IsInList() && manager != nullptr)
    {
        m_ManagerNode.RemoveFromList();
        if (value)
            manager->AddFixedAnimation(m_ManagerNode);
        else
            manager->AddFrameAnimation(m_ManagerNode);
    }
}

// Culling

AABB Animation::ComputeClipBounds()
{
    // Starts from an inside-out box, so the first clip's corners replace every limit. Two clips
    // with extent 1 on x, centred at 0 and 3, cover -1 to 4 and give centre 1.5 and extent 2.5.
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    for (const PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* clip = entry;
        if (clip == nullptr)
            continue;
        const AABB& b = clip->GetBounds();
        Vector3f bmin = b.GetCenter() - b.GetExtent(), bmax = b.GetCenter() + b.GetExtent();
        lo = Vector3f(std::min(lo.x, bmin.x), std::min(lo.y, bmin.y), std::min(lo.z, bmin.z));
        hi = Vector3f(std::max(hi.x, bmax.x), std::max(hi.y, bmax.y), std::max(hi.z, bmax.z));
    }
    // No clip contributed, and averaging the two infinities would give NaN, so a zero box is
    // returned.
    if ((lo.x == inf && lo.y == inf && lo.z == inf) || (hi.x == -inf && hi.y == -inf && hi.z == -inf))
        return ZeroBox();
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

AABB Animation::GetLocalBounds() const
{
    if (m_CullingType == kCulling_BasedOnUserBounds)
        return m_UserAABB;
    if (m_CullingType == kCulling_BasedOnClipBounds)
        return m_ClipBounds;
    return ZeroBox();
}

// The box is stored before the switch. If user bounds are already in force the switch does
// nothing, and the new box is picked up through GetLocalBounds.
void Animation::SetLocalBounds(const AABB& bounds)
{
    m_UserAABB = bounds;
    SetCullingType(kCulling_BasedOnUserBounds);
}

bool Animation::GetCullingWorldBox(AABB& out)
{
    Tavro::GameObject* go = GetGameObjectPtr();
    Tavro::Transform* transform = go != nullptr ? go->QueryComponent<Tavro::Transform>() : nullptr;
    // Without a transform there is no world position; out is left unwritten and the caller must
    // check the result.
    if (transform == nullptr)
        return false;
    AABB local = GetLocalBounds();
    TransformAABBByMatrix(local, transform->GetLocalToWorldMatrix(), out);
    return true;
}

uint32_t Animation::GetCullingLayer() const
{
    const Tavro::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->GetLayer() : 0;
}

void Animation::LinkCullingNode()
{
    RendererScene* scene = GetRendererScenePtr();
    // A node already in a list is not added a second time.
    if (scene == nullptr || m_CullingNode.node.IsInList())
        return;
    scene->AddCulledAnimation(m_CullingNode);
}

void Animation::UnlinkCullingNode()
{
    m_CullingNode.node.RemoveFromList();
}

// Takes down what the old type had set up, then sets up the new one. Leaving always-animate also
// leaves the manager, and the component returns only when it is reported visible.
void Animation::SetCullingType(int type)
{
    if (type == m_CullingType)
        return;
    switch (m_CullingType)
    {
    case kCulling_BasedOnRenderers: UnwatchRenderers(); break;
    case kCulling_BasedOnClipBounds:
    case kCulling_BasedOnUserBounds: UnlinkCullingNode(); break;
    case kCulling_AlwaysAnimate: RemoveFromManager(); break;
    default: break;
    }
    // Assigned before the set-up below, because AddToManager reads it, directly or by way of
    // SetVisible.
    m_CullingType = type;
    if (type == kCulling_BasedOnClipBounds)
        m_ClipBounds = ComputeClipBounds();
    if (type == kCulling_BasedOnClipBounds || type == kCulling_BasedOnUserBounds)
        LinkCullingNode();
    if (type == kCulling_BasedOnRenderers && !m_States.empty())
        RefreshRendererCulling();
    if (type == kCulling_AlwaysAnimate && !m_ManagerNode.IsInList())
        AddToManager();
}

// Walks the whole hierarchy below the transform and takes at most one renderer per game object.
// Callers unwatch first, or a renderer would be listed and subscribed twice.
void Animation::WatchRenderers(Tavro::Transform& transform)
{
    Tavro::GameObject* go = transform.GetGameObjectPtr();
    if (go != nullptr)
    {
        Tavro::Renderer* renderer = static_cast<Tavro::Renderer*>(go->FindComponentDerivedFrom(kRendererClassID));
        if (renderer != nullptr)
        {
            m_WatchedRenderers.push_back(renderer);
            renderer->AddEvent(OnRendererEvent, this);
        }
    }
    for (int i = 0; i < transform.GetChildrenCount(); i++)
        if (Tavro::Transform* child = transform.GetChild(i))
            WatchRenderers(*child);
}

void Animation::UnwatchRenderers()
{
    // The subscriptions and the list are dropped together, so the list always mirrors who may call
    // back.
    for (Tavro::Renderer* renderer : m_WatchedRenderers)
        renderer->RemoveEvent(OnRendererEvent, this);
    m_WatchedRenderers.clear();
}

void Animation::RefreshRendererCulling()
{
    UnwatchRenderers();
    Tavro::GameObject* go = GetGameObjectPtr();
    Tavro::Transform* transform = go != nullptr ? go->QueryComponent<Tavro::Transform>() : nullptr;
    if (transform != nullptr)
        WatchRenderers(*transform);
    // If no renderer was found this reports the component as invisible, which takes it out of the
    // manager.
    CheckRendererVisibility();
}

void Animation::CheckRendererVisibility()
{
    bool visible = false;
    for (Tavro::Renderer* renderer : m_WatchedRenderers)
        if (renderer->IsVisibleInScene())
        {
            visible = true;
            break;
        }
    SetVisible(visible);
}

void Animation::OnRendererEvent(void* userData, Object* sender, int eventType)
{
    Animation& self = *static_cast<Animation*>(userData);
    switch (eventType)
    {
    // One visible renderer is enough, so there is no need to look at the others.
    case Tavro::kRendererBecameVisibleEvent:
        self.SetVisible(true);
        break;
    // Another watched renderer may still be visible, so the whole list is checked before hiding.
    case Tavro::kRendererBecameInvisibleEvent:
        self.CheckRendererVisibility();
        break;
    case Tavro::kRendererDestroyedEvent:
    {
        std::vector<Tavro::Renderer*>& watched = self.m_WatchedRenderers;
        for (size_t i = 0; i < watched.size(); i++)
            if (static_cast<Object*>(watched[i]) == sender)
            {
                // Order does not matter here, so the last entry fills the gap: from A, B, C,
                // losing A leaves C, B. The entry must go before the visibility check below, which
                // calls into every renderer still listed.
                watched[i] = watched.back();
                watched.pop_back();
                break;
            }
        self.CheckRendererVisibility();
        break;
    }
    default:
        break;
    }
}

// Visibility is one of several conditions, so the manager decides membership again. If the
// component has just joined, it is updated at once, so that it does not appear in the pose it had
// when it was last updated.
void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    bool wasLinked = m_ManagerNode.IsInList();
    AddToManager();
    if (!wasLinked && m_ManagerNode.IsInList())
        UpdateAnimation(CurrentGlobalTime());
}
