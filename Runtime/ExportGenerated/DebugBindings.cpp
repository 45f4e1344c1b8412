// Internal calls of TavroEngine.Debug that the player answers itself, and of
// TavroEngine.TavroLogWriter, the runtime console's route to the device
// console.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <string>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Script log entries name the scripting API's log source, not this file:
// stored logs and tools that read them look for that place.
const char* const kScriptLogFile = "Runtime/ExportGenerated/iPhonePlayer-armv7/TavroEngineDebug";
const int kScriptLogLine = 43;

void Debug_Internal_Log(int level, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    int mode = level == 0 ? kScriptingLog | kMayIgnoreLineNumber
                          : level == 1 ? kScriptingWarning | kMayIgnoreLineNumber : kScriptingError | kMayIgnoreLineNumber;
    std::string text = message != nullptr ? ScriptingStringToStdString(message) : std::string();
    ReportMessageString(text, 0, kScriptLogFile, kScriptLogLine, mode, GetInstanceIDFromScriptingObject(context));
}

struct Vector3Value
{
    float x, y, z;
};

struct ColorValue
{
    float r, g, b, a;
};

// The player has no scene view to draw debug lines into.
void Debug_INTERNAL_CALL_DrawLine(const Vector3Value*, const Vector3Value*, const ColorValue*, float, ScriptingBool) {}

void Debug_DebugBreak() {}

void Debug_Break() {}

void Debug_Internal_LogException(ScriptingObjectPtr exception, ScriptingObjectPtr context)
{
    if (exception != nullptr)
        LogScriptingException(exception, GetInstanceIDFromScriptingObject(context), "");
}

ScriptingBool Debug_get_isDebugBuild()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->isDebugBuild;
}

void TavroLogWriter_WriteStringToTavroLog(ScriptingStringPtr text)
{
    if (text == nullptr)
        return;
    std::string utf8 = ScriptingStringToStdString(text);
    ConsolePrintf("%s", utf8.c_str());
}
} // namespace

void RegisterDebugBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Debug::Internal_Log", (const void*)&Debug_Internal_Log},
        {"TavroEngine.Debug::Internal_LogException", (const void*)&Debug_Internal_LogException},
        {"TavroEngine.Debug::INTERNAL_CALL_DrawLine", (const void*)&Debug_INTERNAL_CALL_DrawLine},
        {"TavroEngine.Debug::DebugBreak", (const void*)&Debug_DebugBreak},
        {"TavroEngine.Debug::Break", (const void*)&Debug_Break},
        {"TavroEngine.Debug::get_isDebugBuild", (const void*)&Debug_get_isDebugBuild},
        {"TavroEngine.TavroLogWriter::WriteStringToTavroLog", (const void*)&TavroLogWriter_WriteStringToTavroLog},
    };
    RegisterInternalCalls(kCalls);
}
