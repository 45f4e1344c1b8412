// Skeleton binding (avatar nodes to the Transforms below the animator),
// controller binding (records, layer masks) and clip binding (one clip
// result and clip slot per (layer, leaf)), their release, the transform
// write job and the queries that use the skeleton binding.

#include "Runtime/Animation/Animator.h"

#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/kinetrel/math/xformOps.h"

using namespace kinetrel::animation;

namespace
{
// Searches depth first: a child is tested, then everything below it, then its next sibling. With
// duplicate names the first one met wins. The starting transform is never tested, and a child
// without a game object is passed over together with its subtree.
Tavro::Transform* FindChildTransformByName(Tavro::Transform& transform, const std::string& name)
{
    for (int i = 0; i < transform.GetChildrenCount(); i++)
    {
        Tavro::Transform* child = transform.GetChild(i);
        if (child == nullptr)
            continue;
        Tavro::GameObject* go = child->GetGameObjectPtr();
        if (go != nullptr && name == go->GetName())
            return child;
        if (Tavro::Transform* found = FindChildTransformByName(*child, name))
            return found;
    }
    return nullptr;
}
} // namespace

// Fills two parallel lists, transform IDs and skeleton node indices, with the animator's own
// transform and node 0 in slot 0. Nodes without a transform are left out, so a slot is not a node
// index: with four nodes and node 2 missing, the indices are 0, 1, 3. Missing transforms still
// count as success.
bool Animator::BindSkeleton()
{
    m_BoundTransforms.clear();
    m_BoundNodeIndices.clear();
    m_ResolvedTransforms.clear();
    Avatar* avatar = m_Avatar;
    const AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    if (constant == nullptr)
    {
        ANIMATOR_REPORT("Avatar binding is not valid", kError, GetInstanceID());
        return false;
    }
    const TOSTable& names = avatar->GetTOS();
    Tavro::Transform* own = OwnTransform();
    // IDs are kept instead of pointers, so a transform destroyed later is noticed when the ID is
    // looked up.
    m_BoundTransforms.push_back(own != nullptr ? own->GetInstanceID() : 0);
    m_BoundNodeIndices.push_back(0);
    const kinetrel::skeleton::Skeleton& skeleton = *constant->m_Skeleton;
    for (UInt32 i = 1; i < skeleton.m_Count; i++)
    {
        const std::string& name = LookupTOS(names, skeleton.m_ID[i]);
        // A hash without a name fails the whole binding and empties both lists, unlike a missing
        // transform, which costs only its own node.
        if (name.empty())
        {
            ANIMATOR_REPORT("Binding Skeleton to Avatar failed", kError, GetInstanceID());
            m_BoundTransforms.clear();
            m_BoundNodeIndices.clear();
            return false;
        }
        Tavro::Transform* t = own != nullptr ? FindChildTransformByName(*own, name) : nullptr;
        if (t == nullptr)
        {
            ANIMATOR_REPORT(FormatToString("[kinetrel]: BindSkeleton: cannot find Transform '%s'", name.c_str()), kLog, 0);
            continue;
        }
        m_BoundTransforms.push_back(t->GetInstanceID());
        m_BoundNodeIndices.push_back((SInt32)i);
    }
    return true;
}

// Gathered anew for each use, because BindController replaces the tables and the controller state.
LeafBinding Animator::LeafBindingRecords()
{
    return LeafBinding{m_AvatarConstant, m_ControllerConstant, m_ControllerState, m_AvatarScratch,
                       m_LeafClipTable,  m_LeafSlotTable,      &m_Allocator};
}

