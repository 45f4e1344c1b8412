/*
 * Keeps two caches in front of the type provider, one by class and one by namespace and name, each
 * filled on first request. Both are read and written under one lock, held across the provider call
 * too, so two threads cannot fill the same entry at once. The free functions at the end turn a
 * System.Type or a method parameter into a class and then use the class cache.
 */
#include "Runtime/Scripting/ScriptingTypeRegistry.h"

#include "Runtime/Scripting/Backend/ScriptingBackend.h"

ScriptingTypePtr ScriptingTypeRegistry::GetType(ScriptingClassPtr klass)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::map<ScriptingClassPtr, ScriptingTypePtr>::iterator found = m_Types.find(klass);
    if (found != m_Types.end())
        return found->second;
    ScriptingTypePtr type = m_Provider->ClassToType(klass);
    m_Types[klass] = type;
    return type;
}

ScriptingTypePtr ScriptingTypeRegistry::FindClass(const char* nameSpace, const char* name)
{
    // A std::string cannot be built from a null pointer, so null becomes empty, and null and ""
    // share one entry.
    Name key(nameSpace != nullptr ? nameSpace : "", name != nullptr ? name : "");
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::map<Name, ScriptingTypePtr>::iterator found = m_Names.find(key);
    if (found != m_Names.end())
        return found->second;
    ScriptingClassPtr klass = m_Provider->FindClass(key.first.c_str(), key.second.c_str());
    ScriptingTypePtr type = klass != nullptr ? m_Provider->ClassToType(klass) : nullptr;
    // An unknown class is stored as null, so the next lookup finds the entry and returns null
    // without asking the provider, until Clear.
    m_Names[key] = type;
    return type;
}

void ScriptingTypeRegistry::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // The types must go back to the provider before the maps are emptied, since the loop takes
    // them from m_Types.
    for (std::map<ScriptingClassPtr, ScriptingTypePtr>::value_type& entry : m_Types)
        m_Provider->ReleaseType(entry.second);
    m_Names.clear();
    m_Types.clear();
}

ScriptingTypePtr GetScriptingTypeFromSystemType(ScriptingTypeRegistry& registry, ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass = GetClassOfSystemType(systemType);
    return klass != nullptr ? registry.GetType(klass) : nullptr;
}

ScriptingTypePtr GetFirstParameterType(ScriptingTypeRegistry& registry, ScriptingMethodPtr method)
{
    ScriptingClassPtr klass = GetBackendMethodParameterClass(method->method, 0);
    return klass != nullptr ? registry.GetType(klass) : nullptr;
}
