/*
 * Connects the animation system to Mono scripts in three ways. Animation events are turned into
 * calls of script methods, with the argument chosen by the parameter's type. Animated script
 * fields are resolved once by name to a byte offset, which later writes apply to the script's
 * current managed instance. Animation states get one managed wrapper each, kept through a GC
 * handle stored in the state, and that wrapper must be detached before the state goes away.
 */
#include "Runtime/Mono/MonoAnimationServices.h"

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationEventDispatch.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Null while there is no scripting manager; callers must test for it.
CommonScriptingClasses* Common()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

void ReportUncallable(MonoBehaviour& behaviour, const AnimationEvent& event)
{
    TAVRO_REPORT(FormatToString("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 "
                                "parameters and the parameter can only be: string, float, int, enum, Object and "
                                "AnimationEvent.",
                                event.functionName.c_str(), behaviour.GetScriptClassName().c_str()),
                 kError, behaviour.GetInstanceID());
}

// Holds no data, so one shared instance serves all callers.
class MonoAnimationEventReceiver : public AnimationEventReceiver
{
public:
    void CallEventFunction(Tavro::Component& script, AnimationEvent& event) override
    {
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(script);
        if (!behaviour.IsInstanceValid())
            return;
        // A script without a method of that name is skipped silently; only a method with an
        // unsuitable signature is reported.
        ScriptingMethodPtr method = behaviour.FindMethod(event.functionName.c_str());
        CommonScriptingClasses* common = Common();
        if (method == nullptr || common == nullptr)
            return;
        ScriptingObjectPtr instance = behaviour.GetInstance();
        if (instance == nullptr)
            return;
        const int parameters = GetParameterCount(method);
        // Mono takes value types as a pointer to the value and reference types as the object
        // itself, which is why the float and int go in by address. They are copied to locals
        // first, so the pointers do not lead into the event record.
        void* arguments[1] = {nullptr};
        float floatValue = event.floatParameter;
        int intValue = event.intParameter;
        ScriptingObjectPtr managedEvent = nullptr;
        if (parameters > 1)
        {
            ReportUncallable(behaviour, event);
            return;
        }
        if (parameters == 1)
        {
            MonoMethodSignature* signature = mono_method_signature(method->method);
            void* iterator = nullptr;
            MonoType* parameter = mono_signature_get_params(signature, &iterator);
            MonoClass* parameterClass = mono_class_from_mono_type(parameter);
            // An enum parameter has the type code of a value type, not MONO_TYPE_I4, so it passes
            // the int test and is caught by the enum test further down, where it gets the same int
            // value.
            const int type = mono_type_get_type(parameter);
            if (type == MONO_TYPE_R4)
                arguments[0] = &floatValue;
            else if (type == MONO_TYPE_I4)
                arguments[0] = &intValue;
            else if (type == MONO_TYPE_STRING)
                arguments[0] = ScriptingStringFromStdString(event.data);
            else if (common->animationEvent != nullptr && parameterClass == common->animationEvent)
            {
                // Made without its constructor: an engine-sent event, whose
                // setters refuse changes; it sees the record only during the call.
                managedEvent = ScriptingInstantiateObject(common->animationEvent);
                if (managedEvent == nullptr)
                    return;
                SetNativePointerField(managedEvent, &event);
                arguments[0] = managedEvent;
            }
            else if (common->engineObject != nullptr && mono_class_is_subclass_of(parameterClass, common->engineObject, 0))
            {
                ScriptingObjectPtr object =
                    ScriptingObjectFromInstanceID(event.objectReferenceParameter.GetInstanceID());
                // An object of another class than the parameter's is passed as null.
                if (object != nullptr && !mono_class_is_subclass_of(mono_object_get_class(object), parameterClass, 0))
                    object = nullptr;
                arguments[0] = object;
            }
            else if (mono_class_is_enum(parameterClass))
                arguments[0] = &intValue;
            else
            {
                ReportUncallable(behaviour, event);
                return;
            }
        }
        ScriptingExceptionPtr exception = nullptr;
        // With no parameters Mono does not read the arguments array. A script exception comes back
        // in exception and is logged against the behaviour instead of reaching the animation code.
        ScriptingObjectPtr returned = mono_runtime_invoke(method->method, instance, arguments, &exception);
        if (exception != nullptr)
            LogScriptingException(exception, behaviour.GetInstanceID(), "");
        // A returned enumerator starts as a coroutine while the event is still
        // in scope: its first step runs now and may read the event and its
        // state. Immediate destruction stays refused for that step, as it
        // runs inside the animation update that owns the firing state.
        else if (returned != nullptr && behaviour.IsInstanceValid())
            behaviour.HandleCoroutineReturnValue(method, returned);
        // Also done after an exception. A script that kept the managed event then holds one with a
        // null native pointer, not a pointer to a record that may be gone.
        if (managedEvent != nullptr)
            SetNativePointerField(managedEvent, nullptr);
    }
};

// Searches from the most derived class upwards, so a field in a derived class hides one of the
// same name in a base class.
MonoClassField* FindField(MonoClass* klass, const char* name)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
        if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
            return field;
    return nullptr;
}

