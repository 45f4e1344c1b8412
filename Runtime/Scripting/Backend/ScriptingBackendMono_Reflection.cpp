// Class, type and method queries of the scripting backend on the embedded CLI
// runtime.

#include "Runtime/Scripting/Backend/ScriptingBackend.h"

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

#include <mono/metadata/metadata.h>
#include <mono/metadata/row-indexes.h>
#include <mono/metadata/tokentype.h>

ScriptingClassPtr GetClassOfObject(ScriptingObjectPtr object)
{
    return mono_object_get_class(object);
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

bool ScriptingClassIsEnum(ScriptingClassPtr klass)
{
    return mono_class_is_enum(klass);
}

bool ScriptingClassIsInterface(ScriptingClassPtr klass)
{
    return klass != nullptr && (mono_class_get_flags(klass) & MONO_TYPE_ATTR_INTERFACE) != 0;
}

bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr parent, bool countInterfaces)
{
    if (klass == nullptr || parent == nullptr)
        return false;
    if (ScriptingClassIsInterface(parent))
        return mono_class_is_subclass_of(klass, parent, countInterfaces);
    // A class is found on the chain of base classes, which the runtime sets
    // when it loads a class. The runtime's own check initialises both classes
    // first (method tables, layout), which every script asset's type check
    // would then pay for at start-up, for classes most of which are never
    // instantiated. Like the runtime, every class and interface counts as
    // derived from System.Object.
    if (parent == mono_get_object_class())
        return true;
    for (ScriptingClassPtr current = klass; current != nullptr; current = mono_class_get_parent(current))
        if (current == parent)
            return true;
    return false;
}

ScriptingClassPtr FindClassInImage(ScriptingImagePtr image, const char* nameSpace, const char* name)
{
    if (image == nullptr || nameSpace == nullptr || name == nullptr)
        return nullptr;
    return mono_class_from_name(image, nameSpace, name);
}

ScriptingClassPtr GetSystemObjectClass()
{
    return mono_get_object_class();
}

ScriptingClassPtr GetSystemByteClass()
{
    return mono_get_byte_class();
}

ScriptingClassPtr GetSystemInt32Class()
{
    return mono_get_int32_class();
}

ScriptingClassPtr GetSystemSingleClass()
{
    return mono_get_single_class();
}

ScriptingClassPtr GetSystemEnumClass()
{
    return mono_get_enum_class();
}

ScriptingClassPtr GetArrayClass(ScriptingClassPtr elementClass, int rank)
{
    return mono_array_class_get(elementClass, (uint32_t)rank);
}

ScriptingClassPtr GetArrayElementClass(ScriptingClassPtr arrayClass)
{
    return mono_class_get_element_class(arrayClass);
}

ScriptingObjectPtr GetSystemTypeOfClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    return (MonoObject*)mono_type_get_object(mono_domain_get(), mono_class_get_type(klass));
}

ScriptingClassPtr GetClassOfSystemType(ScriptingObjectPtr systemType)
{
    if (systemType == nullptr)
        return nullptr;
    MonoType* type = mono_reflection_type_get_type((MonoReflectionType*)systemType);
    return type != nullptr ? mono_class_from_mono_type(type) : nullptr;
}

BackendMethod GetNextMethodOfClass(ScriptingClassPtr klass, void** iterator)
{
    return mono_class_get_methods(klass, iterator);
}

const char* GetBackendMethodName(BackendMethod method)
{
    return mono_method_get_name(method);
}

bool BackendMethodIsInstance(BackendMethod method)
{
    // The signature's this flag follows the static bit: the runtime parses a
    // signature on first use, loading the class of every parameter.
    return (mono_method_get_flags(method, nullptr) & MONO_METHOD_ATTR_STATIC) == 0;
}

