#pragma once

// The serialized fields of a script instance, walked in declaration order
// (base classes first) under each of the four transfer visitors: the binary
// writer appends their stored form, the binary reader assigns them, the
// pointer remapper passes every engine-object reference through its functor,
// and the type-tree visitor describes them. Kinds: bool, byte, int, float,
// double, string, enums over byte or int, the engine's value types,
// references to engine objects, AnimationCurve, RectOffset and GUIStyle
// values, nested
// serializable classes, and arrays and lists of most of those.
//
// Stored input is checked where it enters: element counts are bounded by
// the bytes left in the stream, a reference that resolves to an object the
// field's class cannot hold is refused with an error and reads as null, and
// nesting deeper than the limit ends with a warning instead of recursing
// without end.

#include <cstddef>

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class BinaryTransferWriter;
class BinaryTransferReader;
class PointerRemapTransfer;
class TypeTreeTransfer;
class MonoBehaviour;
struct CommonScriptingClasses;

// Contexts deeper than this do not walk their nested objects: nested
// objects reach depth kMaxScriptSerializationDepth + 1 at most.
enum { kMaxScriptSerializationDepth = 7 };

// Meta flags of every script field node (bool fields add 0x0100).
enum { kScriptFieldMetaFlags = 0x0800, kScriptBoolFieldMetaFlags = 0x0900 };

// The record handed down the field walk.
struct ScriptTransferContext
{
    ScriptingObjectPtr instance; // null only while describing array elements
    ScriptingClassPtr klass;     // the class whose own fields are walked
    bool serializeNonPublic;
    CommonScriptingClasses* classes;
    int depth; // 0 for the script object itself
};

void TransferScriptObject(BinaryTransferWriter& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass);
void TransferScriptObject(BinaryTransferReader& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass);
void TransferScriptObject(PointerRemapTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass);
// A null instance describes the class's fields without touching any object.
void TransferScriptObject(TypeTreeTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass);

// Called for every behaviour bound to a script asset that is destroyed:
// cancels the instance's delayed calls and releases the instance.
void ReleaseScriptInstanceOfBehaviour(MonoBehaviour& behaviour);
// The same for every behaviour whose script is the given one.
void ReleaseScriptInstancesOfScript(InstanceID script);

// The small questions the walk asks.
bool ClassRequestsPrivateFieldSerialization(ScriptingClassPtr klass);
bool FieldHasAttribute(ScriptingClassPtr klass, MonoClassField* field, ScriptingClassPtr attributeClass);
// Whether the walk stores the field declared by klass: not static, read-only
// or marked not serialized, and public, or else in a class asking for its
// private fields or marked with the serialize-field attribute.
bool IsStoredScriptField(ScriptingClassPtr klass, ScriptingFieldPtr field, const CommonScriptingClasses& classes);
// The field of that name on klass or its nearest base declaring one, when
// the walk stores it; null otherwise.
ScriptingFieldPtr FindStoredScriptField(ScriptingClassPtr klass, const char* name,
                                        const CommonScriptingClasses& classes);
// "PPtr<$" + the class's plain name + ">"; a name that does not fit the
// buffer is cut, the result always ends with ">" and a NUL. A buffer of
// fewer than 8 bytes receives an empty text.
char* FormatPPtrTypeName(char* buffer, size_t bufferSize, ScriptingClassPtr klass);
// Calls "Apply" on the context's instance when its class is GUIStyle.
void CallGUIStyleApply(const ScriptTransferContext& context);

// The native value owned by a managed AnimationCurve, Gradient, RectOffset or GUIStyle
// (their first instance field); null for null or for an object of another
// class.
template<class T>
class AnimationCurveTpl;
struct RectOffset;
class GUIStyle;
class Gradient;
AnimationCurveTpl<float>* GetScriptAnimationCurve(ScriptingObjectPtr object);
Gradient* GetScriptGradient(ScriptingObjectPtr object);
RectOffset* GetScriptRectOffset(ScriptingObjectPtr object);
GUIStyle* GetScriptGUIStyle(ScriptingObjectPtr object);

// Sets the stored references that a load read before their objects were in
// the world (a level's objects naming each other). Runs on the main thread
// when the loaded behaviours awake; references of a load still under way
// wait for it.
void ResolveDeferredScriptReferences();
