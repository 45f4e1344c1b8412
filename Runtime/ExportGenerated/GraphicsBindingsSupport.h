#pragma once

// What the rendering API's internal calls share: their error lines (under
// the rendering bindings' source path, as the console has always shown
// them), managed booleans and the one float-to-byte colour conversion.

#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The source path the rendering bindings report under.
extern const char* const kGraphicsBindingsFile;

// An engine error of the rendering bindings (mode error, no object).
void ReportGraphicsBindingsError(const std::string& message, int line);

// A managed bool arrives 8 bits wide in a wider register: only the low byte
// counts, whatever the upper bits hold.
inline bool ScriptingBoolToBool(ScriptingBool value)
{
    return (value & 0xFF) != 0;
}

inline ScriptingBool BoolToScriptingBool(bool value)
{
    return value ? 1 : 0;
}

// Each channel clamped to 0..1, scaled to 255 and rounded half up.
ColorRGBA32 ColorRGBAfToColorRGBA32(const ColorRGBAf& color);

// A shader property name from a managed string; -1 for null. A short ASCII
// name, what nearly every call passes, costs no allocation.
FastPropertyName ScriptingStringToPropertyName(ScriptingStringPtr name);

enum
{
    kPropertyNameStackBufferSize = 256
};
// Copies a name of at most 255 UTF-16 units, each below 128, byte for byte
// into the buffer with its NUL; false, writing nothing, for any other name.
bool CopyShortASCIIPropertyName(const uint16_t* units, int length, char (&buffer)[kPropertyNameStackBufferSize]);
