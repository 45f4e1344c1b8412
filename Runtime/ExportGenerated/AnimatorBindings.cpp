// Internal calls of TavroEngine.Animator and TavroEngine.Avatar. Every call
// but StringToHash first converts `this` and raises an empty
// NullReferenceException when the component or asset is gone. Parameter
// failures are not exceptions: the animator reports them (by name, or as
// "Hash %d" for the ID forms) and the call returns a zero value.

#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/Backend/ScriptingBackendValues.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/kinetrel/NameID.h"

namespace
{
// Converts the managed reference to the native T it stands for. When the conversion gives null it
// raises the exception and then still returns that null, so callers must not take the result as
// proven: each one in this file tests the pointer before use and falls back to a default or does
// nothing.
template<class T>
T* OrThrow(ScriptingObjectPtr self)
{
    T* object = ScriptingObjectToObject<T>(self);
    // The message is passed through a "%s" format because the function takes a format string; the
    // result is an exception with no text.
    if (object == nullptr)
        RaiseNullReferenceExceptionFormat("%s", "");
    return object;
}

// The usual first step of an Animator call. It fixes the type to Animator so that call sites need
// no template argument.
Animator* AnimatorOrThrow(ScriptingObjectPtr self)
{
    return OrThrow<Animator>(self);
}

Avatar* AvatarOrThrow(ScriptingObjectPtr self)
{
    return OrThrow<Avatar>(self);
}

// Only used for error reports. The null test comes first so that a script that passed a null name
// still gets a report, with an empty name in it.
std::string ToUTF8(ScriptingStringPtr text)
{
    return text != nullptr ? ScriptingStringToStdString(text) : std::string();
}

// Gives managed code exactly 1 or 0 for a native bool, whatever the width of ScriptingBool.
ScriptingBool ToBool(bool value)
{
    return value ? 1 : 0;
}

// The ID of a name: the CRC-32 of its UTF-8 bytes; 0 for null.
int StringHash(ScriptingStringPtr name)
{
    // Null is answered before the conversion to bytes, so no string is read and the ID is simply
    // 0.
    if (name == nullptr)
        return 0;
    std::string text = ScriptingStringToStdString(name);
    // The cast keeps the 32 bits and only changes how they read: a hash of 0xFFFFFFFF reaches the
    // script as -1. Negative IDs are therefore normal and must not be refused as invalid.
    return (int)kinetrel::CRC32(text.data(), text.size());
}

// A parameter named by ID or by name; failures are reported in the form
// the script used.
struct ParameterKey
{
    // Filled in both forms. The animator is only ever asked by this number; the name plays no part
    // in the lookup.
    int id;
    // Null in the ID form, but also null in the name form when the script passed null. That is why
    // the helpers take a separate byName flag and don't test this field to tell the two forms
    // apart.
    ScriptingStringPtr name;
};

// Callers pair this with byName = false, so a failure is reported by number.
ParameterKey ByID(int id)
{
    return ParameterKey{id, nullptr};
}

// Callers pair this with byName = true. The ID comes from the same StringHash that StringToHash
// exposes, so a name and its precomputed hash reach the same parameter.
ParameterKey ByName(ScriptingStringPtr name)
{
    return ParameterKey{StringHash(name), name};
}

// Turns a result code of the animator into a log report, or into nothing on success. Getters and
// setters pass the code of their call straight in, so this is the one place where parameter
// failures become visible.
void Report(const Animator* animator, int result, const ParameterKey& key, bool byName)
{
    // Success is the common case and must leave before any string is converted.
    if (result == kParameterOk)
        return;
    // The flag decides, not key.name: a null name used in the name form is still reported as a
    // name, not as a hash.
    if (byName)
        Animator::ReportParameterError(animator, result, ToUTF8(key.name));
    else
        Animator::ReportParameterErrorForID(animator, result, key.id);
}

// Shared body of the typed getters. The member function is a template argument, so each type gets
// its own direct call. `value` has two roles: it enters as the fallback and is handed to the
// getter by reference as the place for the result. Whatever it holds at the end is returned, so
// with no animator the caller's fallback comes back unchanged.
template<class T, int (Animator::*Get)(int, T&) const>
T GetParameter(ScriptingObjectPtr self, const ParameterKey& key, bool byName, T value)
{
    // The getter runs while the arguments of Report are evaluated, so `value` is already filled in
    // when a failure is reported.
    if (Animator* animator = AnimatorOrThrow(self))
        Report(animator, (animator->*Get)(key.id, value), key, byName);
    return value;
}

// Shared body of the typed setters. Arg has to be the exact second parameter type of the setter,
// since a member pointer given as template argument must match: float for SetFloat, but const
// Vector3f& for SetVector.
template<class T, class Arg, int (Animator::*Set)(int, Arg)>
void SetParameter(ScriptingObjectPtr self, const ParameterKey& key, bool byName, Arg value)
{
    if (Animator* animator = AnimatorOrThrow(self))
        Report(animator, (animator->*Set)(key.id, value), key, byName);
}

// Kept apart from SetParameter because SetFloatDamped takes two more arguments and does not fit
// that template's member pointer. Error handling is the same.
void SetDamped(ScriptingObjectPtr self, const ParameterKey& key, bool byName, float value, float dampTime,
               float deltaTime)
{
    if (Animator* animator = AnimatorOrThrow(self))
        Report(animator, animator->SetFloatDamped(key.id, value, dampTime, deltaTime), key, byName);
}

// The animator answers this question with a result code instead of a bool, so one of the codes
// means "yes" and has to be picked out before the rest are treated as failures.
ScriptingBool ControlledByCurve(ScriptingObjectPtr self, const ParameterKey& key, bool byName)
{
    Animator* animator = AnimatorOrThrow(self);
    if (animator == nullptr)
        return 0;
    int result = animator->IsParameterControlledByCurve(key.id);
    // Must come before Report, which treats every code but kParameterOk as an error: a
    // curve-driven parameter would otherwise be logged as a failure and answered with 0.
    if (result == kParameterControlledByCurve)
        return 1;
    // With kParameterOk this logs nothing and the answer is a plain "no". Any other code is logged
    // and also gives 0, so the script can't tell the two apart from the return value alone.
    Report(animator, result, key, byName);
    return 0;
}

// Parameters

float Animator_GetFloatID(ScriptingObjectPtr self, int id)
{
    // The pattern of all ID forms: wrap the number, pass false for byName, and give the zero of
    // the type as fallback.
    return GetParameter<float, &Animator::GetFloat>(self, ByID(id), false, 0.0f);
}
// The name is converted and hashed on each call. Scripts that ask often can call StringToHash once
// and use the ID form for the same lookup.
float Animator_GetFloatString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return GetParameter<float, &Animator::GetFloat>(self, ByName(name), true, 0.0f);
}
void Animator_SetFloatID(ScriptingObjectPtr self, int id, float value)
{
    SetParameter<float, float, &Animator::SetFloat>(self, ByID(id), false, value);
}
void Animator_SetFloatString(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    SetParameter<float, float, &Animator::SetFloat>(self, ByName(name), true, value);
}
// Overload with damping: dampTime and deltaTime go to the animator unchanged, and nothing is
// smoothed or stored here.
void Animator_SetFloatIDDamp(ScriptingObjectPtr self, int id, float value, float dampTime, float deltaTime)
{
    SetDamped(self, ByID(id), false, value, dampTime, deltaTime);
}
void Animator_SetFloatStringDamp(ScriptingObjectPtr self, ScriptingStringPtr name, float value, float dampTime,
                                 float deltaTime)
{
    SetDamped(self, ByName(name), true, value, dampTime, deltaTime);
}
ScriptingBool Animator_GetBoolID(ScriptingObjectPtr self, int id)
{
    // The two false arguments differ: the first is byName, the second is the fallback value of the
    // parameter.
    return ToBool(GetParameter<bool, &Animator::GetBool>(self, ByID(id), false, false));
}
ScriptingBool Animator_GetBoolString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return ToBool(GetParameter<bool, &Animator::GetBool>(self, ByName(name), true, false));
}
void Animator_SetBoolID(ScriptingObjectPtr self, int id, ScriptingBool value)
{
    // Any non-zero managed bool counts as true. The comparison makes a real bool, which the
    // setter's type demands.
    SetParameter<bool, bool, &Animator::SetBool>(self, ByID(id), false, value != 0);
}
void Animator_SetBoolString(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingBool value)
{
    SetParameter<bool, bool, &Animator::SetBool>(self, ByName(name), true, value != 0);
}
int Animator_GetIntegerID(ScriptingObjectPtr self, int id)
{
    return GetParameter<int, &Animator::GetInteger>(self, ByID(id), false, 0);
}
int Animator_GetIntegerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return GetParameter<int, &Animator::GetInteger>(self, ByName(name), true, 0);
}
void Animator_SetIntegerID(ScriptingObjectPtr self, int id, int value)
{
    SetParameter<int, int, &Animator::SetInteger>(self, ByID(id), false, value);
}
void Animator_SetIntegerString(ScriptingObjectPtr self, ScriptingStringPtr name, int value)
{
    SetParameter<int, int, &Animator::SetInteger>(self, ByName(name), true, value);
}
// Vectors and quaternions are returned by value, while their setters receive a pointer and carry
// the INTERNAL_CALL prefix in their registered names.
Vector3f Animator_GetVectorID(ScriptingObjectPtr self, int id)
{
    return GetParameter<Vector3f, &Animator::GetVector>(self, ByID(id), false, Vector3f(0, 0, 0));
}
Vector3f Animator_GetVectorString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return GetParameter<Vector3f, &Animator::GetVector>(self, ByName(name), true, Vector3f(0, 0, 0));
}
// The vector arrives by address and is dereferenced here, so the managed side must always hand
// over a valid one. This holds for the other INTERNAL_CALL setters as well.
void Animator_INTERNAL_CALL_SetVectorID(ScriptingObjectPtr self, int id, const Vector3f* value)
{
    SetParameter<Vector3f, const Vector3f&, &Animator::SetVector>(self, ByID(id), false, *value);
}
void Animator_INTERNAL_CALL_SetVectorString(ScriptingObjectPtr self, ScriptingStringPtr name, const Vector3f* value)
{
    SetParameter<Vector3f, const Vector3f&, &Animator::SetVector>(self, ByName(name), true, *value);
}
// The fallback is the all-zero quaternion, not the identity. It follows the rule that failed reads
// give zero, but it is no valid rotation, so a script should not rotate by it unchecked.
Quaternionf Animator_GetQuaternionID(ScriptingObjectPtr self, int id)
{
    return GetParameter<Quaternionf, &Animator::GetQuaternion>(self, ByID(id), false, Quaternionf(0, 0, 0, 0));
}
Quaternionf Animator_GetQuaternionString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return GetParameter<Quaternionf, &Animator::GetQuaternion>(self, ByName(name), true, Quaternionf(0, 0, 0, 0));
}
void Animator_INTERNAL_CALL_SetQuaternionID(ScriptingObjectPtr self, int id, const Quaternionf* value)
{
    SetParameter<Quaternionf, const Quaternionf&, &Animator::SetQuaternion>(self, ByID(id), false, *value);
}
void Animator_INTERNAL_CALL_SetQuaternionString(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                const Quaternionf* value)
{
    SetParameter<Quaternionf, const Quaternionf&, &Animator::SetQuaternion>(self, ByName(name), true, *value);
}
// Gives 1 only when a curve drives the parameter; an unknown parameter gives 0 together with a
// report.
ScriptingBool Animator_IsParameterControlledByCurveID(ScriptingObjectPtr self, int id)
{
    return ControlledByCurve(self, ByID(id), false);
}
ScriptingBool Animator_IsParameterControlledByCurveString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return ControlledByCurve(self, ByName(name), true);
}
// Takes no `this`, so it works without any animator and can't raise the missing-object exception.
int Animator_StringToHash(ScriptingStringPtr name)
{
    return StringHash(name);
}

