#pragma once

// Error traffic between the engine and managed code.
//
// Raising: an internal call that meets a destroyed object, a bad argument or
// a forbidden operation raises a managed exception in its caller. The
// exception is set pending on the runtime and the raise function returns: the
// internal call must return at once (with any value), and the exception is
// thrown when control is back in managed code. Nothing unwinds through native
// frames, so their destructors run.
//
// Logging: a managed exception that comes back from a call into managed code
// becomes one log entry with its message, its stack trace as the engine API's
// stack-trace utility writes it, and the file and line of its first frame.

#include <cstdarg>
#include <string>

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/Word.h"

// Messages are formatted into a buffer of this size and cut to one less.
enum { kRaiseMessageBufferSize = 5120 };

void RaiseNullReferenceException();
void RaiseNullReferenceExceptionFormat(const char* format, ...) TAVRO_PRINTF_FORMAT(1, 2);
void RaiseArgumentExceptionFormat(const char* format, ...) TAVRO_PRINTF_FORMAT(1, 2);
void RaiseIndexOutOfRangeExceptionFormat(const char* format, ...) TAVRO_PRINTF_FORMAT(1, 2);
void RaiseSecurityExceptionFormat(const char* format, ...) TAVRO_PRINTF_FORMAT(1, 2);
// TavroEngine.TavroException of the engine API assembly.
void RaiseTavroExceptionFormat(const char* format, ...) TAVRO_PRINTF_FORMAT(1, 2);
void RaiseSystemExceptionV(const char* className, const char* format, va_list arguments);
void RaiseManagedExceptionV(const char* nameSpace, const char* className, const char* format, va_list arguments);

// The exception object the raise functions would raise, without raising it.
ScriptingExceptionPtr CreateManagedException(ScriptingImagePtr image, const char* nameSpace, const char* className,
                                             const char* message);

void LogScriptingException(ScriptingExceptionPtr exception, int contextInstanceID, const std::string& prefix);
// Runs the managed post-processing of a raw trace; leaves out unchanged when
// it cannot.
void PostprocessManagedStacktrace(const char* rawTrace, std::string& out);
// File and line of the first frame that belongs to the project.
bool ExtractFileAndLineFromStacktrace(const std::string& trace, int& line, std::string& file);
// The next "(at file:line)" location at or after position.
bool ParseNextStackFrameLocation(const std::string& trace, size_t& position, int& line, std::string& file);
