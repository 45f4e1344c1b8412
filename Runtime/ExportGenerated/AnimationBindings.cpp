// Internal calls of TavroEngine.AnimationCurve, TavroEngine.AnimationEvent
// and TavroEngine.AnimationClip: scripts make curves and events of their
// own (the managed object owns the native record through its m_Ptr field)
// and clips, and edit their keys, curves and events. Every check raises its
// managed exception before anything changes.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationScriptingReleases.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoAnimationServices.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Utilities/LogAssert.h"

static_assert(sizeof(Keyframe) == 16, "TavroEngine.Keyframe has the native key's layout");

namespace
{
// TavroEngine.AnimationCurve

AnimationCurve* CurveOrThrow(ScriptingObjectPtr self)
{
    AnimationCurve* curve = static_cast<AnimationCurve*>(GetNativePointerField(self));
    if (curve == nullptr)
        RaiseNullReferenceException();
    return curve;
}

// Negative indices first, then the curve, then the upper bound.
AnimationCurve* CurveWithKeyOrThrow(ScriptingObjectPtr self, int index)
{
    if (index < 0)
    {
        RaiseIndexOutOfRangeExceptionFormat("%s", "");
        return nullptr;
    }
    AnimationCurve* curve = CurveOrThrow(self);
    if (curve == nullptr)
        return nullptr;
    if (index >= curve->GetKeyCount())
    {
        RaiseIndexOutOfRangeExceptionFormat("%s", "");
        return nullptr;
    }
    return curve;
}

// Keys in time order. A NaN time sorts after every number, so the order
// stays total and the sort stays inside the keys.
bool KeyTimeLess(const Keyframe& a, const Keyframe& b)
{
    if (std::isnan(a.time))
        return false;
    if (std::isnan(b.time))
        return true;
    return a.time < b.time;
}

void SetCurveKeys(AnimationCurve& curve, ScriptingArrayPtr keys)
{
    int count = GetScriptingArraySize(keys);
    const Keyframe* first = count > 0 ? static_cast<const Keyframe*>(GetScriptingArrayStart(keys, sizeof(Keyframe)))
                                      : nullptr;
    curve.Assign(first, first + count);
    if (count > 0)
    {
        AnimationCurve::KeyframeContainer& stored = curve.GetKeysForEditing();
        std::sort(stored.begin(), stored.end(), KeyTimeLess);
    }
    curve.InvalidateCache();
}

void AnimationCurve_Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    ProcessPendingAnimationReleases();
    AnimationCurve* curve = new AnimationCurve();
    SetNativePointerField(self, curve);
    if (keys != nullptr)
        SetCurveKeys(*curve, keys);
}

void AnimationCurve_Cleanup(ScriptingObjectPtr self)
{
    ReleaseScriptAnimationCurve(static_cast<AnimationCurve*>(GetNativePointerField(self)));
}

float AnimationCurve_Evaluate(ScriptingObjectPtr self, float time)
{
    AnimationCurve* curve = CurveOrThrow(self);
    return curve != nullptr ? curve->Evaluate(time) : 0.0f;
}

int AnimationCurve_AddKey(ScriptingObjectPtr self, float time, float value)
{
    AnimationCurve* curve = CurveOrThrow(self);
    return curve != nullptr ? curve->AddKeyWithSmoothing(time, value) : -1;
}

int AnimationCurve_INTERNAL_CALL_AddKey_Internal(ScriptingObjectPtr self, const Keyframe* key)
{
    AnimationCurve* curve = CurveOrThrow(self);
    return curve != nullptr ? curve->InsertKey(*key) : -1;
}

int AnimationCurve_INTERNAL_CALL_MoveKey(ScriptingObjectPtr self, int index, const Keyframe* key)
{
    AnimationCurve* curve = CurveWithKeyOrThrow(self, index);
    return curve != nullptr ? curve->MoveKey(index, *key) : -1;
}

void AnimationCurve_RemoveKey(ScriptingObjectPtr self, int index)
{
    if (AnimationCurve* curve = CurveWithKeyOrThrow(self, index))
        curve->EraseKeys(index, index + 1);
}

int AnimationCurve_get_length(ScriptingObjectPtr self)
{
    AnimationCurve* curve = CurveOrThrow(self);
    return curve != nullptr ? curve->GetKeyCount() : 0;
}

void AnimationCurve_SetKeys(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    if (AnimationCurve* curve = CurveOrThrow(self))
        SetCurveKeys(*curve, keys);
}

Keyframe AnimationCurve_GetKey_Internal(ScriptingObjectPtr self, int index)
{
    AnimationCurve* curve = CurveWithKeyOrThrow(self, index);
    return curve != nullptr ? curve->GetKey(index) : Keyframe();
}