void GetInstanceMethodRefsOfClass(ScriptingClassPtr klass, std::vector<std::pair<const char*, BackendMethodRef>>& out)
{
    if (klass == nullptr)
        return;
    MonoImage* image = mono_class_get_image(klass);
    uint32_t token = mono_class_get_type_token(klass);
    int kind = mono_type_get_type(mono_class_get_type(klass));
    const MonoTableInfo* types = image != nullptr ? mono_image_get_table_info(image, MONO_TABLE_TYPEDEF) : nullptr;
    const MonoTableInfo* methods = image != nullptr ? mono_image_get_table_info(image, MONO_TABLE_METHOD) : nullptr;
    const MonoTableInfo* indirection = image != nullptr ? mono_image_get_table_info(image, MONO_TABLE_METHOD_POINTER) : nullptr;
    uint32_t row = token & 0x00ffffff;
    // Only plain classes of a loaded image whose method table the type's row
    // indexes directly; a generic instance's methods are the runtime's own
    // inflated ones.
    bool fromMetadata = types != nullptr && methods != nullptr && (kind == MONO_TYPE_CLASS || kind == MONO_TYPE_OBJECT) &&
                        (token & 0xff000000) == MONO_TOKEN_TYPE_DEF && row >= 1 &&
                        (int)row <= mono_table_info_get_rows(types) && !mono_image_is_dynamic(image) &&
                        (indirection == nullptr || mono_table_info_get_rows(indirection) == 0);
    if (!fromMetadata)
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (!BackendMethodIsInstance(method))
                continue;
            BackendMethodRef ref;
            ref.klass = klass;
            ref.method = method;
            out.push_back(std::make_pair(mono_method_get_name(method), ref));
        }
        return;
    }
    // The type's methods run from its method-list column to the next type's,
    // or to the end of the method table for the last type (rows from 1).
    uint32_t first = mono_metadata_decode_row_col(types, row - 1, MONO_TYPEDEF_METHOD_LIST);
    uint32_t methodRows = (uint32_t)mono_table_info_get_rows(methods);
    uint32_t end = (int)row < mono_table_info_get_rows(types)
                       ? mono_metadata_decode_row_col(types, row, MONO_TYPEDEF_METHOD_LIST)
                       : methodRows + 1;
    if (end > methodRows + 1)
        end = methodRows + 1;
    if (first >= 1 && first < end)
        out.reserve(out.size() + (end - first));
    for (uint32_t method = first; method >= 1 && method < end; ++method)
    {
        if (mono_metadata_decode_row_col(methods, method - 1, MONO_METHOD_FLAGS) & MONO_METHOD_ATTR_STATIC)
            continue;
        BackendMethodRef ref;
        ref.klass = klass;
        ref.token = MONO_TOKEN_METHOD_DEF | method;
        out.push_back(std::make_pair(
            mono_metadata_string_heap(image, mono_metadata_decode_row_col(methods, method - 1, MONO_METHOD_NAME)), ref));
    }
}

BackendMethod ResolveBackendMethodRef(const BackendMethodRef& ref)
{
    if (ref.method != nullptr || ref.token == 0)
        return ref.method;
    // The runtime keeps one method object per token of an image: the same
    // one its walk of the class's methods hands out.
    return mono_get_method(mono_class_get_image(ref.klass), ref.token, ref.klass);
}

bool BackendMethodRefHasAttribute(const BackendMethodRef& ref, ScriptingClassPtr attributeClass)
{
    if (ref.method != nullptr || ref.token == 0)
        return ref.method != nullptr && BackendMethodHasAttribute(ref.method, attributeClass);
    if (attributeClass == nullptr)
        return false;
    // The attributes of a method definition by its row, as the runtime reads
    // them for the method object.
    uint32_t index = ((ref.token & 0x00ffffff) << MONO_CUSTOM_ATTR_BITS) | MONO_CUSTOM_ATTR_METHODDEF;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_index(mono_class_get_image(ref.klass), index);
    if (attributes == nullptr)
        return false;
    bool has = mono_custom_attrs_has_attr(attributes, attributeClass);
    mono_custom_attrs_free(attributes);
    return has;
}

ScriptingImagePtr GetClassImage(ScriptingClassPtr klass)
{
    return klass != nullptr ? mono_class_get_image(klass) : nullptr;
}

