#pragma once

// The terrain asset: its height map, splat, detail and tree databases, and
// the game objects that use it, which hear of every change through
// "OnTerrainChanged" with the change flags below.

#include <set>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/Heightmap/Heightmap.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace Tavro
{
class GameObject;
}

// The argument of "OnTerrainChanged".
enum TerrainChangedFlags
{
    // Heights or size changed; patch errors are current.
    kTerrainChangedHeightmap = 1,
    kTerrainChangedTreeInstances = 2,
    // Heights changed; errors of the touched patches are pending.
    kTerrainChangedDelayedHeightmap = 4,
    kTerrainChangedEverything = 8,
    kTerrainChangedDetails = 16,
    kTerrainWillBeDestroyed = 256,
};

class TerrainData : public NamedObject
{
    REGISTER_DERIVED_CLASS(TerrainData, NamedObject)
    DECLARE_OBJECT_SERIALIZE(TerrainData)
public:
    TerrainData(MemLabelId label, ObjectCreationMode mode);
    TerrainData(const TerrainData&) = delete;
    TerrainData& operator=(const TerrainData&) = delete;
    // Tells the users first, then tears the parts down.
    ~TerrainData() override;

    void OnAwake(int mode) override;
    void ThreadAwake() override;

    // The class's start-up and shut-down: the terrain manager.
    static void InitializeClass();
    static void CleanupClass();

    void AddUser(Tavro::GameObject* user);
    void RemoveUser(Tavro::GameObject* user);
    bool HasUser(Tavro::GameObject* user) const;
    const std::set<SInt32>& GetUsers() const { return m_Users; }
    // "OnTerrainChanged" with the flags to every user that still exists.
    void NotifyUsers(int flags);

    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }
    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }

private:
    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<SInt32> m_Users;
};