ScriptingArrayPtr AnimationCurve_GetKeys(ScriptingObjectPtr self)
{
    AnimationCurve* curve = CurveOrThrow(self);
    if (curve == nullptr)
        return nullptr;
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr keyClass = manager != nullptr ? manager->GetCommonClasses().keyframe : nullptr;
    if (keyClass == nullptr)
    {
        RaiseNullReferenceExceptionFormat("The engine API has no Keyframe type.");
        return nullptr;
    }
    int count = curve->GetKeyCount();
    ScriptingArrayPtr keys = NewScriptingArray(keyClass, (size_t)count);
    if (keys != nullptr && count > 0)
        std::memcpy(GetScriptingArrayStart(keys, sizeof(Keyframe)), curve->GetKeys().data(),
                    (size_t)count * sizeof(Keyframe));
    return keys;
}

void AnimationCurve_SmoothTangents(ScriptingObjectPtr self, int index, float weight)
{
    if (AnimationCurve* curve = CurveWithKeyOrThrow(self, index))
        curve->SmoothKeyTangents(index, weight);
}

int AnimationCurve_get_preWrapMode(ScriptingObjectPtr self)
{
    AnimationCurve* curve = CurveOrThrow(self);
    return curve != nullptr ? curve->GetPreWrapMode() : 0;
}

void AnimationCurve_set_preWrapMode(ScriptingObjectPtr self, int mode)
{
    if (AnimationCurve* curve = CurveOrThrow(self))
        curve->SetPreWrapMode(mode);
}

int AnimationCurve_get_postWrapMode(ScriptingObjectPtr self)
{
    AnimationCurve* curve = CurveOrThrow(self);
    return curve != nullptr ? curve->GetPostWrapMode() : 0;
}

void AnimationCurve_set_postWrapMode(ScriptingObjectPtr self, int mode)
{
    if (AnimationCurve* curve = CurveOrThrow(self))
        curve->SetPostWrapMode(mode);
}

// TavroEngine.AnimationEvent

const char kEventOutOfScope[] = "Animation Event is out of scope";

// 1 for an event a script made (it owns its record), 0 for one the engine
// hands to an event callback (it borrows the engine's record).
int EventSource(ScriptingObjectPtr self)
{
    ScriptingFieldPtr field = GetScriptingField(GetClassOfObject(self), "m_Source");
    int source = 0;
    if (field != nullptr)
        GetScriptingFieldValue(self, field, &source);
    return source;
}

AnimationEvent* EventToRead(ScriptingObjectPtr self)
{
    AnimationEvent* event = static_cast<AnimationEvent*>(GetNativePointerField(self));
    if (event == nullptr)
        RaiseNullReferenceExceptionFormat("%s", kEventOutOfScope);
    return event;
}

AnimationEvent* EventToWrite(ScriptingObjectPtr self)
{
    if (EventSource(self) != 1)
    {
        RaiseTavroExceptionFormat("AnimationEvents sent by an Animation Event callback may not modify the "
                                  "AnimationEvent data");
        return nullptr;
    }
    return EventToRead(self);
}

void AnimationEvent_Create(ScriptingObjectPtr self)
{
    ProcessPendingAnimationReleases();
    SetNativePointerField(self, new AnimationEvent());
}

void AnimationEvent_Destroy(ScriptingObjectPtr self)
{
    ReleaseScriptAnimationEvent(static_cast<AnimationEvent*>(GetNativePointerField(self)));
}

ScriptingStringPtr AnimationEvent_get_data(ScriptingObjectPtr self)
{
    AnimationEvent* event = EventToRead(self);
    return event != nullptr ? ScriptingStringFromStdString(event->data) : nullptr;
}

void AnimationEvent_set_data(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    if (AnimationEvent* event = EventToWrite(self))
        event->data = ScriptingStringToStdString(value);
}

ScriptingStringPtr AnimationEvent_get_functionName(ScriptingObjectPtr self)
{
    AnimationEvent* event = EventToRead(self);
    return event != nullptr ? ScriptingStringFromStdString(event->functionName) : nullptr;
}

void AnimationEvent_set_functionName(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    if (AnimationEvent* event = EventToWrite(self))
        event->functionName = ScriptingStringToStdString(value);
}