// FindField binds a name to an offset for WriteField to use. The offset fits only instances of the
// class it was resolved on.
class MonoAnimationScriptFields : public AnimationScriptFields
{
public:
    // Writes offset and isBool only when it returns true. Only float and bool fields at the end of
    // the path are bound, which is why WriteField can store raw bytes without telling the garbage
    // collector about references.
    bool FindField(Tavro::Component& script, const std::string& attribute, int& offset, bool& isBool) override
    {
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(script);
        ScriptingObjectPtr instance = behaviour.GetInstance();
        if (instance == nullptr)
            return false;
        // A dotted path walks struct fields, which lie inside the instance
        // ("offset.x" of a Vector2 field); a class-typed field holds another
        // object and ends the walk unbound.
        MonoClass* klass = mono_object_get_class(instance);
        size_t total = 0;
        size_t start = 0;
        for (bool inStruct = false;; inStruct = true)
        {
            const size_t dot = attribute.find('.', start);
            const std::string name = attribute.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            // The leading :: picks the free function; the member of the same name would hide it.
            MonoClassField* field = ::FindField(klass, name.c_str());
            if (field == nullptr || (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
                return false;
            // Offsets of a struct's fields count the object header of a
            // boxed struct, which the inline value has not.
            const size_t at = size_t(mono_field_get_offset(field));
            // Example for "offset.y" on a 64-bit runtime, with a 16-byte header and the Vector2
            // field at 24: the first pass adds 24, the second finds y at 20 and adds 20 - 16 = 4,
            // giving 28.
            total += inStruct ? at - sizeof(MonoObject) : at;
            MonoType* type = mono_field_get_type(field);
            const int code = mono_type_get_type(type);
            if (dot == std::string::npos)
            {
                if (code != MONO_TYPE_R4 && code != MONO_TYPE_BOOLEAN)
                    return false;
                offset = int(total);
                isBool = code == MONO_TYPE_BOOLEAN;
                return true;
            }
            // An enum shares the value type code but has no fields to walk into, so it is refused
            // below.
            if (code != MONO_TYPE_VALUETYPE)
                return false;
            klass = mono_class_from_mono_type(type);
            if (klass == nullptr || mono_class_is_enum(klass))
                return false;
            start = dot + 1;
        }
    }
    void WriteField(Tavro::Component& script, int offset, bool isBool, float value) override
    {
        // The instance moves with the managed heap: it is found again for
        // every write.
        ScriptingObjectPtr instance = static_cast<MonoBehaviour&>(script).GetInstance();
        // Offsets count from the start of the object, header included, so a bound field never lies
        // at 0.
        if (instance == nullptr || offset <= 0)
            return;
        char* at = reinterpret_cast<char*>(instance) + offset;
        // Values within 0.001 of zero count as false: 0.0005 gives false, while 0.5 and -1 give
        // true.
        if (isBool)
            *reinterpret_cast<UInt8*>(at) = (value < -0.001f || value > 0.001f) ? 1 : 0;
        else
            *reinterpret_cast<float*>(at) = value;
    }
    // The pointer has the same base as the offsets from FindField. It is null without an instance
    // and must not be kept, since the object may move.
    char* InstanceData(Tavro::Component& script) override
    {
        return reinterpret_cast<char*>(static_cast<MonoBehaviour&>(script).GetInstance());
    }
    // Returns the first match in component order, so of two components with the same script the
    // later one is never found.
    Tavro::Component* FindScriptComponent(Tavro::GameObject& go, Object* script) override
    {
        for (int i = 0; i < go.GetComponentCount(); i++)
        {
            if (go.GetComponentClassIDAtIndex(i) != kMonoBehaviourClassID)
                continue;
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(go.GetComponentPtrAtIndex(i));
            if (behaviour != nullptr && static_cast<Object*>(behaviour->GetScript()) == script)
                return behaviour;
        }
        return nullptr;
    }
};
} // namespace

AnimationEventReceiver& GetMonoAnimationEventReceiver()
{
    static MonoAnimationEventReceiver receiver;
    return receiver;
}

AnimationScriptFields& GetMonoAnimationScriptFields()
{
    static MonoAnimationScriptFields fields;
    return fields;
}

// Repeated calls for one state return the same managed object, so scripts can compare wrappers by
// reference. Returns null for a null state or when the wrapper class is not available.
ScriptingObjectPtr GetAnimationStateWrapper(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    if (UInt32 handle = state->GetScriptingHandle())
    {
        if (MonoObject* alive = mono_gchandle_get_target(handle))
            return alive;
        // The target is gone: the old handle is freed before a new one takes its place, or its
        // table entry would leak.
        mono_gchandle_free(handle);
        state->SetScriptingHandle(0);
    }
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr stateClass = manager != nullptr ? manager->GetCommonClasses().animationState : nullptr;
    ScriptingObjectPtr wrapper = stateClass != nullptr ? ScriptingInstantiateObject(stateClass) : nullptr;
    if (wrapper == nullptr)
        return nullptr;
    // The 1 asks for a pinned handle, which is also a strong one: the wrapper stays alive and in
    // place until ReleaseAnimationStateWrapper frees the handle, even if no script refers to it.
    state->SetScriptingHandle(mono_gchandle_new(wrapper, 1));
    SetNativePointerField(wrapper, state);
    return wrapper;
}

// To be called while the state still exists. A second call finds handle 0 and does nothing.
void ReleaseAnimationStateWrapper(AnimationState& state)
{
    UInt32 handle = state.GetScriptingHandle();
    if (handle == 0)
        return;
    // Scripts may keep the wrapper after the handle is freed, so its native pointer is cleared
    // first, while the handle can still find the object.
    if (MonoObject* wrapper = mono_gchandle_get_target(handle))
        SetNativePointerField(wrapper, nullptr);
    mono_gchandle_free(handle);
    state.SetScriptingHandle(0);
}
