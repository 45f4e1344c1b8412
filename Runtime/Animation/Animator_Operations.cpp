// The operations scripts reach through the Animator's internal calls:
// parameters, layers and states, IK goals, look-at and body, the avatar
// settings behind a few properties, and target matching. Everything runs
// on the main thread outside the update jobs.

#include "Runtime/Animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/kinetrel/NameID.h"
#include "Runtime/kinetrel/human/Human.h"
#include "Runtime/kinetrel/math/xformOps.h"
#include "Runtime/kinetrel/skeleton/Muscle.h"

using namespace kinetrel;
using namespace kinetrel::animation;
using namespace kinetrel::math;

namespace
{
float4 ToFloat4(const Quaternionf& q)
{
    return float4(q.x, q.y, q.z, q.w);
}

// Copies the four components as they are, so a getter that must return a unit rotation normalizes
// before calling this.
Quaternionf ToQuaternion(const float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// The w lane is dropped; the vector and position setters write 0 there.
Vector3f ToVector(const float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}
} // namespace

// Parameters

void Animator::ReportParameterError(const Animator* animator, int result, const std::string& name)
{
    // The result code picks the message, and every text except the uninitialized one takes the
    // parameter's name. A null animator is allowed: the message then carries instance ID 0.
    const char* format = nullptr;
    switch (result)
    {
    case kParameterTypeMismatch: format = "Parameter type '%s' does not match."; break;
    case kParameterNotFound: format = "Parameter '%s' does not exist."; break;
    case kParameterNotInitialized: format = "Animator has not been initialized."; break;
    case kParameterControlledByCurve: format = "Parameter '%s' is controlled by a curve."; break;
    // Success and codes without a text end here, so a result can be passed on without testing it
    // first.
    default: return;
    }
    ANIMATOR_REPORT(FormatToString(format, name.c_str()), kScriptingWarning,
                    animator != nullptr ? animator->GetInstanceID() : 0);
}

void Animator::ReportParameterErrorForID(const Animator* animator, int result, int id)
{
    ReportParameterError(animator, result, FormatToString("Hash %d", id));
}

// The lookup shared by the typed getters and setters. It turns a name hash into the value's
// constant entry, whose m_Index is the slot in the array of its type. The pointer is non-null only
// on kParameterOk, so callers test the result before they use it.
int Animator::FindParameter(int id, UInt32 type, bool setter, const ValueConstant*& value) const
{
    value = nullptr;
    if (!IsInitialized())
        return kParameterNotInitialized;
    const ValueArrayConstant* values = m_ControllerConstant->m_Values.Get();
    int index = FindValueIndex(values, (UInt32)id);
    if (index < 0)
        return kParameterNotFound;
    // Only setters are refused here; a curve-driven value can still be read. The flags are indexed
    // by position in the value list, not by m_Index: an int that is fifth in the list with m_Index
    // 1 is checked at flag 4 and stored at m_IntValues[1].
    if (setter && m_ControllerState->m_DrivenValues != nullptr && m_ControllerState->m_DrivenValues[index])
        return kParameterControlledByCurve;
    const ValueConstant& entry = values->m_ValueArray[index];
    // A type mismatch must stop the call, because m_Index would otherwise be used on another
    // type's array. This test follows the curve test, so a setter of the wrong type on a driven
    // parameter reports the curve.
    if (entry.m_Type != type)
        return kParameterTypeMismatch;
    value = &entry;
    return kParameterOk;
}

int Animator::GetFloat(int id, float& value) const
{
    // Cleared first so that a failed lookup gives 0 and not whatever the caller's variable held;
    // the other getters also start from a default.
    value = 0.0f;
    const ValueConstant* entry;
    int result = FindParameter(id, kFloatType, false, entry);
    if (result == kParameterOk)
        value = m_ControllerState->m_Values->m_FloatValues[entry->m_Index];
    return result;
}

int Animator::SetFloat(int id, float value)
{
    const ValueConstant* entry;
    int result = FindParameter(id, kFloatType, true, entry);
    if (result == kParameterOk)
        m_ControllerState->m_Values->m_FloatValues[entry->m_Index] = value;
    return result;
}

// Moves the stored value towards the target through a Damper that lives for this call only; the
// parameter itself carries the progress from one call to the next.
int Animator::SetFloatDamped(int id, float value, float dampTime, float deltaTime)
{
    // The negated comparison sends NaN, like zero and negative times, down the undamped path.
    if (!(dampTime > 0.0f))
        return SetFloat(id, value);
    Damper damper;
    damper.m_DampTime = dampTime;
    // The result can be ignored: on failure the value is 0, and SetFloat below repeats the lookup
    // with the curve check added and returns the error.
    GetFloat(id, damper.m_Value);
    damper.Evaluate(value, deltaTime);
    return SetFloat(id, damper.m_Value);
}

int Animator::GetInteger(int id, int& value) const
{
    value = 0;
    const ValueConstant* entry;
    int result = FindParameter(id, kIntType, false, entry);
    if (result == kParameterOk)
        value = m_ControllerState->m_Values->m_IntValues[entry->m_Index];
    return result;
}

int Animator::SetInteger(int id, int value)
{
    const ValueConstant* entry;
    int result = FindParameter(id, kIntType, true, entry);
    if (result == kParameterOk)
        m_ControllerState->m_Values->m_IntValues[entry->m_Index] = value;
    return result;
}

int Animator::GetBool(int id, bool& value) const
{
    value = false;
    const ValueConstant* entry;
    int result = FindParameter(id, kBoolType, false, entry);
    if (result == kParameterOk)
        value = m_ControllerState->m_Values->m_BoolValues[entry->m_Index];
    return result;
}

int Animator::SetBool(int id, bool value)
{
    const ValueConstant* entry;
    int result = FindParameter(id, kBoolType, true, entry);
    if (result == kParameterOk)
        m_ControllerState->m_Values->m_BoolValues[entry->m_Index] = value;
    return result;
}

int Animator::GetVector(int id, Vector3f& value) const
{
    value = Vector3f(0, 0, 0);
    const ValueConstant* entry;
    int result = FindParameter(id, kVectorType, false, entry);
    if (result == kParameterOk)
        value = ToVector(m_ControllerState->m_Values->m_VectorValues[entry->m_Index]);
    return result;
}

int Animator::SetVector(int id, const Vector3f& value)
{
    const ValueConstant* entry;
    int result = FindParameter(id, kVectorType, true, entry);
    if (result == kParameterOk)
        m_ControllerState->m_Values->m_VectorValues[entry->m_Index] = float4(value.x, value.y, value.z, 0.0f);
    return result;
}

int Animator::GetQuaternion(int id, Quaternionf& value) const
{
    // A failure leaves (0, 0, 0, 0), which is no rotation at all.
    value = Quaternionf(0, 0, 0, 0);
    const ValueConstant* entry;
    // Quaternions share the vector type and its array, so the same parameter can be read as
    // either.
    int result = FindParameter(id, kVectorType, false, entry);
    if (result == kParameterOk)
        value = ToQuaternion(skeleton::NormalizeQuat(m_ControllerState->m_Values->m_VectorValues[entry->m_Index]));
    return result;
}

// Stores the four components without normalizing them; GetQuaternion does that when it reads.
int Animator::SetQuaternion(int id, const Quaternionf& value)
{
    const ValueConstant* entry;
    int result = FindParameter(id, kVectorType, true, entry);
    if (result == kParameterOk)
        m_ControllerState->m_Values->m_VectorValues[entry->m_Index] = ToFloat4(value);
    return result;
}

// Answers with result codes and not a bool: kParameterControlledByCurve means yes, kParameterOk
// means no, and the other two mean that the question could not be answered.
int Animator::IsParameterControlledByCurve(int id) const
{
    if (!IsInitialized())
        return kParameterNotInitialized;
    int index = FindValueIndex(m_ControllerConstant->m_Values.Get(), (UInt32)id);
    if (index < 0)
        return kParameterNotFound;
    bool driven = m_ControllerState->m_DrivenValues != nullptr && m_ControllerState->m_DrivenValues[index];
    return driven ? kParameterControlledByCurve : kParameterOk;
}

// Layers and states

int Animator::GetLayerCount() const
{
    return IsInitialized() ? (int)m_ControllerConstant->m_LayerCount : 0;
}

// The guard in front of per-layer access. An uninitialized animator fails silently, while an index
// out of range also logs an error.
bool Animator::LayerValid(int layer) const
{
    if (!IsInitialized())
        return false;
    if (layer < 0 || layer >= GetLayerCount())
    {
        ANIMATOR_REPORT("Invalid Layer Index", kError, 0);
        return false;
    }
    return true;
}

std::string Animator::GetLayerName(int layer) const
{
    AnimatorController* controller = m_Controller;
    if (!LayerValid(layer) || controller == nullptr)
        return std::string();
    // The layer constant holds only an ID for the name; the controller turns it into text, which
    // is why a null controller gives an empty name.
    return controller->StringFromID(m_ControllerConstant->m_HumanLayerArray[layer]->m_Binding);
}

float Animator::GetLayerWeight(int layer) const
{
    // When the layer cannot be read, the base layer still counts as fully weighted: before
    // initialization, layer 0 gives 1 and layer 2 gives 0.
    if (!LayerValid(layer))
        return layer == 0 ? 1.0f : 0.0f;
    return m_ControllerState->m_LayerWeights[layer];
}

void Animator::SetLayerWeight(int layer, float weight)
{
    if (LayerValid(layer))
        m_ControllerState->m_LayerWeights[layer] = weight;
}

namespace
{
// Layers reach their state machine through an index, so layers with the same index read the same
// memory. Nothing is range-checked here; callers run LayerValid first.
const statemachine::StateMachineMemory& LayerMemory(const ControllerConstant& c, const ControllerState& s, int layer)
{
    return *s.m_StateMachineMemory[c.m_HumanLayerArray[layer]->m_StateMachineIndex];
}

const statemachine::StateMachineConstant& LayerMachine(const ControllerConstant& c, int layer)
{
    return *c.m_StateMachineArray[c.m_HumanLayerArray[layer]->m_StateMachineIndex];
}
} // namespace

bool Animator::IsInTransition(int layer) const
{
    return LayerValid(layer) && LayerMemory(*m_ControllerConstant, *m_ControllerState, layer).m_InTransition;
}

// Returns false and leaves info as it was when the layer is invalid, when the next state is asked
// for outside a transition, or when the state index is out of range.
bool Animator::GetAnimatorStateInfo(int layer, bool current, AnimatorStateInfo& info) const
{
    if (!LayerValid(layer))
        return false;
    const statemachine::StateMachineMemory& memory = LayerMemory(*m_ControllerConstant, *m_ControllerState, layer);
    const statemachine::StateMachineConstant& machine = LayerMachine(*m_ControllerConstant, layer);
    if (!current && !memory.m_InTransition)
        return false;
    UInt32 index = current ? memory.m_CurrentStateIndex : memory.m_NextStateIndex;
    // The index goes into two arrays, the constant states and their runtime records, so it must
    // lie within both counts.
    if (index >= machine.m_StateCount || index >= memory.m_StateMemoryCount)
        return false;
    const statemachine::StateConstant& state = *machine.m_StateConstantArray[index];
    const statemachine::StateMemory& record = *memory.m_StateMemoryArray[index];
    info.nameHash = (SInt32)state.m_ID;
    info.normalizedTime = record.m_StateTime;
    info.length = record.m_StateDuration;
    info.tagHash = (SInt32)state.m_TagID;
    info.loop = state.m_Loop ? 1 : 0;
    return true;
}

bool Animator::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const
{
    if (!LayerValid(layer))
        return false;
    const statemachine::StateMachineMemory& memory = LayerMemory(*m_ControllerConstant, *m_ControllerState, layer);
    const statemachine::StateMachineConstant& machine = LayerMachine(*m_ControllerConstant, layer);
    if (!memory.m_InTransition || memory.m_CurrentStateIndex >= machine.m_StateCount)
        return false;
    // The lookup starts from the current state, which is why that state's index is checked above.
    // A null result is treated like having no transition.
    const statemachine::TransitionConstant* transition = statemachine::GetTransitionConstant(
        &machine, machine.m_StateConstantArray[memory.m_CurrentStateIndex].Get(), memory.m_TransitionId);
    if (transition == nullptr)
        return false;
    info.nameHash = (SInt32)transition->m_ID;
    info.userNameHash = (SInt32)transition->m_UserID;
    info.normalizedTime = memory.m_TransitionTime;
    return true;
}

// The controller's clip list holds the layers one after another, so a layer starts at the sum of
// the leaf counts before it: with counts 4, 3 and 5, layer 2 starts at 7. The layer is not checked
// here, so callers validate it.
int Animator::GetLayerClipOffset(int layer) const
{
    int offset = 0;
    for (int l = 0; l < layer; l++)
        offset += (int)kinetrel::animation::GetLayerLeafCount(m_ControllerConstant, (UInt32)l);
    return offset;
}

// False means an invalid layer and leaves clips untouched. True with an empty list means there is
// nothing to list, for example when the next state is asked for outside a transition.
bool Animator::GetAnimationClipState(int layer, bool current, std::vector<AnimationClipWeight>& clips) const
{
    if (!LayerValid(layer))
        return false;
    clips.clear();
    const HumanLayerConstant& h = *m_ControllerConstant->m_HumanLayerArray[layer];
    const statemachine::StateMachineOutput& result =
        *m_AvatarScratch->m_ControllerScratch->m_StateMachineOutputs[h.m_StateMachineIndex];
    float b = result.m_BlendFactor;
    if (!current && !IsInTransition(layer))
        return true;
    const statemachine::StateOutput& output = current ? result.m_Current : result.m_Next;
    if (output.m_BlendNodeLayer == nullptr || h.m_StateMachineMotionSetIndex >= result.m_MotionSetCount)
        return true;
    // The motion set index picks this layer's own blend list out of the state machine's output.
    const statemachine::BlendNodeLayer& list = output.m_BlendNodeLayer[h.m_StateMachineMotionSetIndex];
    // The two sides of a transition add up to 1. With a blend factor of 0.25, a leaf weight of 0.5
    // becomes 0.375 in the current state and 0.125 in the next.
    float factor = current ? 1.0f - b : b;
    AnimatorController* controller = m_Controller;
    const AnimatorController::Clips* entries = controller != nullptr ? &controller->GetAnimationClips() : nullptr;
    int offset = GetLayerClipOffset(layer);
    clips.resize(list.m_OutputCount);
    for (UInt32 i = 0; i < list.m_OutputCount; i++)
    {
        // A clip list shorter than the leaves gives no clip for the rest.
        size_t entry = size_t(offset) + list.m_OutputIndexArray[i];
        clips[i].clipInstanceID = entries != nullptr && entry < entries->size() ? (*entries)[entry].GetInstanceID() : 0;
        clips[i].weight = factor * list.m_OutputBlendArray[i];
    }
    return true;
}

// IK, look-at and body

bool Animator::GoalValid(int goal) const
{
    // The range is tested before HasAvatarSide, so a bad index is logged in either case, while a
    // missing avatar side fails silently.
    if (goal < 0 || goal > 3)
    {
        ANIMATOR_REPORT("Invalid Goal Index", kError, 0);
        return false;
    }
    return HasAvatarSide();
}

Vector3f Animator::GetIKPosition(int goal) const
{
    if (!GoalValid(goal))
        return Vector3f(0, 0, 0);
    return ToVector(m_AvatarResult->m_HumanPoseIK.m_GoalArray[goal].m_X.t);
}

void Animator::SetIKPosition(int goal, const Vector3f& position)
{
    if (GoalValid(goal))
        m_AvatarResult->m_HumanPoseIK.m_GoalArray[goal].m_X.t = float4(position.x, position.y, position.z, 0.0f);
}

Quaternionf Animator::GetIKRotation(int goal) const
{
    if (!GoalValid(goal))
        return Quaternionf::identity();
    // Undoes the conversion in SetIKRotation. For a unit axis rotation a, the setter stores r *
    // conj(a), and multiplying by a on the right gives r back. The two methods must keep the same
    // factor on the same side.
    float4 q = m_AvatarResult->m_HumanPoseIK.m_GoalArray[goal].m_X.q;
    return ToQuaternion(skeleton::NormalizeQuat(QuatMul(q, human::HumanGetGoalAxisRotation(goal))));
}

void Animator::SetIKRotation(int goal, const Quaternionf& rotation)
{
    if (!GoalValid(goal))
        return;
    float4 q = QuatMul(ToFloat4(rotation), QuatConj(human::HumanGetGoalAxisRotation(goal)));
    m_AvatarResult->m_HumanPoseIK.m_GoalArray[goal].m_X.q = skeleton::NormalizeQuat(q);
}

float Animator::GetIKPositionWeight(int goal) const
{
    return GoalValid(goal) ? m_AvatarResult->m_HumanPoseIK.m_GoalArray[goal].m_WeightT : 0.0f;
}

void Animator::SetIKPositionWeight(int goal, float weight)
{
    if (GoalValid(goal))
        m_AvatarResult->m_HumanPoseIK.m_GoalArray[goal].m_WeightT = weight;
}

float Animator::GetIKRotationWeight(int goal) const
{
    return GoalValid(goal) ? m_AvatarResult->m_HumanPoseIK.m_GoalArray[goal].m_WeightR : 0.0f;
}

void Animator::SetIKRotationWeight(int goal, float weight)
{
    if (GoalValid(goal))
        m_AvatarResult->m_HumanPoseIK.m_GoalArray[goal].m_WeightR = weight;
}

void Animator::SetLookAtPosition(const Vector3f& position)
{
    if (HasAvatarSide())
        m_AvatarResult->m_HumanPoseIK.m_LookAtPosition = float4(position.x, position.y, position.z, 0.0f);
}

void Animator::SetLookAtWeight(int lane, float weight)
{
    if (!HasAvatarSide() || lane < 0 || lane > 3)
        return;
    // Lanes 0 to 3 are x, y, z and w. Other lanes have been dropped above without a message.
    float4& w = m_AvatarResult->m_HumanPoseIK.m_LookAtWeight;
    (lane == 0 ? w.x : lane == 1 ? w.y : lane == 2 ? w.z : w.w) = weight;
}

// A human avatar reads the root of its IK pose. Otherwise the position is worked out from the
// current skeleton pose on each call, which overwrites m_AvatarScratch->m_AvatarPose even though
// the method is const.
Vector3f Animator::GetBodyPosition() const
{
    if (!HasAvatarSide())
        return Vector3f(0, 0, 0);
    if (IsHumanAvatar())
        return ToVector(m_AvatarResult->m_HumanPoseIK.m_RootX.t);
    const xform& R = m_AvatarState->m_RootX;
    const skeleton::Skeleton* s = m_AvatarConstant->m_Skeleton.Get();
    int r = m_AvatarConstant->m_RootMotionBoneIndex;
    if (r != -1)
    {
        // Converting the chain between the bone and node 0 is enough to read m_X[r]. Nodes off
        // that chain are not brought up to date, so do not read them from the scratch pose
        // afterwards.
        skeleton::LocalToGlobalChain(s, m_AvatarResult->m_SkeletonPose, m_AvatarScratch->m_AvatarPose, r, 0);
        return ToVector(Mul(R, m_AvatarScratch->m_AvatarPose->m_X[r]).t);
    }
    // Without a root motion bone the body position is a mean over animated nodes, so the whole
    // pose has to be global first. Only P's translation is filled in, since only the translation
    // of the product is used.
    skeleton::LocalToGlobalPose(s, m_AvatarResult->m_SkeletonPose, m_AvatarScratch->m_AvatarPose);
    xform P;
    P.t = skeleton::MeanAnimatedTranslation(s, m_AvatarScratch->m_AvatarPose, m_AvatarScratch->m_NodeFlags, 8);
    return ToVector(Mul(R, P).t);
}

void Animator::SetBodyPosition(const Vector3f& position)
{
    if (HasAvatarSide())
        m_AvatarResult->m_HumanPoseIK.m_RootX.t = float4(position.x, position.y, position.z, 0.0f);
}

Quaternionf Animator::GetBodyRotation() const
{
    if (!HasAvatarSide())
        return Quaternionf::identity();
    if (IsHumanAvatar())
        return ToQuaternion(skeleton::NormalizeQuat(m_AvatarResult->m_HumanPoseIK.m_RootX.q));
    int r = m_AvatarConstant->m_RootMotionBoneIndex;
    // There is no bone to take a rotation from, so the result is identity and not the root's
    // rotation.
    if (r == -1)
        return Quaternionf::identity();
    skeleton::LocalToGlobalChain(m_AvatarConstant->m_Skeleton.Get(), m_AvatarResult->m_SkeletonPose,
                                 m_AvatarScratch->m_AvatarPose, r, 0);
    float4 g = m_AvatarScratch->m_AvatarPose->m_X[r].q;
    // The conjugate takes the bone's stored rotation out of its global one. When g equals a unit
    // m_RootMotionBoneX.q, the two cancel and the root's rotation alone remains.
    float4 q = QuatMul(m_AvatarState->m_RootX.q, QuatMul(g, QuatConj(m_AvatarConstant->m_RootMotionBoneX.q)));
    return ToQuaternion(skeleton::NormalizeQuat(q));
}

void Animator::SetBodyRotation(const Quaternionf& rotation)
{
    if (HasAvatarSide())
        m_AvatarResult->m_HumanPoseIK.m_RootX.q = ToFloat4(rotation);
}

Vector3f Animator::GetRootPosition() const
{
    return HasAvatarSide() ? ToVector(m_AvatarState->m_RootX.t) : Vector3f(0, 0, 0);
}

void Animator::SetRootPosition(const Vector3f& position)
{
    if (HasAvatarSide())
        m_AvatarState->m_RootX.t = float4(position.x, position.y, position.z, 0.0f);
}

Quaternionf Animator::GetRootRotation() const
{
    return HasAvatarSide() ? ToQuaternion(skeleton::NormalizeQuat(m_AvatarState->m_RootX.q))
                           : Quaternionf::identity();
}

// Stored as given; GetRootRotation normalizes on read.
void Animator::SetRootRotation(const Quaternionf& rotation)
{
    if (HasAvatarSide())
        m_AvatarState->m_RootX.q = ToFloat4(rotation);
}

// Avatar settings and results

float Animator::GetHumanScale() const
{
    // m_Human is read for human avatars only; 1 leaves a length unchanged when it is used as a
    // factor.
    return HasAvatarSide() && IsHumanAvatar() ? m_AvatarConstant->m_Human->m_Scale : 1.0f;
}

float Animator::GetFeetPivotActive() const
{
    return HasAvatarSide() ? m_AvatarSettings->m_FeetPivotActive : 0.0f;
}

void Animator::SetFeetPivotActive(float value)
{
    if (HasAvatarSide())
        m_AvatarSettings->m_FeetPivotActive = value;
}

bool Animator::GetStabilizeFeet() const
{
    return HasAvatarSide() && m_AvatarSettings->m_StabilizeFeet;
}

void Animator::SetStabilizeFeet(bool value)
{
    if (HasAvatarSide())
        m_AvatarSettings->m_StabilizeFeet = value;
}

bool Animator::GetLayersAffectMassCenter() const
{
    return HasAvatarSide() && m_AvatarSettings->m_LayersAffectMassCenter;
}

void Animator::SetLayersAffectMassCenter(bool value)
{
    if (HasAvatarSide())
        m_AvatarSettings->m_LayersAffectMassCenter = value;
}

float Animator::GetPivotWeight() const
{
    return HasAvatarSide() ? m_AvatarState->m_PivotWeight : 0.0f;
}

float Animator::GetGravityWeight() const
{
    return IsInitialized() ? m_AvatarResult->m_GravityWeight : 0.0f;
}

// Only records the request. The flag is separate from the value so that any time, 0 included, can
// be asked for; a later call replaces the recorded time.
void Animator::ForceStateNormalizedTime(float time)
{
    m_ForceStateTime = true;
    m_ForcedStateTime = time;
}

// Target matching

void Animator::MatchTarget(const Vector3f& position, const Quaternionf& rotation, int target,
                           const MatchTargetWeightMask& mask, float startTime, float targetTime)
{
    if (target < 0 || target > 5)
    {
        ANIMATOR_REPORT("Invalid Target Index", kError, 0);
        return;
    }
    // A match in progress is not replaced and no message is logged.
    if (IsMatchingTarget() || !IsInitialized())
        return;
    AnimatorStateInfo info;
    // Timing follows the current state of layer 0. If there is none, the time counts as 0 and the
    // state as not looping.
    bool found = GetAnimatorStateInfo(0, true, info);
    float t = found ? info.normalizedTime : 0.0f;
    // Splits the state time into whole cycles and the fraction of the present one, because
    // startTime and targetTime are given within a cycle. At 2.3, n is 2 and f is 0.3.
    float n = std::floor(t);
    float f = t - n;
    bool loop = found && info.loop != 0;
    // The match cannot start in the past: at 2.3, a startTime of 0.1 gives 2.3, and a startTime of
    // 0.5 gives 2.5.
    float start = n + std::max(startTime, f);
    // A state that does not loop will not pass the target time again, so the call ends before any
    // member is changed. At 0.7 with a target time of 0.6, nothing happens.
    if (!loop && start > targetTime)
        return;
    m_MatchWeightMask = mask;
    m_MatchStartTime = start;
    m_MatchPosition = position;
    // Only a zero quaternion, which is no rotation, is replaced by identity; other lengths are
    // kept as given.
    float length = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
    m_MatchRotation = length > 0.0f ? rotation : Quaternionf::identity();
    m_AvatarSettings->m_TargetIndex = target;
    float end = n + targetTime;
    // If the target time has gone by in this cycle, the next one is meant. For a looping state at
    // 2.7 with a target time of 0.6, end is 2.6, before start, so 3.6 is stored.
    m_AvatarSettings->m_TargetNormalizedTime = end < start ? end + 1.0f : end;
}

// Completing only raises a flag, while cancelling overwrites the start time. MatchTarget never
// stores a start below the current state time, so -1 cannot be mistaken for a real start while
// that time is zero or more.
void Animator::InterruptMatchTarget(bool complete)
{
    if (complete)
        m_CompleteMatch = true;
    else
        m_MatchStartTime = -1.0f;
}

void Animator::SetTarget(int target, float targetTime)
{
    if (target < 0 || target > 5)
    {
        ANIMATOR_REPORT("Invalid Target Index", kError, 0);
        return;
    }
    if (!IsInitialized())
        return;
    if (IsMatchingTarget())
        ANIMATOR_REPORT("Calling Animator::SetTarget while already Matching Target does not have any effect", kError, 0);
    m_AvatarSettings->m_TargetIndex = target;
    // Unlike in MatchTarget, the time is stored as given, with no cycle count added.
    m_AvatarSettings->m_TargetNormalizedTime = targetTime;
}

Quaternionf Animator::GetTargetRotation() const
{
    // Without settings the index becomes -1, which fails the range test below and returns
    // m_TargetRotation unchanged.
    int target = m_AvatarSettings != nullptr ? m_AvatarSettings->m_TargetIndex : -1;
    if (target < 2 || target > 5)
        return m_TargetRotation;
    // Targets 2 to 5 are the IK goals 0 to 3, so target 4 uses the axis rotation of goal 2. It is
    // applied on the right, as in GetIKRotation, so both report goal rotations in the same axes.
    float4 offset = skeleton::NormalizeQuat(human::HumanGetGoalAxisRotation(target - 2));
    return ToQuaternion(QuatMul(ToFloat4(m_TargetRotation), offset));
}
