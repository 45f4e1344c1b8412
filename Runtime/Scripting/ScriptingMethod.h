#pragma once

#include <atomic>
#include <cstdint>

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
    // Whether the method carries the attribute the registry answers for
    // (ScriptingMethodRegistry::HasAttribute): 0 not yet asked, 1 no, 2 yes.
    std::atomic<uint8_t> attributeAnswer{0};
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

// Whether a method of that kind and parameter count passes the filter flags.
inline bool MethodPassesFilter(bool isInstance, int parameterCount, int flags)
{
    if ((flags & kScriptingMethodStaticOnly) && isInstance)
        return false;
    if ((flags & kScriptingMethodInstanceOnly) && !isInstance)
        return false;
    if ((flags & kScriptingMethodNoParameters) && parameterCount != 0)
        return false;
    return true;
}
