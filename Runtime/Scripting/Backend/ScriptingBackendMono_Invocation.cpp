// Calls into managed code, and internal calls out of it, on the embedded CLI
// runtime.

#include "Runtime/Scripting/Backend/ScriptingBackend.h"

#include "Runtime/Mono/MonoIncludes.h"

ScriptingObjectPtr InvokeBackendMethod(BackendMethod method, ScriptingObjectPtr object, void** arguments,
                                       ScriptingExceptionPtr* exception)
{
    return mono_runtime_invoke(method, object, arguments, exception);
}

void* GetAOTEntryPoint(BackendMethod method)
{
    (void)method;
    return nullptr;
}

void* GetAOTEntryPointInDomain(ScriptingDomainPtr domain, BackendMethod method)
{
    (void)domain;
    (void)method;
    return nullptr;
}

void AddInternalCallToBackend(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}
