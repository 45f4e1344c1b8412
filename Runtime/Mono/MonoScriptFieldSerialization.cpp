#include "Runtime/Mono/MonoScriptFieldSerialization.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
enum FieldKind
{
    kNotSerialized,
    kBool,
    kByte,
    kInt,
    kFloat,
    kDouble,
    kString,
    kFloats,    // an engine value type made of floats (Vector3, Color, ...)
    kColor32,
    kReference, // an engine object
    kNested,    // a serializable class of the script assemblies
};

struct Kind
{
    FieldKind kind = kNotSerialized;
    int floatCount = 0;
    MonoClass* klass = nullptr;
};

int EngineFloatCount(MonoClass* klass)
{
    if (strcmp(mono_class_get_namespace(klass), "TavroEngine") != 0)
        return 0;
    static const struct
    {
        const char* name;
        int count;
    } kStructs[] = {{"Vector2", 2}, {"Vector3", 3}, {"Vector4", 4}, {"Quaternion", 4}, {"Color", 4},
                    {"Rect", 4},    {"Bounds", 6},  {"Matrix4x4", 16}};
    for (const auto& entry : kStructs)
        if (strcmp(mono_class_get_name(klass), entry.name) == 0)
            return entry.count;
    return 0;
}

// Serializable classes of the class libraries (collections and the like)
// are not walked: only classes of the game's own assemblies, which are the
// script assemblies and any other assembly loaded from outside the runtime's
// library folder (the engine's test assemblies).
bool IsSerializableScriptClass(MonoClass* klass)
{
    if ((mono_class_get_flags(klass) & MONO_TYPE_ATTR_SERIALIZABLE) == 0)
        return false;
    MonoImage* image = mono_class_get_image(klass);
    if (image == mono_get_corlib())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    if (manager != nullptr && manager->GetAssemblyIndexFromImage(image) != MonoManager::kNotFound)
        return true;
    const char* file = mono_image_get_filename(image);
    return file != nullptr && strstr(file, "/lib/mono/") == nullptr;
}

Kind ClassifyType(MonoType* type, MonoClass* declaring, const char* fieldName)
{
    Kind result;
    MonoClass* klass = mono_class_from_mono_type(type);
    result.klass = klass;
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_BOOLEAN: result.kind = kBool; break;
    case MONO_TYPE_U1: result.kind = kByte; break;
    case MONO_TYPE_I4: result.kind = kInt; break;
    case MONO_TYPE_R4: result.kind = kFloat; break;
    case MONO_TYPE_R8: result.kind = kDouble; break;
    case MONO_TYPE_STRING: result.kind = kString; break;
    case MONO_TYPE_VALUETYPE:
        if (mono_class_is_enum(klass))
        {
            int base = mono_type_get_type(mono_class_enum_basetype(klass));
            if (base == MONO_TYPE_I4)
                result.kind = kInt;
            else if (base == MONO_TYPE_U1)
                result.kind = kByte;
            else
                ErrorString(FormatToString("Unsupported enum type: %s", fieldName));
        }
        else if (strcmp(mono_class_get_namespace(klass), "TavroEngine") == 0 &&
                 strcmp(mono_class_get_name(klass), "Color32") == 0)
            result.kind = kColor32;
        else if ((result.floatCount = EngineFloatCount(klass)) != 0)
            result.kind = kFloats;
        break;
    case MONO_TYPE_CLASS:
    {
        CommonScriptingClasses* common = GetScriptingManagerPtr() ? &GetScriptingManager().GetCommonClasses() : nullptr;
        if (common != nullptr && common->multicastDelegate != nullptr &&
            mono_class_is_subclass_of(klass, common->multicastDelegate, false))
            break;
        if (GetEngineClassIDOfScriptingClass(klass) != -1)
            result.kind = kReference;
        else if (klass != declaring && IsSerializableScriptClass(klass))
            result.kind = kNested;
        break;
    }
    default:
        break;
    }
    return result;
}

bool IsFieldSerialized(MonoClassField* field, bool serializeNonPublic)
{
    UInt32 flags = mono_field_get_flags(field);
    if ((flags & 0x00B0) != 0)
        return false;
    bool nonPublic = (flags & 1) != 0 || (flags & 0x0F) == 4;
    if (!nonPublic || serializeNonPublic)
        return true;
    CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    if (common.serializeField == nullptr)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_field(mono_field_get_parent(field), field);
    bool has = attributes != nullptr && mono_custom_attrs_has_attr(attributes, common.serializeField);
    if (attributes != nullptr)
        mono_custom_attrs_free(attributes);
    return has;
}

