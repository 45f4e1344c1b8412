#pragma once

// The script runtime host: loads the script assemblies named in its data,
// answers class and method look-ups by name, creates managed objects for
// engine class IDs and is the scripting manager's type provider.

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Scripting/IScriptingTypeProvider.h"
#include "Runtime/Scripting/ScriptingManager.h"

class MonoScript;

class MonoManager : public ScriptingManager, public IScriptingTypeProvider
{
    REGISTER_DERIVED_CLASS(MonoManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(MonoManager)
public:
    enum ReloadResult
    {
        kReloadSucceeded = 0,
        kReloadSomeAssembliesFailed = 1,
        kReloadEngineAssemblyMissing = 2,
    };
    enum { kEngineAssemblyIndex = 0, kNeverLoadedAssemblyIndex = 1 };
    static constexpr unsigned kNotFound = (unsigned)-1;

    MonoManager(MemLabelId label, ObjectCreationMode mode);
    ~MonoManager() override;

    // Loads the assemblies of the start mask.
    void OnAwake(int mode) override;

    // File names relative to "Managed": entry 0 the engine API assembly,
    // entry 1 never loaded by the player, the rest loaded when present.
    void SetAssemblyNames(const std::vector<std::string>& names) { m_AssemblyNames = names; }
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }

    // Which assemblies a start loads: entry 0 always, entry 1 never, the
    // others when their file exists.
    std::vector<bool> BuildAssemblyMask() const;
    // Loads the assemblies of the mask and fills the class tables.
    int ReloadAssemblies(const std::vector<bool>& mask);

    std::string GetAssemblyPath(unsigned index) const;
    unsigned GetAssemblyIndexFromImage(ScriptingImagePtr image) const;
    unsigned GetAssemblyIndexFromAssemblyName(const std::string& name) const;
    ScriptingImagePtr GetAssemblyImage(unsigned index) const;
    // Null when the engine API assembly is not loaded.
    ScriptingImagePtr GetEngineImage() const { return GetAssemblyImage(kEngineAssemblyIndex); }

    // Core library first, then every loaded assembly in index order.
    ScriptingClassPtr FindClass(const char* nameSpace, const char* name) override;
    ScriptingTypePtr ClassToType(ScriptingClassPtr klass) override { return klass; }
    void ReleaseType(ScriptingTypePtr) override {}

    ScriptingClassPtr GetEngineMonoClass(const char* name, bool optional = false);
    BackendMethod GetEngineMonoMethod(const char* className, const char* methodName);
    // The assembly is a file name of the assembly list or the full name of an
    // assembly already loaded.
    ScriptingClassPtr FindClassInAssembly(const char* className, const char* nameSpace, const char* assemblyName);

    void RebuildClassIDToScriptingClass() override;
    // The same from a given list of engine classes.
    void RebuildClassIDToScriptingClass(const std::vector<EngineClassInfo>& classes);
    virtual void AfterAssembliesLoaded();
    // Routes the managed console into the engine's console, once per domain:
    // the test host's step once its assemblies are loaded. (The player has
    // its script runtime's warm-up do it once its frame loop runs.)
    void InstallScriptLogWriter();

    // The registry of script assets: every loaded or created script asset.
    // Searches walk it in instance-ID order and drop entries whose object is
    // gone.
    void RegisterMonoScript(MonoScript* script);
    MonoScript* FindMonoScriptForClass(ScriptingClassPtr klass);
    MonoScript* FindMonoScriptByClassName(const std::string& className);
    MonoScript* FindMonoScriptByNames(const std::string& className, const std::string& nameSpace,
                                      const std::string& assemblyName);
    const std::set<int>& GetRegisteredScripts() const { return m_Scripts; }

    // The runtime vtable of the managed class of each engine class ID.
    MonoVTable* GetClassIDVTable(int classID) const;

private:
    template<class Matches>
    MonoScript* FindMonoScript(Matches matches);
    void LoadAssemblies(const std::vector<bool>& mask);
    void RebuildVTables();

    std::vector<ScriptingImagePtr> m_AssemblyImages;
    // Every type the loaded script assemblies define or export, as a number
    // made from its namespace and name, sorted. A look-up of a class
    // that none of them has, such as an engine class not built yet, is
    // answered here instead of by a failing search of each image in turn.
    std::vector<uint64_t> m_ScriptTypeNames;
    void IndexScriptTypeNames();
    bool ScriptAssembliesDefine(const char* nameSpace, const char* name) const;
    std::vector<std::string> m_AssemblyNames;
    std::unique_ptr<LazySlot<MonoVTable*>[]> m_ClassIDToVTable;
    size_t m_VTableTableSize = 0;
    MonoDomain* m_VTableDomain = nullptr;
    // The domain whose console output already goes to the engine's console.
    MonoDomain* m_LogWriterDomain = nullptr;
};

MonoManager& GetMonoManager();
MonoManager* GetMonoManagerPtr();

// The assembly list of a "Managed" folder as the manager takes it: the engine
// API assembly first, the never-loaded slot second, then every other
// assembly of the folder in name order.
std::vector<std::string> ListManagedAssemblyNames(const std::string& managedFolder);

// A class of "TavroEngine", "TavroEditor" or "TavroEditorInternal" (searched
// in that order) and its method of that name; null without a message.
BackendMethod FindEngineStaticMethod(const char* className, const char* methodName);

// A new managed object of the class mapped to that engine class ID; no
// constructor runs. Null when there is none.
ScriptingObjectPtr CreateScriptingObjectForClassID(int classID);
