/*
 * Builds an animator's runtime records from its avatar and controller, drops them when either
 * changes, and tracks whether the character is in view. BuildRuntime starts with ReleaseRuntime,
 * so a rebuild does not stack records, and what a message released is bound again by the next
 * EnsureRuntime. While the records live, OnTransformChanged copies moves of the Transform into the
 * root state. Renderer events keep m_Visible current through SetVisible, which updates a character
 * at once when it comes back into view.
 */
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(Animator, kAnimatorClassID)
IMPLEMENT_OBJECT_SERIALIZE(Animator)

using namespace kinetrel::animation;

namespace
{
// The change flags travel as the message's integer parameter, so InitializeClass has to register
// this callback with kMessageParameterInt.
void AnimatorTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->OnTransformChanged(int(data.data));
}

// Drops the records without building new ones; the next EnsureRuntime call finds IsInitialized
// false and binds again from what the controller then holds.
void AnimatorRelease(void* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ReleaseRuntime();
}
} // namespace

// Nothing is bound yet: the null states make IsInitialized false, and a match start of -1 keeps
// IsMatchingTarget false, since that tests for 0 or more.
Animator::Animator(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UpdateListIndex(-1), m_FixedUpdateListIndex(-1), m_Visible(false),
      m_CullingMode(kCullingBasedOnRenderers), m_Allocator(label), m_AvatarConstant(nullptr),
      m_AvatarSettings(nullptr), m_AvatarResult(nullptr), m_AvatarState(nullptr), m_AvatarScratch(nullptr),
      m_ControllerConstant(nullptr), m_ControllerState(nullptr), m_LeafClipTable(nullptr), m_LeafSlotTable(nullptr),
      m_LayerLeafCounts(nullptr), m_LayerLeafCountSize(0), m_DeltaPosition(0, 0, 0),
      m_DeltaRotation(Quaternionf::identity()), m_PivotPosition(0, 0, 0), m_TargetPosition(0, 0, 0),
      m_TargetRotation(Quaternionf::identity()), m_MatchStartTime(-1.0f), m_MatchPosition(0, 0, 0),
      m_MatchRotation(Quaternionf::identity()), m_CompleteMatch(false), m_ApplyRootMotion(true),
      m_AnimatePhysics(false), m_Speed(1.0f), m_ForceStateTime(false), m_ForcedStateTime(0.0f),
      m_ControllerListNode(this), m_AvatarListNode(this)
{
}

Animator::~Animator()
{
    // Has to run in the body, while m_Allocator and the renderer list still exist. Watched
    // renderers hold this object's pointer as callback data and must be told to forget it.
    ReleaseRuntime();
    m_ControllerListNode.RemoveFromList();
    m_AvatarListNode.RemoveFromList();
    AnimatorManager::Remove(*this);
}

void Animator::InitializeClass()
{
    RegisterMessageCallback(kAnimatorClassID, kTransformChanged, AnimatorTransformChanged, kMessageParameterInt);
    RegisterMessageCallback(kAnimatorClassID, kDidModifyAnimatorController, AnimatorRelease, 0);
    RegisterMessageCallback(kAnimatorClassID, kDidDeleteAnimationClip, AnimatorRelease, 0);
    AnimatorManager::InitializeLists();
}

void Animator::CleanupClass()
{
    AnimatorManager::CleanupLists();
}

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    // The mode goes through a local copy, and the assignment back is what makes a read take
    // effect; on a write it stores the same value again. SetupCulling counts any value but
    // kCullingBasedOnRenderers as visible.
    SInt32 cullingMode = m_CullingMode;
    transfer.TransferWithTypeString(cullingMode, "m_CullingMode", "int");
    m_CullingMode = cullingMode;
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion");
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
}

void Animator::OnAwake(int mode)
{
    Behaviour::OnAwake(mode);
    Tavro::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActiveInHierarchy())
        BuildRuntime();
}

void Animator::AddToManager()
{
    Tavro::GameObject* go = GetGameObjectPtr();
    if (GetEnabled() && go != nullptr && go->IsActiveInHierarchy())
        AnimatorManager::Add(*this);
}

void Animator::RemoveFromManager()
{
    AnimatorManager::Remove(*this);
}

void Animator::SetAnimatePhysics(bool animatePhysics)
{
    if (animatePhysics == m_AnimatePhysics)
        return;
    m_AnimatePhysics = animatePhysics;
    // Registered afresh once the flag has changed, since ordinary and fixed updates keep separate
    // lists. AddToManager leaves a disabled or inactive animator out.
    AnimatorManager::Remove(*this);
    AddToManager();
}

void Animator::SetCullingMode(int mode)
{
    if (mode != m_CullingMode)
        m_CullingMode = mode;
    // Runs for an unchanged mode too, so setting the same mode again gathers the renderers anew,
    // for example after children were added.
    Tavro::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActiveInHierarchy())
        SetupCulling();
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar;
}

