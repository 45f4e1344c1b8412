#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

// Finds managed classes by name for the type registry (the script runtime
// host implements it).
class IScriptingTypeProvider
{
public:
    virtual ~IScriptingTypeProvider() {}
    virtual ScriptingClassPtr FindClass(const char* nameSpace, const char* name) = 0;
    virtual ScriptingTypePtr ClassToType(ScriptingClassPtr klass) = 0;
    virtual void ReleaseType(ScriptingTypePtr type) = 0;
};
