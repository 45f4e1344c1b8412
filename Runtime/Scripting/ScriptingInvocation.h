#pragma once

// Calls from engine code into managed methods. A managed exception never
// leaves these calls: it is logged with its managed stack trace (unless the
// invocation's log flag is cleared) and the call returns null.

#include "Runtime/Scripting/ScriptingArguments.h"
#include "Runtime/Scripting/ScriptingMethod.h"

class Object;

class ScriptingInvocation
{
public:
    ScriptingInvocation();
    explicit ScriptingInvocation(ScriptingMethodPtr method);
    ScriptingInvocation(ScriptingClassPtr klass, const char* methodName);
    ScriptingInvocation(const char* nameSpace, const char* className, const char* methodName);

    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception);
    ScriptingObjectPtr Invoke();
    bool InvokeBoolean(ScriptingExceptionPtr* exception);
    // Validates method, object and arguments, reporting what is wrong.
    bool Check();
    ScriptingObjectPtr InvokeChecked();
    // Drops arguments the method has no parameters for.
    void AdjustArgumentCount();

    ScriptingArguments& Arguments() { return arguments; }
    void AddBoolean(bool value) { arguments.AddBoolean(value); }
    void AddInt(int value) { arguments.AddInt(value); }
    void AddFloat(float value) { arguments.AddFloat(value); }
    void AddString(const char* utf8) { arguments.AddString(utf8); }
    void AddObject(ScriptingObjectPtr object) { arguments.AddObject(object); }
    void AddArray(ScriptingArrayPtr array) { arguments.AddArray(array); }

    ScriptingMethodPtr method;
    ScriptingObjectPtr object;
    // Instance ID of the engine object that logged errors name; 0 for none.
    int logContextInstanceID;
    bool logException;
    ScriptingArguments arguments;

private:
    bool CheckArguments();
};

ScriptingObjectPtr InvokeScriptingMethod(ScriptingMethodPtr method, ScriptingObjectPtr object,
                                         ScriptingArguments& arguments, ScriptingExceptionPtr* exception);

ScriptingObjectPtr CallStaticMethodLoggingException(BackendMethod method, void** arguments,
                                                    ScriptingExceptionPtr* exception);
ScriptingObjectPtr CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments,
                                               ScriptingExceptionPtr* exception);
ScriptingObjectPtr CallStaticMethodByClassName(const char* className, const char* methodName, void** arguments);
ScriptingObjectPtr CallStaticMethodOfClass(ScriptingClassPtr klass, const char* methodName, void** arguments,
                                           ScriptingExceptionPtr* exception);
ScriptingObjectPtr CallStaticMethodOfClass(ScriptingClassPtr klass, const char* methodName, void** arguments);

void RunDefaultConstructor(ScriptingObjectPtr object, ScriptingExceptionPtr* exception);
void RunDefaultConstructorLoggingException(ScriptingObjectPtr object);

// The override of the method that the object's class uses.
ScriptingMethodPtr GetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method);
