// Internal calls of TavroEngine.Animation and TavroEngine.AnimationState,
// and GameObject.SampleAnimation. Every check raises its managed exception
// before anything changes. A native state has at most one managed wrapper,
// held by a pinned handle in the state; the state's clean-up disconnects it,
// so a wrapper kept by a script compares equal to null afterwards.

#include "Runtime/Mono/MonoAnimationServices.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/SampleAnimation.h"
#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

namespace
{
// Argument conversion: a wrapper of another class, or one whose object is
// gone, is no object; the throwing forms raise an empty
// NullReferenceException.
Animation* AnimationOrThrow(ScriptingObjectPtr self)
{
    // The conversion covers three cases at once: a null self, a wrapper of another class and a
    // wrapper whose object is gone all give null here. After the raise the function still returns
    // that null, so callers test the result again and leave with a neutral value (0, false or
    // null) instead of calling through it.
    Animation* animation = ScriptingObjectToObject<Animation>(self);
    if (animation == nullptr)
        RaiseNullReferenceExceptionFormat("%s", "");
    return animation;
}

// Used where a clip is mandatory: AddClip, RemoveClip and SampleAnimation pass the result on as a
// reference, which must not be formed from null. Animation_set_clip does not use it, because there
// a null clip is a legal argument.
AnimationClip* ClipOrThrow(ScriptingObjectPtr clip)
{
    AnimationClip* result = ScriptingObjectToObject<AnimationClip>(clip);
    if (result == nullptr)
        RaiseNullReferenceExceptionFormat("%s", "");
    return result;
}

// Serves the two mixing calls of AnimationState, which hand the transform to native code by
// reference and so need a non-null one.
Tavro::Transform* TransformOrThrow(ScriptingObjectPtr transform)
{
    Tavro::Transform* result = ScriptingObjectToObject<Tavro::Transform>(transform);
    if (result == nullptr)
        RaiseNullReferenceExceptionFormat("%s", "");
    return result;
}

AnimationState* StateOrThrow(ScriptingObjectPtr self)
{
    // A state is not converted like the other objects: its wrapper carries the native pointer in a
    // field, read here directly. Self is tested first because the field can only be read from an
    // existing wrapper. A wrapper that was disconnected has a null field and ends in the same
    // exception as a null self. The cast checks no type, so self has to be an AnimationState
    // wrapper.
    AnimationState* state = self != nullptr ? static_cast<AnimationState*>(GetNativePointerField(self)) : nullptr;
    if (state == nullptr)
        RaiseNullReferenceExceptionFormat("%s", "");
    return state;
}

std::string ToUTF8(ScriptingStringPtr text)
{
    // A null managed string becomes an empty one, so the native methods cannot tell null from ""
    // and no exception is raised for a missing name.
    return text != nullptr ? ScriptingStringToStdString(text) : std::string();
}

ScriptingBool ToBool(bool value)
{
    // Results leave as exactly 1 or 0. In the other direction the setters compare with 0, so any
    // non-zero value from managed code counts as true.
    return value ? 1 : 0;
}

// Animation

ScriptingObjectPtr Animation_get_clip(ScriptingObjectPtr self)
{
    Animation* animation = AnimationOrThrow(self);
    return animation != nullptr ? GetOrCreateScriptingObject(static_cast<AnimationClip*>(animation->GetClip()))
                                : nullptr;
}

void Animation_set_clip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // The clip is handed over by instance ID rather than resolved to a pointer. Null is therefore
    // accepted and becomes ID 0, and the clip argument itself never raises an exception here.
    if (Animation* animation = AnimationOrThrow(self))
        animation->SetClip(PPtr<AnimationClip>(clip != nullptr ? GetInstanceIDFromScriptingObject(clip) : 0));
}

ScriptingBool Animation_get_playAutomatically(ScriptingObjectPtr self)
{
    Animation* animation = AnimationOrThrow(self);
    // The null test comes first in the condition, so after a raise the right side is skipped and
    // the answer is false. The other bool getters rely on the same short circuit.
    return ToBool(animation != nullptr && animation->GetPlayAutomatically());
}

