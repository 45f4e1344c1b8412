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
    // Whether it is static is in the method's flags. Its signature is read
    // only where it is needed: the runtime parses it on first use, loading
    // the class of every parameter, and a script class's method table wraps
    // all its methods and its base classes', of which a few are ever called.
    record->isInstance = BackendMethodIsInstance(method);
    if (record->isInstance)
    {
        // A direct entry is for parameterless methods only.
        void* entry = GetAOTEntryPoint(method);
        MonoMethodSignature* signature = entry != nullptr ? mono_method_signature(method) : nullptr;
        if (signature != nullptr && mono_signature_get_param_count(signature) == 0)
            record->directEntry = entry;
    }
    return record;
}

void ScriptingMethodFactory_Mono::ReleaseMethod(ScriptingMethodPtr method)
{
    delete method;
}
