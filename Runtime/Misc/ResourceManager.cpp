/*
 * Maps lower-cased asset paths to objects and loads what an asset depends on before it is used.
 * Paths are folded to lower case both when added and when looked up, so callers may use either
 * case. Dependency records stay sorted by instance ID, because the preload walk finds them by
 * binary search.
 */
#include "Runtime/Misc/ResourceManager.h"

#include <algorithm>
#include <set>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(ResourceManager, kResourceManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

namespace
{
bool DependencyLess(const ResourceManager_Dependency& a, const ResourceManager_Dependency& b)
{
    return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
}
} // namespace

template<class TransferFunction>
void ResourceManager_Dependency::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Object);
    TRANSFER(m_Dependencies);
}

ResourceManager::ResourceManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        TransferContainerForRemap(m_Container, transfer);
    else
        TRANSFER(m_Container);
    TRANSFER(m_DependentAssets);
    // Reading fills the list in stored order, while the search in PreloadDependencies needs it
    // ordered by instance ID.
    if constexpr (TransferFunction::IsReading())
        SortDependencies();
}

void ResourceManager::SortDependencies()
{
    std::sort(m_DependentAssets.begin(), m_DependentAssets.end(), DependencyLess);
}

ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    // The range may hold several assets, since a multimap keeps duplicates of one path; an unknown
    // path gives an empty range.
    return m_Container.equal_range(ToLowerAssetPath(path));
}

void ResourceManager::AddResource(const std::string& path, Object* asset)
{
    m_Container.insert(std::make_pair(ToLowerAssetPath(path), PPtr<Object>(asset)));
}

void ResourceManager::AddDependencies(SInt32 instanceID, const std::vector<SInt32>& dependencies)
{
    ResourceManager_Dependency record;
    record.m_Object = PPtr<Object>(instanceID);
    for (SInt32 id : dependencies)
        record.m_Dependencies.push_back(PPtr<Object>(id));
    m_DependentAssets.push_back(record);
    SortDependencies();
}

void ResourceManager::PreloadDependencies(SInt32 instanceID)
{
    // Iterative walk; the visited set makes cycles and shared dependencies
    // cost one visit each.
    std::set<SInt32> visited;
    // Depth first in stored order: each dependency is loaded, then its own
    // dependencies, before the next one. The walk keeps its own stack, so a
    // long chain of records cannot exhaust the thread's.
    struct Step
    {
        // Points into m_DependentAssets, so the records must not be added to or re-sorted during a
        // walk.
        const std::vector<PPtr<Object>>* dependencies;
        size_t next;
    };
    std::vector<Step> stack;
    auto enter = [&](SInt32 id) {
        if (visited.count(id))
            return;
        ResourceManager_Dependency key;
        key.m_Object = PPtr<Object>(id);
        auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), key, DependencyLess);
        // lower_bound gives the first record not below the ID, which may belong to another object.
        // An object without a record is a leaf and pushes nothing.
        if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != id)
            return;
        visited.insert(id);
        stack.push_back({&found->m_Dependencies, 0});
    };
    enter(instanceID);
    while (!stack.empty())
    {
        Step& top = stack.back();
        if (top.next >= top.dependencies->size())
        {
            stack.pop_back();
            continue;
        }
        // Advance next before calling enter, whose push_back may move the stack and leave top
        // dangling. With A needing B and C, and B needing C, the order is B, C, and then C again,
        // which is skipped if already in memory.
        SInt32 dependency = (*top.dependencies)[top.next++].GetInstanceID();
        if (dependency != 0 && LookUpObjectInIDMap(dependency) == nullptr)
            LoadPersistentObject(dependency);
        enter(dependency);
    }
}

ResourceManager* GetResourceManagerPtr()
{
    Object* manager = GetContextManager(ManagerContext::kResourceManager);
    if (manager == nullptr || !manager->IsDerivedFrom(kResourceManagerClassID))
        return nullptr;
    return static_cast<ResourceManager*>(manager);
}

bool ResourcePathIsInFolder(const std::string& key, const std::string& lowerFolder)
{
    if (lowerFolder.empty())
        return true;
    if (key.size() < lowerFolder.size())
        return false;
    for (size_t i = 0; i < lowerFolder.size(); i++)
    {
        if (ToLowerAscii(key[i]) != lowerFolder[i])
            return false;
    }
    // The slash check stops a mere prefix from matching: folder "ui" takes "ui/icon" but not
    // "uikit/icon".
    return key.size() == lowerFolder.size() || key[lowerFolder.size()] == '/';
}
