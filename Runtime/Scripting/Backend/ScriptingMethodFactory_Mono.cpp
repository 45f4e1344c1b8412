#include "Runtime/Scripting/Backend/ScriptingMethodFactory_Mono.h"

#include <cstring>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"

ScriptingMethodPtr ScriptingMethodFactory_Mono::FindMethod(ScriptingClassPtr klass, const char* name, int flags)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (strcmp(mono_method_get_name(method), name) != 0)
            continue;
        MonoMethodSignature* signature = mono_method_signature(method);
        if (signature == nullptr)
            continue;
        if (!MethodPassesFilter(mono_signature_is_instance(signature), mono_signature_get_param_count(signature), flags))
            continue;
        return WrapMethod(method);
    }
    return nullptr;
}

ScriptingMethodPtr ScriptingMethodFactory_Mono::WrapMethod(BackendMethod method)
{
    ScriptingMethod* record = new ScriptingMethod();
    record->method = method;
    MonoMethodSignature* signature = mono_method_signature(method);
    record->isInstance = signature != nullptr && mono_signature_is_instance(signature);
    if (record->isInstance && mono_signature_get_param_count(signature) == 0)
        record->directEntry = GetAOTEntryPoint(method);
    return record;
}

void ScriptingMethodFactory_Mono::ReleaseMethod(ScriptingMethodPtr method)
{
    delete method;
}
