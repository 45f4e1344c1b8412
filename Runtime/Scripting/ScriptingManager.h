#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodRegistry.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"

class IScriptingMethodFactory;
class IScriptingTypeProvider;

// One engine class as the class-ID tables see it.
struct EngineClassInfo
{
    int classID;
    int parentClassID;
    std::string name;
};

// The engine-side base of the script runtime host: maps between engine
// classes and managed classes and owns the registries through which every
// managed class and method is looked up by name. There is one, the script
// runtime host, in the script manager's slot of the manager context; it is
// reached with GetScriptingManager. Not a registered class of its own.
class ScriptingManager : public GlobalGameManager
{
public:
    // Takes ownership of the method factory; puts itself in the context slot.
    ScriptingManager(MemLabelId label, ObjectCreationMode mode, IScriptingTypeProvider* provider,
                     IScriptingMethodFactory* factory);
    ~ScriptingManager() override;

    CommonScriptingClasses& GetCommonClasses() { return m_CommonClasses; }
    ScriptingMethodRegistry& GetMethodRegistry() { return m_MethodRegistry; }
    ScriptingTypeRegistry& GetTypeRegistry() { return m_TypeRegistry; }

    // Null for a class ID without a managed class or outside the table.
    ScriptingClassPtr ClassIDToScriptingClass(int classID) const;
    int GetClassIDForScriptingClass(ScriptingClassPtr klass) const;
    ScriptingObjectPtr InstantiateClass(ScriptingClassPtr klass);

    // Rebuilds both class tables from the engine's class registry (every
    // registered class, abstract ones included).
    virtual void RebuildClassIDToScriptingClass();
    // The same from a given list of engine classes (each with its parent).
    void RebuildClassIDToScriptingClass(const std::vector<EngineClassInfo>& classes);
    size_t GetClassIDTableSize() const { return m_ClassIDToClass.size(); }

protected:
    void ClearClassTables();
    // Releases the cached types and methods. A derived manager that is itself
    // the type provider calls this in its destructor, while the provider lives.
    void ReleaseScriptingRegistries();

    std::set<int> m_Scripts;
    CommonScriptingClasses m_CommonClasses;
    std::vector<ScriptingClassPtr> m_ClassIDToClass;
    // Sorted by class pointer for the reverse look-up.
    std::vector<std::pair<ScriptingClassPtr, int>> m_ClassToClassID;

private:
    std::unique_ptr<IScriptingMethodFactory> m_MethodFactory;
    ScriptingTypeRegistry m_TypeRegistry;
    ScriptingMethodRegistry m_MethodRegistry;
};

ScriptingManager& GetScriptingManager();
ScriptingManager* GetScriptingManagerPtr();

// Reporting look-ups in the engine API's namespace.
ScriptingClassPtr GetEngineScriptingClass(const char* className);
ScriptingMethodPtr GetEngineScriptingMethod(const char* nameSpace, const char* className, const char* methodName);
