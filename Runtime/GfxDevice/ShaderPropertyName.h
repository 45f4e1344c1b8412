#pragma once

// Property-name IDs: a name maps once to an integer that sheets and
// parameter tables compare. Built-in names get tagged IDs whose low bits are
// the index in the built-in tables, so the device finds their values without
// a search.

enum
{
    kShaderPropBuiltinMask = 0x70000000,
    kShaderPropBuiltinIndexMask = 0x0FFFFFFF,
    kShaderPropBuiltinVector = 0x10000000,
    kShaderPropBuiltinMatrix = 0x20000000,
    kShaderPropBuiltinTexEnv = 0x30000000,
};

// Returns the ID of a name (registering it); -1 for null or empty names.
int GetShaderPropertyNameID(const char* name);
// The name of an ID, "" for unknown IDs.
const char* GetShaderPropertyName(int nameID);

inline bool IsBuiltinPropertyID(int nameID) { return nameID > 0 && (nameID & kShaderPropBuiltinMask) != 0; }
inline int BuiltinPropertyKind(int nameID) { return nameID & kShaderPropBuiltinMask; }
inline int BuiltinPropertyIndex(int nameID) { return nameID & kShaderPropBuiltinIndexMask; }
