#include "Runtime/Scripting/ScriptingManager.h"

#include <algorithm>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/IScriptingMethodFactory.h"
#include "Runtime/Utilities/LogAssert.h"

ScriptingManager::ScriptingManager(MemLabelId label, ObjectCreationMode mode, IScriptingTypeProvider* provider,
                                   IScriptingMethodFactory* factory)
    : GlobalGameManager(label, mode), m_MethodFactory(factory), m_TypeRegistry(provider),
      m_MethodRegistry(factory, &m_TypeRegistry)
{
    ClearCommonScriptingClasses(m_CommonClasses);
    // The first manager takes the slot. One made while another runs (a
    // level's own copy, read on the loading thread) waits for the level's
    // manager collection, which keeps the running one: taking the slot here
    // would leave the running manager, and the methods every behaviour
    // calls through, to the unused-object sweep.
    if (GetContextManager(ManagerContext::kMonoManager) == nullptr)
        SetContextManager(ManagerContext::kMonoManager, this);
}

void ScriptingManager::ReleaseScriptingRegistries()
{
    m_MethodRegistry.Clear();
    m_TypeRegistry.Clear();
}

ScriptingManager::~ScriptingManager()
{
    ReleaseScriptingRegistries();
    if (GetContextManager(ManagerContext::kMonoManager) == this)
        SetContextManager(ManagerContext::kMonoManager, nullptr);
}

ScriptingClassPtr ScriptingManager::ClassIDToScriptingClass(int classID) const
{
    // Callers pass registered IDs, but an unchecked index from a damaged file
    // must not read outside the table.
    if (classID < 0 || (size_t)classID >= m_ClassIDTableSize)
        return nullptr;
    return m_NearestClass[classID].Get([&] {
        // The class itself, else its nearest ancestor with a managed class. A
        // parent ID that loops back would never end the walk; a chain can be
        // no longer than the number of classes.
        ScriptingClassPtr found = OwnManagedClass(classID);
        int walk = classID;
        for (size_t steps = 0; found == nullptr && walk != 0 && steps <= m_EngineClasses.size(); ++steps)
        {
            const EngineClassInfo* info = EngineClassOf(walk);
            if (info == nullptr)
                break;
            walk = info->parentClassID;
            found = OwnManagedClass(walk);
        }
        return found;
    });
}

const EngineClassInfo* ScriptingManager::EngineClassOf(int classID) const
{
    if (classID < 0 || (size_t)classID >= m_ClassIDTableSize || m_EngineClassIndex[classID] < 0)
        return nullptr;
    return &m_EngineClasses[m_EngineClassIndex[classID]];
}

ScriptingClassPtr ScriptingManager::OwnManagedClass(int classID) const
{
    const EngineClassInfo* info = EngineClassOf(classID);
    if (info == nullptr || m_RootClass == nullptr)
        return nullptr;
    return m_OwnClass[classID].Get([&] {
        // The registry keeps what it finds and locks its own table.
        ScriptingTypeRegistry& registry = const_cast<ScriptingTypeRegistry&>(m_TypeRegistry);
        ScriptingClassPtr klass = registry.FindClass("TavroEngine", info->name.c_str());
        if (klass != nullptr && klass != m_RootClass && !ScriptingClassIsSubclassOf(klass, m_RootClass))
            klass = nullptr;
        return klass;
    });
}

int ScriptingManager::GetClassIDForScriptingClass(ScriptingClassPtr klass) const
{
    // Only a class named as an engine class, in the engine's namespace, can
    // be one; which one is settled by finding that engine class's own.
    if (klass == nullptr)
        return -1;
    const char* nameSpace = ::GetClassNamespace(klass);
    const char* name = ::GetClassName(klass);
    if (nameSpace == nullptr || name == nullptr || std::string_view(nameSpace) != "TavroEngine")
        return -1;
    std::unordered_map<std::string_view, int>::const_iterator found = m_ClassIDOfName.find(name);
    if (found == m_ClassIDOfName.end() || OwnManagedClass(found->second) != klass)
        return -1;
    return found->second;
}

ScriptingObjectPtr ScriptingManager::InstantiateClass(ScriptingClassPtr klass)
{
    return klass != nullptr ? ScriptingInstantiateObject(klass) : nullptr;
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<ClassID> classIDs;
    Object::FindDerivedClasses(kObjectClassID, classIDs, false);
    std::vector<EngineClassInfo> classes;
    for (ClassID classID : classIDs)
    {
        const ObjectClassInfo* info = Object::ClassIDToClassInfo(classID);
        if (info == nullptr)
            continue;
        classes.push_back({classID, info->parent != nullptr ? info->parent->classID : -1, info->className});
    }
    RebuildClassIDToScriptingClass(classes);
}

void ScriptingManager::ClearClassTables()
{
    m_EngineClasses.clear();
    m_EngineClassIndex.clear();
    m_ClassIDOfName.clear();
    m_RootClass = nullptr;
    m_ClassIDTableSize = 0;
    m_OwnClass.reset();
    m_NearestClass.reset();
}

void ScriptingManager::RebuildClassIDToScriptingClass(const std::vector<EngineClassInfo>& classes)
{
    ClearClassTables();
    int largest = 0;
    for (const EngineClassInfo& info : classes)
        largest = std::max(largest, info.classID);
    m_EngineClasses = classes;
    m_ClassIDTableSize = size_t(largest) + 1;
    m_EngineClassIndex.assign(m_ClassIDTableSize, -1);
    // A class ID given twice is the later entry.
    for (size_t i = 0; i < m_EngineClasses.size(); ++i)
        if (m_EngineClasses[i].classID >= 0)
            m_EngineClassIndex[m_EngineClasses[i].classID] = (int)i;
    for (int classID = 0; classID <= largest; ++classID)
        if (m_EngineClassIndex[classID] >= 0)
            m_ClassIDOfName[m_EngineClasses[m_EngineClassIndex[classID]].name] = classID;
    m_OwnClass.reset(new LazySlot<ScriptingClassPtr>[m_ClassIDTableSize]);
    m_NearestClass.reset(new LazySlot<ScriptingClassPtr>[m_ClassIDTableSize]);
    m_RootClass = m_TypeRegistry.FindClass("TavroEngine", "Object");
}

ScriptingManager& GetScriptingManager()
{
    return *GetScriptingManagerPtr();
}

ScriptingManager* GetScriptingManagerPtr()
{
    // Only the script runtime host is put in this slot.
    return static_cast<ScriptingManager*>(GetContextManager(ManagerContext::kMonoManager));
}

ScriptingClassPtr GetEngineScriptingClass(const char* className)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager != nullptr ? manager->GetTypeRegistry().FindClass("TavroEngine", className) : nullptr;
    if (klass == nullptr)
        ErrorString(FormatToString("Unable to find type %s.%s", "TavroEngine", className));
    return klass;
}

ScriptingMethodPtr GetEngineScriptingMethod(const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingMethodPtr method =
        manager != nullptr ? manager->GetMethodRegistry().FindMethod(nameSpace, className, methodName, 0) : nullptr;
    if (method == nullptr)
        ErrorString(FormatToString("Unable to find method %s in %s", methodName, className));
    return method;
}