void Animation_set_playAutomatically(ScriptingObjectPtr self, ScriptingBool value)
{
    if (Animation* animation = AnimationOrThrow(self))
        animation->SetPlayAutomatically(value != 0);
}

int Animation_get_wrapMode(ScriptingObjectPtr self)
{
    Animation* animation = AnimationOrThrow(self);
    // The mode crosses the boundary as a plain int in both directions. The setter below checks no
    // range, so whatever number a script passes reaches SetWrapMode unchanged.
    return animation != nullptr ? animation->GetWrapMode() : 0;
}

void Animation_set_wrapMode(ScriptingObjectPtr self, int mode)
{
    if (Animation* animation = AnimationOrThrow(self))
        animation->SetWrapMode(mode);
}

void Animation_INTERNAL_CALL_Stop(ScriptingObjectPtr self)
{
    if (Animation* animation = AnimationOrThrow(self))
        animation->Stop();
}

void Animation_Internal_StopByName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    if (Animation* animation = AnimationOrThrow(self))
        animation->Stop(ToUTF8(name));
}

void Animation_Internal_RewindByName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    if (Animation* animation = AnimationOrThrow(self))
        animation->Rewind(ToUTF8(name));
}

void Animation_INTERNAL_CALL_Rewind(ScriptingObjectPtr self)
{
    if (Animation* animation = AnimationOrThrow(self))
        animation->Rewind();
}

void Animation_INTERNAL_CALL_Sample(ScriptingObjectPtr self)
{
    if (Animation* animation = AnimationOrThrow(self))
        animation->Sample();
}

ScriptingBool Animation_get_isPlaying(ScriptingObjectPtr self)
{
    Animation* animation = AnimationOrThrow(self);
    // This property asks whether anything is playing at all; Animation_IsPlaying below asks about
    // one name.
    return ToBool(animation != nullptr && animation->IsAnyPlaying());
}

ScriptingBool Animation_IsPlaying(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animation* animation = AnimationOrThrow(self);
    return ToBool(animation != nullptr && animation->IsPlaying(ToUTF8(name)));
}

ScriptingBool Animation_Play(ScriptingObjectPtr self, ScriptingStringPtr name, int mode)
{
    Animation* animation = AnimationOrThrow(self);
    // The native result goes back to the script, so a false can mean either that Play refused or
    // that self was invalid and an exception is pending.
    return ToBool(animation != nullptr && animation->Play(ToUTF8(name), mode));
}

void Animation_CrossFade(ScriptingObjectPtr self, ScriptingStringPtr name, float fadeLength, int mode)
{
    if (Animation* animation = AnimationOrThrow(self))
        animation->CrossFade(ToUTF8(name), fadeLength, mode);
}

void Animation_Blend(ScriptingObjectPtr self, ScriptingStringPtr name, float targetWeight, float fadeLength)
{
    if (Animation* animation = AnimationOrThrow(self))
        animation->Blend(ToUTF8(name), targetWeight, fadeLength);
}

ScriptingObjectPtr Animation_CrossFadeQueued(ScriptingObjectPtr self, ScriptingStringPtr name, float fadeLength,
                                             int queue, int mode)
{
    Animation* animation = AnimationOrThrow(self);
    if (animation == nullptr)
        return nullptr;
    // The queued state that the native call returns is handed to the script through its wrapper,
    // so the script can go on to adjust that particular state.
    return GetAnimationStateWrapper(animation->CrossFadeQueued(ToUTF8(name), fadeLength, queue, mode));
}

ScriptingObjectPtr Animation_PlayQueued(ScriptingObjectPtr self, ScriptingStringPtr name, int queue, int mode)
{
    Animation* animation = AnimationOrThrow(self);
    if (animation == nullptr)
        return nullptr;
    // There is no separate native call for queued play: it is a queued cross-fade with a fade
    // length of 0. A change to CrossFadeQueued therefore affects both bindings.
    return GetAnimationStateWrapper(animation->CrossFadeQueued(ToUTF8(name), 0.0f, queue, mode));
}

