#pragma once
// Conversion between the value kit's trees (Platform/Foundation) and the
// scripts' collections, for notification user-info dictionaries:
// dictionaries <-> Hashtable / IDictionary, arrays <-> ArrayList / IList,
// strings, data <-> lists of boxed bytes, dates <-> System.DateTime, and
// numbers by their type code <-> boxed Boolean, Int32, Int64, Single and
// Double. Main thread only (called from internal calls).
//
// Every function returns null with a managed exception pending when the
// tree holds what the other side has no form for ("Invalid key/value
// type."); `raised` tells that apart from a null result. A tree nested
// deeper than kMaxConversionDepth (one that holds itself is endless) raises
// the same exception instead of running out of stack.

#include "Platform/Foundation/FoundationValue.h"
#include "Runtime/Scripting/ScriptingTypes.h"

enum { kMaxConversionDepth = 100 };

// The tick count of the reference date 2001-01-01 00:00:00 UTC.
extern const long long kReferenceDateTicks;

// Null for numbers of other type codes than "c", "d", "f", "i" and "q".
ScriptingObjectPtr NSObjectToScripting(const FoundationValuePtr& value, bool& raised);
// A new Hashtable, empty for a null dictionary.
ScriptingObjectPtr NSDictionaryToHashtable(const FoundationValuePtr& dictionary, bool& raised);
// Null (and nothing raised) for a null object: nulls inside collections
// are left out.
FoundationValuePtr ScriptingToNSObject(ScriptingObjectPtr object, bool& raised);
// A new dictionary; null (and nothing raised) for a null object.
FoundationValuePtr ScriptingDictionaryToNSDictionary(ScriptingObjectPtr dictionary, bool& raised);
