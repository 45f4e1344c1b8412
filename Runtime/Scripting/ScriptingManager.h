#pragma once

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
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
    size_t GetClassIDTableSize() const { return m_ClassIDTableSize; }

protected:
    // A value found on first use and kept; safe to fill from any thread, as
    // two threads that fill it at once find the same value.
    template<class T>
    struct LazySlot
    {
        std::atomic<T> value{};
        std::atomic<bool> found{false};

        // The kept value, or the one `find` gives, kept.
        template<class Find>
        T Get(Find find)
        {
            if (found.load(std::memory_order_acquire))
                return value.load(std::memory_order_relaxed);
            T made = find();
            value.store(made, std::memory_order_relaxed);
            found.store(true, std::memory_order_release);
            return made;
        }
    };

    void ClearClassTables();
    // Releases the cached types and methods. A derived manager that is itself
    // the type provider calls this in its destructor, while the provider lives.
    void ReleaseScriptingRegistries();

    std::set<int> m_Scripts;
    CommonScriptingClasses m_CommonClasses;

private:
    // The managed class named as the engine class, if it derives from the
    // managed Object; null for a class ID without an engine class.
    ScriptingClassPtr OwnManagedClass(int classID) const;
    const EngineClassInfo* EngineClassOf(int classID) const;

    // The class tables are filled on first use: a run asks for a few dozen of
    // the engine's few hundred classes, and finding each managed class by
    // name (and whether it derives from Object) was a millisecond of every
    // start-up. Indexed by class ID, m_ClassIDTableSize entries each.
    std::vector<EngineClassInfo> m_EngineClasses;
    std::vector<int> m_EngineClassIndex;
    // The class ID of each engine class name (the largest ID for a name given
    // twice), for the look-up from a managed class.
    std::unordered_map<std::string_view, int> m_ClassIDOfName;
    ScriptingClassPtr m_RootClass = nullptr;
    size_t m_ClassIDTableSize = 0;
    std::unique_ptr<LazySlot<ScriptingClassPtr>[]> m_OwnClass;
    std::unique_ptr<LazySlot<ScriptingClassPtr>[]> m_NearestClass;

    std::unique_ptr<IScriptingMethodFactory> m_MethodFactory;
    ScriptingTypeRegistry m_TypeRegistry;
    ScriptingMethodRegistry m_MethodRegistry;
};

ScriptingManager& GetScriptingManager();
ScriptingManager* GetScriptingManagerPtr();

// Reporting look-ups in the engine API's namespace.
ScriptingClassPtr GetEngineScriptingClass(const char* className);
ScriptingMethodPtr GetEngineScriptingMethod(const char* nameSpace, const char* className, const char* methodName);