void Animation_AddClip(ScriptingObjectPtr self, ScriptingObjectPtr clip, ScriptingStringPtr newName, int firstFrame,
                       int lastFrame, ScriptingBool addLoopFrame)
{
    // Self is checked before the clip. If both are invalid, only the exception for self is raised
    // and the clip is never looked at.
    Animation* animation = AnimationOrThrow(self);
    if (animation == nullptr)
        return;
    AnimationClip* source = ClipOrThrow(clip);
    if (source == nullptr)
        return;
    // Only the clip is validated here. The frame range is passed on as given, and a null name
    // arrives as an empty string.
    animation->AddClip(*source, ToUTF8(newName), firstFrame, lastFrame, addLoopFrame != 0);
}

void Animation_RemoveClip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    Animation* animation = AnimationOrThrow(self);
    if (animation == nullptr)
        return;
    // Removes by clip object, which must exist; Animation_RemoveClip2 removes by name and has no
    // such check on its argument.
    if (AnimationClip* target = ClipOrThrow(clip))
        animation->RemoveClip(*target);
}

int Animation_GetClipCount(ScriptingObjectPtr self)
{
    Animation* animation = AnimationOrThrow(self);
    return animation != nullptr ? animation->GetClipCount() : 0;
}

void Animation_RemoveClip2(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    if (Animation* animation = AnimationOrThrow(self))
        animation->RemoveClip(ToUTF8(name));
}

ScriptingBool Animation_PlayDefaultAnimation(ScriptingObjectPtr self, int mode)
{
    Animation* animation = AnimationOrThrow(self);
    return ToBool(animation != nullptr && animation->PlayDefaultAnimation(mode));
}

void Animation_INTERNAL_CALL_SyncLayer(ScriptingObjectPtr self, int layer)
{
    if (Animation* animation = AnimationOrThrow(self))
        animation->SyncLayer(layer);
}

ScriptingObjectPtr Animation_GetState(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animation* animation = AnimationOrThrow(self);
    return animation != nullptr ? GetAnimationStateWrapper(animation->GetState(ToUTF8(name))) : nullptr;
}

ScriptingObjectPtr Animation_GetStateAtIndex(ScriptingObjectPtr self, int index)
{
    Animation* animation = AnimationOrThrow(self);
    if (animation == nullptr)
        return nullptr;
    // The state list is read directly on the next line, so it has to be built first; otherwise the
    // bounds test would measure a list that may be out of date.
    animation->BuildStates();
    // Valid indices run from 0 to size - 1: with three states, 0 to 2 pass, while -1 and 3 raise.
    // The size is cast to int so that both sides of the comparison are signed.
    if (index < 0 || index >= int(animation->GetStatesInternal().size()))
    {
        // A bad index raises the engine's own exception with a message, unlike the empty null
        // reference used for bad objects, so scripts can tell the two apart.
        RaiseTavroExceptionFormat("%s", "Animation State out of bounds!");
        return nullptr;
    }
    return GetAnimationStateWrapper(animation->GetStateAtIndex(index));
}

int Animation_GetStateCount(ScriptingObjectPtr self)
{
    Animation* animation = AnimationOrThrow(self);
    return animation != nullptr ? animation->GetStateCount() : 0;
}

ScriptingBool Animation_get_animatePhysics(ScriptingObjectPtr self)
{
    Animation* animation = AnimationOrThrow(self);
    return ToBool(animation != nullptr && animation->GetAnimatePhysics());
}

void Animation_set_animatePhysics(ScriptingObjectPtr self, ScriptingBool value)
{
    if (Animation* animation = AnimationOrThrow(self))
        animation->SetAnimatePhysics(value != 0);
}

ScriptingBool Animation_get_animateOnlyIfVisible(ScriptingObjectPtr self)
{
    Animation* animation = AnimationOrThrow(self);
    // This flag has no storage of its own but is a view of the culling type: it is true for
    // kCulling_BasedOnRenderers and false for every other value.
    return ToBool(animation != nullptr && animation->GetCullingType() == Animation::kCulling_BasedOnRenderers);
}

