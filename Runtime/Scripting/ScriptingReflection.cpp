/*
 * Answers questions about managed methods and classes by passing them on to Mono's embedding API.
 * The method queries unwrap the runtime's own method from the ScriptingMethodPtr, so that pointer
 * must not be null; those about parameters and return types then read its signature, and a missing
 * signature counts as no parameters or no return class. Most class queries hand their pointer
 * straight to Mono, while the subclass and attribute tests answer false for a null class first.
 */
#include "Runtime/Scripting/ScriptingReflection.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"

int GetParameterCount(ScriptingMethodPtr method)
{
    MonoMethodSignature* signature = mono_method_signature(method->method);
    return signature != nullptr ? (int)mono_signature_get_param_count(signature) : 0;
}

const char* GetMethodName(ScriptingMethodPtr method)
{
    return mono_method_get_name(method->method);
}

ScriptingTypePtr GetFirstParameterType(ScriptingTypeRegistry& types, ScriptingMethodPtr method)
{
    MonoMethodSignature* signature = mono_method_signature(method->method);
    if (signature == nullptr || mono_signature_get_param_count(signature) == 0)
        return nullptr;
    // Mono keeps its place in the parameter list through this pointer, and null means start at the
    // front. One call therefore gives the first parameter.
    void* iterator = nullptr;
    MonoType* type = mono_signature_get_params(signature, &iterator);
    MonoClass* klass = type != nullptr ? mono_class_from_mono_type(type) : nullptr;
    return klass != nullptr ? types.GetType(klass) : nullptr;
}

ScriptingClassPtr GetReturnClass(ScriptingMethodPtr method)
{
    MonoMethodSignature* signature = mono_method_signature(method->method);
    MonoType* type = signature != nullptr ? mono_signature_get_return_type(signature) : nullptr;
    // Mono describes void by a type of its own, not by a null pointer, so it has to be recognised
    // by its type code; otherwise callers would get the class System.Void.
    if (type == nullptr || mono_type_get_type(type) == MONO_TYPE_VOID)
        return nullptr;
    return mono_class_from_mono_type(type);
}

bool MethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    if (attributeClass == nullptr)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(method->method);
    if (attributes == nullptr)
        return false;
    bool has = mono_custom_attrs_has_attr(attributes, attributeClass);
    // The attribute info belongs to the caller, so the answer is kept in a local and the info
    // freed before returning.
    mono_custom_attrs_free(attributes);
    return has;
}

ScriptingClassPtr GetClassOfObject(ScriptingObjectPtr object)
{
    return mono_object_get_class(object);
}

bool ScriptingClassIsEnum(ScriptingClassPtr klass)
{
    return mono_class_is_enum(klass);
}

bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    if (klass == nullptr || parent == nullptr)
        return false;
    // A class also counts as a subclass of itself here.
    return mono_class_is_subclass_of(klass, parent, true);
}

const char* GetClassName(ScriptingClassPtr klass)
{
    return mono_class_get_name(klass);
}

const char* GetClassNamespace(ScriptingClassPtr klass)
{
    return mono_class_get_namespace(klass);
}

ScriptingClassPtr GetParentClass(ScriptingClassPtr klass)
{
    return mono_class_get_parent(klass);
}
