/*
 * Carries text between the engine's UTF-8 or UTF-16 and managed strings, makes and measures
 * managed arrays, and looks up classes, fields and GC handles. Each string constructor checks its
 * input, asks the runtime for a string in the current domain and falls back to one shared helper
 * when it gets none. Nearly everything is stateless; the exception is the small table at the end,
 * guarded by one mutex, which counts attaches per thread. Code that allocates uses the calling
 * thread's current domain, so a thread foreign to the runtime has to go through that table first.
 */
#include "Runtime/Mono/MonoUtility.h"

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Strings up to this length that are plain ASCII are copied without asking
// the runtime for a UTF-8 buffer.
const int kFastAsciiLength = 256;

ScriptingStringPtr EmptyString()
{
    return mono_string_new_len(mono_domain_get(), "", 0);
}

// Lone surrogates become U+FFFD.
std::string UTF16ToUTF8(const uint16_t* characters, int length)
{
    std::string out;
    // A lower bound: each unit yields at least one byte and a surrogate pair yields four, so only
    // non-ASCII text can grow past it.
    out.reserve(size_t(length));
    for (int i = 0; i < length; ++i)
    {
        uint32_t c = characters[i];
        // The bound on i + 1 keeps a high surrogate at the very end from reading past the text.
        // The ++i consumes the low half, so it is not seen again as a lone surrogate. D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && characters[i + 1] >= 0xDC00 && characters[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (characters[++i] - 0xDC00u);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
        {
            // U+00E9 becomes C3 A9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            // U+20AC becomes E2 82 AC; the replacement U+FFFD also takes this branch, as EF BF BD.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
        else
        {
            // U+1F600 becomes F0 9F 98 80.
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}
} // namespace

// The text is read up to its first NUL; text that may contain NULs has to go through the
// length-taking variants.
ScriptingStringPtr ScriptingStringFromUTF8OrEmpty(const char* text)
{
    if (text == nullptr)
        return EmptyString();
    MonoString* string = mono_string_new_wrapper(text);
    return string != nullptr ? string : EmptyString();
}

// The size test protects the narrowing to int: a longer text gives an empty string, not a
// truncated one.
ScriptingStringPtr ScriptingStringFromStdString(const std::string& text)
{
    // By length: a stored text may hold NUL characters, which c_str would cut.
    if (text.size() > size_t(INT32_MAX))
        return EmptyString();
    return ScriptingStringFromUTF8Length(text.data(), int(text.size()));
}

// The length counts bytes, not characters. A negative one is turned away before the cast to
// unsigned, where -1 would become 4294967295.
ScriptingStringPtr ScriptingStringFromUTF8Length(const char* text, int byteLength)
{
    if (text == nullptr || byteLength < 0)
        return EmptyString();
    MonoString* string = mono_string_new_len(mono_domain_get(), text, (unsigned)byteLength);
    return string != nullptr ? string : EmptyString();
}

// No length is passed, so the text must end with a zero unit.
ScriptingStringPtr ScriptingStringFromUTF16(const uint16_t* text)
{
    if (text == nullptr)
        return EmptyString();
    MonoString* string = mono_string_from_utf16((mono_unichar2*)text);
    return string != nullptr ? string : EmptyString();
}

// The length is written on both paths, so a caller can loop up to it without testing the pointer.
const uint16_t* GetScriptingStringUTF16(ScriptingStringPtr string, int& length)
{
    if (string == nullptr)
    {
        length = 0;
        return nullptr;
    }
    length = mono_string_length(string);
    return reinterpret_cast<const uint16_t*>(mono_string_chars(string));
}

// True for an empty run. NUL counts as ASCII here.
bool IsAsciiUTF16(const uint16_t* characters, int count)
{
    for (int i = 0; i < count; ++i)
        if (characters[i] >= 128)
            return false;
    return true;
}

// Needs room for count bytes and writes no terminator. On false, the characters before the first
// non-ASCII one have already been written.
bool CopyAsciiUTF16(char* destination, const uint16_t* characters, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (characters[i] >= 128)
            return false;
        destination[i] = (char)characters[i];
    }
    return true;
}

// Takes one of three routes: a direct copy for short ASCII text, the local encoder for text with a
// NUL inside, and the runtime's converter for the rest. A null string and an empty one give the
// same result.
std::string ScriptingStringToStdString(ScriptingStringPtr string)
{
    if (string == nullptr)
        return std::string();
    int length = mono_string_length(string);
    const uint16_t* characters = (const uint16_t*)mono_string_chars(string);
    // The length is tested first, so long strings skip this scan. Short ASCII text with a NUL
    // inside keeps its full length here.
    if (length <= kFastAsciiLength && IsAsciiUTF16(characters, length))
    {
        std::string result(length, '\0');
        CopyAsciiUTF16(&result[0], characters, length);
        return result;
    }
    for (int i = 0; i < length; ++i)
    {
        // The runtime's UTF-8 copy ends at the first NUL character.
        if (characters[i] == 0)
            return UTF16ToUTF8(characters, length);
    }
    // The runtime hands over ownership of this buffer, so it is copied and then released with the
    // runtime's own free.
    char* utf8 = mono_string_to_utf8(string);
    std::string result = utf8 != nullptr ? utf8 : "";
    mono_free(utf8);
    return result;
}

// Counts UTF-16 units, which can differ from the size of ToUTF8: a lone U+00E9 has length 1 but
// two bytes.
int ICallString::Length() const
{
    return str != nullptr ? mono_string_length(str) : 0;
}

ScriptingArrayPtr StringVectorToScriptingArray(const std::vector<std::string>& strings)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), strings.size());
    // Storing through mono_array_setref informs the collector of the new reference, which a plain
    // pointer write would not.
    for (size_t i = 0; i < strings.size(); ++i)
        mono_array_setref(array, i, ScriptingStringFromStdString(strings[i]));
    return array;
}

