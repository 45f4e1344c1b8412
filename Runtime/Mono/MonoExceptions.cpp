/*
 * Turns native errors into managed exceptions and managed exceptions into log entries. The raising
 * functions format a message, build the exception from a Mono image and leave it pending on the
 * runtime; they return normally, so the native caller has to return by itself before the script
 * sees the throw. The logging path goes the other way: managed helpers held by the Mono manager
 * extract and tidy the text and stack trace, then a plain text parser picks the source location
 * that the log entry points to.
 */
#include "Runtime/Mono/MonoExceptions.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// When the exception can't be created, nothing becomes pending and the script continues as if the
// call had succeeded.
void RaisePending(MonoImage* image, const char* nameSpace, const char* className, const char* message)
{
    ScriptingExceptionPtr exception = CreateManagedException(image, nameSpace, className, message);
    // False means no overwrite: if an exception is already pending, the first one is kept, so a
    // follow-up error doesn't hide its cause.
    if (exception != nullptr)
        mono_runtime_set_pending_exception((MonoException*)exception, false);
}

void RaiseFormattedV(MonoImage* image, const char* nameSpace, const char* className, const char* format,
                     va_list arguments)
{
    // Longer messages are cut to the buffer size; vsnprintf still terminates them.
    char buffer[kRaiseMessageBufferSize];
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    RaisePending(image, nameSpace, className, buffer);
}
} // namespace

ScriptingExceptionPtr CreateManagedException(ScriptingImagePtr image, const char* nameSpace, const char* className,
                                             const char* message)
{
    if (image == nullptr)
        return nullptr;
    // Looking the class up first makes an unknown name yield null here instead of reaching Mono's
    // creation by name, which expects the class to exist.
    MonoClass* klass = mono_class_from_name(image, nameSpace, className);
    if (klass == nullptr)
        return nullptr;
    return (ScriptingExceptionPtr)mono_exception_from_name_msg(image, nameSpace, className, message);
}

void RaiseNullReferenceException()
{
    RaisePending(mono_get_corlib(), "System", "NullReferenceException", "");
}

// Expands to several statements and declares a local, so it needs a braced scope of its own and
// can appear once per scope. The enclosing variadic function must name its last fixed parameter
// "format".
#define TAVRO_RAISE_FORMAT(image, nameSpace, className)                 \
    va_list arguments;                                                  \
    va_start(arguments, format);                                        \
    RaiseFormattedV((image), (nameSpace), (className), format, arguments); \
    va_end(arguments)

void RaiseNullReferenceExceptionFormat(const char* format, ...)
{
    TAVRO_RAISE_FORMAT(mono_get_corlib(), "System", "NullReferenceException");
}

void RaiseArgumentExceptionFormat(const char* format, ...)
{
    TAVRO_RAISE_FORMAT(mono_get_corlib(), "System", "ArgumentException");
}

void RaiseIndexOutOfRangeExceptionFormat(const char* format, ...)
{
    TAVRO_RAISE_FORMAT(mono_get_corlib(), "System", "IndexOutOfRangeException");
}

void RaiseSecurityExceptionFormat(const char* format, ...)
{
    TAVRO_RAISE_FORMAT(mono_get_corlib(), "System.Security", "SecurityException");
}

void RaiseTavroExceptionFormat(const char* format, ...)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoImage* image = manager != nullptr ? manager->GetEngineImage() : nullptr;
    // Without the engine API assembly the script still learns that the call
    // failed, through the closest class of the core library.
    if (image == nullptr)
    {
        // The braces keep this expansion's va_list apart from the one below. The return after it
        // is needed because raising doesn't leave the function.
        TAVRO_RAISE_FORMAT(mono_get_corlib(), "System", "Exception");
        return;
    }
    TAVRO_RAISE_FORMAT(image, "TavroEngine", "TavroException");
}

#undef TAVRO_RAISE_FORMAT

// The caller keeps ownership of the va_list and must call va_end itself. The class is looked up in
// the core library's System namespace only.
void RaiseSystemExceptionV(const char* className, const char* format, va_list arguments)
{
    RaiseFormattedV(mono_get_corlib(), "System", className, format, arguments);
}

void RaiseManagedExceptionV(const char* nameSpace, const char* className, const char* format, va_list arguments)
{
    RaiseFormattedV(mono_get_corlib(), nameSpace, className, format, arguments);
}

namespace
{
// Takes ownership of a buffer allocated by Mono, such as the result of mono_string_to_utf8, and
// releases it with Mono's own allocator. Null gives an empty string.
std::string ToUTF8AndFree(char* utf8)
{
    std::string text = utf8 != nullptr ? utf8 : "";
    mono_free(utf8);
    return text;
}
} // namespace