// Properties. Each reads or writes one value of the converted animator.

#define ANIMATOR_GET(NAME, TYPE, EXPR, FALLBACK)                \
    TYPE Animator_##NAME(ScriptingObjectPtr self)               \
    {                                                           \
        Animator* animator = AnimatorOrThrow(self);             \
        return animator != nullptr ? TYPE(EXPR) : TYPE(FALLBACK); \
    }
// STATEMENT is pasted in as text and relies on the local names `animator` and `value`; renaming
// either one breaks every use below. It stands under an if without braces, so it must be a single
// statement. With no animator the value is dropped.
#define ANIMATOR_SET(NAME, TYPE, STATEMENT)                     \
    void Animator_##NAME(ScriptingObjectPtr self, TYPE value)   \
    {                                                           \
        if (Animator* animator = AnimatorOrThrow(self))         \
            STATEMENT;                                          \
    }

// The fallbacks only apply when the animator is missing. They are neutral values: zero for most,
// but 1 for the human scale and the identity for the two rotations. Flag setters compare with 0 to
// get a native bool. ForceStateNormalizedTime and InterruptMatchTarget go through ANIMATOR_SET
// because they have a setter's shape, one argument and no result.
ANIMATOR_GET(get_isHuman, ScriptingBool, animator->IsHuman(), 0)
ANIMATOR_GET(get_humanScale, float, animator->GetHumanScale(), 1.0f)
ANIMATOR_GET(get_deltaPosition, Vector3f, animator->GetDeltaPosition(), Vector3f(0, 0, 0))
ANIMATOR_GET(get_deltaRotation, Quaternionf, animator->GetDeltaRotation(), Quaternionf::identity())
ANIMATOR_GET(get_applyRootMotion, ScriptingBool, animator->GetApplyRootMotion(), 0)
ANIMATOR_SET(set_applyRootMotion, ScriptingBool, animator->SetApplyRootMotion(value != 0))
ANIMATOR_GET(get_animatePhysics, ScriptingBool, animator->GetAnimatePhysics(), 0)
ANIMATOR_SET(set_animatePhysics, ScriptingBool, animator->SetAnimatePhysics(value != 0))
ANIMATOR_GET(get_gravityWeight, float, animator->GetGravityWeight(), 0.0f)
ANIMATOR_GET(get_stabilizeFeet, ScriptingBool, animator->GetStabilizeFeet(), 0)
ANIMATOR_SET(set_stabilizeFeet, ScriptingBool, animator->SetStabilizeFeet(value != 0))
ANIMATOR_GET(get_layerCount, int, animator->GetLayerCount(), 0)
ANIMATOR_GET(get_feetPivotActive, float, animator->GetFeetPivotActive(), 0.0f)
ANIMATOR_SET(set_feetPivotActive, float, animator->SetFeetPivotActive(value))
ANIMATOR_GET(get_pivotWeight, float, animator->GetPivotWeight(), 0.0f)
ANIMATOR_GET(get_pivotPosition, Vector3f, animator->GetPivotPosition(), Vector3f(0, 0, 0))
ANIMATOR_GET(get_isMatchingTarget, ScriptingBool, animator->IsMatchingTarget(), 0)
ANIMATOR_GET(get_speed, float, animator->GetSpeed(), 0.0f)
ANIMATOR_SET(set_speed, float, animator->SetSpeed(value))
ANIMATOR_SET(ForceStateNormalizedTime, float, animator->ForceStateNormalizedTime(value))
ANIMATOR_GET(get_targetPosition, Vector3f, animator->GetTargetPosition(), Vector3f(0, 0, 0))
ANIMATOR_GET(get_targetRotation, Quaternionf, animator->GetTargetRotation(), Quaternionf::identity())
ANIMATOR_GET(get_cullingMode, int, animator->GetCullingMode(), 0)
ANIMATOR_SET(set_cullingMode, int, animator->SetCullingMode(value))
ANIMATOR_GET(get_layersAffectMassCenter, ScriptingBool, animator->GetLayersAffectMassCenter(), 0)
ANIMATOR_SET(set_layersAffectMassCenter, ScriptingBool, animator->SetLayersAffectMassCenter(value != 0))
ANIMATOR_SET(InterruptMatchTarget, ScriptingBool, animator->InterruptMatchTarget(value != 0))