bool ImageMayCarryAttribute(ScriptingImagePtr image, ScriptingClassPtr attributeClass)
{
    if (image == nullptr || attributeClass == nullptr)
        return true;
    // An attribute of another image is applied through a reference to its
    // class, or to a class derived from it, which a sealed class cannot have.
    if ((mono_class_get_flags(attributeClass) & MONO_TYPE_ATTR_SEALED) == 0 ||
        mono_class_get_image(attributeClass) == image || mono_image_is_dynamic(image))
        return true;
    const MonoTableInfo* references = mono_image_get_table_info(image, MONO_TABLE_TYPEREF);
    if (references == nullptr)
        return true;
    const char* name = mono_class_get_name(attributeClass);
    const char* nameSpace = mono_class_get_namespace(attributeClass);
    int rows = mono_table_info_get_rows(references);
    for (int row = 0; row < rows; ++row)
    {
        if (strcmp(mono_metadata_string_heap(image, mono_metadata_decode_row_col(references, row, MONO_TYPEREF_NAME)),
                   name) == 0 &&
            strcmp(mono_metadata_string_heap(image,
                                             mono_metadata_decode_row_col(references, row, MONO_TYPEREF_NAMESPACE)),
                   nameSpace) == 0)
            return true;
    }
    return false;
}

bool GetBackendMethodSignature(BackendMethod method, bool& isInstance, int& parameterCount)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    if (signature == nullptr)
        return false;
    isInstance = mono_signature_is_instance(signature);
    parameterCount = (int)mono_signature_get_param_count(signature);
    return true;
}

ScriptingClassPtr GetBackendMethodParameterClass(BackendMethod method, int index)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    if (signature == nullptr || index < 0 || index >= (int)mono_signature_get_param_count(signature))
        return nullptr;
    void* iterator = nullptr;
    MonoType* type = nullptr;
    for (int i = 0; i <= index; ++i)
        type = mono_signature_get_params(signature, &iterator);
    return type != nullptr ? mono_class_from_mono_type(type) : nullptr;
}

BackendMethod FindBackendMethod(ScriptingClassPtr klass, const char* name, int parameterCount)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    return mono_class_get_method_from_name(klass, name, parameterCount);
}

BackendMethod GetBackendVirtualMethod(ScriptingObjectPtr object, BackendMethod method)
{
    return mono_object_get_virtual_method(object, method);
}

int GetParameterCount(ScriptingMethodPtr method)
{
    bool isInstance = false;
    int count = 0;
    return GetBackendMethodSignature(method->method, isInstance, count) ? count : 0;
}

const char* GetMethodName(ScriptingMethodPtr method)
{
    return mono_method_get_name(method->method);
}

ScriptingClassPtr GetReturnClass(ScriptingMethodPtr method)
{
    MonoMethodSignature* signature = mono_method_signature(method->method);
    MonoType* type = signature != nullptr ? mono_signature_get_return_type(signature) : nullptr;
    if (type == nullptr || mono_type_get_type(type) == MONO_TYPE_VOID)
        return nullptr;
    return mono_class_from_mono_type(type);
}

bool MethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    return BackendMethodHasAttribute(method->method, attributeClass);
}

bool BackendMethodHasAttribute(BackendMethod method, ScriptingClassPtr attributeClass)
{
    if (attributeClass == nullptr)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(method);
    if (attributes == nullptr)
        return false;
    bool has = mono_custom_attrs_has_attr(attributes, attributeClass);
    mono_custom_attrs_free(attributes);
    return has;
}

namespace
{
// A class's name as the runtime looks its internal calls up: the namespace,
// then the enclosing classes and the class, nested ones joined by "/".
std::string InternalCallClassName(MonoClass* klass)
{
    MonoClass* outer = mono_class_get_nesting_type(klass);
    if (outer != nullptr)
        return InternalCallClassName(outer) + "/" + mono_class_get_name(klass);
    std::string nameSpace = mono_class_get_namespace(klass);
    return nameSpace.empty() ? mono_class_get_name(klass) : nameSpace + "." + mono_class_get_name(klass);
}
} // namespace

bool ListInternalCallsOfAssembly(const char* path, std::vector<std::string>& names)
{
    MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), path);
    MonoImage* image = assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
    if (image == nullptr)
        return false;
    int types = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // Row 1 is the module's pseudo class, which holds no methods of ours.
    for (int row = 2; row <= types; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | row);
        if (klass == nullptr)
            continue;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementation = 0;
            mono_method_get_flags(method, &implementation);
            if ((implementation & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) != 0)
                names.push_back(InternalCallClassName(klass) + "::" + mono_method_get_name(method));
        }
    }
    return true;
}