// Binds at once, unlike SetController. A null avatar ends with the old records released and
// nothing built.
void Animator::SetAvatar(Avatar* avatar)
{
    m_Avatar = avatar;
    BuildRuntime();
}

AnimatorController* Animator::GetController() const
{
    return m_Controller;
}

void Animator::SetController(AnimatorController* controller)
{
    m_Controller = controller;
    ReleaseRuntime();
}

void Animator::SetStoredFields(PPtr<Avatar> avatar, PPtr<AnimatorController> controller, int cullingMode,
                               bool applyRootMotion, bool animatePhysics)
{
    m_Avatar = avatar;
    m_Controller = controller;
    m_CullingMode = cullingMode;
    m_ApplyRootMotion = applyRootMotion;
    m_AnimatePhysics = animatePhysics;
}

bool Animator::IsHumanAvatar() const
{
    // The namespace has to be spelled out: inside the class the plain name finds this member and
    // hides the free function.
    return m_AvatarConstant != nullptr && kinetrel::animation::IsHumanAvatar(*m_AvatarConstant);
}

Tavro::Transform* Animator::OwnTransform() const
{
    Tavro::GameObject* go = const_cast<Animator*>(this)->GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Tavro::Transform>() : nullptr;
}

// Starts the root state at the Transform's present pose, so that evaluation goes on from where the
// object stands.
void Animator::ReadRootFromTransform()
{
    Tavro::Transform* transform = OwnTransform();
    if (transform == nullptr || m_AvatarState == nullptr)
        return;
    Vector3f p = transform->GetPosition();
    Quaternionf q = transform->GetRotation();
    m_AvatarState->m_RootX.t = kinetrel::float4(p.x, p.y, p.z, 0.0f);
    m_AvatarState->m_RootX.q = kinetrel::float4(q.x, q.y, q.z, q.w);
}

// The result is true only for an animator that is bound and also visible. False can therefore mean
// a complete binding whose renderers are all out of view, so EnsureRuntime goes by IsInitialized
// instead.
bool Animator::BuildRuntime()
{
    ReleaseRuntime();
    Avatar* avatar = m_Avatar;
    if (avatar == nullptr)
        return false;
    const AvatarConstant* constant = avatar->GetAsset();
    // Checked before any record is created, so a failure here leaves both states null.
    if (constant == nullptr || !BindSkeleton())
        return false;
    m_AvatarConstant = constant;
    m_AvatarState = CreateAvatarState(constant, m_Allocator);
    m_AvatarSettings = CreateAvatarSettings(constant, m_Allocator);
    m_AvatarScratch = CreateAvatarScratch(constant, m_Allocator);
    m_AvatarResult = CreateAvatarResult(constant, m_Allocator);
    // The avatar makes its users let go before its constant is freed.
    m_AvatarListNode.RemoveFromList();
    avatar->AddUser(m_AvatarListNode);

    AnimatorController* controller = m_Controller;
    // Without a controller the avatar records stay: HasAvatarSide is then true while IsInitialized
    // is false.
    if (controller == nullptr)
        return false;
    m_ControllerConstant = controller->GetAsset();
    if (m_ControllerConstant == nullptr)
        return false;
    // A clip without muscle data is reported but does not stop the binding; an empty reference is
    // passed over silently.
    for (const PPtr<AnimationClip>& entry : controller->GetAnimationClips())
    {
        AnimationClip* clip = entry;
        if (clip != nullptr && clip->GetAnimatedMuscleClip() == nullptr)
            ANIMATOR_REPORT(FormatToString("Animatorcontroller failed to load AnimationClip %s", clip->GetName()),
                                kScriptingWarning, GetInstanceID());
    }
    m_ControllerListNode.RemoveFromList();
    controller->AddUser(m_ControllerListNode);
    // The controller's scratch hangs from the avatar's, so the avatar scratch must exist by now.
    m_AvatarScratch->m_ControllerScratch = CreateControllerScratch(m_ControllerConstant, constant, m_Allocator);
    BindController();
    ReadRootFromTransform();
    return SetupCulling();
}

// Also called when nothing or just the avatar side was built, as at the start of each
// BuildRuntime.
void Animator::ReleaseRuntime()
{
    ReleaseClipBindings();
    ReleaseLayerMasks();
    ReleaseBlob(m_AvatarState, m_Allocator);
    DestroyControllerState(m_ControllerState, m_Allocator);
    ReleaseBlob(m_AvatarSettings, m_Allocator);
    DestroyAvatarResult(m_AvatarResult, m_Allocator);
    // The nested controller scratch goes first, as its pointer is lost with the avatar scratch.
    if (m_AvatarScratch != nullptr)
        DestroyControllerScratch(m_AvatarScratch->m_ControllerScratch, m_Allocator);
    DestroyAvatarScratch(m_AvatarScratch, m_Allocator);
    UnregisterRenderers();
    // IsInitialized and HasAvatarSide test these pointers, so clearing them is what makes the
    // other methods stand back until the next build.
    m_ControllerState = nullptr;
    m_AvatarSettings = nullptr;
    m_AvatarResult = nullptr;
    m_AvatarState = nullptr;
    m_AvatarScratch = nullptr;
    m_ControllerListNode.RemoveFromList();
    m_AvatarListNode.RemoveFromList();
    m_ResolvedTransforms.clear();
}

