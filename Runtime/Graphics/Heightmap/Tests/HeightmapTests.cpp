// The height map: sizes, writes, lookups between samples, normals, patch
// statistics with delayed errors, heights across terrain borders, damaged
// loaded data, and the bounds of resolution and height scale.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
using HeightmapTest = TerrainWorldTest;

// Marks a patch error that a delayed write has left to be computed later.
const float kInfinity = std::numeric_limits<float>::infinity();

// One normalized height for the whole block.
void Fill(Heightmap& heightmap, float value, bool delay = false)
{
    std::vector<float> values(size_t(heightmap.GetWidth()) * heightmap.GetHeight(), value);
    heightmap.SetHeights(0, 0, heightmap.GetWidth(), heightmap.GetHeight(), values.data(), delay);
}

void SetOne(Heightmap& heightmap, int x, int z, float value, bool delay = false)
{
    heightmap.SetHeights(x, z, 1, 1, &value, delay);
}

TEST_F(HeightmapTest, ResolutionsRoundUpToAGridOfPatches)
{
    struct Case
    {
        int asked, width, levels;
    };
    // The pairs 50 and 51, and 152 and 153, lie on either side of a switch to the next grid. It
    // comes well before the midpoint: 153 already gives 257 although 129 is nearer. Requests
    // slightly above a grid size, such as 514, still fall back to it.
    const Case cases[] = {{-7, 33, 1},   {0, 33, 1},     {33, 33, 1},     {50, 33, 1},    {51, 65, 2},
                          {152, 129, 3}, {153, 257, 4},  {513, 513, 5},   {514, 513, 5},  {561, 1025, 6},
                          {2192, 2049, 7}, {4097, 4097, 8}};
    TerrainData* data = MakeTerrainData();
    Heightmap& heightmap = data->GetHeightmap();
    // One map passes through all sizes, so each resize also starts from the grid the previous case
    // left.
    for (const Case& c : cases)
    {
        EXPECT_EQ(Heightmap::GetAdjustedSize(c.asked), c.width) << c.asked;
        heightmap.SetResolution(c.asked);
        EXPECT_EQ(heightmap.GetWidth(), c.width) << c.asked;
        EXPECT_EQ(heightmap.GetHeight(), c.width) << c.asked;
        EXPECT_EQ(heightmap.GetLevels(), c.levels) << c.asked;
        EXPECT_EQ(heightmap.GetRawHeights().size(), size_t(c.width) * c.width);
    }
    heightmap.SetResolution(513);
    // 512 cells make 32 x 32 patches at level 0, so the levels add up to 1024 + 256 + 64 + 16 + 4
    // + 1 = 1365. The root is therefore 1364, and patch (1, 0) of level 1 comes at 1024 + 1.
    EXPECT_EQ(heightmap.GetPatchCount(), 1365);
    EXPECT_EQ(heightmap.PatchIndex(0, 0, 5), 1364);
    EXPECT_EQ(heightmap.PatchIndex(1, 0, 1), 1025);
}

TEST_F(HeightmapTest, ResolutionsPastTheLargestAreClampedWithAWarning)
{
    TerrainData* data = MakeTerrainData();
    // Must exist before the resize, as it has to catch the warning raised there.
    ConsoleCapture console;
    // Beyond 32-bit sizes once 16 * 2^L + 1 is squared.
    data->GetHeightmap().SetResolution(1 << 30);
    EXPECT_EQ(data->GetHeightmap().GetWidth(), 4097);
    EXPECT_TRUE(console.Contains("Heightmap resolution 1073741824 is above the largest supported, 4097"));
    EXPECT_EQ(Heightmap::GetAdjustedSize(std::numeric_limits<int>::max()), 4097);
}