void Animator::BindController()
{
    // Both releases work on the old tables and the old controller state, so they must run before
    // any of these is replaced or destroyed below.
    ReleaseClipBindings();
    ReleaseLayerMasks();
    m_LeafClipTable = CreateLeafClipTable(m_ControllerConstant, m_Allocator);
    m_LeafSlotTable = CreateLeafSlotTable(m_ControllerConstant, m_Allocator);
    DestroyControllerState(m_ControllerState, m_Allocator);
    m_ControllerState = CreateControllerState(m_ControllerConstant, m_AvatarConstant, m_Allocator);
    // Layer 0 plays at full weight; the others start silent.
    for (UInt32 l = 0; l < m_ControllerState->m_LayerCount; l++)
        m_ControllerState->m_LayerWeights[l] = l == 0 ? 1.0f : 0.0f;

    const kinetrel::skeleton::Skeleton* skeleton = m_AvatarConstant->m_Skeleton.Get();
    for (UInt32 i = 0; i < m_ControllerConstant->m_LayerCount; i++)
    {
        const kinetrel::skeleton::SkeletonMask* mask = m_ControllerConstant->m_HumanLayerArray[i]->m_SkeletonMask.Get();
        if (mask == nullptr)
            continue;
        std::vector<kinetrel::skeleton::SkeletonMaskElement> pairs;
        for (UInt32 e = 0; e < mask->m_Count; e++)
        {
            // A copy, so the controller's constant keeps its name hashes while this animator's
            // mask gets node indices. Index 0 is kept as it is, and elements whose hash is not in
            // this skeleton are dropped.
            kinetrel::skeleton::SkeletonMaskElement element = mask->m_Data[e];
            if (element.m_Index != 0)
            {
                int node = kinetrel::skeleton::FindNodeIndex(skeleton, element.m_Index);
                if (node < 0)
                    continue;
                element.m_Index = (UInt32)node;
            }
            pairs.push_back(element);
        }
        if (!pairs.empty())
            m_ControllerState->m_LayerMasks[i] =
                kinetrel::skeleton::CreateSkeletonMask((UInt32)pairs.size(), pairs.data(), m_Allocator);
    }
    // The avatar state must be pointed at the new controller state, since the one it referred to
    // has been destroyed.
    m_AvatarState->m_ControllerState = m_ControllerState;
    BindClips();
}

// The controller's clips form one flat list in order of layer, state and leaf. The cursor p runs
// through it across all layers, while the slot s restarts in each: if layer 0 uses 3 leaves, layer
// 1 begins with clip 3 in slot 0. Any change to this loop order would pair clips with the wrong
// leaves.
void Animator::BindClips()
{
    AnimatorController* controller = m_Controller;
    UInt32 layers = m_ControllerConstant->m_LayerCount;
    m_LayerLeafCounts = kinetrel::memory::AllocateArray<SInt32>(m_Allocator, layers, 4);
    m_LayerLeafCountSize = m_LayerLeafCounts != nullptr ? layers : 0;
    // Zero counts let ReleaseClipBindings run correctly even if this function stops early. If the
    // allocation fails, the size is 0 and no layer is bound.
    for (UInt32 i = 0; i < m_LayerLeafCountSize; i++)
        m_LayerLeafCounts[i] = 0;
    if (controller == nullptr)
        return;
    bool human = IsHumanAvatar();
    const AnimatorController::Clips& list = controller->GetAnimationClips();
    LeafBinding binding = LeafBindingRecords();
    size_t p = 0;
    for (UInt32 i = 0; i < m_LayerLeafCountSize && p < list.size(); i++)
    {
        const HumanLayerConstant& layer = *m_ControllerConstant->m_HumanLayerArray[i];
        const kinetrel::statemachine::StateMachineConstant* machine =
            m_ControllerConstant->m_StateMachineArray[layer.m_StateMachineIndex].Get();
        bool additive = layer.m_LayerBlendingMode == 1;
        UInt32 leafCount = kinetrel::animation::GetLayerLeafCount(m_ControllerConstant, i);
        UInt32 s = 0;
        for (UInt32 st = 0; st < machine->m_StateCount && p < list.size(); st++)
        {
            const kinetrel::statemachine::StateConstant* state = machine->m_StateConstantArray[st].Get();
            // A state that lacks this layer's motion set uses up neither clips nor slots.
            if (layer.m_StateMachineMotionSetIndex >= state->m_MotionSetCount)
                continue;
            UInt32 leaves = state->m_LeafInfoArray[layer.m_StateMachineMotionSetIndex].m_Count;
            for (UInt32 k = 0; k < leaves && p < list.size() && s < leafCount; k++, s++, p++)
            {
                AnimationClip* clip = list[p];
                const ClipMuscleConstant* muscle = clip != nullptr ? clip->GetAnimatedMuscleClip() : nullptr;
                // A missing clip is bound too, with a null muscle clip, so that later clips keep
                // their slots. The mismatches reported below are warnings only; the clip stays
                // bound.
                bool animatesHuman = BindLeafClip(binding, i, s, muscle,
                                                  clip != nullptr ? clip->GetMuscleClipSize() : 0, additive);
                if (clip == nullptr)
                    continue;
                if (human && animatesHuman && !clip->IsHumanClip())
                    ANIMATOR_REPORT(FormatToString("Human Animator [%s], has a generic AnimationClip [%s],  with "
                                                       "animation on human transforms, animation on those transforms "
                                                       "will be discarded",
                                                       GetName(), clip->GetName()),
                                        kScriptingWarning, GetInstanceID());
                if (!human && clip->IsHumanClip())
                    ANIMATOR_REPORT(FormatToString("Generic Animator [%s] has a human AnimationClip [%s] that cannot "
                                                       "be applied on non-human Animator",
                                                       GetName(), clip->GetName()),
                                        kScriptingWarning, GetInstanceID());
            }
        }
        // Counts the slots bound, including those with no clip, so that release visits the same
        // ones.
        m_LayerLeafCounts[i] = (SInt32)s;
    }
}