#undef ANIMATOR_GET
#undef ANIMATOR_SET

void Animator_INTERNAL_get_rootPosition(ScriptingObjectPtr self, Vector3f* value)
{
    // The result goes out through the caller's pointer, so with no animator the target keeps
    // whatever it held before. The same is true of the other INTERNAL_get calls.
    if (Animator* animator = AnimatorOrThrow(self))
        *value = animator->GetRootPosition();
}
void Animator_INTERNAL_set_rootPosition(ScriptingObjectPtr self, const Vector3f* value)
{
    // The pointer is only read once the animator is known to exist; the value passed on is the
    // whole vector, not single components.
    if (Animator* animator = AnimatorOrThrow(self))
        animator->SetRootPosition(*value);
}
void Animator_INTERNAL_get_rootRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    if (Animator* animator = AnimatorOrThrow(self))
        *value = animator->GetRootRotation();
}
void Animator_INTERNAL_set_rootRotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    if (Animator* animator = AnimatorOrThrow(self))
        animator->SetRootRotation(*value);
}
void Animator_INTERNAL_get_bodyPosition(ScriptingObjectPtr self, Vector3f* value)
{
    if (Animator* animator = AnimatorOrThrow(self))
        *value = animator->GetBodyPosition();
}
void Animator_INTERNAL_set_bodyPosition(ScriptingObjectPtr self, const Vector3f* value)
{
    if (Animator* animator = AnimatorOrThrow(self))
        animator->SetBodyPosition(*value);
}
void Animator_INTERNAL_get_bodyRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    if (Animator* animator = AnimatorOrThrow(self))
        *value = animator->GetBodyRotation();
}
void Animator_INTERNAL_set_bodyRotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    if (Animator* animator = AnimatorOrThrow(self))
        animator->SetBodyRotation(*value);
}

