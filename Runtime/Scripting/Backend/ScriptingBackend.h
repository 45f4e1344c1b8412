#pragma once

// The calls into the CLI runtime that the scripting layer and the bindings
// make, in the engine's own terms. Nothing outside this folder and
// Runtime/Mono/ includes the runtime's headers: code above it names classes,
// methods, objects, arrays and fields only through the handle types of
// ScriptingTypes.h and these functions. Another runtime would implement this
// header and the method factory, and nothing else of Runtime/Scripting/.
//
// Handles must be valid unless a function says what it does with null.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Scripting/ScriptingMethod.h"

// Classes.

// Of a non-null object.
ScriptingClassPtr GetClassOfObject(ScriptingObjectPtr object);
const char* GetClassName(ScriptingClassPtr klass);
const char* GetClassNamespace(ScriptingClassPtr klass);
ScriptingClassPtr GetParentClass(ScriptingClassPtr klass);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
bool ScriptingClassIsInterface(ScriptingClassPtr klass);
// Whether klass is parent or derives from it; interfaces count as parents
// unless countInterfaces is false. False when either is null.
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr parent, bool countInterfaces = true);
// The class of that name in one assembly image; null without one.
ScriptingClassPtr FindClassInImage(ScriptingImagePtr image, const char* nameSpace, const char* name);

// The core library's classes that engine code names directly.
ScriptingClassPtr GetSystemObjectClass();
ScriptingClassPtr GetSystemByteClass();
ScriptingClassPtr GetSystemInt32Class();
ScriptingClassPtr GetSystemSingleClass();
ScriptingClassPtr GetSystemEnumClass();
// The array class of that element class and rank.
ScriptingClassPtr GetArrayClass(ScriptingClassPtr elementClass, int rank);
ScriptingClassPtr GetArrayElementClass(ScriptingClassPtr arrayClass);

// The managed System.Type object of a class, and the class behind one; null
// for null.
ScriptingObjectPtr GetSystemTypeOfClass(ScriptingClassPtr klass);
ScriptingClassPtr GetClassOfSystemType(ScriptingObjectPtr systemType);

// Methods. A runtime method is the backend's own handle; a ScriptingMethod
// record wraps one for engine code.

// Walks the class's own methods in metadata order: start with *iterator
// null; null after the last one.
BackendMethod GetNextMethodOfClass(ScriptingClassPtr klass, void** iterator);
const char* GetBackendMethodName(BackendMethod method);
// From the method's flags, without reading its signature.
bool BackendMethodIsInstance(BackendMethod method);
// The class's own instance methods in metadata order with their names. For a
// class defined in a loaded assembly's metadata they are read from its method
// table, without making the runtime's method objects (the runtime makes one
// for every method of the class when they are first walked, with GetNext-
// MethodOfClass); other classes (generic instances) are walked.
void GetInstanceMethodRefsOfClass(ScriptingClassPtr klass, std::vector<std::pair<const char*, BackendMethodRef>>& out);
// The method object of a reference; null when the runtime cannot load it.
BackendMethod ResolveBackendMethodRef(const BackendMethodRef& ref);
bool BackendMethodRefHasAttribute(const BackendMethodRef& ref, ScriptingClassPtr attributeClass);
ScriptingImagePtr GetClassImage(ScriptingClassPtr klass);
// False when no method defined in the image can carry the attribute: the
// attribute class is sealed, defined in another image, and not named among
// the image's type references. True when that cannot be told.
bool ImageMayCarryAttribute(ScriptingImagePtr image, ScriptingClassPtr attributeClass);
// False when the runtime cannot read the method's signature.
bool GetBackendMethodSignature(BackendMethod method, bool& isInstance, int& parameterCount);
// The class of a parameter; null for a method without that parameter.
ScriptingClassPtr GetBackendMethodParameterClass(BackendMethod method, int index);
// A method of the class of that name and parameter count; -1 takes any
// count. Null for a null class or name.
BackendMethod FindBackendMethod(ScriptingClassPtr klass, const char* name, int parameterCount);
// The override of the method that the object's class uses; null when the
// runtime finds none.
BackendMethod GetBackendVirtualMethod(ScriptingObjectPtr object, BackendMethod method);