// Does nothing when no slot table exists, so it may be called again. The leaves are released while
// both tables still exist, and the pointers and the size are reset at the end.
void Animator::ReleaseClipBindings()
{
    if (m_LeafSlotTable == nullptr)
        return;
    LeafBinding binding = LeafBindingRecords();
    for (UInt32 i = 0; i < m_LayerLeafCountSize && i < m_LeafSlotTable->m_LayerCount; i++)
        for (SInt32 s = 0; s < m_LayerLeafCounts[i]; s++)
            ReleaseLeafClip(binding, i, (UInt32)s);
    DestroyLeafClipTable(m_LeafClipTable, m_Allocator);
    DestroyLeafSlotTable(m_LeafSlotTable, m_Allocator);
    m_Allocator.Deallocate(m_LayerLeafCounts);
    m_LeafClipTable = nullptr;
    m_LeafSlotTable = nullptr;
    m_LayerLeafCounts = nullptr;
    m_LayerLeafCountSize = 0;
}

void Animator::ReleaseLayerMasks()
{
    if (m_ControllerState == nullptr || m_ControllerState->m_LayerMasks == nullptr)
        return;
    for (UInt32 i = 0; i < m_ControllerState->m_LayerCount; i++)
    {
        kinetrel::skeleton::DestroySkeletonMask(m_ControllerState->m_LayerMasks[i], m_Allocator);
        // Cleared so that neither a second release nor the destruction of the state meets a mask
        // that has been freed.
        m_ControllerState->m_LayerMasks[i] = nullptr;
    }
}

void Animator::ResolveBoundTransforms()
{
    // The registry only, never a load: a transform not in memory is gone
    // for this pass. The preload thread's additions wait for the read lock.
    m_ResolvedTransforms.resize(m_BoundTransforms.size());
    for (size_t k = 0; k < m_BoundTransforms.size(); k++)
    {
        // Slot 0, the animator's own transform, is always left null: root motion moves it, not the
        // pose. For the others the class is checked before the cast.
        Object* object = k == 0 ? nullptr : LookUpObjectInIDMap(m_BoundTransforms[k]);
        m_ResolvedTransforms[k] = object != nullptr && object->IsDerivedFrom(kTransformClassID)
                                      ? static_cast<Tavro::Transform*>(object)
                                      : nullptr;
    }
}

