/*
 * Lets managed tests call static methods by name through the engine's own invocation path, read
 * back what the console printed, and raise engine exceptions from native code. The functions are
 * bound to managed names by one registration call, which has to run before a test uses them. The
 * two invoking functions resolve the reflection type to its class first, then look up the method
 * by name.
 */
#include "Runtime/Mono/TestHost/EngineHostProbes.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
MonoClass* ClassOfType(MonoReflectionType* type)
{
    MonoType* managedType = type != nullptr ? mono_reflection_type_get_type(type) : nullptr;
    return managedType != nullptr ? mono_class_from_mono_type(managedType) : nullptr;
}

// Static method of one int parameter, called through an invocation; the
// result is the method's int, or -1 when it threw (the exception is logged).
int CallStatic(MonoReflectionType* type, MonoString* name, int value)
{
    ScriptingInvocation invocation(ClassOfType(type), ScriptingStringToStdString(name).c_str());
    if (invocation.method == nullptr)
    {
        RaiseArgumentExceptionFormat("no method %s", ScriptingStringToStdString(name).c_str());
        return 0;
    }
    invocation.AddInt(value);
    MonoObject* result = invocation.Invoke();
    // The boxed result is read as an int, so the called method must return one; its own -1 looks
    // the same as a throw.
    return result != nullptr ? *(int*)mono_object_unbox(result) : -1;
}

// Runs a parameterless static method and returns what the console received
// meanwhile, followed by "result: null" or "result: value".
MonoString* InvokeCapturingLog(MonoReflectionType* type, MonoString* name, mono_bool logException)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    SetConsoleStream(stream);
    ScriptingInvocation invocation(ClassOfType(type), ScriptingStringToStdString(name).c_str());
    invocation.logException = logException != 0;
    // A name that matches no method also ends as "result: null", with nothing raised.
    MonoObject* result = invocation.method != nullptr ? invocation.Invoke() : nullptr;
    // The console must let go of the stream before it is closed. Only fclose makes buffer and size
    // final, and the buffer is then ours to free.
    SetConsoleStream(nullptr);
    fclose(stream);
    std::string text(buffer, size);
    free(buffer);
    text += result != nullptr ? "result: value" : "result: null";
    return ScriptingStringFromStdString(text);
}

void RaiseTavroException(MonoString* message)
{
    std::string text = ScriptingStringToStdString(message);
    // Passed as an argument, so a percent sign in the message stays literal.
    RaiseTavroExceptionFormat("%s", text.c_str());
}

void RaiseArgumentExceptionOfLength(int length)
{
    // Length 3 gives "xxx"; zero or a negative length gives an empty message.
    std::string text(length > 0 ? length : 0, 'x');
    RaiseArgumentExceptionFormat("%s", text.c_str());
}

MonoString* DataFolder()
{
    return ScriptingStringFromStdString(GetScriptingDataFolder());
}
} // namespace

void RegisterEngineHostProbes()
{
    // The casts drop the signatures, so each managed declaration must match its function's
    // parameters and return type.
    static const InternalCallEntry kProbes[] = {
        {"TavroTest.EngineHost::CallStatic", (const void*)&CallStatic},
        {"TavroTest.EngineHost::InvokeCapturingLog", (const void*)&InvokeCapturingLog},
        {"TavroTest.EngineHost::RaiseTavroException", (const void*)&RaiseTavroException},
        {"TavroTest.EngineHost::RaiseArgumentExceptionOfLength", (const void*)&RaiseArgumentExceptionOfLength},
        {"TavroTest.EngineHost::DataFolder", (const void*)&DataFolder},
    };
    RegisterInternalCalls(kProbes);
}
