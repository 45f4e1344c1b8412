#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "Runtime/Scripting/IScriptingTypeProvider.h"
#include "Runtime/Scripting/ScriptingMethod.h"

// Classes by namespace and name, and the scripting type of a class, both
// cached until the next assembly reload. Misses are cached too.
//
// The loading thread rebuilds script assets while the main thread may look
// classes up, so every operation takes the registry's lock.
class ScriptingTypeRegistry
{
public:
    explicit ScriptingTypeRegistry(IScriptingTypeProvider* provider) : m_Provider(provider) {}

    ScriptingTypePtr GetType(ScriptingClassPtr klass);
    ScriptingTypePtr FindClass(const char* nameSpace, const char* name);
    void Clear();

private:
    typedef std::pair<std::string, std::string> Name;

    std::recursive_mutex m_Lock;
    std::map<ScriptingClassPtr, ScriptingTypePtr> m_Types;
    std::map<Name, ScriptingTypePtr> m_Names;
    IScriptingTypeProvider* m_Provider;
};

// The scripting type behind a managed System.Type object; null for null.
ScriptingTypePtr GetScriptingTypeFromSystemType(ScriptingTypeRegistry& registry, ScriptingObjectPtr systemType);

// Scripting type of the method's first parameter; null for a method without
// any.
ScriptingTypePtr GetFirstParameterType(ScriptingTypeRegistry& registry, ScriptingMethodPtr method);