// As long as either state is missing, each call runs BuildRuntime from the start, avatar side
// included.
bool Animator::EnsureRuntime()
{
    if (!IsInitialized())
        BuildRuntime();
    return IsInitialized();
}

void Animator::OnTransformChanged(int flags)
{
    if (!IsInitialized())
        return;
    Tavro::Transform* transform = OwnTransform();
    if (transform == nullptr)
        return;
    // Tested one by one because a message can carry both flags; the part that did not change keeps
    // its value in the state.
    if (flags & kPositionChanged)
    {
        Vector3f p = transform->GetPosition();
        m_AvatarState->m_RootX.t = kinetrel::float4(p.x, p.y, p.z, 0.0f);
    }
    if (flags & kRotationChanged)
    {
        Quaternionf q = transform->GetRotation();
        m_AvatarState->m_RootX.q = kinetrel::float4(q.x, q.y, q.z, q.w);
    }
}

// Culling

bool Animator::SetupCulling()
{
    // Old registrations go first, or a repeated call would list the same renderers twice.
    UnregisterRenderers();
    bool visible = true;
    if (m_CullingMode == kCullingBasedOnRenderers)
    {
        if (Tavro::Transform* transform = OwnTransform())
            CollectRenderers(*transform);
        // With no renderer found this is false, so such a character counts as out of view in this
        // mode.
        visible = AnyRendererVisible();
    }
    // Set directly and not through SetVisible, so that no update pass starts from within
    // BuildRuntime.
    m_Visible = visible;
    return visible;
}

// Walks the whole subtree depth first and takes at most one renderer from each game object.
void Animator::CollectRenderers(Tavro::Transform& transform)
{
    if (Tavro::GameObject* go = transform.GetGameObjectPtr())
    {
        auto* renderer = static_cast<Tavro::Renderer*>(go->FindComponentDerivedFrom(kRendererClassID));
        if (renderer != nullptr)
        {
            m_CullingRenderers.push_back(renderer);
            renderer->AddEvent(OnRendererEvent, this);
        }
    }
    for (int i = 0; i < transform.GetChildrenCount(); i++)
        if (Tavro::Transform* child = transform.GetChild(i))
            CollectRenderers(*child);
}

bool Animator::AnyRendererVisible() const
{
    for (Tavro::Renderer* renderer : m_CullingRenderers)
        if (renderer->IsVisibleInScene())
            return true;
    return false;
}

// RemoveEvent gets the same function and pointer that CollectRenderers gave to AddEvent.
void Animator::UnregisterRenderers()
{
    for (Tavro::Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(OnRendererEvent, this);
    m_CullingRenderers.clear();
}

void Animator::OnRendererEvent(void* userData, Object* sender, int eventType)
{
    Animator& self = *static_cast<Animator*>(userData);
    switch (eventType)
    {
    case Tavro::kRendererBecameVisibleEvent:
        self.SetVisible(true);
        break;
    case Tavro::kRendererBecameInvisibleEvent:
        // One renderer leaving the view is not enough: if A disappears while B is still visible,
        // the animator stays visible.
        self.SetVisible(self.AnyRendererVisible());
        break;
    case Tavro::kRendererDestroyedEvent:
    {
        std::vector<Tavro::Renderer*>& watched = self.m_CullingRenderers;
        for (size_t i = 0; i < watched.size(); i++)
            if (static_cast<Object*>(watched[i]) == sender)
            {
                // Order does not matter here, so the last entry fills the gap: removing A from A,
                // B, C leaves C, B. The dying renderer must be off the list before
                // AnyRendererVisible walks it.
                watched[i] = watched.back();
                watched.pop_back();
                break;
            }
        self.SetVisible(self.AnyRendererVisible());
        break;
    }
    default:
        break;
    }
}

void Animator::SetVisible(bool visible)
{
    // Only the step from hidden to visible goes further; true after true, or any change to false,
    // just stores the flag.
    bool was = m_Visible;
    m_Visible = visible;
    if (was || !visible || !HasAvatarSide() || !IsPlayModeActive())
        return;
    // Brought up to date at once: the state pass only when it has not run
    // since binding, the output pass always.
    bool first = m_AvatarState->m_FirstEvaluation;
    // The old value was read first; raising the flag before that would run the state pass on each
    // return to view.
    m_AvatarState->m_FirstEvaluation = true;
    Animator* self = this;
    AnimatorManager::UpdateAnimators(&self, 1, GetTimeManager().GetDeltaTime(), first, true);
}