// Counts elements over all dimensions: a 2 by 3 array gives 6.
int GetScriptingArraySize(ScriptingArrayPtr array)
{
    return array != nullptr ? (int)mono_array_length(array) : 0;
}

// For callers that already know the array is not null.
int GetScriptingArraySizeUnchecked(ScriptingArrayPtr array)
{
    return (int)mono_array_length(array);
}

int GetScriptingArrayElementSize(ScriptingArrayPtr array)
{
    return array != nullptr ? mono_array_element_size(mono_object_get_class((MonoObject*)array)) : 0;
}

// The array must not be null. For an empty array the address must not be read through.
void* GetScriptingArrayStart(ScriptingArrayPtr array, int elementSize)
{
    return mono_array_addr_with_size(array, elementSize, 0);
}

int GetScriptingArrayRank(ScriptingArrayPtr array)
{
    return array != nullptr ? int(mono_class_get_rank(mono_object_get_class((MonoObject*)array))) : 0;
}

int GetScriptingArrayDimension(ScriptingArrayPtr array, int dimension)
{
    // Null needs no test of its own: its rank is 0, so every dimension is out of range.
    if (dimension < 0 || dimension >= GetScriptingArrayRank(array))
        return -1;
    if (GetScriptingArrayRank(array) == 1)
        return int(mono_array_length(array));
    // The runtime keeps the bounds of multi-dimensional arrays to itself;
    // Array.GetLength reads them.
    MonoMethod* getLength = mono_class_get_method_from_name(mono_get_array_class(), "GetLength", 1);
    if (getLength == nullptr)
        return -1;
    // Value-type arguments are passed to an invoke as pointers to the value, and the int result
    // comes back boxed.
    void* arguments[1] = {&dimension};
    // Receives anything the managed call throws, which then turns into -1.
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(getLength, (MonoObject*)array, arguments, &exception);
    if (exception != nullptr || result == nullptr)
        return -1;
    return *static_cast<int*>(mono_object_unbox(result));
}

ScriptingArrayPtr NewScriptingArray2D(int length0, int length1, ScriptingClassPtr elementClass)
{
    uintptr_t lengths[2] = {(uintptr_t)length0, (uintptr_t)length1};
    MonoClass* arrayClass = mono_array_class_get(elementClass, 2);
    // Null lower bounds make every dimension start at index 0.
    return mono_array_new_full(mono_domain_get(), arrayClass, lengths, nullptr);
}

ScriptingArrayPtr NewScriptingArray3D(int length0, int length1, int length2, ScriptingClassPtr elementClass)
{
    uintptr_t lengths[3] = {(uintptr_t)length0, (uintptr_t)length1, (uintptr_t)length2};
    MonoClass* arrayClass = mono_array_class_get(elementClass, 3);
    return mono_array_new_full(mono_domain_get(), arrayClass, lengths, nullptr);
}

// The exact type is checked before unboxing, so a boxed int 1 gives false, as null does.
bool IsBoxedTrue(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return false;
    MonoClass* klass = mono_object_get_class(object);
    if (mono_type_get_type(mono_class_get_type(klass)) != MONO_TYPE_BOOLEAN)
        return false;
    return *(const uint8_t*)mono_object_unbox(object) != 0;
}

MonoClassField* GetListItemsField(int typeCode, MonoType* type)
{
    if (typeCode != MONO_TYPE_GENERICINST || type == nullptr)
        return nullptr;
    MonoClass* klass = mono_class_from_mono_type(type);
    // Comparing the image as well as the name keeps out a script's own class called List with one
    // type parameter.
    if (klass == nullptr || mono_class_get_image(klass) != mono_get_corlib() ||
        strcmp(mono_class_get_name(klass), "List`1") != 0)
        return nullptr;
    // The backing array is found by its kind rather than by position: the
    // field order of List<T> differs between versions of the class library.
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        // A static array field would otherwise match as well, though it belongs to the class and
        // not to one list.
        if (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC)
            continue;
        if (mono_type_get_type(mono_field_get_type(field)) == MONO_TYPE_SZARRAY)
            return field;
    }
    return nullptr;
}

