#pragma once

// The small class and method queries that engine code uses instead of calling
// the runtime.

#include "Runtime/Scripting/ScriptingMethod.h"

class ScriptingTypeRegistry;

int GetParameterCount(ScriptingMethodPtr method);
const char* GetMethodName(ScriptingMethodPtr method);
// Scripting type of the first parameter; null for a method without any.
ScriptingTypePtr GetFirstParameterType(ScriptingTypeRegistry& types, ScriptingMethodPtr method);
// Class of the return type; null for void.
ScriptingClassPtr GetReturnClass(ScriptingMethodPtr method);
bool MethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);

ScriptingClassPtr GetClassOfObject(ScriptingObjectPtr object);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
// Interfaces count as parents.
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr parent);
const char* GetClassName(ScriptingClassPtr klass);
const char* GetClassNamespace(ScriptingClassPtr klass);
ScriptingClassPtr GetParentClass(ScriptingClassPtr klass);
