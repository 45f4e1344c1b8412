#include "PlatformDependent/iPhonePlayer/FoundationConversion.h"

#include <cmath>
#include <string>

#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

const long long kReferenceDateTicks = 631139040000000000LL;

namespace
{
const char kInvalidType[] = "Invalid key/value type.";

// The core library's classes and methods, found by name on first use.
struct CoreClasses
{
    MonoClass* hashtable = nullptr;
    MonoClass* arrayList = nullptr;
    MonoClass* dictionary = nullptr;
    MonoClass* list = nullptr;
    MonoClass* collection = nullptr;
    MonoClass* enumerable = nullptr;
    MonoClass* enumerator = nullptr;
    MonoClass* dictionaryEnumerator = nullptr;
    MonoClass* dateTime = nullptr;
    MonoMethod* hashtableAdd = nullptr;
    MonoMethod* arrayListAdd = nullptr;
    MonoMethod* dictionaryGetEnumerator = nullptr;
    MonoMethod* enumerableGetEnumerator = nullptr;
    MonoMethod* moveNext = nullptr;
    MonoMethod* current = nullptr;
    MonoMethod* key = nullptr;
    MonoMethod* value = nullptr;
    MonoMethod* count = nullptr;
    MonoMethod* item = nullptr;
    MonoMethod* dateFromTicks = nullptr;
    MonoMethod* toUniversalTime = nullptr;
    MonoMethod* ticks = nullptr;
    bool complete = false;
};

MonoMethod* FindByDescription(MonoClass* klass, const char* description)
{
    if (klass == nullptr)
        return nullptr;
    MonoMethodDesc* desc = mono_method_desc_new(description, true);
    MonoMethod* method = mono_method_desc_search_in_class(desc, klass);
    mono_method_desc_free(desc);
    return method;
}

MonoMethod* FindMethod(MonoClass* klass, const char* name, int parameters)
{
    return klass != nullptr ? mono_class_get_method_from_name(klass, name, parameters) : nullptr;
}

const CoreClasses& GetCoreClasses()
{
    static CoreClasses classes;
    if (classes.complete)
        return classes;
    MonoImage* corlib = mono_get_corlib();
    classes.hashtable = mono_class_from_name(corlib, "System.Collections", "Hashtable");
    classes.arrayList = mono_class_from_name(corlib, "System.Collections", "ArrayList");
    classes.dictionary = mono_class_from_name(corlib, "System.Collections", "IDictionary");
    classes.list = mono_class_from_name(corlib, "System.Collections", "IList");
    classes.collection = mono_class_from_name(corlib, "System.Collections", "ICollection");
    classes.enumerable = mono_class_from_name(corlib, "System.Collections", "IEnumerable");
    classes.enumerator = mono_class_from_name(corlib, "System.Collections", "IEnumerator");
    classes.dictionaryEnumerator = mono_class_from_name(corlib, "System.Collections", "IDictionaryEnumerator");
    classes.dateTime = mono_class_from_name(corlib, "System", "DateTime");
    classes.hashtableAdd = FindMethod(classes.hashtable, "Add", 2);
    classes.arrayListAdd = FindMethod(classes.arrayList, "Add", 1);
    classes.dictionaryGetEnumerator = FindMethod(classes.dictionary, "GetEnumerator", 0);
    classes.enumerableGetEnumerator = FindMethod(classes.enumerable, "GetEnumerator", 0);
    classes.moveNext = FindMethod(classes.enumerator, "MoveNext", 0);
    classes.current = FindMethod(classes.enumerator, "get_Current", 0);
    classes.key = FindMethod(classes.dictionaryEnumerator, "get_Key", 0);
    classes.value = FindMethod(classes.dictionaryEnumerator, "get_Value", 0);
    classes.count = FindMethod(classes.collection, "get_Count", 0);
    classes.item = FindMethod(classes.list, "get_Item", 1);
    // DateTime has a private one-argument constructor too: the ticks one is
    // asked for by its signature.
    classes.dateFromTicks = FindByDescription(classes.dateTime, ":.ctor(long)");
    classes.toUniversalTime = FindMethod(classes.dateTime, "ToUniversalTime", 0);
    classes.ticks = FindMethod(classes.dateTime, "get_Ticks", 0);
    classes.complete = classes.hashtableAdd && classes.arrayListAdd && classes.dictionaryGetEnumerator &&
                       classes.enumerableGetEnumerator && classes.moveNext && classes.current && classes.key &&
                       classes.value && classes.count && classes.item && classes.dateFromTicks &&
                       classes.toUniversalTime && classes.ticks;
    return classes;
}

// Calls `method` on `object` (an interface method resolved on the object's
// class); a managed exception is left pending and reported as raised.
MonoObject* Invoke(MonoMethod* method, MonoObject* object, void** arguments, bool& raised)
{
    MonoMethod* target = mono_object_get_virtual_method(object, method);
    if (target == nullptr)
        target = method;
    void* self = mono_class_is_valuetype(mono_method_get_class(target)) ? mono_object_unbox(object) : object;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(target, self, arguments, &exception);
    if (exception != nullptr)
    {
        mono_runtime_set_pending_exception((MonoException*)exception, false);
        raised = true;
        return nullptr;
    }
    return result;
}

ScriptingObjectPtr RaiseInvalid(bool& raised)
{
    RaiseTavroExceptionFormat("%s", kInvalidType);
    raised = true;
    return nullptr;
}

FoundationValuePtr RaiseInvalidValue(bool& raised)
{
    RaiseInvalid(raised);
    return nullptr;
}

bool ClassesReady(bool& raised)
{
    if (GetCoreClasses().complete)
        return true;
    RaiseTavroExceptionFormat("The core library's collection classes were not found.");
    raised = true;
    return false;
}

// A new collection with its default constructor run (which cannot fail).
MonoObject* NewObject(MonoClass* klass)
{
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    mono_runtime_object_init(object);
    return object;
}

MonoObject* ToScripting(const FoundationValuePtr& value, int depth, bool& raised);

MonoObject* DictionaryToHashtable(const FoundationValuePtr& dictionary, int depth, bool& raised)
{
    const CoreClasses& classes = GetCoreClasses();
    MonoObject* table = NewObject(classes.hashtable);
    if (!dictionary)
        return table;
    if (depth > kMaxConversionDepth)
        return RaiseInvalid(raised);
    for (const auto& entry : dictionary->GetEntries())
    {
        if (!entry.first->IsKind(FoundationValue::kString))
            return RaiseInvalid(raised);
        MonoObject* key = (MonoObject*)ScriptingStringFromStdString(entry.first->GetString());
        MonoObject* converted = ToScripting(entry.second, depth + 1, raised);
        if (raised)
            return nullptr;
        if (key == nullptr || converted == nullptr)
            continue;
        void* arguments[] = {key, converted};
        Invoke(classes.hashtableAdd, table, arguments, raised);
        if (raised)
            return nullptr;
    }
    return table;
}

MonoObject* NewArrayList()
{
    return NewObject(GetCoreClasses().arrayList);
}

bool AddToList(MonoObject* list, MonoObject* element, bool& raised)
{
    void* arguments[] = {element};
    Invoke(GetCoreClasses().arrayListAdd, list, arguments, raised);
    return !raised;
}

MonoObject* NumberToScripting(const FoundationValue& number)
{
    const char* code = number.GetObjCType();
    if (code[0] == 0 || code[1] != 0)
        return nullptr;
    MonoDomain* domain = mono_domain_get();
    switch (code[0])
    {
        case 'c':
        {
            // Managed bools are one byte.
            mono_bool flag = number.GetBoolValue();
            uint8_t byte = flag ? 1 : 0;
            return mono_value_box(domain, mono_get_boolean_class(), &byte);
        }
        case 'd':
        {
            double value = number.GetDoubleValue();
            return mono_value_box(domain, mono_get_double_class(), &value);
        }
        case 'f':
        {
            float value = number.GetFloatValue();
            return mono_value_box(domain, mono_get_single_class(), &value);
        }
        case 'i':
        {
            int32_t value = number.GetIntValue();
            return mono_value_box(domain, mono_get_int32_class(), &value);
        }
        case 'q':
        {
            int64_t value = number.GetIntegerValue();
            return mono_value_box(domain, mono_get_int64_class(), &value);
        }
        default:
            return nullptr;
    }
}

MonoObject* DateToScripting(double seconds, bool& raised)
{
    const CoreClasses& classes = GetCoreClasses();
    int64_t ticks = (int64_t)std::trunc(seconds * 1e7) + kReferenceDateTicks;
    MonoObject* date = mono_object_new(mono_domain_get(), classes.dateTime);
    void* arguments[] = {&ticks};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(classes.dateFromTicks, mono_object_unbox(date), arguments, &exception);
    if (exception != nullptr)
    {
        // Out of DateTime's range.
        mono_runtime_set_pending_exception((MonoException*)exception, false);
        raised = true;
        return nullptr;
    }
    return date;
}

MonoObject* ToScripting(const FoundationValuePtr& value, int depth, bool& raised)
{
    if (!value)
        return nullptr;
    if (depth > kMaxConversionDepth)
        return RaiseInvalid(raised);
    switch (value->GetKind())
    {
        case FoundationValue::kDictionary:
            return DictionaryToHashtable(value, depth, raised);
        case FoundationValue::kArray:
        {
            MonoObject* list = NewArrayList();
            for (const FoundationValuePtr& element : value->GetElements())
            {
                MonoObject* converted = ToScripting(element, depth + 1, raised);
                if (raised)
                    return nullptr;
                if (converted != nullptr && !AddToList(list, converted, raised))
                    return nullptr;
            }
            return list;
        }
        case FoundationValue::kString:
            return (MonoObject*)ScriptingStringFromStdString(value->GetString());
        case FoundationValue::kData:
        {
            MonoObject* list = NewArrayList();
            for (uint8_t byte : value->GetBytes())
                if (!AddToList(list, mono_value_box(mono_domain_get(), mono_get_byte_class(), &byte), raised))
                    return nullptr;
            return list;
        }
        case FoundationValue::kDate:
            return DateToScripting(value->GetTimeIntervalSinceReferenceDate(), raised);
        case FoundationValue::kNumber:
            return NumberToScripting(*value);
        case FoundationValue::kNull:
            break;
    }
    return RaiseInvalid(raised);
}

FoundationValuePtr FromScripting(MonoObject* object, int depth, bool& raised);

FoundationValuePtr DictionaryFromScripting(MonoObject* dictionary, int depth, bool& raised)
{
    const CoreClasses& classes = GetCoreClasses();
    if (depth > kMaxConversionDepth)
        return RaiseInvalidValue(raised);
    FoundationValuePtr result = FoundationValue::MakeDictionary();
    MonoObject* enumerator = Invoke(classes.dictionaryGetEnumerator, dictionary, nullptr, raised);
    if (raised || enumerator == nullptr)
        return raised ? nullptr : result;
    for (;;)
    {
        MonoObject* more = Invoke(classes.moveNext, enumerator, nullptr, raised);
        if (raised)
            return nullptr;
        if (more == nullptr || !*(mono_bool*)mono_object_unbox(more))
            break;
        MonoObject* key = Invoke(classes.key, enumerator, nullptr, raised);
        if (raised)
            return nullptr;
        if (key == nullptr || mono_object_get_class(key) != mono_get_string_class())
            return RaiseInvalidValue(raised);
        MonoObject* value = Invoke(classes.value, enumerator, nullptr, raised);
        if (raised)
            return nullptr;
        FoundationValuePtr converted = FromScripting(value, depth + 1, raised);
        if (raised)
            return nullptr;
        if (converted)
            result->SetValueForKey(ScriptingStringToStdString((MonoString*)key), converted);
    }
    return result;
}

FoundationValuePtr ListFromScripting(MonoObject* list, int depth, bool& raised)
{
    const CoreClasses& classes = GetCoreClasses();
    if (depth > kMaxConversionDepth)
        return RaiseInvalidValue(raised);
    MonoObject* countObject = Invoke(classes.count, list, nullptr, raised);
    if (raised)
        return nullptr;
    int count = countObject != nullptr ? *(int32_t*)mono_object_unbox(countObject) : 0;
    bool bytes = false;
    if (count > 0)
    {
        int32_t zero = 0;
        void* arguments[] = {&zero};
        MonoObject* first = Invoke(classes.item, list, arguments, raised);
        if (raised)
            return nullptr;
        bytes = first != nullptr && mono_object_get_class(first) == mono_get_byte_class();
    }
    MonoObject* enumerator = Invoke(classes.enumerableGetEnumerator, list, nullptr, raised);
    if (raised)
        return nullptr;
    std::vector<uint8_t> data;
    FoundationValuePtr array = FoundationValue::MakeArray();
    while (enumerator != nullptr)
    {
        MonoObject* more = Invoke(classes.moveNext, enumerator, nullptr, raised);
        if (raised)
            return nullptr;
        if (more == nullptr || !*(mono_bool*)mono_object_unbox(more))
            break;
        MonoObject* element = Invoke(classes.current, enumerator, nullptr, raised);
        if (raised)
            return nullptr;
        if (bytes)
        {
            if (element == nullptr || mono_object_get_class(element) != mono_get_byte_class())
                return RaiseInvalidValue(raised);
            data.push_back(*(uint8_t*)mono_object_unbox(element));
            continue;
        }
        FoundationValuePtr converted = FromScripting(element, depth + 1, raised);
        if (raised)
            return nullptr;
        array->AddElement(converted);
    }
    if (bytes)
        return FoundationValue::MakeData(data);
    return array;
}

FoundationValuePtr FromScripting(MonoObject* object, int depth, bool& raised)
{
    if (object == nullptr)
        return nullptr;
    const CoreClasses& classes = GetCoreClasses();
    MonoClass* klass = mono_object_get_class(object);
    if (mono_object_isinst(object, classes.dictionary) != nullptr)
        return DictionaryFromScripting(object, depth, raised);
    if (mono_object_isinst(object, classes.list) != nullptr)
        return ListFromScripting(object, depth, raised);
    if (klass == mono_get_string_class())
        return FoundationValue::MakeString(ScriptingStringToStdString((MonoString*)object));
    void* unboxed = mono_class_is_valuetype(klass) ? mono_object_unbox(object) : nullptr;
    if (klass == classes.dateTime)
    {
        MonoObject* exception = nullptr;
        MonoObject* universal = mono_runtime_invoke(classes.toUniversalTime, unboxed, nullptr, &exception);
        MonoObject* ticks = universal != nullptr && exception == nullptr
                                ? mono_runtime_invoke(classes.ticks, mono_object_unbox(universal), nullptr, &exception)
                                : nullptr;
        if (exception != nullptr || ticks == nullptr)
        {
            if (exception != nullptr)
            {
                mono_runtime_set_pending_exception((MonoException*)exception, false);
                raised = true;
                return nullptr;
            }
            return RaiseInvalidValue(raised);
        }
        int64_t value = *(int64_t*)mono_object_unbox(ticks);
        return FoundationValue::MakeDate(double(value - kReferenceDateTicks) / 1e7);
    }
    if (klass == mono_get_int32_class())
        return FoundationValue::MakeInt(*(int32_t*)unboxed);
    // This platform's integer is 64 bits wide: the whole value is kept.
    if (klass == mono_get_int64_class())
        return FoundationValue::MakeInteger(*(int64_t*)unboxed);
    if (klass == mono_get_single_class())
        return FoundationValue::MakeFloat(*(float*)unboxed);
    if (klass == mono_get_double_class())
        return FoundationValue::MakeDouble(*(double*)unboxed);
    if (klass == mono_get_boolean_class())
        return FoundationValue::MakeBool(*(uint8_t*)unboxed != 0);
    return RaiseInvalidValue(raised);
}
} // namespace