// IK

Vector3f Animator_GetIKPosition(ScriptingObjectPtr self, int goal)
{
    // The goal number is handed to the animator as it came; no range is checked in this layer,
    // here or in the other IK calls.
    Animator* animator = AnimatorOrThrow(self);
    return animator != nullptr ? animator->GetIKPosition(goal) : Vector3f(0, 0, 0);
}
void Animator_INTERNAL_CALL_SetIKPosition(ScriptingObjectPtr self, int goal, const Vector3f* position)
{
    if (Animator* animator = AnimatorOrThrow(self))
        animator->SetIKPosition(goal, *position);
}
Quaternionf Animator_GetIKRotation(ScriptingObjectPtr self, int goal)
{
    Animator* animator = AnimatorOrThrow(self);
    // The identity is the fallback here, unlike for quaternion parameters, so a caller that
    // applies the result turns nothing.
    return animator != nullptr ? animator->GetIKRotation(goal) : Quaternionf::identity();
}
void Animator_INTERNAL_CALL_SetIKRotation(ScriptingObjectPtr self, int goal, const Quaternionf* rotation)
{
    if (Animator* animator = AnimatorOrThrow(self))
        animator->SetIKRotation(goal, *rotation);
}
float Animator_GetIKPositionWeight(ScriptingObjectPtr self, int goal)
{
    Animator* animator = AnimatorOrThrow(self);
    return animator != nullptr ? animator->GetIKPositionWeight(goal) : 0.0f;
}
void Animator_SetIKPositionWeight(ScriptingObjectPtr self, int goal, float weight)
{
    if (Animator* animator = AnimatorOrThrow(self))
        animator->SetIKPositionWeight(goal, weight);
}
float Animator_GetIKRotationWeight(ScriptingObjectPtr self, int goal)
{
    Animator* animator = AnimatorOrThrow(self);
    return animator != nullptr ? animator->GetIKRotationWeight(goal) : 0.0f;
}
void Animator_SetIKRotationWeight(ScriptingObjectPtr self, int goal, float weight)
{
    if (Animator* animator = AnimatorOrThrow(self))
        animator->SetIKRotationWeight(goal, weight);
}
void Animator_INTERNAL_CALL_SetLookAtPosition(ScriptingObjectPtr self, const Vector3f* position)
{
    if (Animator* animator = AnimatorOrThrow(self))
        animator->SetLookAtPosition(*position);
}
// Splits one script call into four separate weights of the animator. The overall weight is not
// stored by itself: it is multiplied into the body, head and eyes weights and can't be read back
// from them.
void Animator_SetLookAtWeight(ScriptingObjectPtr self, float weight, float bodyWeight, float headWeight,
                              float eyesWeight, float clampWeight)
{
    Animator* animator = AnimatorOrThrow(self);
    if (animator == nullptr)
        return;
    // For weight 0.5, body 0.2, head 1.0 and eyes 0.6 the slots 1, 2 and 3 receive 0.1, 0.5 and
    // 0.3. An overall weight of 0 clears all three.
    animator->SetLookAtWeight(1, weight * bodyWeight);
    animator->SetLookAtWeight(2, weight * headWeight);
    animator->SetLookAtWeight(3, weight * eyesWeight);
    // Slot 0 takes the clamp weight unscaled: it is a limit, not a share of the effect, so fading
    // the overall weight leaves it alone.
    animator->SetLookAtWeight(0, clampWeight);
}