void Animation_set_animateOnlyIfVisible(ScriptingObjectPtr self, ScriptingBool value)
{
    // Writing the flag replaces the whole culling type. If set_cullingType stored some third
    // value, the flag reads false, and writing that false back turns the type into
    // kCulling_AlwaysAnimate.
    if (Animation* animation = AnimationOrThrow(self))
        animation->SetCullingType(value != 0 ? Animation::kCulling_BasedOnRenderers : Animation::kCulling_AlwaysAnimate);
}

int Animation_get_cullingType(ScriptingObjectPtr self)
{
    Animation* animation = AnimationOrThrow(self);
    return animation != nullptr ? animation->GetCullingType() : 0;
}

void Animation_set_cullingType(ScriptingObjectPtr self, int type)
{
    if (Animation* animation = AnimationOrThrow(self))
        animation->SetCullingType(type);
}

void Animation_INTERNAL_get_localBounds(ScriptingObjectPtr self, AABB* out)
{
    // The struct travels through a pointer supplied by the caller instead of a return value. If
    // self is invalid, nothing is written and the caller's bounds keep their previous contents.
    if (Animation* animation = AnimationOrThrow(self))
        *out = animation->GetLocalBounds();
}

void Animation_INTERNAL_set_localBounds(ScriptingObjectPtr self, const AABB* value)
{
    // The bounds are read through the pointer only once self has proved valid; the pointer itself
    // is not tested and must refer to a real AABB.
    if (Animation* animation = AnimationOrThrow(self))
        animation->SetLocalBounds(*value);
}

// AnimationState

ScriptingBool AnimationState_get_enabled(ScriptingObjectPtr self)
{
    AnimationState* state = StateOrThrow(self);
    return ToBool(state != nullptr && state->GetEnabled());
}

void AnimationState_set_enabled(ScriptingObjectPtr self, ScriptingBool value)
{
    if (AnimationState* state = StateOrThrow(self))
        state->SetEnabled(value != 0);
}

float AnimationState_get_weight(ScriptingObjectPtr self)
{
    AnimationState* state = StateOrThrow(self);
    return state != nullptr ? state->GetWeight() : 0.0f;
}

void AnimationState_set_weight(ScriptingObjectPtr self, float value)
{
    if (AnimationState* state = StateOrThrow(self))
        state->SetWeight(value);
}

int AnimationState_get_wrapMode(ScriptingObjectPtr self)
{
    AnimationState* state = StateOrThrow(self);
    return state != nullptr ? state->GetWrapMode() : 0;
}

void AnimationState_set_wrapMode(ScriptingObjectPtr self, int value)
{
    if (AnimationState* state = StateOrThrow(self))
        state->SetWrapMode(value);
}

float AnimationState_get_time(ScriptingObjectPtr self)
{
    AnimationState* state = StateOrThrow(self);
    // The time is narrowed to float for the script, so a large time value loses fine precision on
    // the way out.
    return state != nullptr ? float(state->GetTime()) : 0.0f;
}

void AnimationState_set_time(ScriptingObjectPtr self, float value)
{
    if (AnimationState* state = StateOrThrow(self))
        state->SetTime(value);
}

float AnimationState_get_normalizedTime(ScriptingObjectPtr self)
{
    AnimationState* state = StateOrThrow(self);
    // The division is done in double and narrowed only at the end. The result is neither wrapped
    // nor clamped: with a stop time of 2, a time of 3 reads as 1.5, which is one and a half
    // passes.
    return state != nullptr ? float(state->GetTime() / double(state->GetStopTime())) : 0.0f;
}

void AnimationState_set_normalizedTime(ScriptingObjectPtr self, float value)
{
    // Inverse of the getter: with a stop time of 2, a value of 0.25 sets the time to 0.5.
    if (AnimationState* state = StateOrThrow(self))
        state->SetTime(value * state->GetStopTime());
}

float AnimationState_get_speed(ScriptingObjectPtr self)
{
    AnimationState* state = StateOrThrow(self);
    return state != nullptr ? state->GetSpeed() : 0.0f;
}