ScriptingObjectPtr NSObjectToScripting(const FoundationValuePtr& value, bool& raised)
{
    raised = false;
    if (!ClassesReady(raised))
        return nullptr;
    return (ScriptingObjectPtr)ToScripting(value, 0, raised);
}

ScriptingObjectPtr NSDictionaryToHashtable(const FoundationValuePtr& dictionary, bool& raised)
{
    raised = false;
    if (!ClassesReady(raised))
        return nullptr;
    if (dictionary && !dictionary->IsKind(FoundationValue::kDictionary))
        return RaiseInvalid(raised);
    return (ScriptingObjectPtr)DictionaryToHashtable(dictionary, 0, raised);
}

FoundationValuePtr ScriptingToNSObject(ScriptingObjectPtr object, bool& raised)
{
    raised = false;
    if (!ClassesReady(raised))
        return nullptr;
    return FromScripting((MonoObject*)object, 0, raised);
}

FoundationValuePtr ScriptingDictionaryToNSDictionary(ScriptingObjectPtr dictionary, bool& raised)
{
    raised = false;
    if (dictionary == nullptr || !ClassesReady(raised))
        return nullptr;
    if (mono_object_isinst((MonoObject*)dictionary, GetCoreClasses().dictionary) == nullptr)
        return RaiseInvalidValue(raised);
    return DictionaryFromScripting((MonoObject*)dictionary, 0, raised);
}