// Without the managed extraction helper, both strings stay null and the entry is still logged,
// with just the prefix as its text.
void LogScriptingException(ScriptingExceptionPtr exception, int contextInstanceID, const std::string& prefix)
{
    MonoString* message = nullptr;
    MonoString* rawTrace = nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingMethodPtr extract = manager != nullptr ? manager->GetCommonClasses().extractStringFromException : nullptr;
    if (extract != nullptr)
    {
        // The method is static, hence the null target below. The exception is passed as the object
        // itself, while the two out parameters take the addresses of the locals to fill.
        void* arguments[3] = {exception, &message, &rawTrace};
        MonoObject* failure = nullptr;
        mono_runtime_invoke(extract->method, nullptr, arguments, &failure);
        // An exception thrown inside the helper is captured here rather than propagated. Only its
        // class name is reported, since extracting its text could fail the same way.
        if (failure != nullptr)
        {
            ErrorString(std::string("Couldn't extract exception string from exception (another exception of class '") +
                        mono_class_get_name(mono_object_get_class(failure)) +
                        "' was thrown while processing the stack trace)");
            return;
        }
    }

    std::string text = message != nullptr ? ToUTF8AndFree(mono_string_to_utf8(message)) : std::string();
    std::string raw = rawTrace != nullptr ? ToUTF8AndFree(mono_string_to_utf8(rawTrace)) : std::string();
    if (!prefix.empty())
        text = prefix + text;

    std::string processed;
    std::string file;
    // Stays -1, with an empty file, when there is no trace or no frame in it carries a location.
    int line = -1;
    if (!raw.empty())
    {
        PostprocessManagedStacktrace(raw.c_str(), processed);
        ExtractFileAndLineFromStacktrace(processed, line, file);
    }
    OutputLogMessage(text.c_str(), processed.c_str(), rawTrace != nullptr ? raw.c_str() : nullptr, 0, file.c_str(),
                     line, kScriptExceptionMode, contextInstanceID, 0);
}

// On a missing helper or a failed call, out is left untouched, so the caller's initial value
// stands.
void PostprocessManagedStacktrace(const char* rawTrace, std::string& out)
{
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingMethodPtr postprocess = manager != nullptr ? manager->GetCommonClasses().postprocessStacktrace : nullptr;
    if (postprocess == nullptr)
        return;
    MonoString* trace = ScriptingStringFromUTF8OrEmpty(rawTrace);
    mono_bool strip = 1;
    // Reference arguments are passed directly, value types by address, hence the & on the flag
    // alone.
    void* arguments[2] = {trace, &strip};
    MonoObject* failure = nullptr;
    MonoObject* result = mono_runtime_invoke(postprocess->method, nullptr, arguments, &failure);
    if (failure != nullptr)
    {
        ConsolePrintf("Failed to postprocess stacktrace\n");
        return;
    }
    out = ScriptingStringToStdString((MonoString*)result);
}

// Finds the next "(at file:line)" at or after position. For "Foo.Bar () (at Assets/Foo.cs:12)" it
// yields "Assets/Foo.cs" and 12, leaving position on the colon so that a repeated call moves on to
// the following frame. On false, no argument has been changed.
bool ParseNextStackFrameLocation(const std::string& trace, size_t& position, int& line, std::string& file)
{
    size_t at = trace.find("(at ", position);
    if (at == std::string::npos)
        return false;
    size_t start = at + 4;
    size_t colon = trace.find(':', start);
    if (colon == std::string::npos)
        return false;
    file = trace.substr(start, colon - start);
    // The trace is a script's text: a line number past the int range is
    // saturated (atoi's result for it was undefined).
    long number = strtol(trace.c_str() + colon + 1, nullptr, 10);
    // Where long is 64 bits, 3000000000 becomes INT_MAX here; where it is 32 bits, strtol has
    // already saturated it. Text without digits gives 0.
    line = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : (int)number;
    position = colon;
    // Uniform forward slashes let the caller recognise an absolute path by its leading '/'.
    std::replace(file.begin(), file.end(), '\\', '/');
    return true;
}

// Chooses the frame a log entry should point to, preferring project code. False doesn't mean the
// outputs are unset: they already hold the first frame's location if one was found, and stay
// unchanged only when the trace has none.
bool ExtractFileAndLineFromStacktrace(const std::string& trace, int& line, std::string& file)
{
    size_t position = 0;
    std::string firstFile;
    int firstLine = 0;
    if (!ParseNextStackFrameLocation(trace, position, firstLine, firstFile))
        return false;
    file = firstFile;
    line = firstLine;
    const std::string& dataFolder = GetScriptingDataFolder();
    bool absolute = !firstFile.empty() && firstFile[0] == '/';
    // A relative path, or one under the scripting data folder, is already the wanted location.
    // With an empty data folder, every absolute path goes on to the search below.
    if (!absolute || (!dataFolder.empty() && firstFile.compare(0, dataFolder.size(), dataFolder) == 0))
        return false;

    std::string nextFile;
    int nextLine = 0;
    // Continues behind the first frame and takes the first relative path. With "/build/A.cs:10"
    // followed by "Assets/Foo.cs:12", and a data folder that doesn't contain the former, the
    // result is "Assets/Foo.cs" and 12. If no such frame follows, the first location remains.
    while (ParseNextStackFrameLocation(trace, position, nextLine, nextFile))
    {
        if (!nextFile.empty() && nextFile[0] != '/')
        {
            file = nextFile;
            line = nextLine;
            break;
        }
    }
    return true;
}