void AnimationState_set_speed(ScriptingObjectPtr self, float value)
{
    if (AnimationState* state = StateOrThrow(self))
        state->SetSpeed(value);
}

float AnimationState_get_normalizedSpeed(ScriptingObjectPtr self)
{
    AnimationState* state = StateOrThrow(self);
    // Expresses the speed relative to the stop time: speed 1 with a stop time of 2 reads as 0.5.
    return state != nullptr ? state->GetSpeed() / state->GetStopTime() : 0.0f;
}

void AnimationState_set_normalizedSpeed(ScriptingObjectPtr self, float value)
{
    // Undoes that division, so 0.5 with a stop time of 2 gives speed 1. It goes through
    // SetSpeedDirect, not the SetSpeed used by AnimationState_set_speed, so an edit to one setter
    // has to be considered for the other as well.
    if (AnimationState* state = StateOrThrow(self))
        state->SetSpeedDirect(value * state->GetStopTime());
}

float AnimationState_get_length(ScriptingObjectPtr self)
{
    AnimationState* state = StateOrThrow(self);
    // Length comes from GetLength, whereas the normalized properties scale by GetStopTime.
    // Multiplying normalizedTime by length gives the time back only where those two values agree.
    return state != nullptr ? state->GetLength() : 0.0f;
}

int AnimationState_get_layer(ScriptingObjectPtr self)
{
    AnimationState* state = StateOrThrow(self);
    return state != nullptr ? state->GetLayer() : 0;
}

void AnimationState_set_layer(ScriptingObjectPtr self, int value)
{
    if (AnimationState* state = StateOrThrow(self))
        state->SetLayer(value);
}

ScriptingObjectPtr AnimationState_get_clip(ScriptingObjectPtr self)
{
    AnimationState* state = StateOrThrow(self);
    return state != nullptr ? GetOrCreateScriptingObject(state->GetClip()) : nullptr;
}

void AnimationState_AddMixingTransform(ScriptingObjectPtr self, ScriptingObjectPtr mix, ScriptingBool recursive)
{
    AnimationState* state = StateOrThrow(self);
    if (state == nullptr)
        return;
    // The transform is required: a null or destroyed one raises and leaves the state's mixing as
    // it was.
    if (Tavro::Transform* transform = TransformOrThrow(mix))
        state->AddMixingTransform(*transform, recursive != 0);
}

void AnimationState_RemoveMixingTransform(ScriptingObjectPtr self, ScriptingObjectPtr mix)
{
    AnimationState* state = StateOrThrow(self);
    if (state == nullptr)
        return;
    // Takes no recursive flag, unlike the add call; only the transform is passed on.
    if (Tavro::Transform* transform = TransformOrThrow(mix))
        state->RemoveMixingTransform(*transform);
}

ScriptingStringPtr AnimationState_get_name(ScriptingObjectPtr self)
{
    AnimationState* state = StateOrThrow(self);
    return state != nullptr ? ScriptingStringFromStdString(state->GetName()) : nullptr;
}

void AnimationState_set_name(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    if (AnimationState* state = StateOrThrow(self))
        state->SetName(ToUTF8(value));
}

int AnimationState_get_blendMode(ScriptingObjectPtr self)
{
    AnimationState* state = StateOrThrow(self);
    return state != nullptr ? state->GetBlendMode() : 0;
}

void AnimationState_set_blendMode(ScriptingObjectPtr self, int value)
{
    if (AnimationState* state = StateOrThrow(self))
        state->SetBlendMode(value);
}

// GameObject

void GameObject_SampleAnimation(ScriptingObjectPtr self, ScriptingObjectPtr clip, float time)
{
    // Self is a GameObject here, not an Animation, so the check is written out instead of using
    // the helpers above. No Animation component is looked up in this binding.
    Tavro::GameObject* go = ScriptingObjectToObject<Tavro::GameObject>(self);
    if (go == nullptr)
    {
        RaiseNullReferenceExceptionFormat("%s", "");
        return;
    }
    AnimationClip* target = ClipOrThrow(clip);
    if (target == nullptr)
        return;
    // The wrap mode comes from the clip itself, not from an Animation component or a state, so
    // their wrapMode settings have no influence on this call.
    SampleAnimation(*go, *target, time, target->GetWrapMode());
}
} // namespace