TEST_F(HeightmapTest, WrittenHeightsAreRoundedAndClamped)
{
    TerrainData* data = MakeTerrainData();
    Heightmap& heightmap = data->GetHeightmap();
    struct Case
    {
        float value;
        int stored;
    };
    // 0.25 * 32766 is 8191.5 and rounds up to 8192, while 0.5 gives exactly 16383. Values outside
    // 0..1 go to the nearer end, and a NaN is stored as 0.
    const Case cases[] = {{1.0f, 32766}, {1.5f, 32766}, {-0.2f, 0}, {0.5f, 16383}, {0.25f, 8192},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases)
    {
        SetOne(heightmap, 3, 4, c.value);
        EXPECT_EQ(heightmap.GetRawHeights()[3 * 33 + 4], c.stored) << c.value;
        float back = -1.0f;
        heightmap.GetHeights(3, 4, 1, 1, &back);
        // Compared with the stored sample and not with the written value: 0.25 comes back as 8192
        // / 32766, about 0.250015.
        EXPECT_FLOAT_EQ(back, float(c.stored) / 32766.0f);
    }
    // Heights are x-major: (x, z) at x * height + z; blocks are z-major.
    const float block[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    heightmap.SetHeights(10, 20, 3, 2, block, false);
    // The block is 3 wide, so block[1] belongs to (11, 20) and block[3] starts the second row at
    // (10, 21). A swap of the two axes would fail here.
    EXPECT_EQ(heightmap.GetRawHeights()[11 * 33 + 20], SInt16(std::floor(0.2f * 32766 + 0.5f)));
    EXPECT_EQ(heightmap.GetRawHeights()[10 * 33 + 21], SInt16(std::floor(0.4f * 32766 + 0.5f)));
    float out[6];
    heightmap.GetHeights(10, 20, 3, 2, out);
    // Rounding moves a value by at most half a step; one whole step is allowed.
    for (int i = 0; i < 6; i++)
        EXPECT_NEAR(out[i], block[i], 1.0f / 32766.0f);
}

TEST_F(HeightmapTest, LookupsClampAndInterpolateOnTheCellDiagonal)
{
    TerrainData* data = MakeTerrainData(0, Vector3f(64, 10, 32));
    Heightmap& heightmap = data->GetHeightmap();
    // 32 cells span 64 units along x and 32 along z. The y component is the full height and is not
    // divided by a cell count.
    EXPECT_EQ(heightmap.GetScale(), Vector3f(2, 10, 1));
    // Raises the corner that the clamped lookups below must end up at; the rest of the border
    // stays at zero.
    SetOne(heightmap, 0, 32, 1.0f);
    SetOne(heightmap, 5, 5, 0.5f);
    SetOne(heightmap, 6, 5, 1.0f);
    SetOne(heightmap, 6, 6, 0.25f);
    SetOne(heightmap, 5, 6, 0.0f);
    EXPECT_FLOAT_EQ(heightmap.GetHeight(-5, 33 + 3), 10.0f);
    EXPECT_FLOAT_EQ(heightmap.GetHeight(0, 32), 10.0f);
    // The corners are 5, 10, 2.5 and 0 high, all different, so reading a wrong corner or triangle
    // shows in the result.
    const float h55 = heightmap.GetHeight(5, 5), h65 = heightmap.GetHeight(6, 5), h66 = heightmap.GetHeight(6, 6);
    const float h56 = heightmap.GetHeight(5, 6);
    struct Case
    {
        float dx, dz, expected;
    };
    // With those corners the three cases expect 6.875, 3.75 and 1.875. On the diagonal both
    // triangles give the same height, so it does not matter which formula handles it.
    const Case cases[] = {
        // Below the diagonal: along x first, then up the far column.
        {0.75f, 0.25f, h55 + 0.75f * (h65 - h55) + 0.25f * (h66 - h65)},
        // On it (dx = dz): the second formula.
        {0.5f, 0.5f, h55 + 0.5f * (h56 - h55) + 0.5f * (h66 - h56)},
        {0.25f, 0.75f, h55 + 0.75f * (h56 - h55) + 0.25f * (h66 - h56)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(heightmap.GetInterpolatedHeight((5 + c.dx) / 32.0f, (5 + c.dz) / 32.0f), c.expected, 1e-4f)
            << c.dx << ", " << c.dz;
    // Outside 0..1 reads the clamped border.
    EXPECT_FLOAT_EQ(heightmap.GetInterpolatedHeight(-1.0f, 2.0f), 10.0f);
}

TEST_F(HeightmapTest, NormalsFollowTheSobelFilterWithFiveUp)
{
    // 32 units over 32 cells make one unit per sample, and a normalized step of 1 / 32 is one unit
    // high.
    TerrainData* data = MakeTerrainData(0, Vector3f(32, 32, 32));
    Heightmap& heightmap = data->GetHeightmap();
    // Flat: straight up everywhere, no steepness.
    EXPECT_EQ(heightmap.GetInterpolatedNormal(0.3f, 0.7f), Vector3f(0, 1, 0));
    EXPECT_FLOAT_EQ(heightmap.GetSteepness(0.3f, 0.7f), 0.0f);
    // A ramp rising one world unit per sample along x.
    std::vector<float> ramp(33 * 33);
    for (int z = 0; z < 33; z++)
        for (int x = 0; x < 33; x++)
            ramp[z * 33 + x] = float(x) / 32.0f;
    heightmap.SetHeights(0, 0, 33, 33, ramp.data(), false);
    // gx = (1 + 2 + 1) * 2 / scale.x = 8: the normal is (-8, 5, 0) scaled.
    const Vector3f n = heightmap.ComputeSampleNormal(10, 10);
    // The length of (-8, 5, 0) is about 9.43, which makes the slope close to 58 degrees. The
    // tolerances leave room for the rounding of the ramp to 16 bits.
    const float length = std::sqrt(64.0f + 25.0f);
    EXPECT_NEAR(n.x, -8.0f / length, 1e-3f);
    EXPECT_NEAR(n.y, 5.0f / length, 1e-3f);
    EXPECT_NEAR(n.z, 0.0f, 1e-5f);
    // 10 / 32 falls exactly on sample 10, so the interpolated normal there is the sample's own.
    EXPECT_NEAR(heightmap.GetSteepness(10.0f / 32, 10.0f / 32), std::acos(5.0f / length) * 180.0f / 3.14159265f, 1e-2f);
}

TEST_F(HeightmapTest, PatchStatisticsAndDelayedErrors)
{
    // 64 cells give 4 x 4 patches, then 2 x 2, then the root: 21 in all, with one unit between
    // samples.
    TerrainData* data = MakeTerrainData(65, Vector3f(64, 100, 64));
    Heightmap& heightmap = data->GetHeightmap();
    ASSERT_EQ(heightmap.GetLevels(), 2);
    // Flat: no error anywhere.
    for (int i = 0; i < heightmap.GetPatchCount(); i++)
        EXPECT_EQ(heightmap.GetPatchErrorByIndex(i), 0.0f);
    // One odd sample: the coarser levels skip it and err by its height.
    SetOne(heightmap, 17, 17, 0.5f);
    // The finest level draws each sample, so it has no error however rough the ground is.
    EXPECT_EQ(heightmap.GetPatchError(1, 1, 0), 0.0f);
    // At level 1 sample 17 is drawn between samples 16 and 18, both at zero, and so misses 0.5 *
    // 100 = 50 units.
    EXPECT_NEAR(heightmap.GetPatchError(0, 0, 1), 50.0f, 1e-3f);
    EXPECT_NEAR(heightmap.GetPatchError(0, 0, 2), 50.0f, 1e-3f);
    // Patch (1, 1) of level 0 covers samples 16 to 32 on both axes, which gives the limits checked
    // below.
    const AABB bounds = heightmap.GetPatchBounds(1, 1, 0);
    EXPECT_NEAR(bounds.GetMax().y, 50.0f, 1e-3f);
    EXPECT_NEAR(bounds.GetMin().y, 0.0f, 1e-5f);
    EXPECT_EQ(bounds.GetMin().x, 16.0f);
    EXPECT_EQ(bounds.GetMax().z, 32.0f);
    // Patch (0, 0, 0) is refreshed (its reach ends one sample past 16) but
    // its own samples end at 16.
    EXPECT_EQ(heightmap.GetPatchBounds(0, 0, 0).GetMax().y, 0.0f);

    // A delayed write leaves every touched patch pending at every level.
    SetOne(heightmap, 40, 40, 0.25f, true);
    std::vector<int> pending;
    for (int i = 0; i < heightmap.GetPatchCount(); i++)
        if (heightmap.GetPatchErrorByIndex(i) == kInfinity)
            pending.push_back(i);
    // Sample 40 lies in patch 2 of the 16-cell patches and patch 1 of the 32-cell ones. The
    // indices are 10, 19 and 20, in the ascending order in which the scan above collects them.
    EXPECT_EQ(pending, (std::vector<int>{heightmap.PatchIndex(2, 2, 0), heightmap.PatchIndex(1, 1, 1),
                                         heightmap.PatchIndex(0, 0, 2)}));
    // The returned list must match in order too, not just in content.
    EXPECT_EQ(heightmap.ComputeDelayedLod(), pending);
    for (int i = 0; i < heightmap.GetPatchCount(); i++)
        EXPECT_NE(heightmap.GetPatchErrorByIndex(i), kInfinity);
    // Samples 39 and 41 are drawn half way to the raised sample 40.
    EXPECT_NEAR(heightmap.GetPatchError(1, 1, 1), 12.5f, 1e-3f);
    // The first call replaced every infinity, so a second one finds no work.
    EXPECT_TRUE(heightmap.ComputeDelayedLod().empty());
}

TEST_F(HeightmapTest, WritesTellTheUsersWhatChanged)
{
    TerrainData* data = MakeTerrainData();
    Tavro::GameObject* go = Make("terrain", Vector3f::zero);
    // Attached after the asset is made, so its creation is not among the messages counted below.
    TerrainListener* listener = Listen(*go, *data);
    SetOne(data->GetHeightmap(), 1, 1, 0.5f);
    SetOne(data->GetHeightmap(), 1, 1, 0.5f, true);
    data->GetHeightmap().SetSize(Vector3f(10, 10, 10));
    data->GetHeightmap().SetResolution(65);
    // A plain write sends 1 and a delayed one 4, even though the second writes the same value
    // again. Changing the size and the resolution each send 1.
    EXPECT_EQ(listener->heard, (std::vector<int>{1, 4, 1, 1}));
}

TEST_F(HeightmapTest, AZeroHeightScaleHasNoHeight)
{
    TerrainData* data = MakeTerrainData(0, Vector3f(32, 0, 32));
    Heightmap& heightmap = data->GetHeightmap();
    SetOne(heightmap, 4, 4, 1.0f);
    const AABB bounds = heightmap.GetPatchBounds(0, 0, 0);
    // The sample itself is at the top value, but a scale of zero must flatten the bounds to
    // exactly 0, with no NaN from a division.
    EXPECT_EQ(bounds.GetCenter().y, 0.0f);
    EXPECT_EQ(bounds.GetExtent().y, 0.0f);
    EXPECT_EQ(heightmap.GetPatchBounds(0, 0, 1).GetMax().y, 0.0f);
    EXPECT_EQ(heightmap.GetHeight(4, 4), 0.0f);
}

TEST_F(HeightmapTest, HeightsAcrossNeighborsReadTheNextTerrain)
{
    TerrainData* left = MakeTerrainData(0, Vector3f(32, 10, 32));
    TerrainData* right = MakeTerrainData(0, Vector3f(32, 10, 32));
    TerrainData* top = MakeTerrainData(0, Vector3f(32, 10, 32));
    // The fills differ, 5 and 10 units high against 0 on the left terrain, so a height tells which
    // grid it was read from.
    Fill(right->GetHeightmap(), 0.5f);
    Fill(top->GetHeightmap(), 1.0f);
    SetOne(right->GetHeightmap(), 1, 7, 0.75f);
    TerrainRenderer renderer(0, left, Vector3f::zero, -1);
    TerrainRenderer rightRenderer(0, right, Vector3f(32, 0, 0), -1);
    TerrainRenderer topRenderer(0, top, Vector3f(0, 0, 32), -1);
    // The top terrain goes second and the right one third. The first place, the left neighbour,
    // stays empty for the clamping check below.
    renderer.SetNeighbors(nullptr, &topRenderer, &rightRenderer, nullptr);
    const Heightmap& heightmap = left->GetHeightmap();
    // x = 33 is sample 1 of the right terrain (they share the border column).
    EXPECT_NEAR(heightmap.GetHeightAcrossNeighbors(33, 7, &renderer), 7.5f, 1e-3f);
    EXPECT_FLOAT_EQ(heightmap.GetHeightAcrossNeighbors(34, 3, &renderer), 5.0f);
    EXPECT_FLOAT_EQ(heightmap.GetHeightAcrossNeighbors(3, 34, &renderer), 10.0f);
    // No left neighbour: clamped to this grid.
    EXPECT_FLOAT_EQ(heightmap.GetHeightAcrossNeighbors(-1, 3, &renderer), 0.0f);
    EXPECT_FLOAT_EQ(heightmap.GetHeightAcrossNeighbors(33, 7, nullptr), 0.0f);
    // The border normal leans away from the higher neighbour.
    EXPECT_LT(heightmap.ComputeSampleNormalAcrossNeighbors(32, 3, &renderer).x, 0.0f);
    // Without the neighbours the lookup clamps to this flat grid, so the same border sample points
    // straight up.
    EXPECT_EQ(heightmap.ComputeSampleNormal(32, 3), Vector3f(0, 1, 0));
}

// A stored height map as the reader leaves it, before validation.
struct StoredHeightmap
{
    // The counts are written as given, independent of the sizes, so that a case can make them
    // disagree.
    int width, height, levels, samples, errors, minMax;
    float scaleX;
    bool kept;
    const char* what;
};

TEST_F(HeightmapTest, DamagedLoadedDataFallBackToAnEmptyMap)
{
    // A consistent record has a sample per grid point, an error per patch and two heights per
    // patch. 33 per side gives 4 + 1 = 5 patches and 10 heights; 65 gives 16 + 4 + 1 = 21 and 42.
    const StoredHeightmap cases[] = {
        {33, 33, 1, 33 * 33, 5, 10, 1.0f, true, "consistent"},
        {65, 65, 2, 65 * 65, 21, 42, 1.0f, true, "consistent, two levels"},
        {33, 33, 1, 33 * 33 - 1, 5, 10, 1.0f, false, "one sample short"},
        {33, 33, 1, 0, 5, 10, 1.0f, false, "no samples"},
        {33, 33, 1, 33 * 33, 4, 10, 1.0f, false, "an error short"},
        {33, 33, 1, 33 * 33, 5, 9, 1.0f, false, "a patch height short"},
        {33, 33, 2, 33 * 33, 5, 10, 1.0f, false, "levels beyond the size"},
        {34, 34, 1, 34 * 34, 5, 10, 1.0f, false, "not 16 * 2^L + 1"},
        {33, 65, 1, 33 * 65, 5, 10, 1.0f, false, "not square"},
        {-33, -33, 1, 0, 5, 10, 1.0f, false, "negative size"},
        {33, 33, 1, 33 * 33, 5, 10, std::numeric_limits<float>::infinity(), false, "infinite scale"},
    };
    for (const StoredHeightmap& c : cases)
    {
        TerrainData* data = Object::Produce<TerrainData>();
        data->Reset();
        Heightmap& heightmap = data->GetHeightmap();
        // The stored record through the reader, with the counts of the case.
        std::vector<UInt8> bytes;
        // Lowest byte first: 0x12345678 becomes 78 56 34 12.
        auto put32 = [&bytes](UInt32 v) {
            for (int i = 0; i < 4; i++)
                bytes.push_back(UInt8(v >> (8 * i)));
        };
        auto putFloat = [&put32](float f) {
            UInt32 v;
            // Copies the bit pattern; a cast would convert the number instead.
            std::memcpy(&v, &f, 4);
            put32(v);
        };
        // From here the order must follow Heightmap::Transfer field by field, since the record
        // carries no names.
        put32(UInt32(c.samples));
        // Each sample is 16, not zero, so that an emptied map differs from the one that was read.
        for (int i = 0; i < c.samples; i++)
        {
            bytes.push_back(0x10);
            bytes.push_back(0x00);
        }
        // The array is padded to four bytes: 4 + 1089 * 2 = 2182 bytes grow to 2184.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        put32(UInt32(c.errors));
        for (int i = 0; i < c.errors; i++)
            putFloat(0.0f);
        put32(UInt32(c.minMax));
        for (int i = 0; i < c.minMax; i++)
            putFloat(0.0f);
        // Two zero words make the empty material reference between the patch heights and the
        // sizes.
        put32(0);
        put32(0);
        put32(UInt32(c.width));
        put32(UInt32(c.height));
        put32(UInt32(c.levels));
        putFloat(c.scaleX);
        putFloat(10.0f);
        putFloat(1.0f);
        ConsoleCapture console;
        // Reading has to succeed for damaged records as well; turning them down is left to
        // ValidateLoaded. The assertion ends the test, as a failed read would make the later
        // checks meaningless.
        ASSERT_GE(ReadTransfer(bytes, [&heightmap](BinaryTransferReader& transfer) {
                      SerializeTraits<Heightmap>::Transfer(heightmap, transfer);
                  }),
                  0)
            << c.what;
        EXPECT_EQ(heightmap.ValidateLoaded(), c.kept) << c.what;
        if (c.kept)
        {
            EXPECT_EQ(heightmap.GetWidth(), c.width) << c.what;
            EXPECT_FALSE(console.Contains("damaged")) << c.what;
            DeleteObject(data);
            continue;
        }
        EXPECT_TRUE(console.Contains("The terrain height map")) << c.what;
        // The fallback must be consistent in all its counts, whatever sizes the record claimed.
        EXPECT_EQ(heightmap.GetWidth(), 33) << c.what;
        EXPECT_EQ(heightmap.GetLevels(), 1) << c.what;
        EXPECT_EQ(heightmap.GetRawHeights().size(), 33u * 33u) << c.what;
        EXPECT_EQ(heightmap.GetPatchCount(), 5) << c.what;
        // Every lookup stays inside the fallback grid.
        EXPECT_EQ(heightmap.GetHeight(100, 100), 0.0f) << c.what;
        EXPECT_TRUE(std::isfinite(heightmap.GetInterpolatedHeight(0.5f, 0.5f))) << c.what;
        DeleteObject(data);
    }
}
} // namespace