bool SerializesPrivateFields(MonoClass* klass)
{
    CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    if (common.serializePrivateVariables == nullptr)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_class(klass);
    bool has = attributes != nullptr && mono_custom_attrs_has_attr(attributes, common.serializePrivateVariables);
    if (attributes != nullptr)
        mono_custom_attrs_free(attributes);
    return has;
}

bool IsWalkedBase(MonoClass* klass)
{
    if (klass == nullptr)
        return false;
    CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    return klass != common.monoBehaviour && klass != common.scriptableObject && klass != mono_get_object_class() &&
           strcmp(mono_class_get_namespace(klass), "TavroEngine") != 0;
}

MonoObject* NewDefaultObject(MonoClass* klass)
{
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    if (object != nullptr)
        RunDefaultConstructorLoggingException(object);
    return object;
}

// One walker per visitor: Value handles a single value at an address (or a
// reference slot), the walk itself is shared.
template<class Visitor>
struct Walker
{
    Visitor& transfer;

    void Walk(MonoObject* instance, MonoClass* klass, int depth);
    void Value(const Kind& kind, MonoObject* owner, char* address, MonoObject** slot, int depth);
    void Array(const Kind& element, MonoObject* owner, MonoClassField* field, MonoObject** slot, int depth);
};

template<class Visitor>
void Walker<Visitor>::Walk(MonoObject* instance, MonoClass* klass, int depth)
{
    MonoClass* parent = mono_class_get_parent(klass);
    if (IsWalkedBase(parent))
        Walk(instance, parent, depth);
    bool serializeNonPublic = SerializesPrivateFields(klass);
    void* iterator = nullptr;
    for (MonoClassField* field = mono_class_get_fields(klass, &iterator); field != nullptr;
         field = mono_class_get_fields(klass, &iterator))
    {
        if (!IsFieldSerialized(field, serializeNonPublic))
            continue;
        MonoType* type = mono_field_get_type(field);
        char* address = (char*)instance + mono_field_get_offset(field);
        int code = mono_type_get_type(type);
        if (code == MONO_TYPE_SZARRAY || GetListItemsField(code, type) != nullptr)
        {
            MonoClass* arrayClass = code == MONO_TYPE_SZARRAY ? mono_class_from_mono_type(type) : nullptr;
            MonoType* elementType = nullptr;
            if (arrayClass != nullptr)
                elementType = mono_class_get_type(mono_class_get_element_class(arrayClass));
            else
            {
                MonoClassField* items = GetListItemsField(code, type);
                elementType = mono_class_get_type(
                    mono_class_get_element_class(mono_class_from_mono_type(mono_field_get_type(items))));
            }
            Kind element = ClassifyType(elementType, klass, mono_field_get_name(field));
            if (element.kind == kNotSerialized)
                continue;
            if (element.kind == kNested && depth >= kMaxScriptSerializationDepth)
            {
                WarningString(FormatToString("Serialization depth limit %d exceeded at '%s.%s'. There may be an "
                                             "object composition cycle in one or more of your serialized classes.",
                                             int(kMaxScriptSerializationDepth), mono_class_get_name(klass),
                                             mono_field_get_name(field)));
                    return;
            }
            Array(element, instance, field, (MonoObject**)address, depth);
            continue;
        }
        Kind kind = ClassifyType(type, klass, mono_field_get_name(field));
        if (kind.kind == kNotSerialized)
            continue;
        if (kind.kind == kNested && depth >= kMaxScriptSerializationDepth)
        {
            // Mended: a composition cycle of serializable classes recursed
            // until the stack ran out; the walk of this class stops here.
            WarningString(FormatToString("Serialization depth limit %d exceeded at '%s.%s'. There may be an object "
                                         "composition cycle in one or more of your serialized classes.",
                                         int(kMaxScriptSerializationDepth), mono_class_get_name(klass),
                                         mono_field_get_name(field)));
            return;
        }
        Value(kind, instance, address, (MonoObject**)address, depth);
    }
}

