#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// The record of one managed method, made by the method factory and owned by
// the method registry; valid until the next assembly reload. Engine code hands
// cached methods around as pointers to it.
struct ScriptingMethod
{
    BackendMethod method = nullptr;
    // Ahead-of-time entry point for a parameterless instance method; always
    // null on this runtime, which compiles just in time.
    void* directEntry = nullptr;
    bool isInstance = false;
};

typedef ScriptingMethod* ScriptingMethodPtr;

// Filter flags of method look-ups; any combination.
enum ScriptingMethodFilter
{
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodNoParameters = 4,
    kScriptingMethodNoBaseClasses = 8,
};