// Layers and states

ScriptingStringPtr Animator_GetLayerName(ScriptingObjectPtr self, int layer)
{
    Animator* animator = AnimatorOrThrow(self);
    // Null is returned only for a missing animator; otherwise a managed string is made from the
    // layer's name on each call.
    return animator != nullptr ? ScriptingStringFromStdString(animator->GetLayerName(layer)) : nullptr;
}
float Animator_GetLayerWeight(ScriptingObjectPtr self, int layer)
{
    Animator* animator = AnimatorOrThrow(self);
    return animator != nullptr ? animator->GetLayerWeight(layer) : 0.0f;
}
void Animator_SetLayerWeight(ScriptingObjectPtr self, int layer, float weight)
{
    if (Animator* animator = AnimatorOrThrow(self))
        animator->SetLayerWeight(layer, weight);
}
ScriptingBool Animator_IsInTransition(ScriptingObjectPtr self, int layer)
{
    Animator* animator = AnimatorOrThrow(self);
    // The test for null must stay on the left, since && then skips the call on a missing animator.
    return ToBool(animator != nullptr && animator->IsInTransition(layer));
}
AnimatorStateInfo Animator_GetCurrentAnimatorStateInfo(ScriptingObjectPtr self, int layer)
{
    // Starts as a default-constructed record, which is what the script gets when there is no
    // animator to fill it.
    AnimatorStateInfo info;
    if (Animator* animator = AnimatorOrThrow(self))
        animator->GetAnimatorStateInfo(layer, true, info);
    return info;
}
// Differs from the current-state call only in the false flag, which asks for the state the layer
// is moving to.
AnimatorStateInfo Animator_GetNextAnimatorStateInfo(ScriptingObjectPtr self, int layer)
{
    AnimatorStateInfo info;
    if (Animator* animator = AnimatorOrThrow(self))
        animator->GetAnimatorStateInfo(layer, false, info);
    return info;
}
AnimatorTransitionInfo Animator_GetAnimatorTransitionInfo(ScriptingObjectPtr self, int layer)
{
    // Filled in place by the animator, like the state records above; the default-constructed
    // record is the answer when the animator is gone.
    AnimatorTransitionInfo info;
    if (Animator* animator = AnimatorOrThrow(self))
        animator->GetAnimatorTransitionInfo(layer, info);
    return info;
}