// The same questions of a method record.
int GetParameterCount(ScriptingMethodPtr method);
const char* GetMethodName(ScriptingMethodPtr method);
// Class of the return type; null for void.
ScriptingClassPtr GetReturnClass(ScriptingMethodPtr method);
bool MethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);
bool BackendMethodHasAttribute(BackendMethod method, ScriptingClassPtr attributeClass);

// Invocation. A managed exception is stored in *exception and the result is
// null; nothing unwinds through the caller.

ScriptingObjectPtr InvokeBackendMethod(BackendMethod method, ScriptingObjectPtr object, void** arguments,
                                       ScriptingExceptionPtr* exception);

// The ahead-of-time entry point of a method; always null here, where the
// runtime compiles just in time (the direct-call fast path is off).
void* GetAOTEntryPoint(BackendMethod method);
void* GetAOTEntryPointInDomain(ScriptingDomainPtr domain, BackendMethod method);

// Binds a native function to the managed method of that full name
// ("Namespace.Class::method").
void AddInternalCallToBackend(const char* name, const void* function);
// Loads the assembly at the path into the current domain and appends the
// full name of every method it declares as an internal call, as the runtime
// looks it up ("Namespace.Class::method", nested classes as
// "Outer/Inner"). False when the assembly cannot be loaded.
bool ListInternalCallsOfAssembly(const char* path, std::vector<std::string>& names);

// Objects and values.

// Whether the object is of the class or derived from it; false for null.
bool ScriptingObjectIsInstanceOf(ScriptingObjectPtr object, ScriptingClassPtr klass);
// What the runtime keeps once per loaded class for its objects, read from a
// non-null object without a call into the runtime: two objects give the same
// key exactly when they are of the same class, and the key of a class stays
// the same while the runtime runs. It lets a caller remember an answer about
// an object's class.
const void* GetScriptingObjectClassKey(ScriptingObjectPtr object);
// The value inside a boxed value type.
void* UnboxScriptingObject(ScriptingObjectPtr object);
// A boxed copy of the value, of the value type class given.
ScriptingObjectPtr BoxScriptingValue(ScriptingClassPtr klass, const void* value);

// Fields, by name; null without one.
ScriptingFieldPtr GetScriptingField(ScriptingClassPtr klass, const char* name);
// Byte offset of an instance field from the start of the object.
int GetScriptingFieldOffset(ScriptingFieldPtr field);
// Bytes of a value type's instance data (no object header).
int GetScriptingValueClassSize(ScriptingClassPtr klass);
// Copies the field's value (for a reference field, the reference) to out.
void GetScriptingFieldValue(ScriptingObjectPtr object, ScriptingFieldPtr field, void* out);
// Stores a value-type field (pointer-sized native handles included) from a
// copy of the value.
void SetScriptingFieldValue(ScriptingObjectPtr object, ScriptingFieldPtr field, const void* value);
// Stores a reference field, through the collector's write barrier.
void SetScriptingFieldObject(ScriptingObjectPtr object, ScriptingFieldPtr field, ScriptingObjectPtr value);
// Stores a reference through a managed "ref" argument, which may point into
// an object on the heap, through the write barrier.
void StoreScriptingReference(void* slot, ScriptingObjectPtr value);

// Arrays of one dimension.

ScriptingArrayPtr NewScriptingArray(ScriptingClassPtr elementClass, size_t length);
// An array of the element class holding the objects in order.
ScriptingArrayPtr NewScriptingObjectArray(ScriptingClassPtr elementClass,
                                          const std::vector<ScriptingObjectPtr>& objects);
ScriptingObjectPtr GetScriptingArrayObject(ScriptingArrayPtr array, size_t index);
// Stores a reference element, through the collector's write barrier.
void SetScriptingArrayObject(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr value);

// The runtime.

// The domain the calling thread is attached to; null on a thread the runtime
// does not know.
ScriptingDomainPtr GetCurrentScriptingDomain();
// Null before the runtime started.
ScriptingDomainPtr GetRootScriptingDomain();
// A full collection of every generation.
void CollectAllScriptingGarbage();
