#pragma once

// The global manager that makes the assets of the build's Resources folders
// loadable by path: a container from lower-case path to asset and, per
// asset, the objects it depends on. It names assets without keeping them in
// memory.

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/AssetContainer.h"

struct ResourceManager_Dependency
{
    DECLARE_SERIALIZE(ResourceManager_Dependency)
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;
};

class ResourceManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(ResourceManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(ResourceManager)
public:
    typedef std::multimap<std::string, PPtr<Object>> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    ResourceManager(MemLabelId label, ObjectCreationMode mode);
    bool KeepWithoutFollowingReferences() const override { return true; }

    Range GetPathRange(const std::string& path) const;
    Range GetAll() const { return Range(m_Container.begin(), m_Container.end()); }
    // Loads, once per call, every object the asset depends on, recursively.
    void PreloadDependencies(SInt32 instanceID);

    // For the data build and tests; keeps the dependency list sorted.
    void AddResource(const std::string& path, Object* asset);
    void AddDependencies(SInt32 instanceID, const std::vector<SInt32>& dependencies);
    const std::vector<ResourceManager_Dependency>& GetDependentAssets() const { return m_DependentAssets; }

private:
    void SortDependencies();

    Container m_Container;
    std::vector<ResourceManager_Dependency> m_DependentAssets;
};

// The manager in its context slot, or null.
ResourceManager* GetResourceManagerPtr();
// Whether the key lies in the folder named by the lower-case path: the path
// itself, anything below it, and everything for the empty path.
bool ResourcePathIsInFolder(const std::string& key, const std::string& lowerFolder);
