/*
 * Walks a tree of values recursively and builds its counterpart on the other side, from native
 * FoundationValue trees to managed objects and back. The four functions at the end are the way in:
 * they clear `raised`, check that the core library's classes were found and start at depth 0.
 * ToScripting and FromScripting then choose by kind or class and hand containers to helpers, which
 * call them back one level deeper. The collections' managed methods run through Invoke, which
 * leaves an exception pending and sets `raised`. Callers test that flag and unwind with null,
 * because null alone can also mean a value to leave out.
 */
#include "PlatformDependent/iPhonePlayer/FoundationConversion.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Scripting/Backend/ScriptingBackendValues.h"

// A tick is 100 nanoseconds, so one second is 1e7 ticks. Both directions use this as their zero
// point: DateToScripting adds it and FromScripting subtracts it.
const long long kReferenceDateTicks = 631139040000000000LL;

namespace
{
const char kInvalidType[] = "Invalid key/value type.";

// The core library's classes and methods, found by name on first use.
struct CoreClasses
{
    // Hashtable and ArrayList are the concrete collections that get created. Incoming objects are
    // matched and read through the interfaces below, so any IDictionary or IList is accepted.
    ScriptingClassPtr hashtable = nullptr;
    ScriptingClassPtr arrayList = nullptr;
    ScriptingClassPtr dictionary = nullptr;
    ScriptingClassPtr list = nullptr;
    // Each method is looked up on the interface that declares it: Count belongs to ICollection and
    // MoveNext to IEnumerator, although IList and IDictionaryEnumerator inherit them.
    ScriptingClassPtr collection = nullptr;
    ScriptingClassPtr enumerable = nullptr;
    ScriptingClassPtr enumerator = nullptr;
    ScriptingClassPtr dictionaryEnumerator = nullptr;
    ScriptingClassPtr dateTime = nullptr;
    BackendMethod hashtableAdd = nullptr;
    BackendMethod arrayListAdd = nullptr;
    BackendMethod dictionaryGetEnumerator = nullptr;
    BackendMethod enumerableGetEnumerator = nullptr;
    BackendMethod moveNext = nullptr;
    BackendMethod current = nullptr;
    BackendMethod key = nullptr;
    BackendMethod value = nullptr;
    BackendMethod count = nullptr;
    BackendMethod item = nullptr;
    BackendMethod dateFromTicks = nullptr;
    BackendMethod toUniversalTime = nullptr;
    BackendMethod ticks = nullptr;
    bool complete = false;
};

// The constructor of `klass` that takes one 64-bit integer.
BackendMethod FindInt64Constructor(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    void* iterator = nullptr;
    while (BackendMethod method = GetNextMethodOfClass(klass, &iterator))
    {
        bool isInstance = false;
        int parameters = 0;
        // The parameter count is tested before any parameter type is read, so a constructor
        // without parameters never gets asked for parameter 0. DateTime's constructor from year,
        // month and day has three and is skipped.
        if (strcmp(GetBackendMethodName(method), ".ctor") != 0 ||
            !GetBackendMethodSignature(method, isInstance, parameters) || parameters != 1)
            continue;
        if (GetBackendMethodParameterClass(method, 0) == GetSystemInt64Class())
            return method;
    }
    return nullptr;
}

// Lets a class that was not found pass through as a missing method, so GetCoreClasses needs only
// one test at its end.
BackendMethod FindMethod(ScriptingClassPtr klass, const char* name, int parameters)
{
    return klass != nullptr ? FindBackendMethod(klass, name, parameters) : nullptr;
}

const CoreClasses& GetCoreClasses()
{
    static CoreClasses classes;
    // Only a full set is kept for good. If something was missing, the next call looks everything
    // up again.
    if (classes.complete)
        return classes;
    ScriptingImagePtr corlib = GetCoreLibraryImage();
    classes.hashtable = FindClassInImage(corlib, "System.Collections", "Hashtable");
    classes.arrayList = FindClassInImage(corlib, "System.Collections", "ArrayList");
    classes.dictionary = FindClassInImage(corlib, "System.Collections", "IDictionary");
    classes.list = FindClassInImage(corlib, "System.Collections", "IList");
    classes.collection = FindClassInImage(corlib, "System.Collections", "ICollection");
    classes.enumerable = FindClassInImage(corlib, "System.Collections", "IEnumerable");
    classes.enumerator = FindClassInImage(corlib, "System.Collections", "IEnumerator");
    classes.dictionaryEnumerator = FindClassInImage(corlib, "System.Collections", "IDictionaryEnumerator");
    classes.dateTime = FindClassInImage(corlib, "System", "DateTime");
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
    // DateTime has a private one-argument constructor too (unsigned): the
    // ticks one is told by its parameter's type.
    classes.dateFromTicks = FindInt64Constructor(classes.dateTime);
    classes.toUniversalTime = FindMethod(classes.dateTime, "ToUniversalTime", 0);
    classes.ticks = FindMethod(classes.dateTime, "get_Ticks", 0);
    // Testing the methods covers the classes too, since each class above has at least one method
    // here that is null when the class is: `list` through `item`, `collection` through `count`,
    // `dateTime` through `ticks`.
    classes.complete = classes.hashtableAdd && classes.arrayListAdd && classes.dictionaryGetEnumerator &&
                       classes.enumerableGetEnumerator && classes.moveNext && classes.current && classes.key &&
                       classes.value && classes.count && classes.item && classes.dateFromTicks &&
                       classes.toUniversalTime && classes.ticks;
    return classes;
}

// Calls `method` on `object` (an interface method resolved on the object's
// class); a managed exception is left pending and reported as raised.
ScriptingObjectPtr Invoke(BackendMethod method, ScriptingObjectPtr object, void** arguments, bool& raised)
{
    // `raised` is set to true on failure and never cleared here, so a caller may chain calls and
    // test once. A null result does not by itself mean failure.
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeBackendMethodOnObject(method, object, arguments, &exception);
    if (exception != nullptr)
    {
        SetPendingScriptingException(exception);
        raised = true;
        return nullptr;
    }
    return result;
}

// Returns null so that a caller can raise and leave in one return statement. RaiseInvalidValue
// does the same for functions that return a FoundationValuePtr.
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

// The exported functions call this before any conversion, which is why the helpers use the members
// of GetCoreClasses() without null checks.
bool ClassesReady(bool& raised)
{
    if (GetCoreClasses().complete)
        return true;
    RaiseTavroExceptionFormat("The core library's collection classes were not found.");
    raised = true;
    return false;
}

// A new collection with its default constructor run (which cannot fail).
ScriptingObjectPtr NewObject(ScriptingClassPtr klass)
{
    return NewScriptingObject(klass, true);
}

// Declared ahead because ToScripting and DictionaryToHashtable call each other.
ScriptingObjectPtr ToScripting(const FoundationValuePtr& value, int depth, bool& raised);

ScriptingObjectPtr DictionaryToHashtable(const FoundationValuePtr& dictionary, int depth, bool& raised)
{
    const CoreClasses& classes = GetCoreClasses();
    ScriptingObjectPtr table = NewObject(classes.hashtable);
    if (!dictionary)
        return table;
    // Repeated from ToScripting because NSDictionaryToHashtable enters here directly.
    if (depth > kMaxConversionDepth)
        return RaiseInvalid(raised);
    for (const auto& entry : dictionary->GetEntries())
    {
        // One key that is not a string ends the whole conversion; the partly filled table is not
        // returned.
        if (!entry.first->IsKind(FoundationValue::kString))
            return RaiseInvalid(raised);
        ScriptingObjectPtr key = (ScriptingObjectPtr)ScriptingStringFromStdString(entry.first->GetString());
        ScriptingObjectPtr converted = ToScripting(entry.second, depth + 1, raised);
        if (raised)
            return nullptr;
        // A null without `raised` is a missing value or a number whose type code has no managed
        // form. The entry is left out, so the table can hold fewer entries than the dictionary.
        if (key == nullptr || converted == nullptr)
            continue;
        void* arguments[] = {key, converted};
        Invoke(classes.hashtableAdd, table, arguments, raised);
        if (raised)
            return nullptr;
    }
    return table;
}

ScriptingObjectPtr NewArrayList()
{
    return NewObject(GetCoreClasses().arrayList);
}

bool AddToList(ScriptingObjectPtr list, ScriptingObjectPtr element, bool& raised)
{
    // An object reference goes into the argument array as it is, while a plain value would go in
    // by its address, as the ticks do in DateToScripting.
    void* arguments[] = {element};
    Invoke(GetCoreClasses().arrayListAdd, list, arguments, raised);
    return !raised;
}

ScriptingObjectPtr NumberToScripting(const FoundationValue& number)
{
    const char* code = number.GetObjCType();
    // Only codes of exactly one character are handled. The test for an empty code comes first, so
    // the second character is read only when there is a first one.
    if (code[0] == 0 || code[1] != 0)
        return nullptr;
    switch (code[0])
    {
        case 'c':
        {
            // Managed bools are one byte.
            uint8_t byte = number.GetBoolValue() ? 1 : 0;
            return BoxScriptingValue(GetSystemBooleanClass(), &byte);
        }
        case 'd':
        {
            double value = number.GetDoubleValue();
            return BoxScriptingValue(GetSystemDoubleClass(), &value);
        }
        case 'f':
        {
            float value = number.GetFloatValue();
            return BoxScriptingValue(GetSystemSingleClass(), &value);
        }
        case 'i':
        {
            int32_t value = number.GetIntValue();
            return BoxScriptingValue(GetSystemInt32Class(), &value);
        }
        case 'q':
        {
            int64_t value = number.GetIntegerValue();
            return BoxScriptingValue(GetSystemInt64Class(), &value);
        }
        default:
            // Null without raising: inside a collection the number is dropped, and at the top
            // level the caller gets null with `raised` still false.
            return nullptr;
    }
}

ScriptingObjectPtr DateToScripting(double seconds, bool& raised)
{
    const CoreClasses& classes = GetCoreClasses();
    // A date outside DateTime's ticks (or not a number) is no value a script
    // can hold: converting it to 64 bits was undefined.
    const double kMaxTicks = 3155378975999999999.0;
    // Fractions of a tick are cut toward zero. For 1.5 seconds the offset is 15000000 and the
    // ticks below come to 631139040015000000.
    const double offset = std::trunc(seconds * 1e7);
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well. As
    // a double, kMaxTicks rounds up to 3155378976000000000, one tick too many; a date exactly
    // there passes this test and is stopped by the constructor's own check.
    if (!(offset >= -double(kReferenceDateTicks) && offset <= kMaxTicks - double(kReferenceDateTicks)))
        return RaiseInvalid(raised);
    int64_t ticks = (int64_t)offset + kReferenceDateTicks;
    // Created without running a constructor, because the one that takes ticks is called on it
    // next. That call fills in this same object, so its return value is not needed.
    ScriptingObjectPtr date = NewScriptingObject(classes.dateTime, false);
    void* arguments[] = {&ticks};
    // Out of DateTime's range raises.
    Invoke(classes.dateFromTicks, date, arguments, raised);
    return raised ? nullptr : date;
}

ScriptingObjectPtr ToScripting(const FoundationValuePtr& value, int depth, bool& raised)
{
    if (!value)
        return nullptr;
    // Checked for every kind, leaves included. With the outermost list at depth 0, a value inside
    // 101 nested lists is at depth 101 and raises. FromScripting checks only in its dictionary and
    // list helpers, so there the same value would still convert.
    if (depth > kMaxConversionDepth)
        return RaiseInvalid(raised);
    switch (value->GetKind())
    {
        case FoundationValue::kDictionary:
            return DictionaryToHashtable(value, depth, raised);
        case FoundationValue::kArray:
        {
            ScriptingObjectPtr list = NewArrayList();
            for (const FoundationValuePtr& element : value->GetElements())
            {
                ScriptingObjectPtr converted = ToScripting(element, depth + 1, raised);
                if (raised)
                    return nullptr;
                // Elements that convert to null are skipped and later ones move up: a number, a
                // null pointer and a string give a list of two.
                if (converted != nullptr && !AddToList(list, converted, raised))
                    return nullptr;
            }
            return list;
        }
        case FoundationValue::kString:
            return (ScriptingObjectPtr)ScriptingStringFromStdString(value->GetString());
        case FoundationValue::kData:
        {
            // Bytes are boxed one by one, and ListFromScripting recognizes data by a boxed byte in
            // first place. Empty data gives an empty list, which converts back to an empty array
            // and not to data.
            ScriptingObjectPtr list = NewArrayList();
            for (uint8_t byte : value->GetBytes())
                if (!AddToList(list, BoxScriptingValue(GetSystemByteClass(), &byte), raised))
                    return nullptr;
            return list;
        }
        case FoundationValue::kDate:
            return DateToScripting(value->GetTimeIntervalSinceReferenceDate(), raised);
        case FoundationValue::kNumber:
            return NumberToScripting(*value);
        // An explicit null value raises, unlike a null pointer, which returned null at the top.
        case FoundationValue::kNull:
            break;
    }
    return RaiseInvalid(raised);
}

FoundationValuePtr FromScripting(ScriptingObjectPtr object, int depth, bool& raised);

FoundationValuePtr DictionaryFromScripting(ScriptingObjectPtr dictionary, int depth, bool& raised)
{
    const CoreClasses& classes = GetCoreClasses();
    if (depth > kMaxConversionDepth)
        return RaiseInvalidValue(raised);
    FoundationValuePtr result = FoundationValue::MakeDictionary();
    ScriptingObjectPtr enumerator = Invoke(classes.dictionaryGetEnumerator, dictionary, nullptr, raised);
    if (raised || enumerator == nullptr)
        return raised ? nullptr : result;
    for (;;)
    {
        ScriptingObjectPtr more = Invoke(classes.moveNext, enumerator, nullptr, raised);
        if (raised)
            return nullptr;
        // MoveNext answers with a boxed Boolean, read here as its single byte.
        if (more == nullptr || !*(uint8_t*)UnboxScriptingObject(more))
            break;
        ScriptingObjectPtr key = Invoke(classes.key, enumerator, nullptr, raised);
        if (raised)
            return nullptr;
        // The class must be String itself. The test comes before the value is fetched, so a bad
        // key raises whatever its value is.
        if (key == nullptr || GetClassOfObject(key) != GetSystemStringClass())
            return RaiseInvalidValue(raised);
        ScriptingObjectPtr value = Invoke(classes.value, enumerator, nullptr, raised);
        if (raised)
            return nullptr;
        FoundationValuePtr converted = FromScripting(value, depth + 1, raised);
        if (raised)
            return nullptr;
        // A null value leaves its key out of the result.
        if (converted)
            result->SetValueForKey(ScriptingStringToStdString((ScriptingStringPtr)key), converted);
    }
    return result;
}

FoundationValuePtr ListFromScripting(ScriptingObjectPtr list, int depth, bool& raised)
{
    const CoreClasses& classes = GetCoreClasses();
    if (depth > kMaxConversionDepth)
        return RaiseInvalidValue(raised);
    ScriptingObjectPtr countObject = Invoke(classes.count, list, nullptr, raised);
    if (raised)
        return nullptr;
    int count = countObject != nullptr ? *(int32_t*)UnboxScriptingObject(countObject) : 0;
    bool bytes = false;
    // Index 0 is read only when the list has an element, since get_Item on an empty list would
    // throw.
    if (count > 0)
    {
        int32_t zero = 0;
        void* arguments[] = {&zero};
        ScriptingObjectPtr first = Invoke(classes.item, list, arguments, raised);
        if (raised)
            return nullptr;
        // The first element decides for the whole list. After a byte, each further element must be
        // a byte too; after anything else, a byte falls through FromScripting and raises. Lists
        // that mix bytes with other values are therefore refused in either order.
        bytes = first != nullptr && GetClassOfObject(first) == GetSystemByteClass();
    }
    // The enumeration starts at the beginning again, so the element looked at above is converted
    // here with the rest.
    ScriptingObjectPtr enumerator = Invoke(classes.enumerableGetEnumerator, list, nullptr, raised);
    if (raised)
        return nullptr;
    std::vector<uint8_t> data;
    FoundationValuePtr array = FoundationValue::MakeArray();
    while (enumerator != nullptr)
    {
        ScriptingObjectPtr more = Invoke(classes.moveNext, enumerator, nullptr, raised);
        if (raised)
            return nullptr;
        if (more == nullptr || !*(uint8_t*)UnboxScriptingObject(more))
            break;
        ScriptingObjectPtr element = Invoke(classes.current, enumerator, nullptr, raised);
        if (raised)
            return nullptr;
        if (bytes)
        {
            if (element == nullptr || GetClassOfObject(element) != GetSystemByteClass())
                return RaiseInvalidValue(raised);
            data.push_back(*(uint8_t*)UnboxScriptingObject(element));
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

FoundationValuePtr FromScripting(ScriptingObjectPtr object, int depth, bool& raised)
{
    if (object == nullptr)
        return nullptr;
    const CoreClasses& classes = GetCoreClasses();
    ScriptingClassPtr klass = GetClassOfObject(object);
    // Tested before IList, so an object that implements both interfaces is converted as a
    // dictionary.
    if (ScriptingObjectIsInstanceOf(object, classes.dictionary))
        return DictionaryFromScripting(object, depth, raised);
    if (ScriptingObjectIsInstanceOf(object, classes.list))
        return ListFromScripting(object, depth, raised);
    if (klass == GetSystemStringClass())
        return FoundationValue::MakeString(ScriptingStringToStdString((ScriptingStringPtr)object));
    if (klass == classes.dateTime)
    {
        // A local date is shifted to UTC first, because kReferenceDateTicks counts in UTC; one
        // already marked as UTC keeps its ticks.
        ScriptingObjectPtr universal = Invoke(classes.toUniversalTime, object, nullptr, raised);
        ScriptingObjectPtr ticks = universal != nullptr ? Invoke(classes.ticks, universal, nullptr, raised) : nullptr;
        if (raised)
            return nullptr;
        if (ticks == nullptr)
            return RaiseInvalidValue(raised);
        int64_t value = *(int64_t*)UnboxScriptingObject(ticks);
        // Subtracted as 64-bit integers before the change to double, which keeps the rounded
        // number small. 631139040015000000 ticks leave 15000000, or 1.5 seconds.
        return FoundationValue::MakeDate(double(value - kReferenceDateTicks) / 1e7);
    }
    // Unboxing makes sense only for value types. The branches below compare exact classes, so an
    // enum does not pass as its underlying integer; it raises at the end, as do Int16, Char and
    // Decimal.
    void* unboxed = ScriptingClassIsValueType(klass) ? UnboxScriptingObject(object) : nullptr;
    if (klass == GetSystemInt32Class())
        return FoundationValue::MakeInt(*(int32_t*)unboxed);
    // This platform's integer is 64 bits wide: the whole value is kept.
    if (klass == GetSystemInt64Class())
        return FoundationValue::MakeInteger(*(int64_t*)unboxed);
    if (klass == GetSystemSingleClass())
        return FoundationValue::MakeFloat(*(float*)unboxed);
    if (klass == GetSystemDoubleClass())
        return FoundationValue::MakeDouble(*(double*)unboxed);
    if (klass == GetSystemBooleanClass())
        return FoundationValue::MakeBool(*(uint8_t*)unboxed != 0);
    return RaiseInvalidValue(raised);
}
} // namespace

ScriptingObjectPtr NSObjectToScripting(const FoundationValuePtr& value, bool& raised)
{
    // The helpers only ever set the flag, so it has to be cleared before they run.
    raised = false;
    if (!ClassesReady(raised))
        return nullptr;
    return ToScripting(value, 0, raised);
}

ScriptingObjectPtr NSDictionaryToHashtable(const FoundationValuePtr& dictionary, bool& raised)
{
    raised = false;
    if (!ClassesReady(raised))
        return nullptr;
    // DictionaryToHashtable reads the entries without asking for the kind, so the kind is checked
    // here. A null pointer is let through and gives the empty table.
    if (dictionary && !dictionary->IsKind(FoundationValue::kDictionary))
        return RaiseInvalid(raised);
    return DictionaryToHashtable(dictionary, 0, raised);
}

FoundationValuePtr ScriptingToNSObject(ScriptingObjectPtr object, bool& raised)
{
    raised = false;
    if (!ClassesReady(raised))
        return nullptr;
    return FromScripting(object, 0, raised);
}

FoundationValuePtr ScriptingDictionaryToNSDictionary(ScriptingObjectPtr dictionary, bool& raised)
{
    raised = false;
    // Null is tested first, so a null object never raises, even when the core classes are missing.
    if (dictionary == nullptr || !ClassesReady(raised))
        return nullptr;
    // DictionaryFromScripting calls IDictionary's GetEnumerator on the object without a test of
    // its own.
    if (!ScriptingObjectIsInstanceOf(dictionary, GetCoreClasses().dictionary))
        return RaiseInvalidValue(raised);
    return DictionaryFromScripting(dictionary, 0, raised);
}