#define EVENT_PROPERTY(TYPE, NAME)                                                 \
    TYPE AnimationEvent_get_##NAME(ScriptingObjectPtr self)                        \
    {                                                                              \
        AnimationEvent* event = EventToRead(self);                                 \
        return event != nullptr ? event->NAME : TYPE();                            \
    }                                                                              \
    void AnimationEvent_set_##NAME(ScriptingObjectPtr self, TYPE value)            \
    {                                                                              \
        if (AnimationEvent* event = EventToWrite(self))                            \
            event->NAME = value;                                                   \
    }
EVENT_PROPERTY(float, time)
EVENT_PROPERTY(float, floatParameter)
EVENT_PROPERTY(int, intParameter)
EVENT_PROPERTY(int, messageOptions)
#undef EVENT_PROPERTY

ScriptingObjectPtr AnimationEvent_get_objectReferenceParameter(ScriptingObjectPtr self)
{
    AnimationEvent* event = EventToRead(self);
    if (event == nullptr)
        return nullptr;
    return ScriptingObjectFromInstanceID(event->objectReferenceParameter.GetInstanceID());
}

void AnimationEvent_set_objectReferenceParameter(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    if (AnimationEvent* event = EventToWrite(self))
    {
        // A wrapper whose object is gone stores no reference.
        Object* object = ScriptingObjectToNativeObject(value);
        event->objectReferenceParameter.SetInstanceID(object != nullptr ? object->GetInstanceID() : 0);
    }
}

// The managed state of a record, for the length of an event callback: the
// state's own wrapper, so it compares equal to the script's lookups.
ScriptingObjectPtr AnimationEvent_get_animationState(ScriptingObjectPtr self)
{
    AnimationEvent* event = EventToRead(self);
    if (event == nullptr || event->firingState == nullptr)
        return nullptr;
    return GetAnimationStateWrapper(event->firingState);
}

// TavroEngine.AnimationClip

AnimationClip* ClipOrThrow(ScriptingObjectPtr self)
{
    AnimationClip* clip = ScriptingObjectToObject<AnimationClip>(self);
    if (clip == nullptr)
        RaiseNullReferenceException();
    return clip;
}

void AnimationClip_Internal_CreateAnimationClip(ScriptingObjectPtr self)
{
    AnimationClip* clip = Object::Produce<AnimationClip>(0, kMemBaseObject);
    if (clip == nullptr)
        return;
    clip->Reset();
    ConnectScriptingObjectToNative(self, clip);
    clip->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

float AnimationClip_get_length(ScriptingObjectPtr self)
{
    AnimationClip* clip = ClipOrThrow(self);
    return clip != nullptr ? clip->GetRange().second : 0.0f;
}

float AnimationClip_get_startTime(ScriptingObjectPtr self)
{
    AnimationClip* clip = ClipOrThrow(self);
    return clip != nullptr ? clip->GetRange().first : 0.0f;
}

float AnimationClip_get_stopTime(ScriptingObjectPtr self)
{
    AnimationClip* clip = ClipOrThrow(self);
    return clip != nullptr ? clip->GetRange().second : 0.0f;
}

float AnimationClip_get_frameRate(ScriptingObjectPtr self)
{
    AnimationClip* clip = ClipOrThrow(self);
    return clip != nullptr ? clip->GetSampleRate() : 0.0f;
}

void AnimationClip_SetCurve(ScriptingObjectPtr self, ScriptingStringPtr relativePath, ScriptingObjectPtr type,
                            ScriptingStringPtr propertyName, ScriptingObjectPtr curve)
{
    if (type == nullptr)
    {
        RaiseNullReferenceExceptionFormat("%s", "(null)");
        return;
    }
    ScriptingClassPtr klass = GetClassOfSystemType(type);
    int classID = GetEngineClassIDOfScriptingClass(klass);
    InstanceID scriptID = 0;
    if (classID == kMonoBehaviourClassID)
    {
        MonoManager* manager = GetMonoManagerPtr();
        MonoScript* script = manager != nullptr ? manager->FindMonoScriptForClass(klass) : nullptr;
        if (script == nullptr)
        {
            ErrorString("The script class couldn't be found");
            return;
        }
        scriptID = script->GetInstanceID();
    }
    AnimationClip* clip = ClipOrThrow(self);
    if (clip == nullptr)
        return;
    const AnimationCurve* native = curve != nullptr ? static_cast<const AnimationCurve*>(GetNativePointerField(curve)) : nullptr;
    clip->SetCurve(ScriptingStringToStdString(relativePath), classID, ScriptingStringToStdString(propertyName),
                   PPtr<Object>(scriptID), native);
}

void AnimationClip_INTERNAL_CALL_EnsureQuaternionContinuity(ScriptingObjectPtr self)
{
    if (AnimationClip* clip = ClipOrThrow(self))
        clip->EnsureQuaternionContinuity();
}

void AnimationClip_INTERNAL_CALL_ClearCurves(ScriptingObjectPtr self)
{
    if (AnimationClip* clip = ClipOrThrow(self))
        clip->ClearCurves();
}

int AnimationClip_get_wrapMode(ScriptingObjectPtr self)
{
    AnimationClip* clip = ClipOrThrow(self);
    return clip != nullptr ? clip->GetWrapMode() : 0;
}

void AnimationClip_set_wrapMode(ScriptingObjectPtr self, int mode)
{
    if (AnimationClip* clip = ClipOrThrow(self))
        clip->SetWrapMode(mode);
}

void AnimationClip_AddEvent(ScriptingObjectPtr self, ScriptingObjectPtr evt)
{
    AnimationEvent* event = static_cast<AnimationEvent*>(GetNativePointerField(evt));
    if (event == nullptr)
    {
        RaiseNullReferenceExceptionFormat("%s", "(null)");
        return;
    }
    if (AnimationClip* clip = ClipOrThrow(self))
        clip->AddEvent(*event);
}

void AnimationClip_INTERNAL_get_localBounds(ScriptingObjectPtr self, AABB* value)
{
    if (AnimationClip* clip = ClipOrThrow(self))
        *value = clip->GetBounds();
}

void AnimationClip_INTERNAL_set_localBounds(ScriptingObjectPtr self, const AABB* value)
{
    if (AnimationClip* clip = ClipOrThrow(self))
        clip->SetBounds(*value);
}
} // namespace

