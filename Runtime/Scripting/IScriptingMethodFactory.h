#pragma once

#include "Runtime/Scripting/ScriptingMethod.h"

// Makes and releases method records for the method registry; the part of the
// look-up that depends on the runtime.
class IScriptingMethodFactory
{
public:
    virtual ~IScriptingMethodFactory() {}
    // The first own method of the class of that name that passes the flags;
    // base classes are the registry's business.
    virtual ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* name, int flags) = 0;
    virtual ScriptingMethodPtr WrapMethod(BackendMethod method) = 0;
    virtual void ReleaseMethod(ScriptingMethodPtr method) = 0;
};
