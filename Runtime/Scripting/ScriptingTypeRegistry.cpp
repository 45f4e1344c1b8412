#include "Runtime/Scripting/ScriptingTypeRegistry.h"

#include "Runtime/Mono/MonoIncludes.h"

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
    Name key(nameSpace != nullptr ? nameSpace : "", name != nullptr ? name : "");
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::map<Name, ScriptingTypePtr>::iterator found = m_Names.find(key);
    if (found != m_Names.end())
        return found->second;
    ScriptingClassPtr klass = m_Provider->FindClass(key.first.c_str(), key.second.c_str());
    ScriptingTypePtr type = klass != nullptr ? m_Provider->ClassToType(klass) : nullptr;
    m_Names[key] = type;
    return type;
}

void ScriptingTypeRegistry::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    for (std::map<ScriptingClassPtr, ScriptingTypePtr>::value_type& entry : m_Types)
        m_Provider->ReleaseType(entry.second);
    m_Names.clear();
    m_Types.clear();
}

ScriptingTypePtr GetScriptingTypeFromSystemType(ScriptingTypeRegistry& registry, ScriptingObjectPtr systemType)
{
    if (systemType == nullptr)
        return nullptr;
    MonoType* type = mono_reflection_type_get_type((MonoReflectionType*)systemType);
    MonoClass* klass = type != nullptr ? mono_class_from_mono_type(type) : nullptr;
    return klass != nullptr ? registry.GetType(klass) : nullptr;
}
