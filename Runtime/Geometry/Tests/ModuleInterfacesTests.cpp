/*
 * Installs stub managers in the process-wide slots, reads them back, calls through them, and
 * finally restores the empty state.
 */
#include <gtest/gtest.h>

#include "Runtime/Geometry/ModuleInterfaces.h"

namespace
{
class CountingNavMesh : public INavMeshManager
{
public:
    int updates = 0;
    void Update() override { ++updates; }
};

class FlatTerrain : public ITerrainManager
{
public:
    bool GetInterpolatedHeight(const Object*, const Vector3f&, const Vector3f& p, float& outHeight) override
    {
        // The height is written even when the result is false, as for a negative x.
        outHeight = 2.0F;
        return p.x >= 0.0F;
    }
};
}

// One test: the slots are process-wide and other tests must see them empty.
TEST(ModuleInterfaces, SlotsStartEmptyAndHoldWhatModulesInstall)
{
    InitializeModuleInterfaces();
    EXPECT_EQ(GetINavMeshManager(), nullptr);
    EXPECT_EQ(GetITerrainManager(), nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);

    CountingNavMesh nav;
    FlatTerrain terrain;
    SetINavMeshManager(&nav);
    SetITerrainManager(&terrain);
    // Zero is a real setting, distinct from the initial -1.
    SetActiveColorSpace(0);
    ASSERT_EQ(GetINavMeshManager(), &nav);
    GetINavMeshManager()->Update();
    EXPECT_EQ(nav.updates, 1);
    float h = 0.0F;
    EXPECT_TRUE(GetITerrainManager()->GetInterpolatedHeight(nullptr, Vector3f::zero, Vector3f(1, 0, 0), h));
    EXPECT_EQ(h, 2.0F);
    EXPECT_EQ(GetActiveColorSpace(), 0);

    // The slots hold plain addresses of the locals above, so they must be emptied before those go
    // out of scope.
    SetINavMeshManager(nullptr);
    SetITerrainManager(nullptr);
    SetActiveColorSpace(kActiveColorSpaceUndecided);
}
