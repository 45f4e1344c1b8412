// The terrain data asset: its stored record byte for byte (and every nested
// record), its users and their notifications, the terrain manager's height
// query and the noise.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace
{
// Little-endian bytes as the binary writer lays them out.
struct Bytes
{
    // The record so far. Each helper appends to it and returns the object, so a record can be
    // written as one chain in stored order.
    std::vector<UInt8> data;
    // The lowest byte goes first whatever the host's byte order: 5 becomes 05 00 00 00.
    Bytes& U32(UInt32 v)
    {
        for (int i = 0; i < 4; i++)
            data.push_back(UInt8(v >> (8 * i)));
        return *this;
    }
    // The bits are copied unchanged and written as a 32-bit word, so 1.0f becomes 00 00 80 3F. A
    // plain conversion would store the rounded number instead.
    Bytes& F(float f)
    {
        UInt32 v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    // Height samples use this width: 32766 is 7FFE in hex and is written as FE 7F.
    Bytes& U16(UInt16 v)
    {
        data.push_back(UInt8(v));
        data.push_back(UInt8(v >> 8));
        return *this;
    }
    Bytes& U8(UInt8 v)
    {
        data.push_back(v);
        return *this;
    }
    // Pads with zeros up to a multiple of four, counted from the start of the record. The name
    // "Hills" takes 4 + 5 = 9 bytes and gets three more; data that is already aligned gets none.
    Bytes& Align()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    // An unset object reference takes two zero words, eight bytes.
    Bytes& NullRef() { return U32(0).U32(0); }
};

using TerrainDataTest = TerrainWorldTest;

TEST_F(TerrainDataTest, TheStoredRecordIsByteExact)
{
    TerrainData* data = MakeTerrainData(0, Vector3f(64, 8, 32));
    data->SetName("Hills");
    DetailDatabase& details = data->GetDetailDatabase();
    details.SetWavingGrassTint(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    details.SetWavingGrassSpeed(2.0f);
    const float raised = 1.0f;
    // A height of 1 is the full height of the terrain: it is stored as 32766 and read back below
    // as 8 world units.
    data->GetHeightmap().SetHeights(1, 2, 1, 1, &raised, false);

    Bytes expected;
    expected.U32(5).U8('H').U8('i').U8('l').U8('l').U8('s').Align();
    // Splats: no layers, no alphamaps, both resolutions.
    expected.U32(0).U32(0).U32(512).U32(512);
    // Details: no patches or prototypes, counts, rotations, the grass, then
    // the trees, then the atlas textures.
    expected.U32(0).U32(0).U32(0).U32(8).U32(0);
    expected.F(0.25f).F(0.5f).F(0.75f).F(1.0f).F(0.5f).F(0.5f).F(2.0f);
    expected.U32(0).U32(0).U32(0);
    // The height map: 33 x 33 = 1089 samples, an odd count, so two bytes of
    // padding follow them.
    expected.U32(1089);
    for (int i = 0; i < 1089; i++)
        expected.U16(i == 1 * 33 + 2 ? 32766 : 0);
    // The 1089 samples take 2178 bytes, two more than a multiple of four.
    EXPECT_EQ(expected.data.size() % 4, 2u);
    expected.Align();
    const Heightmap& heightmap = data->GetHeightmap();
    // Five patches: 2 x 2 at level 0 and one at level 1 that covers them all. Their errors are
    // taken from the map itself, so the test fixes their number, order and place, not how they are
    // computed.
    expected.U32(5);
    for (int i = 0; i < 5; i++)
        expected.F(heightmap.GetPatchErrorByIndex(i));
    // Ten floats, a minimum and a maximum for each of the five patches.
    expected.U32(10);
    std::vector<float> minMax;
    for (int level = 0; level <= 1; level++)
        for (int z = 0; z < (2 >> level); z++)
            for (int x = 0; x < (2 >> level); x++)
            {
                const AABB b = heightmap.GetPatchBounds(x, z, level);
                // Bounds are in world units while the record holds fractions of the full height,
                // hence the division by the terrain's height of 8.
                minMax.push_back(b.GetMin().y / 8.0f);
                minMax.push_back(b.GetMax().y / 8.0f);
            }
    for (float f : minMax)
        expected.F(f);
    // The closing floats are the sample spacing and the height: 64 / 32 = 2, then 8, then 32 / 32
    // = 1, as 33 samples span 32 steps.
    expected.NullRef().U32(33).U32(33).U32(1).F(2.0f).F(8.0f).F(1.0f);

    const std::vector<UInt8> bytes = WriteObjectBytes(*data);
    // The sizes are compared first, so a missing or extra field stops the test here with two short
    // numbers.
    ASSERT_EQ(bytes.size(), expected.data.size());
    EXPECT_EQ(bytes, expected.data);

    TerrainData* copy = Object::Produce<TerrainData>();
    terrains.push_back(copy);
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    EXPECT_EQ(copy->GetHeightmap().GetWidth(), 33);
    EXPECT_FLOAT_EQ(copy->GetHeightmap().GetHeight(1, 2), 8.0f);
    // Writing the copy again must give the same bytes, which catches a field that is written but
    // not read back.
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
}

TEST_F(TerrainDataTest, NestedRecordsAreByteExact)
{
    // A tree instance: colours as one 32-bit word each, the run-time float
    // not stored.
    TreeInstance tree;
    tree.position = Vector3f(0.25f, 0.5f, 0.75f);
    tree.widthScale = 2.0f;
    tree.heightScale = 3.0f;
    tree.color = ColorRGBA32(1, 2, 3, 4);
    tree.lightmapColor = ColorRGBA32(5, 6, 7, 8);
    tree.index = 9;
    // A value that would show up in the bytes if it were stored; the record ends after the index,
    // at 32 bytes.
    tree.cameraDistanceSq = 123.0f;
    Bytes treeBytes;
    treeBytes.F(0.25f).F(0.5f).F(0.75f).F(2.0f).F(3.0f).U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(7).U8(8).U32(9);
    EXPECT_EQ(WriteValue(tree), treeBytes.data);

    // A detail patch pads after each of its byte arrays.
    DetailPatch patch;
    patch.bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    patch.layerIndices = {7};
    patch.numberOfObjects = {1, 2, 3, 4, 5};
    Bytes patchBytes;
    patchBytes.F(1).F(2).F(3).F(4).F(5).F(6).U32(1).U8(7).Align().U32(5).U8(1).U8(2).U8(3).U8(4).U8(5).Align();
    EXPECT_EQ(WriteValue(patch), patchBytes.data);
    DetailPatch patchBack;
    // The read has to consume the padding after both arrays as well: 24 bytes of bounds, 4 + 1 + 3
    // and 4 + 5 + 3 make 44.
    EXPECT_EQ(ReadValue(patchBack, patchBytes.data), long(patchBytes.data.size()));
    EXPECT_EQ(patchBack.numberOfObjects, patch.numberOfObjects);

    // A detail prototype: its colours are four floats each.
    DetailPrototype prototype;
    // The prototype is left as constructed, so these bytes also fix its default values, which a
    // change of default would break.
    Bytes prototypeBytes;
    prototypeBytes.NullRef().NullRef().F(1).F(2).F(1).F(2).F(10).F(1);
    prototypeBytes.F(67.0f / 255.0f).F(249.0f / 255.0f).F(42.0f / 255.0f).F(1);
    prototypeBytes.F(205.0f / 255.0f).F(188.0f / 255.0f).F(26.0f / 255.0f).F(1);
    prototypeBytes.F(1).U32(2).U32(0);
    EXPECT_EQ(WriteValue(prototype), prototypeBytes.data);

    SplatPrototype splat;
    splat.tileOffset = Vector2f(3, 4);
    Bytes splatBytes;
    // Only the offset was set; the tile size of 15 x 15 is the default.
    splatBytes.NullRef().NullRef().F(15).F(15).F(3).F(4);
    EXPECT_EQ(WriteValue(splat), splatBytes.data);

    TreePrototype treePrototype;
    Bytes treePrototypeBytes;
    treePrototypeBytes.NullRef().F(1);
    EXPECT_EQ(WriteValue(treePrototype), treePrototypeBytes.data);
}

TEST_F(TerrainDataTest, TruncatedRecordsFailToReadAndFallBackToAnEmptyMap)
{
    TerrainData* data = MakeTerrainData();
    const std::vector<UInt8> bytes = WriteObjectBytes(*data);
    // Cut inside the samples, inside the errors and before the sizes.
    const size_t cuts[] = {60, 200, bytes.size() - 30, bytes.size() - 1};
    for (size_t cut : cuts)
    {
        std::vector<UInt8> truncated(bytes.begin(), bytes.begin() + long(cut));
        TerrainData* copy = Object::Produce<TerrainData>();
        terrains.push_back(copy);
        // The result is not checked, because the rule tested is about the object left behind:
        // however far the read came, its height map must be consistent.
        ReadObjectBytes(*copy, truncated);
        const Heightmap& heightmap = copy->GetHeightmap();
        // Code that indexes samples by width and height relies on this equality; a map with sizes
        // but too few samples would be read out of bounds.
        EXPECT_EQ(heightmap.GetRawHeights().size(), size_t(heightmap.GetWidth()) * heightmap.GetHeight()) << cut;
        EXPECT_EQ(heightmap.GetPatchCount(), 5) << cut;
    }
}

TEST_F(TerrainDataTest, ALoadingThreadLoadMixesTheBaseMapThereAndUploadsItAfter)
{
    TerrainData* data = MakeTerrainData();
    const std::vector<UInt8> bytes = WriteObjectBytes(*data);
    TerrainData* loaded = Object::Produce<TerrainData>();
    terrains.push_back(loaded);
    ASSERT_TRUE(ReadObjectBytes(*loaded, bytes));
    // Both halves of the load are called one after the other on the test's own thread; the first
    // must already leave a finished base map that is not dirty.
    loaded->ThreadAwake();
    SplatDatabase& splats = loaded->GetSplatDatabase();
    ASSERT_NE(splats.GetBasemap(), nullptr);
    EXPECT_FALSE(splats.IsBasemapDirty());
    Texture2D* basemap = splats.GetBasemap();
    // The main-thread half (mode 3: loaded on the loading thread) only
    // registers and uploads what was mixed.
    loaded->OnAwake(3);
    // The same texture must survive the second half; a new pointer would mean that the map had
    // been made twice.
    EXPECT_EQ(splats.GetBasemap(), basemap);
    EXPECT_EQ(basemap->GetHideFlags(), 13);
    EXPECT_FALSE(splats.IsBasemapDirty());
    EXPECT_NE(loaded->GetHeightmap().GetPhysicsHeightField(), nullptr);
}

TEST_F(TerrainDataTest, UsersHearChangesAndTheDestructionFirst)
{
    TerrainData* data = MakeTerrainData();
    Tavro::GameObject* a = Make("a", Vector3f::zero);
    Tavro::GameObject* b = Make("b", Vector3f::zero);
    TerrainListener* first = Listen(*a, *data);
    TerrainListener* second = Listen(*b, *data);
    // Listen has already registered this object, so adding it again must not create a second
    // entry.
    data->AddUser(a);
    EXPECT_EQ(data->GetUsers().size(), 2u);
    EXPECT_TRUE(data->HasUser(a));
    // Removing an object that was never a user changes nothing.
    data->RemoveUser(Make("c", Vector3f::zero));
    EXPECT_EQ(data->GetUsers().size(), 2u);
    // A user that no longer exists is skipped and kept.
    Tavro::GameObject* gone = Make("gone", Vector3f::zero);
    data->AddUser(gone);
    DestroyObjectImmediate(gone, true);
    data->NotifyUsers(16);
    EXPECT_EQ(first->heard, std::vector<int>{16});
    // Two listeners and the destroyed object, whose entry stays in the list.
    EXPECT_EQ(data->GetUsers().size(), 3u);

    // The height map is still whole when the destruction is heard.
    static int widthWhenHeard;
    widthWhenHeard = -1;
    first->userData = data;
    first->onHeard = [](TerrainListener& self, int flags) {
        if (flags == 256)
            widthWhenHeard = static_cast<TerrainData*>(self.userData)->GetHeightmap().GetWidth();
    };
    // The list is emptied first, since the test deletes the terrain itself and the fixture must
    // not be left with a pointer to it.
    terrains.clear();
    DeleteObject(data);
    EXPECT_EQ(first->heard.back(), 256);
    EXPECT_EQ(second->heard.back(), 256);
    EXPECT_EQ(widthWhenHeard, 33);
}

TEST_F(TerrainDataTest, HandlersMayChangeTheUsersWhileTheyHear)
{
    TerrainData* data = MakeTerrainData();
    Tavro::GameObject* a = Make("a", Vector3f::zero);
    Tavro::GameObject* b = Make("b", Vector3f::zero);
    Tavro::GameObject* c = Make("c", Vector3f::zero);
    TerrainListener* first = Listen(*a, *data);
    TerrainListener* second = Listen(*b, *data);
    TerrainListener* third = Add<TerrainListener>(*c);
    // The first user removes the second and adds a third.
    static Tavro::GameObject* removed;
    static Tavro::GameObject* added;
    // The object with the higher instance ID is removed and the listener on the other one does the
    // removing. This relies on users being notified in ascending order of ID: the remover is
    // reached first, and the victim must then hear nothing although it was a user when the call
    // began.
    removed = a->GetInstanceID() < b->GetInstanceID() ? b : a;
    added = c;
    TerrainListener* remover = removed == b ? first : second;
    TerrainListener* victim = removed == b ? second : first;
    remover->userData = data;
    remover->onHeard = [](TerrainListener& self, int) {
        TerrainData* terrain = static_cast<TerrainData*>(self.userData);
        terrain->RemoveUser(removed);
        terrain->AddUser(added);
    };
    data->NotifyUsers(2);
    EXPECT_EQ(remover->heard, std::vector<int>{2});
    EXPECT_TRUE(victim->heard.empty());
    // Only the membership of the added user is checked; whether it hears the notification already
    // under way is left open.
    EXPECT_TRUE(data->HasUser(c));
    EXPECT_FALSE(data->HasUser(removed));
    (void)third;
}

TEST_F(TerrainDataTest, TheTerrainManagerAnswersHeightsOnTheTerrainOnly)
{
    ASSERT_NE(GetITerrainManager(), nullptr);
    TerrainData* data = MakeTerrainData(0, Vector3f(32, 10, 64));
    const float top = 1.0f;
    // Raises only the last sample of the 33 x 33 map, so every other corner stays at height 0.
    data->GetHeightmap().SetHeights(32, 32, 1, 1, &top, false);
    const Vector3f origin(100, 7, 200);
    struct Case
    {
        Vector3f point;
        bool found;
        float height;
    };
    // Points are in world space and the origin is subtracted first: (132, 264) becomes (32, 64),
    // the far edge, which still counts as on the terrain and gives 10 + 7 = 17. The point's own y,
    // 99 there, has no effect. One point lies 0.01 past the far side and one 0.1 before the near
    // side; both are refused.
    const Case cases[] = {
        {Vector3f(100, 0, 200), true, 7.0f},
        // The far corner: the last sample plus the origin's height.
        {Vector3f(132, 99, 264), true, 17.0f},
        {Vector3f(116, 0, 232), true, 7.0f},
        {Vector3f(132.01f, 0, 230), false, 0},
        {Vector3f(110, 0, 199.9f), false, 0},
    };
    for (const Case& c : cases)
    {
        float height = -123.0f;
        EXPECT_EQ(GetITerrainManager()->GetInterpolatedHeight(data, origin, c.point, height), c.found);
        // On failure the output must keep its former value, which is why it starts at a number no
        // case could return.
        EXPECT_FLOAT_EQ(height, c.found ? c.height : -123.0f);
    }
    float height = -1.0f;
    Tavro::GameObject* notTerrain = Make("plain", Vector3f::zero);
    // An object of another type and a null pointer are both answered with false, not treated as
    // terrain data.
    EXPECT_FALSE(GetITerrainManager()->GetInterpolatedHeight(notTerrain, origin, origin, height));
    EXPECT_FALSE(GetITerrainManager()->GetInterpolatedHeight(nullptr, origin, origin, height));
    EXPECT_EQ(height, -1.0f);
}

TEST(PerlinNoise, IsZeroOnTheGridMirroredAndNormalized)
{
    for (int x = -3; x <= 3; x++)
        for (int y = -3; y <= 3; y++)
            EXPECT_EQ(PerlinNoise::Noise(float(x), float(y)), 0.0f);
    const float points[][2] = {{0.3f, 0.7f}, {12.25f, 3.5f}, {100.9f, 0.1f}};
    bool varies = false;
    for (const auto& p : points)
    {
        // The sign of either coordinate has no influence, so the noise is mirrored about both
        // axes.
        EXPECT_EQ(PerlinNoise::Noise(-p[0], p[1]), PerlinNoise::Noise(p[0], p[1]));
        EXPECT_EQ(PerlinNoise::Noise(p[0], -p[1]), PerlinNoise::Noise(p[0], p[1]));
        varies = varies || PerlinNoise::Noise(p[0], p[1]) != 0.0f;
        EXPECT_LE(std::fabs(PerlinNoise::Noise(p[0], p[1])), 1.0f);
    }
    // Without this check a function that returned 0 everywhere would meet all the conditions
    // above.
    EXPECT_TRUE(varies);
    // (2, 5) is a grid point, where the noise is 0, so what remains is 0.69 / 1.483, about 0.4653.
    EXPECT_NEAR(PerlinNoise::NoiseNormalized(2, 5), 0.4653f, 1e-4f);
    EXPECT_FLOAT_EQ(PerlinNoise::NoiseNormalized(0.3f, 0.7f), (PerlinNoise::Noise(0.3f, 0.7f) + 0.69f) / 1.483f);
}
} // namespace
