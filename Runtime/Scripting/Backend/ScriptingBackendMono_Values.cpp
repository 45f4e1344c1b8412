/*
 * Passes value, field, property and invocation requests straight to the embedding API of the CLI
 * runtime, adding the null checks, the unboxing and the write barriers that the raw calls leave to
 * their caller. Objects are created and boxed in the domain current on the calling thread.
 * Classes, fields and methods come back as the runtime's own pointers, and a lookup that finds
 * nothing gives null. A caller typically finds a class and an accessor here, creates an object,
 * then runs the accessor through InvokeBackendMethodOnObject.
 */
#include "Runtime/Scripting/Backend/ScriptingBackendValues.h"

#include <string>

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

// Allocation alone leaves every field zero and runs no constructor; with runDefaultConstructor
// false the object is handed back in that state, for callers that fill the fields themselves. A
// null class gives null.
ScriptingObjectPtr NewScriptingObject(ScriptingClassPtr klass, bool runDefaultConstructor)
{
    if (klass == nullptr)
        return nullptr;
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    // Runs the parameterless constructor, so the class should have one when runDefaultConstructor
    // is set.
    if (object != nullptr && runDefaultConstructor)
        mono_runtime_object_init(object);
    return object;
}

ScriptingObjectPtr InvokeBackendMethodOnObject(BackendMethod method, ScriptingObjectPtr object, void** arguments,
                                               ScriptingExceptionPtr* exception)
{
    // The method may be declared on an interface or a base class; this picks the implementation
    // the object's own class supplies. A static method is called with a null object and is then
    // used as passed, as it is when the lookup yields nothing.
    MonoMethod* target = object != nullptr ? mono_object_get_virtual_method(object, method) : nullptr;
    if (target == nullptr)
        target = method;
    // A value type's method expects a pointer to the data behind the object header, a reference
    // type's the object itself. The test is on the resolved target: an interface method called on
    // a boxed structure lands on the structure's own method and needs unboxing, while one the
    // structure inherits from System.Object belongs to a reference type and takes the box as it
    // is.
    void* self = object != nullptr && mono_class_is_valuetype(mono_method_get_class(target)) ? mono_object_unbox(object)
                                                                                              : object;
    return mono_runtime_invoke(target, self, arguments, exception);
}

// The exception is only recorded here, not thrown through native frames, so the internal call
// should return soon after. Null is ignored, so the result of an invocation can be passed on
// unchecked.
void SetPendingScriptingException(ScriptingExceptionPtr exception)
{
    if (exception != nullptr)
        mono_runtime_set_pending_exception((MonoException*)exception, false);
}

// The element stride comes from the boxed value's class, so that class must be the array's element
// class. With 12-byte elements, index 2 is written 24 bytes past the first element. The index must
// lie inside the array, since the address is computed without a range check. A null array or value
// changes nothing.
void SetScriptingArrayValue(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr boxedValue)
{
    if (array == nullptr || boxedValue == nullptr)
        return;
    MonoClass* klass = mono_object_get_class(boxedValue);
    int size = mono_class_array_element_size(klass);
    // A structure may contain references, so the copy goes through the write barrier to let the
    // collector see them; a plain memcpy would hide them from it.
    mono_gc_wbarrier_value_copy(mono_array_addr_with_size(array, size, index), mono_object_unbox(boxedValue), 1,
                                klass);
}

// Decides by the type code of the class's own type. Whatever has no case becomes kOther:
// System.Int64, System.Object and arrays of several dimensions, for example. An enumeration
// reports kValueType, so its integer type has to be asked for with GetEnumUnderlyingClass.
ScriptingValueKind GetScriptingValueKind(ScriptingClassPtr klass)
{
    switch (mono_type_get_type(mono_class_get_type(klass)))
    {
    case MONO_TYPE_BOOLEAN: return ScriptingValueKind::kBoolean;
    case MONO_TYPE_U1: return ScriptingValueKind::kByte;
    case MONO_TYPE_I4: return ScriptingValueKind::kInt32;
    case MONO_TYPE_R4: return ScriptingValueKind::kSingle;
    case MONO_TYPE_R8: return ScriptingValueKind::kDouble;
    case MONO_TYPE_STRING: return ScriptingValueKind::kString;
    case MONO_TYPE_VALUETYPE: return ScriptingValueKind::kValueType;
    case MONO_TYPE_CLASS: return ScriptingValueKind::kClass;
    case MONO_TYPE_SZARRAY: return ScriptingValueKind::kArray;
    case MONO_TYPE_GENERICINST: return ScriptingValueKind::kGenericInstance;
    default: return ScriptingValueKind::kOther;
    }
}

std::string GetScriptingTypeName(ScriptingClassPtr klass)
{
    // The runtime allocates this string for the caller, so it is copied into text before being
    // released with the runtime's own mono_free.
    char* name = mono_type_get_name(mono_class_get_type(klass));
    std::string text = name != nullptr ? name : "";
    mono_free(name);
    return text;
}

ScriptingClassPtr GetScriptingFieldClass(ScriptingFieldPtr field)
{
    return mono_class_from_mono_type(mono_field_get_type(field));
}

// The class must be an enumeration; other classes have no base type to convert.
ScriptingClassPtr GetEnumUnderlyingClass(ScriptingClassPtr enumClass)
{
    return mono_class_from_mono_type(mono_class_enum_basetype(enumClass));
}

ScriptingObjectPtr GetStaticScriptingFieldValue(ScriptingFieldPtr field)
{
    // Reading an instance field needs an object, and the call below passes none, so such a field
    // is turned away first.
    if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) == 0)
        return nullptr;
    return mono_field_get_value_object(mono_domain_get(), field, nullptr);
}

namespace
{
// Holds the null checks for both finders below, so a null class or name ends as a null accessor.
MonoProperty* FindProperty(ScriptingClassPtr klass, const char* name)
{
    return klass != nullptr && name != nullptr ? mono_class_get_property_from_name(klass, name) : nullptr;
}
} // namespace

BackendMethod FindPropertyGetter(ScriptingClassPtr klass, const char* name)
{
    MonoProperty* property = FindProperty(klass, name);
    return property != nullptr ? mono_property_get_get_method(property) : nullptr;
}

BackendMethod FindPropertySetter(ScriptingClassPtr klass, const char* name)
{
    MonoProperty* property = FindProperty(klass, name);
    return property != nullptr ? mono_property_get_set_method(property) : nullptr;
}

ScriptingClassPtr GetBackendMethodReturnClass(BackendMethod method)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    MonoType* type = signature != nullptr ? mono_signature_get_return_type(signature) : nullptr;
    // Null is returned both for void and for a signature the runtime could not supply; a caller
    // cannot tell the two apart from the result.
    if (type == nullptr || mono_type_get_type(type) == MONO_TYPE_VOID)
        return nullptr;
    return mono_class_from_mono_type(type);
}
