// Objects, values, fields, arrays and the domain of the scripting backend on
// the embedded CLI runtime.

#include "Runtime/Scripting/Backend/ScriptingBackend.h"

#include "Runtime/Mono/MonoIncludes.h"

// Internal calls are declared with the neutral bool; the runtime reads it at
// the width of its own.
static_assert(sizeof(ScriptingBool) == sizeof(mono_bool), "a managed bool is as wide as the runtime's");

bool ScriptingObjectIsInstanceOf(ScriptingObjectPtr object, ScriptingClassPtr klass)
{
    return object != nullptr && mono_object_isinst(object, klass) != nullptr;
}

// The object's virtual table: one per class in the runtime's one domain,
// never freed before the runtime shuts down.
const void* GetScriptingObjectClassKey(ScriptingObjectPtr object)
{
    return object->vtable;
}

void* UnboxScriptingObject(ScriptingObjectPtr object)
{
    return mono_object_unbox(object);
}

ScriptingObjectPtr BoxScriptingValue(ScriptingClassPtr klass, const void* value)
{
    return mono_value_box(mono_domain_get(), klass, const_cast<void*>(value));
}

ScriptingFieldPtr GetScriptingField(ScriptingClassPtr klass, const char* name)
{
    return mono_class_get_field_from_name(klass, name);
}

int GetScriptingFieldOffset(ScriptingFieldPtr field)
{
    return int(mono_field_get_offset(field));
}

int GetScriptingValueClassSize(ScriptingClassPtr klass)
{
    return klass != nullptr ? int(mono_class_value_size(klass, nullptr)) : 0;
}

void GetScriptingFieldValue(ScriptingObjectPtr object, ScriptingFieldPtr field, void* out)
{
    mono_field_get_value(object, field, out);
}

void SetScriptingFieldValue(ScriptingObjectPtr object, ScriptingFieldPtr field, const void* value)
{
    mono_field_set_value(object, field, const_cast<void*>(value));
}

void StoreScriptingReference(void* slot, ScriptingObjectPtr value)
{
    mono_gc_wbarrier_generic_store(slot, reinterpret_cast<MonoObject*>(value));
}

void SetScriptingFieldObject(ScriptingObjectPtr object, ScriptingFieldPtr field, ScriptingObjectPtr value)
{
    // For a reference field the runtime takes the reference itself, not its
    // address, and stores it through the write barrier.
    mono_field_set_value(object, field, value);
}

ScriptingArrayPtr NewScriptingArray(ScriptingClassPtr elementClass, size_t length)
{
    return mono_array_new(mono_domain_get(), elementClass, length);
}

ScriptingArrayPtr NewScriptingObjectArray(ScriptingClassPtr elementClass,
                                          const std::vector<ScriptingObjectPtr>& objects)
{
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        mono_array_setref(array, i, objects[i]);
    return array;
}

ScriptingObjectPtr GetScriptingArrayObject(ScriptingArrayPtr array, size_t index)
{
    return mono_array_get(array, MonoObject*, index);
}

void SetScriptingArrayObject(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr value)
{
    mono_array_setref(array, index, value);
}

ScriptingDomainPtr GetCurrentScriptingDomain()
{
    return mono_domain_get();
}

ScriptingDomainPtr GetRootScriptingDomain()
{
    return mono_get_root_domain();
}

void CollectAllScriptingGarbage()
{
    mono_gc_collect(mono_gc_max_generation());
}
