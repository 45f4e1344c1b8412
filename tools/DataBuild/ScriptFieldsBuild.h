#pragma once

// The script field values of behaviours in the data build. A behaviour's
// readable source may list "fields": [{"name", "value"}, ...].
//
// When the data folder's "Managed" holds the script classes, the build makes
// each behaviour's script instance and sets the listed fields on it by name,
// in any order; the engine's writer then stores every serialized field, the
// others with the values the class's construction gives (ApplyScriptFields).
// Values: numbers, booleans, texts, lists of numbers for the engine's vector,
// colour, rectangle and matrix types, enumeration members by name or number,
// objects for nested serializable classes, lists for arrays and List<T>,
// curves as below, and references: {"asset": id} or {"object": "name"} with
// an optional "component": "Class".
//
// Without the classes, the listed fields are written as the source gives
// them, in the order its script class declares them (base class first), each
// with its "type"; their stored form is appended to the behaviour's own data
// once its file is written, exactly as the engine's writer stores a script
// instance's fields.
//
// Types: "bool", "byte", "int", "float", "double", "string", "Vector2",
// "Vector3", "Vector4", "Quaternion", "Color", "Rect", "AnimationCurve"
// ({"keys": [[time, value, inSlope, outSlope], ...], "preInfinity",
// "postInfinity"}), and arrays of "int", "float" and "string" written as
// "int[]" and so on.

#include <map>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/TypeTree.h"

class SerializedFile;
class SourceValue;
struct SerializedObjectEntry;

// The stored bytes of the listed fields; false and a message naming the
// field and its value for a field of an unknown type or a value that does
// not fit it (a number outside the type is refused, never wrapped).
bool BuildScriptFieldData(const SourceValue& fields, std::vector<UInt8>& out, std::string& error);

// Rewrites the serialized file at path with each object named by local ID
// followed by its script field data (from BuildScriptFieldData). Empty on
// success, else the reason.
std::string AttachScriptFields(const std::string& path, const std::map<SInt32, std::vector<UInt8>>& fieldsByLocalID);

// For --dump: when the object is a script behaviour whose script class can
// be found in the "Managed" folder beside the file, adds the nodes of its
// script fields to the behaviour's generated type tree. False when the
// class cannot be found (the dump then reports the bytes it could not read).
bool DescribeScriptFields(SerializedFile& file, const std::string& path, const SerializedObjectEntry& entry,
                          TypeTree& tree);

class MonoBehaviour;
class Object;

// Starts the script runtime on the data folder's "Managed" folder (when it
// holds the engine's assembly) so that built behaviours get the instance of
// their script class and are stored with every serialized field, as the
// engine stores a script instance. False when there is no runtime to start:
// behaviours then store only the fields their sources list.
bool StartBuildScriptRuntime(const std::string& managedFolder);

// The scene objects and assets a script field may refer to, by source id.
class ScriptReferenceResolver
{
public:
    virtual ~ScriptReferenceResolver() = default;
    // {"asset": id} for a shared asset, {"object": "name"} for a built game
    // object, with "component": "Class" for one of its components. Null and
    // an error naming the value when it names nothing.
    virtual Object* ResolveReference(const SourceValue& value, std::string& error) = 0;
};

// True when the behaviour has a live script instance the fields go into.
bool HasScriptInstance(MonoBehaviour& behaviour);

// The name of the behaviour's script class; empty without one.
std::string ScriptClassName(MonoBehaviour& behaviour);

// True when the behaviour's script class or a base of it has a method of
// that name that a sent message reaches (no parameter or one).
bool ScriptHasMessageMethod(MonoBehaviour& behaviour, const std::string& name);

// Sets the listed fields, by name in any order, on the behaviour's script
// instance; fields not listed keep the values the class's construction gave
// them. "type" may be left out: the class's declaration decides. Empty on
// success, else an error naming the source and the field.
std::string ApplyScriptFields(MonoBehaviour& behaviour, const SourceValue& fields, ScriptReferenceResolver& resolver);
