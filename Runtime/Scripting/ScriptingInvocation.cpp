#include "Runtime/Scripting/ScriptingInvocation.h"

#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethodRegistry.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
ScriptingMethodPtr FindRegistryMethod(ScriptingClassPtr klass, const char* name)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetMethodRegistry().FindMethod(klass, name, 0) : nullptr;
}
} // namespace

ScriptingInvocation::ScriptingInvocation()
    : method(nullptr), object(nullptr), logContextInstanceID(0), logException(true)
{
}

ScriptingInvocation::ScriptingInvocation(ScriptingMethodPtr m)
    : method(m), object(nullptr), logContextInstanceID(0), logException(true)
{
}

ScriptingInvocation::ScriptingInvocation(ScriptingClassPtr klass, const char* methodName)
    : method(FindRegistryMethod(klass, methodName)), object(nullptr), logContextInstanceID(0), logException(true)
{
}

ScriptingInvocation::ScriptingInvocation(const char* nameSpace, const char* className, const char* methodName)
    : method(nullptr), object(nullptr), logContextInstanceID(0), logException(true)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager != nullptr)
        method = manager->GetMethodRegistry().FindMethod(nameSpace, className, methodName, 0);
}

ScriptingObjectPtr InvokeScriptingMethod(ScriptingMethodPtr method, ScriptingObjectPtr object,
                                         ScriptingArguments& arguments, ScriptingExceptionPtr* exception)
{
    if (method->directEntry != nullptr)
    {
        typedef ScriptingObjectPtr (*DirectEntry)(ScriptingObjectPtr, ScriptingExceptionPtr*);
        return ((DirectEntry)method->directEntry)(object, exception);
    }
    return mono_runtime_invoke(method->method, object, arguments.InArgs(), exception);
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingObjectPtr result = InvokeScriptingMethod(method, object, arguments, exception);
    if (*exception != nullptr)
    {
        if (logException)
            LogScriptingException(*exception, logContextInstanceID, "");
        return nullptr;
    }
    return result;
}

ScriptingObjectPtr ScriptingInvocation::Invoke()
{
    ScriptingExceptionPtr exception = nullptr;
    return Invoke(&exception);
}

bool ScriptingInvocation::InvokeBoolean(ScriptingExceptionPtr* exception)
{
    ScriptingObjectPtr result = Invoke(exception);
    if (*exception != nullptr || result == nullptr)
        return false;
    if (method->directEntry != nullptr)
        return (uintptr_t)result != 0;
    return *(const uint8_t*)mono_object_unbox(result) != 0;
}

bool ScriptingInvocation::Check()
{
    if (method == nullptr)
    {
        ErrorString("Failed to call function because it was null");
        return false;
    }
    if (method->isInstance && object == nullptr)
    {
        TAVRO_REPORT(FormatToString("Failed to call instance function %s because the no object was provided",
                                    GetMethodName(method)),
                     kError, logContextInstanceID);
        return false;
    }
    if (!method->isInstance && object != nullptr)
    {
        TAVRO_REPORT(FormatToString("Failed to call static function %s because an object was provided",
                                    GetMethodName(method)),
                     kError, logContextInstanceID);
        return false;
    }
    return CheckArguments();
}

bool ScriptingInvocation::CheckArguments()
{
    MonoMethodSignature* signature = mono_method_signature(method->method);
    if (signature == nullptr || (int)mono_signature_get_param_count(signature) != arguments.count)
        return false;
    void* iterator = nullptr;
    for (int i = 0; i < arguments.count; ++i)
    {
        MonoType* parameter = mono_signature_get_params(signature, &iterator);
        if (arguments.types[i] != ScriptingArguments::kObject)
            continue;
        // A null object converts to any reference parameter and has no
        // class to check.
        if (arguments.pointers[i] == nullptr)
            continue;
        MonoClass* parameterClass = mono_class_from_mono_type(parameter);
        MonoClass* argumentClass = mono_object_get_class((MonoObject*)arguments.pointers[i]);
        if (!mono_class_is_subclass_of(argumentClass, parameterClass, false))
            return false;
    }
    return true;
}

ScriptingObjectPtr ScriptingInvocation::InvokeChecked()
{
    if (!Check())
        return nullptr;
    return Invoke();
}

void ScriptingInvocation::AdjustArgumentCount()
{
    int parameters = GetParameterCount(method);
    if (arguments.count > parameters)
        arguments.count = parameters;
}

ScriptingObjectPtr CallStaticMethodLoggingException(BackendMethod method, void** arguments,
                                                    ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingObjectPtr result = mono_runtime_invoke(method, nullptr, arguments, exception);
    if (*exception != nullptr)
    {
        LogScriptingException(*exception, 0, "");
        return nullptr;
    }
    return result;
}

ScriptingObjectPtr CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments,
                                               ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    BackendMethod method = FindEngineStaticMethod(className, methodName);
    if (method == nullptr)
    {
        ErrorString(FormatToString("Couldn't call method %s because the class %s couldn't be found.", methodName,
                                   className));
        return nullptr;
    }
    return CallStaticMethodLoggingException(method, arguments, exception);
}

ScriptingObjectPtr CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments)
{
    ScriptingExceptionPtr exception = nullptr;
    return CallStaticMethodByClassName(className, methodName, arguments, &exception);
}

ScriptingObjectPtr CallStaticMethodOfClass(ScriptingClassPtr klass, const char* methodName, void** arguments,
                                           ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    BackendMethod method = klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
    if (method == nullptr)
    {
        ErrorString(FormatToString("Couldn't call method %s in class %s because it wasn't found.", methodName,
                                   klass != nullptr ? mono_class_get_name(klass) : ""));
        return nullptr;
    }
    return CallStaticMethodLoggingException(method, arguments, exception);
}

ScriptingObjectPtr CallStaticMethodOfClass(ScriptingClassPtr klass, const char* methodName, void** arguments)
{
    ScriptingExceptionPtr exception = nullptr;
    return CallStaticMethodOfClass(klass, methodName, arguments, &exception);
}

void RunDefaultConstructor(ScriptingObjectPtr object, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    MonoClass* klass = mono_object_get_class(object);
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        if (signature == nullptr || mono_signature_get_param_count(signature) != 0 ||
            strcmp(mono_method_get_name(method), ".ctor") != 0)
            continue;
        mono_runtime_invoke(method, object, nullptr, exception);
        return;
    }
}

void RunDefaultConstructorLoggingException(ScriptingObjectPtr object)
{
    ScriptingExceptionPtr exception = nullptr;
    RunDefaultConstructor(object, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, "");
}

ScriptingMethodPtr GetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    MonoMethod* target = mono_object_get_virtual_method(object, method->method);
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (target == nullptr || manager == nullptr)
        return method;
    return manager->GetMethodRegistry().GetOrWrapMethod(target);
}

void* GetAOTEntryPoint(BackendMethod method)
{
    (void)method;
    return nullptr;
}

void* GetAOTEntryPointInDomain(MonoDomain* domain, BackendMethod method)
{
    (void)domain;
    (void)method;
    return nullptr;
}
