#pragma once

// The component that plays an AnimatorController on the character an
// Avatar describes. It binds the avatar's skeleton to the Transforms below
// its game object, builds its own runtime records (avatar and controller
// state, scratch, one clip slot per bound leaf clip) through its own
// allocator, and is brought forward by AnimatorManager in two passes per
// frame (or per fixed step when it animates physics): the state pass
// (state machines, layers, root motion) and the output pass (human
// retargeting and IK, the writing of the bound transforms). The heavy work
// of both runs as jobs, one animator per job; what sends messages, calls
// scripts or touches other components runs on the main thread between the
// job groups.
//
// Ownership: the animator owns its runtime records and its list nodes; the
// avatar's and controller's constants are shared and read-only. Both the
// avatar and the controller keep the animator in their user lists and make
// it release its records before their constants go.
//
// Binding: Animator_Binding.cpp; update passes: AnimatorManager.cpp;
// script operations: Animator_Operations.cpp.

#include <string>
#include <vector>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetrel/animation/ClipBinding.h"
#include "Runtime/kinetrel/animation/ControllerEvaluation.h"
#include "Runtime/kinetrel/memory/TavroKinetrelAllocator.h"

// The animator's messages name one source file for all of its parts.
#define ANIMATOR_REPORT(message, mode, instanceID) \
    ReportMessageString(std::string(message), 0, "Runtime/Animation/Animator", __LINE__, (mode), (instanceID))

namespace Tavro
{
class Renderer;
class Transform;
}

// The share of the remaining way that one step of target matching takes:
// the step's part of the state's length over the normalized time left, so
// that the match arrives at its target time; the whole way once no time is
// left or in a state of no length (which reaches any time at once), and
// nothing in a step without time. The caller clamps it to [0, 1].
float TargetMatchingStepWeight(float deltaTime, float stateLength, float remaining);

struct MatchTargetWeightMask
{
    Vector3f positionXYZWeight = Vector3f(1, 1, 1);
    float rotationWeight = 0.0f;
};

// Result of the parameter operations.
enum ParameterAccessResult
{
    kParameterOk = 0,
    kParameterTypeMismatch = 1,
    kParameterNotFound = 2,
    kParameterNotInitialized = 3,
    kParameterControlledByCurve = 4,
};

struct AnimatorStateInfo
{
    SInt32 nameHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    SInt32 tagHash = 0;
    SInt32 loop = 0;
};

struct AnimatorTransitionInfo
{
    SInt32 nameHash = 0;
    SInt32 userNameHash = 0;
    float normalizedTime = 0.0f;
};

struct AnimationClipWeight
{
    SInt32 clipInstanceID;
    float weight;
};

// The record sent with "OnAnimatorMoveBuiltin"; the physics components read
// it with their own view of the same layout.
struct AnimatorMoveData
{
    Vector3f deltaPosition;
    Quaternionf rotation;
    float gravityWeight;
    bool handled;
};

class Animator : public Tavro::Behaviour
{
    REGISTER_DERIVED_CLASS(Animator, Behaviour)
    DECLARE_OBJECT_SERIALIZE(Animator)

public:
    enum CullingMode
    {
        kCullingAlwaysAnimate = 0,
        kCullingBasedOnRenderers = 1,
    };

    Animator(MemLabelId label, ObjectCreationMode mode);
    ~Animator() override;

    static void InitializeClass();
    static void CleanupClass();
    void OnAwake(int mode) override;

