#pragma once

#include "Runtime/Scripting/IScriptingMethodFactory.h"

class ScriptingMethodFactory_Mono : public IScriptingMethodFactory
{
public:
    ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* name, int flags) override;
    ScriptingMethodPtr WrapMethod(BackendMethod method) override;
    void ReleaseMethod(ScriptingMethodPtr method) override;
};

// Whether a method of that kind and parameter count passes the filter flags.
bool MethodPassesFilter(bool isInstance, int parameterCount, int flags);