// An array of TavroEngine.AnimationInfo: (clip, weight) per played clip.
ScriptingArrayPtr ClipStateArray(ScriptingObjectPtr self, int layer, bool current)
{
    // Shared by the current and the next form. Checked first, so a missing animator raises the
    // usual empty exception before the managed class is looked up.
    Animator* animator = AnimatorOrThrow(self);
    if (animator == nullptr)
        return nullptr;
    ScriptingManager* manager = GetScriptingManagerPtr();
    // The element class comes from the scripting manager's table of common classes; a missing
    // manager and a missing class are handled alike.
    ScriptingClassPtr infoClass = manager != nullptr ? manager->GetCommonClasses().animationInfo : nullptr;
    if (infoClass == nullptr)
    {
        // Here the exception carries a text, because the cause is the engine API and not a
        // destroyed component. The return keeps a null class away from the array and field calls
        // below.
        RaiseNullReferenceExceptionFormat("The engine API has no AnimationInfo type.");
        return nullptr;
    }
    std::vector<AnimationClipWeight> clips;
    // Collects instance IDs and weights in native memory first, so the size of the managed array
    // is known before it is created.
    animator->GetAnimationClipState(layer, current, clips);
    // One slot per clip. A layer that plays nothing gives an array of length 0, so null never
    // stands for "no clips".
    ScriptingArrayPtr array = NewScriptingArray(infoClass, clips.size());
    // Both fields are looked up by name once, outside the loop. The names must match the managed
    // AnimationInfo class exactly.
    ScriptingFieldPtr clipField = GetScriptingField(infoClass, "m_Clip");
    ScriptingFieldPtr weightField = GetScriptingField(infoClass, "m_Weight");
    // The test for a null array is part of the loop condition: if the array could not be made, no
    // element is built and null is returned.
    for (size_t i = 0; array != nullptr && i < clips.size(); i++)
    {
        // Built boxed, then copied in: the reference goes through the
        // collector's write barrier.
        ScriptingObjectPtr element = NewScriptingObject(infoClass, false);
        // The ID is resolved to a live object here and may give null. The element is still stored,
        // with a null clip and its weight, so slot i always belongs to clips[i].
        AnimationClip* clip = PPtr<AnimationClip>(clips[i].clipInstanceID);
        SetScriptingFieldObject(element, clipField, clip != nullptr ? GetOrCreateScriptingObject(clip) : nullptr);
        // The weight is a plain value and is passed by address, while the clip above is an object
        // reference and needs the other call.
        SetScriptingFieldValue(element, weightField, &clips[i].weight);
        SetScriptingArrayValue(array, i, element);
    }
    return array;
}
// The true flag selects the clips of the current state; the next form passes false.
ScriptingArrayPtr Animator_GetCurrentAnimationClipState(ScriptingObjectPtr self, int layer)
{
    return ClipStateArray(self, layer, true);
}
ScriptingArrayPtr Animator_GetNextAnimationClipState(ScriptingObjectPtr self, int layer)
{
    return ClipStateArray(self, layer, false);
}

// Target matching, bones, avatar

