/*
 * Turns a report into one console entry and a call to the scripts' log callback. ReportMessage
 * shortens the source path, lets the preprocess callback fill in the stack traces and adjust file
 * and line, then hands the result to OutputLogMessage, which picks a log type, calls the log
 * callback and prints. Printing ends in ConsolePrint, whose stream is chosen under a mutex:
 * standard output unless SetConsoleStream named another. A per-thread flag drops reports made
 * while that thread is still outputting one.
 */
#include "Runtime/Utilities/LogAssert.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
// The main thread is the one that runs the static initialisers.
const pthread_t s_MainThread = pthread_self();

LogEntryHandler s_LogCallback = nullptr;
bool s_LogCallbackThreaded = false;
PreprocessCallbackFunction s_PreprocessCallback = nullptr;

thread_local bool t_InsideLogOutput = false;

std::mutex s_ConsoleStreamMutex;
FILE* s_ConsoleStream = nullptr;
// Set once a stream has been chosen, so that the stdout default does not replace one given earlier
// to SetConsoleStream.
bool s_ConsoleStreamTaken = false;

FILE* ConsoleStream()
{
    std::lock_guard<std::mutex> lock(s_ConsoleStreamMutex);
    if (!s_ConsoleStreamTaken)
    {
        s_ConsoleStream = stdout;
        s_ConsoleStreamTaken = true;
    }
    return s_ConsoleStream;
}

void ConsolePrintLevel(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsolePrint(level, format, args);
    va_end(args);
}

bool IsMainThread()
{
    return pthread_equal(pthread_self(), s_MainThread) != 0;
}
} // namespace

// Modes combine flags, so the order of the tests ranks them: kScriptExceptionMode (0x20104) also
// carries kScriptingError and kLog, yet comes out as kLogTypeException. A mode with none of the
// tested flags is a plain log.
LogType LogTypeFromMode(int mode)
{
    if (mode & kScriptingException)
        return kLogTypeException;
    if (mode & (kError | kFatal | kAssetImportError | kScriptingError | kScriptCompileError | kStickyError |
                kGraphCompileError))
        return kLogTypeError;
    if (mode & kAssert)
        return kLogTypeAssert;
    if (mode & (kAssetImportWarning | kScriptingWarning | kScriptCompileWarning))
        return kLogTypeWarning;
    return kLogTypeLog;
}

// Tests the log flags first, unlike LogTypeFromMode: kScriptExceptionMode contains kLog and so
// gets level 3 although its type is an exception. Plain kError falls through to 0.
int ConsoleLevelFromMode(int mode)
{
    if (mode & (kLog | kScriptingLog))
        return 3;
    if (mode & (kAssetImportWarning | kScriptingWarning))
        return 2;
    if (mode & kAssert)
        return 1;
    return 0;
}

std::string ReportSourcePath(const char* file)
{
    if (file == nullptr)
        return std::string();
    std::string path(file);
    // With ccache's base directory set, the compiler is handed the sources
    // relative to the build folder ("../Runtime/..."), which the build's
    // prefix map for the absolute source root does not cover.
    while (path.compare(0, 3, "../") == 0)
        path.erase(0, 3);
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // Only a dot after the last slash starts an extension: "../Runtime/Utilities/File.cpp" becomes
    // "Runtime/Utilities/File", while "lib.d/tool" stays whole.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return path;
}