void RegisterAnimationBindings()
{
#define CALL(CLASS, NAME) {"TavroEngine." #CLASS "::" #NAME, (const void*)&CLASS##_##NAME}
    static const InternalCallEntry kCalls[] = {
        CALL(AnimationEvent, Create),
        CALL(AnimationEvent, Destroy),
        CALL(AnimationEvent, get_data),
        CALL(AnimationEvent, set_data),
        {"TavroEngine.AnimationEvent::get_stringParameter", (const void*)&AnimationEvent_get_data},
        {"TavroEngine.AnimationEvent::set_stringParameter", (const void*)&AnimationEvent_set_data},
        CALL(AnimationEvent, get_floatParameter),
        CALL(AnimationEvent, set_floatParameter),
        CALL(AnimationEvent, get_intParameter),
        CALL(AnimationEvent, set_intParameter),
        CALL(AnimationEvent, get_objectReferenceParameter),
        CALL(AnimationEvent, set_objectReferenceParameter),
        CALL(AnimationEvent, get_functionName),
        CALL(AnimationEvent, set_functionName),
        CALL(AnimationEvent, get_time),
        CALL(AnimationEvent, set_time),
        CALL(AnimationEvent, get_messageOptions),
        CALL(AnimationEvent, set_messageOptions),
        CALL(AnimationEvent, get_animationState),

        CALL(AnimationClip, Internal_CreateAnimationClip),
        CALL(AnimationClip, get_length),
        CALL(AnimationClip, get_startTime),
        CALL(AnimationClip, get_stopTime),
        CALL(AnimationClip, get_frameRate),
        CALL(AnimationClip, SetCurve),
        CALL(AnimationClip, INTERNAL_CALL_EnsureQuaternionContinuity),
        CALL(AnimationClip, INTERNAL_CALL_ClearCurves),
        CALL(AnimationClip, get_wrapMode),
        CALL(AnimationClip, set_wrapMode),
        CALL(AnimationClip, AddEvent),
        CALL(AnimationClip, INTERNAL_get_localBounds),
        CALL(AnimationClip, INTERNAL_set_localBounds),

        CALL(AnimationCurve, Cleanup),
        CALL(AnimationCurve, Evaluate),
        CALL(AnimationCurve, AddKey),
        CALL(AnimationCurve, INTERNAL_CALL_AddKey_Internal),
        CALL(AnimationCurve, INTERNAL_CALL_MoveKey),
        CALL(AnimationCurve, RemoveKey),
        CALL(AnimationCurve, get_length),
        CALL(AnimationCurve, SetKeys),
        CALL(AnimationCurve, GetKey_Internal),
        CALL(AnimationCurve, GetKeys),
        CALL(AnimationCurve, SmoothTangents),
        CALL(AnimationCurve, get_preWrapMode),
        CALL(AnimationCurve, set_preWrapMode),
        CALL(AnimationCurve, get_postWrapMode),
        CALL(AnimationCurve, set_postWrapMode),
        CALL(AnimationCurve, Init),
    };
#undef CALL
    RegisterInternalCalls(kCalls);
}
