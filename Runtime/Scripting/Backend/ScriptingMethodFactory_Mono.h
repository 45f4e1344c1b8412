/*
 * Finds, wraps and frees method records; WrapMethod allocates each one with new, and ReleaseMethod
 * must delete it.
 */
#pragma once

#include "Runtime/Scripting/IScriptingMethodFactory.h"

// Method records on the embedded CLI runtime.
class ScriptingMethodFactory_Mono : public IScriptingMethodFactory
{
public:
    ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* name, int flags) override;
    ScriptingMethodPtr WrapMethod(BackendMethod method) override;
    void ReleaseMethod(ScriptingMethodPtr method) override;
};