    // Properties.
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed > 0.0f ? speed : 0.0f; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics);
    int GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int mode);
    Avatar* GetAvatar() const;
    void SetAvatar(Avatar* avatar);
    AnimatorController* GetController() const;
    // A new controller is bound at the next pass.
    void SetController(AnimatorController* controller);
    // The stored fields at once, binding nothing (for builders).
    void SetStoredFields(PPtr<Avatar> avatar, PPtr<AnimatorController> controller, int cullingMode,
                         bool applyRootMotion, bool animatePhysics);

    // Runtime records.
    bool BuildRuntime();
    void ReleaseRuntime();
    bool EnsureRuntime();
    bool IsInitialized() const { return m_AvatarState != nullptr && m_ControllerState != nullptr; }
    bool HasAvatarSide() const { return m_AvatarState != nullptr; }
    bool IsHumanAvatar() const;
    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible);
    virtual void OnTransformChanged(int flags);

    // Skeleton and clip binding (Animator_Binding.cpp).
    bool BindSkeleton();
    void BindController();
    void BindClips();
    void ReleaseClipBindings();
    void ReleaseLayerMasks();
    Tavro::Transform* GetBoneTransform(int humanBone);
    bool IsControlled(Tavro::Transform& transform);
    const std::vector<SInt32>& GetBoundTransforms() const { return m_BoundTransforms; }
    const std::vector<SInt32>& GetBoundNodeIndices() const { return m_BoundNodeIndices; }
    // Resolves the bound transforms, in the write job: the registry's look-ups
    // off the main thread take its read lock.
    void ResolveBoundTransforms();
    // Main thread, before the write jobs: the transform whose children the
    // job's change notices start from.
    void PrepareChildNotices();
    // Whether the write job sent the notices of this pass itself.
    bool ChildNoticesSent() const { return m_ChildNoticesSent; }

    // Update passes (AnimatorManager.cpp).
    static void* StatePassJob(void* animator);
    static void* RetargetJob(void* animator);
    static void* IKPassJob(void* animator);
    static void* WriteTransformsJob(void* animator);
    void WriteBoundTransforms();
    void FinishStatePass();
    void ApplyBuiltinRootMotion();
    void SendAnimatorIK(int layer);
    void NotifyChildTransforms();
    void UpdateTargetMatching(bool complete);
    // Whether a component of the game object takes the script message.
    bool GameObjectSupports(const MessageIdentifier& message) const;

    // Parameters (Animator_Operations.cpp).
    static void ReportParameterError(const Animator* animator, int result, const std::string& name);
    static void ReportParameterErrorForID(const Animator* animator, int result, int id);
    int GetFloat(int id, float& value) const;
    int SetFloat(int id, float value);
    int SetFloatDamped(int id, float value, float dampTime, float deltaTime);
    int GetInteger(int id, int& value) const;
    int SetInteger(int id, int value);
    int GetBool(int id, bool& value) const;
    int SetBool(int id, bool value);
    int GetVector(int id, Vector3f& value) const;
    int SetVector(int id, const Vector3f& value);
    int GetQuaternion(int id, Quaternionf& value) const;
    int SetQuaternion(int id, const Quaternionf& value);
    int IsParameterControlledByCurve(int id) const;

    // Layers and states.
    int GetLayerCount() const;
    std::string GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    bool IsInTransition(int layer) const;
    bool GetAnimatorStateInfo(int layer, bool current, AnimatorStateInfo& info) const;
    bool GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const;
    bool GetAnimationClipState(int layer, bool current, std::vector<AnimationClipWeight>& clips) const;
    int GetLayerClipOffset(int layer) const;

    // IK, look-at and body.
    Vector3f GetIKPosition(int goal) const;
    void SetIKPosition(int goal, const Vector3f& position);
    Quaternionf GetIKRotation(int goal) const;
    void SetIKRotation(int goal, const Quaternionf& rotation);
    float GetIKPositionWeight(int goal) const;
    void SetIKPositionWeight(int goal, float weight);
    float GetIKRotationWeight(int goal) const;
    void SetIKRotationWeight(int goal, float weight);
    void SetLookAtPosition(const Vector3f& position);
    void SetLookAtWeight(int lane, float weight);
    Vector3f GetBodyPosition() const;
    void SetBodyPosition(const Vector3f& position);
    Quaternionf GetBodyRotation() const;
    void SetBodyRotation(const Quaternionf& rotation);
    Vector3f GetRootPosition() const;
    void SetRootPosition(const Vector3f& position);
    Quaternionf GetRootRotation() const;
    void SetRootRotation(const Quaternionf& rotation);

    // Avatar settings and results.
    bool IsHuman() const { return HasAvatarSide() && IsHumanAvatar(); }
    float GetHumanScale() const;
    float GetFeetPivotActive() const;
    void SetFeetPivotActive(float value);
    bool GetStabilizeFeet() const;
    void SetStabilizeFeet(bool value);
    bool GetLayersAffectMassCenter() const;
    void SetLayersAffectMassCenter(bool value);
    float GetPivotWeight() const;
    float GetGravityWeight() const;
    const Vector3f& GetPivotPosition() const { return m_PivotPosition; }
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }
    void ForceStateNormalizedTime(float time);

    // Target matching.
    void MatchTarget(const Vector3f& position, const Quaternionf& rotation, int target,
                     const MatchTargetWeightMask& mask, float startTime, float targetTime);
    void InterruptMatchTarget(bool complete);
    bool IsMatchingTarget() const { return m_MatchStartTime >= 0.0f; }
    void SetTarget(int target, float targetTime);
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    Quaternionf GetTargetRotation() const;

    // Records, for the passes and tests.
    const kinetrel::animation::AvatarConstant* GetAvatarConstant() const { return m_AvatarConstant; }
    const kinetrel::animation::ControllerConstant* GetControllerConstant() const { return m_ControllerConstant; }
    kinetrel::animation::AvatarSettings* GetAvatarSettings() const { return m_AvatarSettings; }
    kinetrel::animation::AvatarState* GetAvatarState() const { return m_AvatarState; }
    kinetrel::animation::AvatarResult* GetAvatarResult() const { return m_AvatarResult; }
    kinetrel::animation::AvatarScratch* GetAvatarScratch() const { return m_AvatarScratch; }
    kinetrel::animation::ControllerState* GetControllerState() const { return m_ControllerState; }
    int GetLayerLeafCount(int layer) const
    {
        return layer >= 0 && (UInt32)layer < m_LayerLeafCountSize ? m_LayerLeafCounts[layer] : 0;
    }

    int m_UpdateListIndex;
    int m_FixedUpdateListIndex;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    bool SetupCulling();
    void CollectRenderers(Tavro::Transform& transform);
    bool AnyRendererVisible() const;
    void UnregisterRenderers();
    static void OnRendererEvent(void* userData, Object* sender, int eventType);
    void ReadRootFromTransform();
    // The game object's Transform, or null without a game object.
    Tavro::Transform* OwnTransform() const;
    // Common checks of the parameter operations; null value when it fails.
    int FindParameter(int id, UInt32 type, bool setter, const kinetrel::ValueConstant*& value) const;
    bool LayerValid(int layer) const;
    bool GoalValid(int goal) const;
    kinetrel::animation::LeafBinding LeafBindingRecords();

    bool m_Visible;
    int m_CullingMode;
    PPtr<Avatar> m_Avatar;
    PPtr<AnimatorController> m_Controller;
    TavroKinetrelAllocator m_Allocator;
    const kinetrel::animation::AvatarConstant* m_AvatarConstant;
    kinetrel::animation::AvatarSettings* m_AvatarSettings;
    kinetrel::animation::AvatarResult* m_AvatarResult;
    kinetrel::animation::AvatarState* m_AvatarState;
    kinetrel::animation::AvatarScratch* m_AvatarScratch;
    const kinetrel::animation::ControllerConstant* m_ControllerConstant;
    kinetrel::animation::ControllerState* m_ControllerState;
    kinetrel::animation::LeafClipTable* m_LeafClipTable;
    kinetrel::animation::LeafSlotTable* m_LeafSlotTable;
    SInt32* m_LayerLeafCounts;
    UInt32 m_LayerLeafCountSize;
    Vector3f m_DeltaPosition;
    Quaternionf m_DeltaRotation;
    Vector3f m_PivotPosition;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    float m_MatchStartTime;
    Vector3f m_MatchPosition;
    Quaternionf m_MatchRotation;
    MatchTargetWeightMask m_MatchWeightMask;
    bool m_CompleteMatch;
    bool m_ApplyRootMotion;
    bool m_AnimatePhysics;
    float m_Speed;
    bool m_ForceStateTime;
    float m_ForcedStateTime;
    std::vector<SInt32> m_BoundTransforms;
    std::vector<SInt32> m_BoundNodeIndices;
    // The bound transforms resolved by the write job (entry k for
    // m_BoundTransforms[k]; null when gone).
    std::vector<Tavro::Transform*> m_ResolvedTransforms;
    Tavro::Transform* m_NoticeRoot = nullptr;
    bool m_ChildNoticesSent = false;
    std::vector<Tavro::Renderer*> m_CullingRenderers;
    AnimatorController::UserList::Element m_ControllerListNode;
    AnimatorController::UserList::Element m_AvatarListNode;

    friend class AnimatorManager;
};