void OutputLogMessage(const char* message, const char* strippedStackTrace, const char* stackTrace, int errorNum,
                      const char* file, int line, int mode, int instanceID, int identifier)
{
    (void)instanceID;
    (void)identifier;
    LogType type = LogTypeFromMode(mode);
    // A log callback that itself reports a problem would otherwise re-enter here and could recurse
    // without end.
    if (t_InsideLogOutput)
        return;
    t_InsideLogOutput = true;

    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";

    // Off the main thread the callback runs only if it was registered as threaded; the console
    // entry is printed either way.
    if (s_LogCallback != nullptr && (s_LogCallbackThreaded || IsMainThread()))
        s_LogCallback(message, strippedStackTrace ? strippedStackTrace : "", type);

    std::string text(message);
    // Even an empty trace adds a newline and so selects the multi-line format. ReportMessage
    // passes non-null traces, so its "Hi" prints as "Hi", a line holding one space, then the file
    // name and line.
    if (stackTrace != nullptr)
    {
        text += "\n";
        text += stackTrace;
    }

    int level = ConsoleLevelFromMode(mode);
    bool multiLine = text.find('\n') != std::string::npos;
    // Printed straight from the format: a long message or stack trace must
    // not be cut at the formatting buffer's size.
    if (errorNum != 0)
    {
        const char* format = multiLine ? "%s \n(Error: %li Filename: %s Line: %li)\n\n"
                                       : "%s (Error: %li Filename: %s Line: %li)\n";
        // The casts match %li, which reads a long from the variadic arguments.
        ConsolePrintLevel(level, format, text.c_str(), (long)errorNum, file, (long)line);
    }
    else
    {
        const char* format = multiLine ? "%s \n(Filename: %s Line: %li)\n\n" : "%s (Filename: %s Line: %li)\n";
        ConsolePrintLevel(level, format, text.c_str(), file, (long)line);
    }

    t_InsideLogOutput = false;
}

int ReportMessage(const char* message, int errorNum, const char* file, int line, int mode, int instanceID,
                  int identifier)
{
    std::string strippedStackTrace;
    std::string stackTrace;
    std::string sourceFile = ReportSourcePath(file);
    if (s_PreprocessCallback != nullptr)
        s_PreprocessCallback(message ? message : "", strippedStackTrace, stackTrace, errorNum, sourceFile, &line,
                             mode, instanceID);
    OutputLogMessage(message, strippedStackTrace.c_str(), stackTrace.c_str(), errorNum, sourceFile.c_str(), line,
                     mode, instanceID, identifier);
    return 0;
}

int ReportMessageString(const std::string& message, int errorNum, const char* file, int line, int mode,
                        int instanceID, int identifier)
{
    return ReportMessage(message.c_str(), errorNum, file, line, mode, instanceID, identifier);
}

void ConsolePrint(int level, const char* format, va_list args)
{
    (void)level;
    FILE* stream = ConsoleStream();
    if (stream == nullptr)
        return;
    vfprintf(stream, format, args);
    // Flushed on each print so that buffered text is not lost if the process dies right after.
    fflush(stream);
}

void ConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsolePrint(5, format, args);
    va_end(args);
}

void ConsolePrintLines(const char* text)
{
    if (text == nullptr)
        return;
    const char* p = text;
    while (*p == '\r' || *p == '\n')
        ++p;
    // Runs of line breaks count as one, so "a\r\n\nb" prints "a" and "b" with no blank line
    // between.
    while (*p != '\0')
    {
        const char* end = p;
        while (*end != '\0' && *end != '\r' && *end != '\n')
            ++end;
        std::string line(p, end - p);
        // The text goes in as an argument, not as the format, so percent signs in it print
        // literally.
        ConsolePrintf("%s\n", line.c_str());
        p = end;
        while (*p == '\r' || *p == '\n')
            ++p;
    }
}

void SetLogCallback(LogEntryHandler callback, bool threaded)
{
    s_LogCallback = callback;
    s_LogCallbackThreaded = threaded;
}

void SetLogPreprocessCallback(PreprocessCallbackFunction callback)
{
    s_PreprocessCallback = callback;
}

void GetConsoleLogPath(std::string& path)
{
    path.clear();
}

void ClearLogListeners()
{
}

void SetConsoleStream(FILE* stream)
{
    std::lock_guard<std::mutex> lock(s_ConsoleStreamMutex);
    s_ConsoleStream = stream ? stream : stdout;
    s_ConsoleStreamTaken = true;
}