// The functions above have internal linkage, so this table is what makes them reachable for
// scripts. A new binding needs both its function and a CALL line here.
void RegisterAnimationComponentBindings()
{
// Builds the managed name and the function address from the same two words: CALL(Animation,
// get_clip) gives "TavroEngine.Animation::get_clip" and the address of Animation_get_clip.
// Renaming a function therefore changes the name it is registered under. The cast to const void*
// drops the signature, so the compiler cannot notice when parameters differ from the managed
// declaration; both sides must be changed together.
#define CALL(CLASS, NAME) {"TavroEngine." #CLASS "::" #NAME, (const void*)&CLASS##_##NAME}
    // Being static, the table outlives this call, so pointers to its entries stay valid after
    // registration.
    static const InternalCallEntry kCalls[] = {
        CALL(Animation, get_clip),
        CALL(Animation, set_clip),
        CALL(Animation, get_playAutomatically),
        CALL(Animation, set_playAutomatically),
        CALL(Animation, get_wrapMode),
        CALL(Animation, set_wrapMode),
        CALL(Animation, INTERNAL_CALL_Stop),
        CALL(Animation, Internal_StopByName),
        CALL(Animation, Internal_RewindByName),
        CALL(Animation, INTERNAL_CALL_Rewind),
        CALL(Animation, INTERNAL_CALL_Sample),
        CALL(Animation, get_isPlaying),
        CALL(Animation, IsPlaying),
        CALL(Animation, Play),
        CALL(Animation, CrossFade),
        CALL(Animation, Blend),
        CALL(Animation, CrossFadeQueued),
        CALL(Animation, PlayQueued),
        CALL(Animation, AddClip),
        CALL(Animation, RemoveClip),
        CALL(Animation, GetClipCount),
        CALL(Animation, RemoveClip2),
        CALL(Animation, PlayDefaultAnimation),
        CALL(Animation, INTERNAL_CALL_SyncLayer),
        CALL(Animation, GetState),
        CALL(Animation, GetStateAtIndex),
        CALL(Animation, GetStateCount),
        CALL(Animation, get_animatePhysics),
        CALL(Animation, set_animatePhysics),
        CALL(Animation, get_animateOnlyIfVisible),
        CALL(Animation, set_animateOnlyIfVisible),
        CALL(Animation, get_cullingType),
        CALL(Animation, set_cullingType),
        CALL(Animation, INTERNAL_get_localBounds),
        CALL(Animation, INTERNAL_set_localBounds),

        CALL(AnimationState, get_enabled),
        CALL(AnimationState, set_enabled),
        CALL(AnimationState, get_weight),
        CALL(AnimationState, set_weight),
        CALL(AnimationState, get_wrapMode),
        CALL(AnimationState, set_wrapMode),
        CALL(AnimationState, get_time),
        CALL(AnimationState, set_time),
        CALL(AnimationState, get_normalizedTime),
        CALL(AnimationState, set_normalizedTime),
        CALL(AnimationState, get_speed),
        CALL(AnimationState, set_speed),
        CALL(AnimationState, get_normalizedSpeed),
        CALL(AnimationState, set_normalizedSpeed),
        CALL(AnimationState, get_length),
        CALL(AnimationState, get_layer),
        CALL(AnimationState, set_layer),
        CALL(AnimationState, get_clip),
        CALL(AnimationState, AddMixingTransform),
        CALL(AnimationState, RemoveMixingTransform),
        CALL(AnimationState, get_name),
        CALL(AnimationState, set_name),
        CALL(AnimationState, get_blendMode),
        CALL(AnimationState, set_blendMode),

        CALL(GameObject, SampleAnimation),
    };
#undef CALL
    RegisterInternalCalls(kCalls);
}