void Animator_INTERNAL_CALL_MatchTarget(ScriptingObjectPtr self, const Vector3f* position, const Quaternionf* rotation,
                                        int target, const MatchTargetWeightMask* mask, float startTime,
                                        float targetTime)
{
    // Position, rotation and mask all arrive by address and are read only after the animator is
    // known to exist. The times are passed on in the order start, then target.
    if (Animator* animator = AnimatorOrThrow(self))
        animator->MatchTarget(*position, *rotation, target, *mask, startTime, targetTime);
}
void Animator_SetTarget(ScriptingObjectPtr self, int target, float targetTime)
{
    if (Animator* animator = AnimatorOrThrow(self))
        animator->SetTarget(target, targetTime);
}
ScriptingBool Animator_IsControlled(ScriptingObjectPtr self, ScriptingObjectPtr transform)
{
    // The order matters for the script: a missing animator is raised first and the transform is
    // then not looked at.
    Animator* animator = AnimatorOrThrow(self);
    if (animator == nullptr)
        return 0;
    // The argument is converted with OrThrow too, so a null or destroyed transform raises an
    // exception instead of quietly answering "not controlled".
    Tavro::Transform* t = OrThrow<Tavro::Transform>(transform);
    return ToBool(t != nullptr && animator->IsControlled(*t));
}
ScriptingObjectPtr Animator_GetBoneTransform(ScriptingObjectPtr self, int bone)
{
    Animator* animator = AnimatorOrThrow(self);
    // A bone without a transform is no error: the script gets null and nothing is raised.
    Tavro::Transform* t = animator != nullptr ? animator->GetBoneTransform(bone) : nullptr;
    return t != nullptr ? GetOrCreateScriptingObject(t) : nullptr;
}
ScriptingObjectPtr Animator_get_avatar(ScriptingObjectPtr self)
{
    Animator* animator = AnimatorOrThrow(self);
    Avatar* avatar = animator != nullptr ? animator->GetAvatar() : nullptr;
    // An animator without an avatar gives null. Otherwise the avatar's existing managed object is
    // used, or one is made.
    return avatar != nullptr ? GetOrCreateScriptingObject(avatar) : nullptr;
}
void Animator_set_avatar(ScriptingObjectPtr self, ScriptingObjectPtr avatar)
{
    // Uses the plain conversion and not AvatarOrThrow, so a null avatar raises nothing and reaches
    // SetAvatar as a null pointer.
    if (Animator* animator = AnimatorOrThrow(self))
        animator->SetAvatar(ScriptingObjectToObject<Avatar>(avatar));
}

// Avatar

ScriptingBool Avatar_get_isValid(ScriptingObjectPtr self)
{
    Avatar* avatar = AvatarOrThrow(self);
    // A missing avatar raises the exception and also reads as invalid.
    return ToBool(avatar != nullptr && avatar->IsValid());
}
ScriptingBool Avatar_get_isHuman(ScriptingObjectPtr self)
{
    Avatar* avatar = AvatarOrThrow(self);
    return ToBool(avatar != nullptr && avatar->IsHuman());
}
void Avatar_SetMuscleMinMax(ScriptingObjectPtr self, int muscle, float minimum, float maximum)
{
    // The muscle number and both limits go to the avatar as given; their order and range are not
    // checked in this layer.
    if (Avatar* avatar = AvatarOrThrow(self))
        avatar->SetMuscleMinMax(muscle, minimum, maximum);
}
void Avatar_SetParameter(ScriptingObjectPtr self, int parameter, float value)
{
    if (Avatar* avatar = AvatarOrThrow(self))
        avatar->SetParameter(parameter, value);
}
} // namespace

