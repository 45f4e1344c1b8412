#pragma once

// Small helpers through which engine code handles managed strings, arrays,
// objects and handles, and through which threads other than the main thread
// enter the runtime. Everything else in the engine uses these instead of the
// runtime's own calls.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Scripting/ScriptingTypes.h"

// Strings. None of the constructors returns null: text the runtime refuses
// (null or not valid UTF-8) gives an empty managed string.
ScriptingStringPtr ScriptingStringFromUTF8OrEmpty(const char* text);
ScriptingStringPtr ScriptingStringFromStdString(const std::string& text);
ScriptingStringPtr ScriptingStringFromUTF8Length(const char* text, int byteLength);
ScriptingStringPtr ScriptingStringFromUTF16(const uint16_t* text);
std::string ScriptingStringToStdString(ScriptingStringPtr string);
// The string's own UTF-16 code units (not copied; valid while the string
// lives) and their count; null and 0 for a null string.
const uint16_t* GetScriptingStringUTF16(ScriptingStringPtr string, int& length);
bool IsAsciiUTF16(const uint16_t* characters, int count);
bool CopyAsciiUTF16(char* destination, const uint16_t* characters, int count);
ScriptingArrayPtr StringVectorToScriptingArray(const std::vector<std::string>& strings);

// The form in which an internal call receives a managed string.
struct ICallString
{
    ScriptingStringPtr str;

    std::string ToUTF8() const { return ScriptingStringToStdString(str); }
    int Length() const;
    bool IsNull() const { return str == nullptr; }
};

// Arrays and values.
int GetScriptingArraySize(ScriptingArrayPtr array);
int GetScriptingArraySizeUnchecked(ScriptingArrayPtr array);
// Bytes the array stores per element (not the marshalled size); 0 for null.
int GetScriptingArrayElementSize(ScriptingArrayPtr array);
ScriptingArrayPtr NewScriptingArray2D(int length0, int length1, ScriptingClassPtr elementClass);
ScriptingArrayPtr NewScriptingArray3D(int length0, int length1, int length2, ScriptingClassPtr elementClass);
// Address of element 0 of a managed array of elements of the given size.
void* GetScriptingArrayStart(ScriptingArrayPtr array, int elementSize);
// The array's number of dimensions; 0 for null.
int GetScriptingArrayRank(ScriptingArrayPtr array);
// Elements along one dimension; -1 for null or a dimension the array lacks.
int GetScriptingArrayDimension(ScriptingArrayPtr array, int dimension);
bool IsBoxedTrue(ScriptingObjectPtr object);
// The backing-array field of a corlib List<T> type; null for any other type.
MonoClassField* GetListItemsField(int typeCode, MonoType* type);
ScriptingClassPtr GetTypeClass(MonoType* type);

// Objects, classes and handles.
ScriptingObjectPtr ScriptingInstantiateObject(ScriptingClassPtr klass);
// The class lives in the engine API assembly and is not a script behaviour.
bool IsBuiltinEngineClass(ScriptingClassPtr klass);
ScriptingClassPtr FindEngineClass(const char* name, bool optional = false);
ScriptingGCHandle ScriptingGCHandleNewPinned(ScriptingObjectPtr object);
ScriptingGCHandle ScriptingGCHandleNewWeak(ScriptingObjectPtr object);
ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle);
void ScriptingGCHandleFree(ScriptingGCHandle handle);

// Threads. A thread other than the runtime's main thread attaches before it
// calls into the runtime; each non-zero AttachScriptingThread is paired with
// one ReleaseScriptingThreadAttach on the same thread. There are four slots:
// a fifth thread gets 0 and must not call into the runtime.
enum { kScriptingThreadAttachSlots = 4 };
uintptr_t AttachScriptingThread(MonoDomain* domain);
bool ReleaseScriptingThreadAttach();
// Number of attaches the calling thread holds (0 when it holds none).
int GetScriptingThreadAttachCount();
