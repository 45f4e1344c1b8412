#include "Runtime/Scripting/Backend/ScriptingBackendValues.h"

#include "Runtime/Mono/MonoIncludes.h"

ScriptingImagePtr GetCoreLibraryImage()
{
    return mono_get_corlib();
}

ScriptingClassPtr GetSystemStringClass()
{
    return mono_get_string_class();
}

ScriptingClassPtr GetSystemBooleanClass()
{
    return mono_get_boolean_class();
}

ScriptingClassPtr GetSystemInt64Class()
{
    return mono_get_int64_class();
}

ScriptingClassPtr GetSystemDoubleClass()
{
    return mono_get_double_class();
}

bool ScriptingClassIsValueType(ScriptingClassPtr klass)
{
    return klass != nullptr && mono_class_is_valuetype(klass);
}

ScriptingObjectPtr NewScriptingObject(ScriptingClassPtr klass, bool runDefaultConstructor)
{
    if (klass == nullptr)
        return nullptr;
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    if (object != nullptr && runDefaultConstructor)
        mono_runtime_object_init(object);
    return object;
}

ScriptingObjectPtr InvokeBackendMethodOnObject(BackendMethod method, ScriptingObjectPtr object, void** arguments,
                                               ScriptingExceptionPtr* exception)
{
    MonoMethod* target = object != nullptr ? mono_object_get_virtual_method(object, method) : nullptr;
    if (target == nullptr)
        target = method;
    void* self = object != nullptr && mono_class_is_valuetype(mono_method_get_class(target)) ? mono_object_unbox(object)
                                                                                              : object;
    return mono_runtime_invoke(target, self, arguments, exception);
}

void SetPendingScriptingException(ScriptingExceptionPtr exception)
{
    if (exception != nullptr)
        mono_runtime_set_pending_exception((MonoException*)exception, false);
}

void SetScriptingArrayValue(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr boxedValue)
{
    if (array == nullptr || boxedValue == nullptr)
        return;
    MonoClass* klass = mono_object_get_class(boxedValue);
    int size = mono_class_array_element_size(klass);
    mono_gc_wbarrier_value_copy(mono_array_addr_with_size(array, size, index), mono_object_unbox(boxedValue), 1,
                                klass);
}
