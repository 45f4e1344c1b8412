#pragma once

// The serialized fields of a script instance, walked in declaration order
// (base classes first) and read or written through the binary transfer
// visitors: numbers, booleans, enums over int or byte, strings, the engine's
// value types, references to engine objects, nested serializable classes,
// and arrays and lists of those.
//
// Stored input is checked where it enters: element counts are bounded by
// the bytes left in the stream, a reference that resolves to an object of
// another class reads as null, and nesting deeper than the limit is cut
// with a warning instead of recursing without end.

#include "Runtime/Scripting/ScriptingTypes.h"

class BinaryTransferWriter;
class BinaryTransferReader;

// Nested objects below this depth are not walked.
enum { kMaxScriptSerializationDepth = 7 };

void TransferScriptObject(BinaryTransferWriter& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass);
void TransferScriptObject(BinaryTransferReader& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass);
