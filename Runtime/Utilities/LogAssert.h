#pragma once

// The engine's error and console output. Engine code reports problems
// instead of throwing: one entry point, ReportMessage, writes one console
// entry in a fixed format and forwards the message to the scripts' log
// callback. Failures are then returned as false, null or an empty result.

#include <cstdarg>
#include <string>

#include "Runtime/Utilities/Word.h"

// Log types as the scripts see them.
enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// Mode flags used by the engine's reporters.
enum LogMode
{
    kError = 0x1,
    kAssert = 0x2,
    kLog = 0x4,
    kFatal = 0x10,
    kAssetImportError = 0x40,
    kAssetImportWarning = 0x80,
    kScriptingError = 0x100,
    kScriptingWarning = 0x200,
    kScriptingLog = 0x400,
    kScriptCompileError = 0x800,
    kScriptCompileWarning = 0x1000,
    kStickyError = 0x2000,
    kMayIgnoreLineNumber = 0x4000,
    kReportBug = 0x8000,
    kDisplayPreviousErrorInStatusBar = 0x10000,
    kScriptingException = 0x20000,
    kDontExtractStacktrace = 0x40000,
    kGraphCompileError = 0x100000,

    kOutOfMemoryMode = 0x8011,
    kScriptExceptionMode = 0x20104,
};

// The scripts' log callback: message, stripped stack trace, log type.
typedef void (*LogEntryHandler)(const std::string& condition, const std::string& strippedStackTrace, int type);

// The stack-trace provider installed by the scripting host. It may change the
// file and line of the report.
typedef void (*PreprocessCallbackFunction)(const std::string& message, std::string& strippedStackTrace,
                                           std::string& stackTrace, int errorNum, std::string& file,
                                           int* line, int mode, int instanceID);

int ReportMessage(const char* message, int errorNum, const char* file, int line, int mode, int instanceID,
                  int identifier = 0);
int ReportMessageString(const std::string& message, int errorNum, const char* file, int line, int mode,
                        int instanceID, int identifier = 0);

// The output step; also called by the scripting host for script exceptions.
// Pass null stack traces to print the single-line form.
void OutputLogMessage(const char* message, const char* strippedStackTrace, const char* stackTrace, int errorNum,
                      const char* file, int line, int mode, int instanceID, int identifier);

LogType LogTypeFromMode(int mode);
int ConsoleLevelFromMode(int mode);

void ConsolePrintf(const char* format, ...) TAVRO_PRINTF_FORMAT(1, 2);
void ConsolePrint(int level, const char* format, va_list args);
void ConsolePrintLines(const char* text);

void SetLogCallback(LogEntryHandler callback, bool threaded);
void SetLogPreprocessCallback(PreprocessCallbackFunction callback);
void GetConsoleLogPath(std::string& path);
void ClearLogListeners();

// Where console output goes; null restores standard output. Tests use this
// to capture the exact console entries.
void SetConsoleStream(FILE* stream);

// Source path of a report: relative to the source root (the build maps
// __FILE__ so) and without the extension, as "Runtime/Allocator/MemoryManager".
std::string ReportSourcePath(const char* file);

// Reporting helpers used throughout the engine. The message is a std::string
// or a C string; the *Object forms name the object concerned.
#define TAVRO_REPORT(msg, mode, instanceID) \
    ReportMessageString(std::string(msg), 0, __FILE__, __LINE__, (mode), (instanceID))

#define ErrorString(msg) TAVRO_REPORT(msg, kError, 0)
#define ErrorStringObject(msg, obj) TAVRO_REPORT(msg, kError, (obj) ? (obj)->GetInstanceID() : 0)
#define WarningString(msg) TAVRO_REPORT(msg, kScriptingWarning, 0)
#define WarningStringObject(msg, obj) TAVRO_REPORT(msg, kScriptingWarning, (obj) ? (obj)->GetInstanceID() : 0)
#define LogString(msg) TAVRO_REPORT(msg, kLog, 0)
#define AssertString(msg) TAVRO_REPORT(msg, kAssert, 0)

#define AssertIf(cond)                                                    \
    do                                                                    \
    {                                                                     \
        if (cond)                                                         \
            AssertString(std::string("Assertion failed on expression: '") + #cond + "'"); \
    } while (0)

#define Assert(cond) AssertIf(!(cond))
