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

FastPropertyName ScriptingStringToPropertyName(ScriptingStringPtr name)
{
    if (name == nullptr)
        return FastPropertyName();
    return FastPropertyName(ScriptingStringToStdString(name).c_str());
}
