/*
 * Carries calls from engine code to managed methods and, by default, turns a managed exception
 * into a log entry and a null result. An invocation takes its method from the script manager's
 * method registry, collects arguments in its block and passes both to InvokeScriptingMethod. The
 * static helpers skip that object: they find a backend method by class and hand it a raw argument
 * array. Invoke uses its method untested, so callers unsure of method, object or arguments go
 * through InvokeChecked.
 */
#include "Runtime/Scripting/ScriptingInvocation.h"

#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethodRegistry.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Without a script manager the lookup yields null, so an invocation can still be built, but its
// method has to be tested before Invoke.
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
    // A direct entry receives the object and the exception slot alone; the argument block is not
    // passed on this path.
    if (method->directEntry != nullptr)
    {
        typedef ScriptingObjectPtr (*DirectEntry)(ScriptingObjectPtr, ScriptingExceptionPtr*);
        return ((DirectEntry)method->directEntry)(object, exception);
    }
    return InvokeBackendMethod(method->method, object, arguments.InArgs(), exception);
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingObjectPtr result = InvokeScriptingMethod(method, object, arguments, exception);
    // The exception decides the outcome, whatever the callee returned. With logException cleared
    // the caller still gets it through the pointer, and the result is null as well.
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
    // A direct entry returns the bool itself in the pointer: false arrives as null and has left
    // above, true arrives as a nonzero value such as 1. Unboxing that would treat 1 as an object's
    // address. The backend returns a boxed object instead, whose first byte holds the value.
    if (method->directEntry != nullptr)
        return (uintptr_t)result != 0;
    return *(const uint8_t*)UnboxScriptingObject(result) != 0;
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

// The count must match exactly: two arguments for a one-parameter method fail, unless
// AdjustArgumentCount trimmed them first. Values, strings and arrays are not compared with their
// parameter types.
bool ScriptingInvocation::CheckArguments()
{
    bool isInstance = false;
    int parameterCount = 0;
    if (!GetBackendMethodSignature(method->method, isInstance, parameterCount) || parameterCount != arguments.count)
        return false;
    for (int i = 0; i < arguments.count; ++i)
    {
        if (arguments.types[i] != ScriptingArguments::kObject)
            continue;
        // A null object converts to any reference parameter and has no
        // class to check.
        if (arguments.pointers[i] == nullptr)
            continue;
        ScriptingClassPtr parameterClass = GetBackendMethodParameterClass(method->method, i);
        ScriptingClassPtr argumentClass = GetClassOfObject((ScriptingObjectPtr)arguments.pointers[i]);
        if (!ScriptingClassIsSubclassOf(argumentClass, parameterClass, false))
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

// Trims from the end: with three arguments and a one-parameter method the count becomes 1 and the
// first argument is kept. Too few arguments are left as they are.
void ScriptingInvocation::AdjustArgumentCount()
{
    int parameters = GetParameterCount(method);
    if (arguments.count > parameters)
        arguments.count = parameters;
}

// The arguments go to the backend as given, with no check of count or type here, so the array has
// to fit the method's parameters.
ScriptingObjectPtr CallStaticMethodLoggingException(BackendMethod method, void** arguments,
                                                    ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingObjectPtr result = InvokeBackendMethod(method, nullptr, arguments, exception);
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
    // The exception stays null here, so a caller that must tell a failed lookup from a thrown
    // exception has to look at the pointer, not just the null result.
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
    BackendMethod method = klass != nullptr ? FindBackendMethod(klass, methodName, -1) : nullptr;
    if (method == nullptr)
    {
        ErrorString(FormatToString("Couldn't call method %s in class %s because it wasn't found.", methodName,
                                   klass != nullptr ? GetClassName(klass) : ""));
        return nullptr;
    }
    return CallStaticMethodLoggingException(method, arguments, exception);
}

ScriptingObjectPtr CallStaticMethodOfClass(ScriptingClassPtr klass, const char* methodName, void** arguments)
{
    ScriptingExceptionPtr exception = nullptr;
    return CallStaticMethodOfClass(klass, methodName, arguments, &exception);
}

// Runs the first parameterless .ctor found on an object that already exists. If the class yields
// none, nothing runs and the exception stays null, just as after a successful run. Logging is left
// to the caller.
void RunDefaultConstructor(ScriptingObjectPtr object, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingClassPtr klass = GetClassOfObject(object);
    void* iterator = nullptr;
    while (BackendMethod method = GetNextMethodOfClass(klass, &iterator))
    {
        bool isInstance = false;
        int parameterCount = 0;
        // The name test also keeps out the static constructor, .cctor, which has no parameters
        // either.
        if (!GetBackendMethodSignature(method, isInstance, parameterCount) || parameterCount != 0 ||
            strcmp(GetBackendMethodName(method), ".ctor") != 0)
            continue;
        InvokeBackendMethod(method, object, nullptr, exception);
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

// Falls back to the given method when the backend finds no target or no manager exists. Otherwise
// the registry supplies the wrapped form of the target, which is what an invocation holds.
ScriptingMethodPtr GetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    BackendMethod target = GetBackendVirtualMethod(object, method->method);
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (target == nullptr || manager == nullptr)
        return method;
    return manager->GetMethodRegistry().GetOrWrapMethod(target);
}