// Publishes the calls above under their managed names. The functions have internal linkage, so
// this table is their only way out: one that is not listed can't be reached from scripts.
void RegisterAnimatorBindings()
{
// Builds the name and the address from the same words: CALL(Animator, get_speed) gives
// "TavroEngine.Animator::get_speed" and &Animator_get_speed. Function names must therefore follow
// CLASS_NAME exactly. The cast drops the signature, so the compiler can't notice when a parameter
// list no longer agrees with the managed declaration.
#define CALL(CLASS, NAME) {"TavroEngine." #CLASS "::" #NAME, (const void*)&CLASS##_##NAME}
    static const InternalCallEntry kCalls[] = {
        CALL(Animator, get_isHuman),
        CALL(Animator, get_humanScale),
        CALL(Animator, get_deltaPosition),
        CALL(Animator, get_deltaRotation),
        CALL(Animator, INTERNAL_get_rootPosition),
        CALL(Animator, INTERNAL_set_rootPosition),
        CALL(Animator, INTERNAL_get_rootRotation),
        CALL(Animator, INTERNAL_set_rootRotation),
        CALL(Animator, get_applyRootMotion),
        CALL(Animator, set_applyRootMotion),
        CALL(Animator, get_animatePhysics),
        CALL(Animator, set_animatePhysics),
        CALL(Animator, get_gravityWeight),
        CALL(Animator, INTERNAL_get_bodyPosition),
        CALL(Animator, INTERNAL_set_bodyPosition),
        CALL(Animator, INTERNAL_get_bodyRotation),
        CALL(Animator, INTERNAL_set_bodyRotation),
        CALL(Animator, GetIKPosition),
        CALL(Animator, INTERNAL_CALL_SetIKPosition),
        CALL(Animator, GetIKRotation),
        CALL(Animator, INTERNAL_CALL_SetIKRotation),
        CALL(Animator, GetIKPositionWeight),
        CALL(Animator, SetIKPositionWeight),
        CALL(Animator, GetIKRotationWeight),
        CALL(Animator, SetIKRotationWeight),
        CALL(Animator, INTERNAL_CALL_SetLookAtPosition),
        CALL(Animator, SetLookAtWeight),
        CALL(Animator, get_stabilizeFeet),
        CALL(Animator, set_stabilizeFeet),
        CALL(Animator, get_layerCount),
        CALL(Animator, GetLayerName),
        CALL(Animator, GetLayerWeight),
        CALL(Animator, SetLayerWeight),
        CALL(Animator, GetCurrentAnimatorStateInfo),
        CALL(Animator, GetNextAnimatorStateInfo),
        CALL(Animator, GetAnimatorTransitionInfo),
        CALL(Animator, GetCurrentAnimationClipState),
        CALL(Animator, GetNextAnimationClipState),
        CALL(Animator, IsInTransition),
        CALL(Animator, get_feetPivotActive),
        CALL(Animator, set_feetPivotActive),
        CALL(Animator, get_pivotWeight),
        CALL(Animator, get_pivotPosition),
        CALL(Animator, INTERNAL_CALL_MatchTarget),
        CALL(Animator, InterruptMatchTarget),
        CALL(Animator, get_isMatchingTarget),
        CALL(Animator, get_speed),
        CALL(Animator, set_speed),
        CALL(Animator, ForceStateNormalizedTime),
        CALL(Animator, SetTarget),
        CALL(Animator, get_targetPosition),
        CALL(Animator, get_targetRotation),
        CALL(Animator, IsControlled),
        CALL(Animator, GetBoneTransform),
        CALL(Animator, get_cullingMode),
        CALL(Animator, set_cullingMode),
        CALL(Animator, StringToHash),
        CALL(Animator, get_avatar),
        CALL(Animator, set_avatar),
        CALL(Animator, SetFloatString),
        CALL(Animator, SetFloatID),
        CALL(Animator, GetFloatString),
        CALL(Animator, GetFloatID),
        CALL(Animator, SetBoolString),
        CALL(Animator, SetBoolID),
        CALL(Animator, GetBoolString),
        CALL(Animator, GetBoolID),
        CALL(Animator, SetIntegerString),
        CALL(Animator, SetIntegerID),
        CALL(Animator, GetIntegerString),
        CALL(Animator, GetIntegerID),
        CALL(Animator, INTERNAL_CALL_SetVectorString),
        CALL(Animator, INTERNAL_CALL_SetVectorID),
        CALL(Animator, GetVectorString),
        CALL(Animator, GetVectorID),
        CALL(Animator, INTERNAL_CALL_SetQuaternionString),
        CALL(Animator, INTERNAL_CALL_SetQuaternionID),
        CALL(Animator, GetQuaternionString),
        CALL(Animator, GetQuaternionID),
        CALL(Animator, IsParameterControlledByCurveString),
        CALL(Animator, IsParameterControlledByCurveID),
        CALL(Animator, SetFloatStringDamp),
        CALL(Animator, SetFloatIDDamp),
        CALL(Animator, get_layersAffectMassCenter),
        CALL(Animator, set_layersAffectMassCenter),

        CALL(Avatar, get_isValid),
        CALL(Avatar, get_isHuman),
        CALL(Avatar, SetMuscleMinMax),
        CALL(Avatar, SetParameter),
    };
#undef CALL
    RegisterInternalCalls(kCalls);
}