ScriptingClassPtr GetTypeClass(MonoType* type)
{
    return mono_type_get_class(type);
}

// Only allocates: fields are zero and no constructor has run.
ScriptingObjectPtr ScriptingInstantiateObject(ScriptingClassPtr klass)
{
    return mono_object_new(mono_domain_get(), klass);
}

bool IsBuiltinEngineClass(ScriptingClassPtr klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (klass == nullptr || manager == nullptr)
        return false;
    if (mono_class_get_image(klass) != manager->GetEngineImage())
        return false;
    MonoClass* behaviour = manager->GetCommonClasses().monoBehaviour;
    // The subclass test also holds for the behaviour class itself, so that is excluded too. While
    // that class is not known, every class of the engine image counts as built in.
    return behaviour == nullptr || !mono_class_is_subclass_of(klass, behaviour, false);
}

ScriptingClassPtr FindEngineClass(const char* name, bool optional)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetEngineMonoClass(name, optional) : nullptr;
}

// The object neither moves nor is collected until the handle is freed.
ScriptingGCHandle ScriptingGCHandleNewPinned(ScriptingObjectPtr object)
{
    return mono_gchandle_new(object, true);
}

// Does not keep the object alive; once it is collected the target reads as null.
ScriptingGCHandle ScriptingGCHandleNewWeak(ScriptingObjectPtr object)
{
    return mono_gchandle_new_weakref(object, false);
}

ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle)
{
    return handle != 0 ? mono_gchandle_get_target(handle) : nullptr;
}

// Handle 0 stands for no handle, so freeing one that was never set does nothing.
void ScriptingGCHandleFree(ScriptingGCHandle handle)
{
    if (handle != 0)
        mono_gchandle_free(handle);
}

namespace
{
// One thread's nested attaches. A count of 0 marks the slot as free, and the other members mean
// something only while it is above 0.
struct ThreadAttachSlot
{
    uintptr_t thread;
    // Whether the attach made the thread known to the runtime. The thread's
    // managed object is looked up again at the release: a pointer kept from
    // the attach is not pinned, and the moving collector may have moved the
    // object since (the detach then read a stale object and aborted).
    bool attachedHere;
    int count;
};

// Guards the whole table; attach, release and count each hold it from start to end.
Mutex s_AttachMutex;
ThreadAttachSlot s_AttachSlots[kScriptingThreadAttachSlots];

uintptr_t CurrentThreadIdentifier()
{
    return (uintptr_t)Thread::CurrentThreadId();
}
} // namespace

// Attaches nest: a second call on the same thread only raises its count to 2, the first release
// lowers it to 1, and the second release empties the slot. The result is the thread's identifier,
// or 0 when every slot is taken by other threads.
uintptr_t AttachScriptingThread(MonoDomain* domain)
{
    Mutex::AutoLock lock(s_AttachMutex);
    uintptr_t self = CurrentThreadIdentifier();
    // A thread's own slot is searched in the whole table before any free
    // slot is claimed: claiming the first free slot met on the way would give
    // a thread a second slot once a slot before its own had been freed.
    for (ThreadAttachSlot& slot : s_AttachSlots)
    {
        if (slot.count > 0 && slot.thread == self)
        {
            slot.count++;
            return self;
        }
    }
    for (ThreadAttachSlot& slot : s_AttachSlots)
    {
        if (slot.count != 0)
            continue;
        slot.thread = self;
        // A thread the runtime already knows (its main thread, or one it
        // started) is counted but never detached by the release.
        slot.attachedHere = mono_domain_get() == nullptr && mono_thread_attach(domain) != nullptr;
        slot.count = 1;
        return self;
    }
    return 0;
}

// Returns false when the calling thread holds no attach, leaving the table unchanged.
bool ReleaseScriptingThreadAttach()
{
    Mutex::AutoLock lock(s_AttachMutex);
    uintptr_t self = CurrentThreadIdentifier();
    for (ThreadAttachSlot& slot : s_AttachSlots)
    {
        if (slot.count == 0 || slot.thread != self)
            continue;
        if (--slot.count == 0)
        {
            // Must be read before the slot is reset below, which clears the flag and makes the
            // slot claimable again.
            if (slot.attachedHere)
                if (MonoThread* current = mono_thread_current())
                    mono_thread_detach(current);
            slot = ThreadAttachSlot();
        }
        return true;
    }
    return false;
}

int GetScriptingThreadAttachCount()
{
    Mutex::AutoLock lock(s_AttachMutex);
    uintptr_t self = CurrentThreadIdentifier();
    for (const ThreadAttachSlot& slot : s_AttachSlots)
        if (slot.count > 0 && slot.thread == self)
            return slot.count;
    return 0;
}