template<class Visitor>
void Walker<Visitor>::Value(const Kind& kind, MonoObject* owner, char* address, MonoObject** slot, int depth)
{
    switch (kind.kind)
    {
    case kBool:
    case kByte:
        transfer.TransferBasicData(*(UInt8*)address);
        transfer.Align();
        break;
    case kInt:
        transfer.TransferBasicData(*(SInt32*)address);
        break;
    case kFloat:
        transfer.TransferBasicData(*(float*)address);
        break;
    case kDouble:
        transfer.TransferBasicData(*(double*)address);
        break;
    case kColor32:
        transfer.TransferBasicData(*(UInt32*)address);
        break;
    case kFloats:
        for (int i = 0; i < kind.floatCount; ++i)
            transfer.TransferBasicData(((float*)address)[i]);
        break;
    case kString:
    {
        std::string text;
        if (Visitor::IsWriting())
            text = ScriptingStringToStdString((MonoString*)*slot);
        transfer.Transfer(text, "data");
        if (Visitor::IsReading())
            mono_gc_wbarrier_generic_store(slot, (MonoObject*)ScriptingStringFromStdString(text));
        break;
    }
    case kReference:
    {
        SInt32 id = Visitor::IsWriting() ? GetInstanceIDFromScriptingObject(*slot) : 0;
        transfer.TransferReference(id);
        if (Visitor::IsReading())
        {
            MonoObject* object = ScriptingObjectFromInstanceID(id, transfer.IsOptionSet(kLoadingThread));
            // Mended: the stored form does not record the class, so an object
            // of another class would have been stored into a typed field.
            if (object != nullptr && mono_object_isinst(object, kind.klass) == nullptr)
                object = nullptr;
            mono_gc_wbarrier_generic_store(slot, object);
        }
        break;
    }
    case kNested:
    {
        if (*slot == nullptr)
            mono_gc_wbarrier_generic_store(slot, NewDefaultObject(kind.klass));
        if (*slot != nullptr)
            Walk(*slot, kind.klass, depth + 1);
        break;
    }
    case kNotSerialized:
        break;
    }
    (void)owner;
}

int ElementSize(const Kind& kind)
{
    switch (kind.kind)
    {
    case kBool:
    case kByte: return 1;
    case kDouble: return 8;
    case kFloats: return 4 * kind.floatCount;
    case kString:
    case kReference:
    case kNested: return int(sizeof(void*));
    default: return 4;
    }
}

// The fewest stored bytes one element can take, for the count check.
size_t MinStoredSize(const Kind& kind)
{
    switch (kind.kind)
    {
    case kBool:
    case kByte: return 1;
    case kNested: return 0;
    case kReference: return 8;
    case kDouble: return 8;
    case kFloats: return size_t(4 * kind.floatCount);
    default: return 4;
    }
}

template<class Visitor>
void Walker<Visitor>::Array(const Kind& element, MonoObject* owner, MonoClassField* field, MonoObject** slot,
                            int depth)
{
    MonoType* type = mono_field_get_type(field);
    MonoClassField* items = GetListItemsField(mono_type_get_type(type), type);
    MonoObject* list = nullptr;
    MonoArray* array = nullptr;
    if (items != nullptr)
    {
        list = *slot;
        if (list == nullptr)
        {
            list = NewDefaultObject(mono_class_from_mono_type(type));
            mono_gc_wbarrier_generic_store(slot, list);
        }
        if (list == nullptr)
            return;
        mono_field_get_value(list, items, &array);
    }
    else
        array = (MonoArray*)*slot;

    MonoClassField* sizeField = list != nullptr ? mono_class_get_field_from_name(mono_object_get_class(list), "_size")
                                                : nullptr;
    SInt32 count = 0;
    if (Visitor::IsWriting())
    {
        if (list != nullptr && sizeField != nullptr)
            mono_field_get_value(list, sizeField, &count);
        else
            count = array != nullptr ? SInt32(mono_array_length(array)) : 0;
        if (array == nullptr || count < 0 || size_t(count) > mono_array_length(array))
            count = 0;
        transfer.TransferBasicData(count);
    }
    else
    {
        if constexpr (std::is_same<Visitor, BinaryTransferReader>::value)
        {
            if (!transfer.ReadElementCount(count, MinStoredSize(element)))
                count = 0;
        }
        array = mono_array_new(mono_domain_get(), element.klass, count);
        if (array == nullptr)
            return;
    }
    int size = ElementSize(element);
    for (SInt32 i = 0; i < count; ++i)
    {
        char* address = mono_array_addr_with_size(array, size, i);
        Value(element, owner, address, (MonoObject**)address, depth);
    }
    transfer.Align();
    if (Visitor::IsReading())
    {
        if (list != nullptr)
        {
            mono_field_set_value(list, items, array);
            if (sizeField != nullptr)
                mono_field_set_value(list, sizeField, &count);
        }
        else
            mono_gc_wbarrier_generic_store(slot, (MonoObject*)array);
    }
}
} // namespace

void TransferScriptObject(BinaryTransferWriter& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    if (instance == nullptr || klass == nullptr)
        return;
    Walker<BinaryTransferWriter> walker{transfer};
    walker.Walk(instance, klass, 0);
}

void TransferScriptObject(BinaryTransferReader& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass)
{
    if (instance == nullptr || klass == nullptr)
        return;
    Walker<BinaryTransferReader> walker{transfer};
    walker.Walk(instance, klass, 0);
}
