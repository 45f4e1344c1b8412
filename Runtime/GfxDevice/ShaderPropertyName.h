#pragma once

// Shader property names as integers. A name maps once to a number that
// sheets, parameter tables and the device compare. The shader library and
// the device share this one table: the device turns the uniform names of its
// programs into the same numbers the sheets are keyed by.
//
// Numbers: -1 not initialised; 0 to 0x3FFFFFFF user names, handed out in
// order of first use; the two top bits tag the device's built-in parameters,
// whose low 30 bits are the index in the device's vector (0x40000000),
// matrix (0x80000000) or texture (0xC0000000) table.

#include <cstdint>

const int kShaderPropBuiltinVector = 0x40000000;
const int kShaderPropBuiltinMatrix = int(0x80000000u);
const int kShaderPropBuiltinTexEnv = int(0xC0000000u);
const int kShaderPropBuiltinMask = int(0xC0000000u);
const int kShaderPropBuiltinIndexMask = 0x3FFFFFFF;

inline bool IsBuiltinPropertyID(int nameID) { return nameID != -1 && (nameID & kShaderPropBuiltinMask) != 0; }
inline int BuiltinPropertyKind(int nameID) { return nameID & kShaderPropBuiltinMask; }
inline int BuiltinPropertyIndex(int nameID) { return nameID & kShaderPropBuiltinIndexMask; }

struct FastPropertyName
{
    int index = -1;

    FastPropertyName() {}
    explicit FastPropertyName(const char* name) { InitByName(name); }
    static FastPropertyName FromIndex(int number)
    {
        FastPropertyName name;
        name.index = number;
        return name;
    }

    // The number of a name, registering it on first use; a null name stays -1.
    void InitByName(const char* name);
    // "<noninit>" for -1 and for user numbers no name has; a built-in number
    // reads the device table its tag selects.
    const char* GetName() const;

    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return IsBuiltinPropertyID(index); }
    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }
    bool operator<(const FastPropertyName& other) const { return index < other.index; }

    // Frees the table and its name copies (at shader-library shutdown). The
    // counter goes on from where it was, so a number kept across a restart of
    // the library never comes to mean another name.
    static void ReleaseNameTable();
};
