#pragma once

// The script field values of behaviours in the data build. A behaviour's
// readable source may list "fields": [{"name", "type", "value"}, ...] in the
// order its script class declares them (base class first); their stored
// form is appended to the behaviour's own data once its file is written,
// exactly as the engine's writer stores a script instance's fields.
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
