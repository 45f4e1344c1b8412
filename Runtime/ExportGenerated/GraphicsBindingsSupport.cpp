/*
 * Serves the rendering bindings with error lines, float-to-byte colours and shader property names.
 * A managed name goes through a stack buffer when CopyShortASCIIPropertyName accepts it, and
 * through a heap-capable std::string otherwise.
 */
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

const char* const kGraphicsBindingsFile = "Runtime/ExportGenerated/iPhonePlayer-armv7/Graphics";

void ReportGraphicsBindingsError(const std::string& message, int line)
{
    ReportMessageString(message, 0, kGraphicsBindingsFile, line, kError, 0);
}

ColorRGBA32 ColorRGBAfToColorRGBA32(const ColorRGBAf& color)
{
    return ColorRGBA32(color);
}

bool CopyShortASCIIPropertyName(const uint16_t* units, int length, char (&buffer)[kPropertyNameStackBufferSize])
{
    // The length must stay below the buffer size because the NUL goes to buffer[length]: 255 units
    // fit, with the NUL at index 255, and 256 are refused.
    if (units == nullptr || length < 0 || length >= kPropertyNameStackBufferSize)
        return false;
    for (int i = 0; i < length; ++i)
        if (units[i] >= 128)
            return false;
    for (int i = 0; i < length; ++i)
        buffer[i] = char(units[i]);
    buffer[length] = 0;
    return true;
}

FastPropertyName ScriptingStringToPropertyName(ScriptingStringPtr name)
{
    FastPropertyName result;
    if (name == nullptr)
        return result;
    int length = 0;
    const uint16_t* units = GetScriptingStringUTF16(name, length);
    char buffer[kPropertyNameStackBufferSize];
    if (CopyShortASCIIPropertyName(units, length, buffer))
        result.InitByName(buffer);
    else
        result.InitByName(ScriptingStringToStdString(name).c_str());
    return result;
}
