#include "Runtime/Scripting/ScriptingManager.h"

#include <algorithm>
#include <map>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/IScriptingMethodFactory.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
bool LessByClass(const std::pair<ScriptingClassPtr, int>& a, ScriptingClassPtr b)
{
    return a.first < b;
}
} // namespace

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
    if (classID < 0 || (size_t)classID >= m_ClassIDToClass.size())
        return nullptr;
    return m_ClassIDToClass[classID];
}

int ScriptingManager::GetClassIDForScriptingClass(ScriptingClassPtr klass) const
{
    std::vector<std::pair<ScriptingClassPtr, int>>::const_iterator found =
        std::lower_bound(m_ClassToClassID.begin(), m_ClassToClassID.end(), klass, LessByClass);
    if (found == m_ClassToClassID.end() || found->first != klass)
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
    m_ClassIDToClass.clear();
    m_ClassToClassID.clear();
}

void ScriptingManager::RebuildClassIDToScriptingClass(const std::vector<EngineClassInfo>& classes)
{
    std::map<int, const EngineClassInfo*> byID;
    int largest = 0;
    for (const EngineClassInfo& info : classes)
    {
        byID[info.classID] = &info;
        largest = std::max(largest, info.classID);
    }
    m_ClassIDToClass.assign(largest + 1, nullptr);
    m_ClassToClassID.clear();

    ScriptingClassPtr root = m_TypeRegistry.FindClass("TavroEngine", "Object");
    auto managedClassOf = [&](int classID) -> ScriptingClassPtr {
        std::map<int, const EngineClassInfo*>::const_iterator info = byID.find(classID);
        if (info == byID.end() || root == nullptr)
            return nullptr;
        ScriptingClassPtr klass = m_TypeRegistry.FindClass("TavroEngine", info->second->name.c_str());
        if (klass == nullptr || (klass != root && !ScriptingClassIsSubclassOf(klass, root)))
            return nullptr;
        return klass;
    };

    for (std::map<int, const EngineClassInfo*>::value_type& entry : byID)
    {
        int classID = entry.first;
        if (classID < 0)
            continue;
        ScriptingClassPtr own = managedClassOf(classID);
        ScriptingClassPtr found = own;
        int walk = classID;
        // A parent ID that loops back would never end the walk; a chain can
        // be no longer than the number of classes.
        for (size_t steps = 0; found == nullptr && walk != 0 && steps <= byID.size(); ++steps)
        {
            std::map<int, const EngineClassInfo*>::const_iterator info = byID.find(walk);
            if (info == byID.end())
                break;
            walk = info->second->parentClassID;
            found = managedClassOf(walk);
        }
        m_ClassIDToClass[classID] = found;

        if (own != nullptr)
        {
            std::vector<std::pair<ScriptingClassPtr, int>>::iterator at =
                std::lower_bound(m_ClassToClassID.begin(), m_ClassToClassID.end(), own, LessByClass);
            if (at != m_ClassToClassID.end() && at->first == own)
                at->second = classID;
            else
                m_ClassToClassID.insert(at, std::make_pair(own, classID));
        }
    }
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
