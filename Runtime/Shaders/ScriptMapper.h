#pragma once

// The global manager that maps shader names to the shader assets shipped
// with the player. Everything that finds a shader by name goes through
// FindShader; the registry holds what was serialized and is never added to
// at run time.

#include <map>
#include <string>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

class Shader;

struct NameToObjectMap
{
    DECLARE_SERIALIZE(NameToObjectMap)
    typedef std::map<PPtr<Shader>, std::string> ObjectToName;
    typedef std::multimap<std::string, PPtr<Shader>> NameToObject;

    ObjectToName m_ObjectToName;
    // Rebuilt from m_ObjectToName after every read; not stored.
    NameToObject m_NameToObject;

    void Rebuild();
};

class ScriptMapper : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(ScriptMapper, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(ScriptMapper)
public:
    ScriptMapper(MemLabelId label, ObjectCreationMode mode);
    bool KeepWithoutFollowingReferences() const override { return true; }

    // The last visible shader registered under the name (or an old name of
    // it), else the first hidden one; null when none resolves.
    Shader* FindShader(const std::string& name);

    // For the data build and tests; the first entry for a shader wins.
    void AddShader(Shader* shader, const std::string& name);
    const NameToObjectMap::ObjectToName& GetEntries() const { return m_Shaders.m_ObjectToName; }

private:
    Shader* FindShaderInIndex(const std::string& name);

    NameToObjectMap m_Shaders;
};

// The manager in context slot 4, or null.
ScriptMapper* GetScriptMapperPtr();
ScriptMapper& GetScriptMapper();
// The registry's shader of that name, or null (also without a registry).
Shader* FindShaderInScriptMapper(const std::string& name);
// The current name of an old shader name (exact bytes), or null.
const char* ConvertOldShaderName(const std::string& name);