void* Animator::WriteTransformsJob(void* userData)
{
    Animator& self = *static_cast<Animator*>(userData);
    ControllerScratch* cx = self.m_AvatarScratch->m_ControllerScratch;
    // Returning here leaves the sent flag as PrepareChildNotices set it, false.
    if (cx == nullptr || !cx->m_WritePending)
        return nullptr;
    // Resolved anew for each write, since scripts may have destroyed transforms since the last
    // one.
    self.ResolveBoundTransforms();
    self.WriteBoundTransforms();
    // The notices of the transforms below, when none needs the main thread
    // (no listener, all children resolved); otherwise it sends them itself.
    self.m_ChildNoticesSent = self.m_NoticeRoot != nullptr && self.m_NoticeRoot->DropDescendantMatrixCaches();
    return nullptr;
}

// Writes only the parts of a transform that are flagged as animated, so values set elsewhere on
// the other parts survive. The values are stored directly through references; the change notices
// follow separately, from the job or from NotifyChildTransforms.
void Animator::WriteBoundTransforms()
{
    Animator& self = *this;
    if (self.m_ResolvedTransforms.size() < 2)
        return;
    const kinetrel::skeleton::SkeletonPose* pose = self.m_AvatarResult->m_SkeletonPose;
    const UInt32* flags = self.m_AvatarScratch->m_NodeFlags;
    for (size_t k = 1; k < self.m_ResolvedTransforms.size(); k++)
    {
        Tavro::Transform* transform = self.m_ResolvedTransforms[k];
        SInt32 n = self.m_BoundNodeIndices[k];
        // The cast turns a negative index into a huge one, so a single comparison rejects both
        // kinds of bad index.
        if (transform == nullptr || (UInt32)n >= pose->m_Count)
            continue;
        UInt32 f = flags[n];
        if ((f & kinetrel::skeleton::kNodeAnimatedTRSMask) == 0)
            continue;
        const kinetrel::xform& x = pose->m_X[n];
        // Any one bit of a group writes the whole position, rotation or scale.
        if (f & 0x7000u)
            transform->GetLocalPositionForAnimation() = Vector3f(x.t.x, x.t.y, x.t.z);
        if (f & 0xF0000u)
        {
            // Normalized because the pose may hold a rotation that is not of unit length.
            kinetrel::float4 q = kinetrel::math::Normalize(x.q);
            transform->GetLocalRotationForAnimation() = Quaternionf(q.x, q.y, q.z, q.w);
        }
        if (f & 0x700000u)
        {
            transform->GetLocalScaleForAnimation() = Vector3f(x.s.x, x.s.y, x.s.z);
            // Needed only after a scale write, as the transform's type depends on its scale.
            transform->RecalculateTransformType();
        }
    }
}

void Animator::PrepareChildNotices()
{
    m_NoticeRoot = OwnTransform();
    m_ChildNoticesSent = false;
}

// Goes from human bone to human skeleton node, then by that node's name hash to the avatar
// skeleton node, and from there to the bound transform. Null is returned when any link in that
// chain is missing.
Tavro::Transform* Animator::GetBoneTransform(int humanBone)
{
    Avatar* avatar = m_Avatar;
    if (avatar == nullptr || m_AvatarConstant == nullptr || humanBone < 0 || humanBone > 53)
        return nullptr;
    int i = avatar->GetHumanBoneSkeletonIndex(humanBone);
    if (i < 0)
        return nullptr;
    const kinetrel::skeleton::Skeleton* humanSkeleton = m_AvatarConstant->m_Human->m_Skeleton.Get();
    if ((UInt32)i >= humanSkeleton->m_Count)
        return nullptr;
    int n = kinetrel::skeleton::FindNodeIndex(m_AvatarConstant->m_Skeleton.Get(), humanSkeleton->m_ID[i]);
    if (n < 0)
        return nullptr;
    // Searched, not indexed, because skipped nodes shift the slots.
    for (size_t k = 0; k < m_BoundNodeIndices.size(); k++)
        if (m_BoundNodeIndices[k] == n)
            return PPtr<Tavro::Transform>(m_BoundTransforms[k]);
    return nullptr;
}

// True for the animator's own transform as well, and for bound transforms that no clip animates.
bool Animator::IsControlled(Tavro::Transform& transform)
{
    for (SInt32 id : m_BoundTransforms)
        if (id == transform.GetInstanceID())
            return true;
    return false;
}
