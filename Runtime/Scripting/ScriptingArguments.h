#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

// The argument block of a call from engine code into a managed method: up to
// ten values, each with its type code. Value arguments are stored here and
// handed to the runtime by address; strings, objects and arrays are handed
// over as the managed object itself.
struct ScriptingArguments
{
    enum { kMaxArguments = 10 };
    enum Type
    {
        kBoolean = 0,
        kInt = 1,
        kFloat = 2,
        kString = 3,
        kObject = 4,
        kArray = 6,
    };

    uint32_t values[kMaxArguments];
    void* pointers[kMaxArguments];
    int types[kMaxArguments];
    int count;

    ScriptingArguments() { Clear(); }
    ScriptingArguments(const ScriptingArguments&) = delete;
    ScriptingArguments& operator=(const ScriptingArguments&) = delete;

    void Clear();
    void AddBoolean(bool value);
    void AddInt(int value);
    void AddFloat(float value);
    int AddString(const char* utf8);
    void AddObject(ScriptingObjectPtr object);
    void AddArray(ScriptingArrayPtr array);
    void** InArgs() { return pointers; }
};
