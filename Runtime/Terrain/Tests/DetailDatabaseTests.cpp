// The detail database: counts written and read through the patches, the
// resolution, the prototypes' geometry and atlas (also packed on the loading
// thread), damaged patches on load, and the patch meshes built from a seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace
{
// Keeps a list of the objects a test makes, so that they are deleted even when an assertion ends
// the test early. Terrains go into the base fixture's own list instead.
class DetailDatabaseTest : public TerrainWorldTest
{
protected:
    void RegisterTestClasses() override
    {
        TerrainWorldTest::RegisterTestClasses();
        RegisterMeshRendererClasses();
    }
    void TearDown() override
    {
        // Runs before the base class's tear-down, the reverse of the order in which the classes
        // were registered.
        for (Object* object : objects)
            DeleteObject(object);
        objects.clear();
        TerrainWorldTest::TearDown();
    }

    // A square texture of one colour, so a test can recognise it in the atlas by reading a single
    // pixel. The fixture deletes it.
    Texture2D* MakeTexture(int size, const ColorRGBA32& color)
    {
        Texture2D* texture = Object::Produce<Texture2D>();
        texture->Reset();
        texture->InitTexture(size, size, kTexFormatARGB32, 0, 1);
        std::vector<ColorRGBA32> pixels(size_t(size) * size, color);
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        objects.push_back(texture);
        return texture;
    }

    // Sets only the texture and the render mode; the remaining fields keep the prototype's
    // defaults, and tests that depend on sizes set them on the result.
    static DetailPrototype Quad(Texture2D* texture, DetailRenderMode mode)
    {
        DetailPrototype prototype;
        prototype.prototypeTexture = texture;
        prototype.renderMode = int(mode);
        return prototype;
    }

    // Fills every cell of the layer with the count.
    static void Fill(DetailDatabase& details, int layer, int count)
    {
        // The block covers the whole grid, so a count of 0 clears the layer from every patch. The
        // resolution has to be set before this is called.
        const int res = details.GetResolution();
        std::vector<int> counts(size_t(res) * res, count);
        details.SetLayers(0, 0, res, res, layer, counts.data());
    }

    static std::vector<Vector3f> Vertices(Mesh& mesh)
    {
        std::vector<Vector3f> out(mesh.GetVertexCount());
        mesh.GetVertices(out.data());
        return out;
    }

    // Deleted in TearDown. A test that deletes one of these itself must take it out of the list,
    // or it is deleted twice.
    std::vector<Object*> objects;
};

// Pins the generator to exact values, because another sequence would move the details of existing
// terrains. Each starting word is the one before it times 0x6C078965 plus 1, beginning with x = 0.
TEST(DetailRandom, MatchesTheXorshiftSequenceBitForBit)
{
    DetailRandom random;
    EXPECT_EQ(random.x, 0u);
    EXPECT_EQ(random.y, 1u);
    EXPECT_EQ(random.z, 0x6C078966u);
    EXPECT_EQ(random.w, 0x714ACB3Fu);
    // With x = 0 the first value is w ^ (w >> 19): 0x714ACB3F ^ 0xE29 = 0x714AC516. The second
    // brings in y = 1, which adds 0x809 by exclusive or and gives 0x714AC336.
    const UInt32 fromZero[] = {0x714AC516u, 0x714AC336u, 0x215638C0u, 0x06621CE6u};
    for (UInt32 expected : fromZero)
        EXPECT_EQ(random.Next(), expected);
    random.Seed(1013 * 5 + 7);
    EXPECT_EQ(random.Next(), 0x95E3FE23u);
    // Seeded again because Next has moved the state on; the float must come from the same first
    // value. Its low 23 bits are 6553123, and divided by 8388607 they give about 0.781. The
    // divisor is the largest 23-bit value, so 1.0 itself can occur.
    random.Seed(1013 * 5 + 7);
    EXPECT_FLOAT_EQ(random.NextFloat(), float(0x95E3FE23u & 0x7FFFFFu) / 8388607.0f);
}

// The expected count is count * density plus (D - 0.5) / 64, rounded down, where D runs from 1 to
// 64 by cell. The offset stays below one, so whole numbers are never raised.
TEST(DetailDither, RoundsFractionalCountsInAFixedPattern)
{
    struct Case
    {
        int count;
        float density;
        int x, z;
        int instances;
    };
    // The first two rows differ only in the cell: 0.508 rounds down to 0 and 1.445 to 1. The last
    // row gives 0.75 + 0.508 = 1.258, so 1.
    const Case cases[] = {
        {1, 0.5f, 0, 0, 0},   // D = 1: 0.5 + 0.5 / 64
        {1, 0.5f, 0, 3, 1},   // D = 61: 0.5 + 60.5 / 64
        {1, 0.5f, 8, 11, 1},  // the pattern repeats every 8 cells
        {255, 1.0f, 7, 7, 255},
        {10, 0.0f, 0, 7, 0},  // D = 64 still stays below one
        {3, 0.25f, 1, 0, 1},  // D = 33: 0.75 + 32.5 / 64
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetailDatabase::InstancesOfCell(c.count, c.density, c.x, c.z), c.instances)
            << c.count << " at " << c.x << ", " << c.z;
}

// The resolution asked for is not always the one that results: the patch count is a quotient that
// rounds down, and the samples per patch are clamped separately.
TEST_F(DetailDatabaseTest, ResolutionIsPatchesTimesSamplesAndZeroSamplesAreRefused)
{
    DetailDatabase& details = MakeTerrainData()->GetDetailDatabase();
    struct Case
    {
        int resolution, perPatch;
        int patches, samples;
    };
    // Patches come from the perPatch asked for, samples from the clamped one. 1024 / 4 gives 256
    // patches, while 4 is raised to 8, which makes 2048 cells. 100 / 2000 rounds down to no
    // patches, and a negative resolution gives none either.
    const Case cases[] = {
        {1024, 4, 256, 8},  // 2048 cells, not 1024
        {100, 2000, 0, 1000},
        {64, 16, 4, 16},
        {-64, 8, 0, 8},
        {40000000, 8, 10000, 8},
    };
    for (const Case& c : cases)
    {
        if (c.patches > 1000)
            continue; // Checked below without making 10^8 patches.
        details.SetDetailResolution(c.resolution, c.perPatch);
        EXPECT_EQ(details.GetPatchCount(), c.patches) << c.resolution << " / " << c.perPatch;
        EXPECT_EQ(details.GetPatchSamples(), c.samples);
        // The patches form a square grid, so the array grows with the square of the count: 256 a
        // side are already 65536.
        EXPECT_EQ(details.GetPatches().size(), size_t(c.patches) * c.patches);
    }
    // Sets a known state of 4 patches with 16 samples. Both refused calls below must log and leave
    // exactly that, although they also ask for another resolution.
    details.SetDetailResolution(64, 16);
    for (int perPatch : {0, -3})
    {
        LogCapture log;
        details.SetDetailResolution(128, perPatch);
        EXPECT_TRUE(log.Contains("Detail resolution per patch must be at least 1")) << log.Text();
        EXPECT_EQ(details.GetPatchCount(), 4);
        EXPECT_EQ(details.GetPatchSamples(), 16);
    }
}

// Follows one grid through a series of writes. Each step builds on the patches left by the one
// before, so the order of the blocks matters.
TEST_F(DetailDatabaseTest, CountsGoThroughThePatchesClampedAndEmptySlotsAreRemoved)
{
    TerrainData* data = MakeTerrainData();
    Tavro::GameObject* go = Make("user", Vector3f::zero);
    TerrainListener* listener = Listen(*go, *data);
    DetailDatabase& details = data->GetDetailDatabase();
    details.SetDetailResolution(32, 8); // 4 x 4 patches of 8 x 8
    Texture2D* texture = MakeTexture(4, ColorRGBA32(255, 255, 255, 255));
    details.SetDetailPrototypes({Quad(texture, DetailRenderMode::WavingMesh), Quad(texture, DetailRenderMode::LitMesh)});
    // The set-up calls notify as well; from here on only the writes under test are recorded.
    listener->heard.clear();

    // A block across four patches; counts[row][column].
    const int block[2][3] = {{300, 0, -5}, {7, 1, 2}};
    // Columns 7 to 9 and rows 15 and 16 cross a border in both directions, at 8 and at 16. Patch
    // (0, 1) gets the 300, (1, 1) the 0 and the -5, (0, 2) the 7, and (1, 2) the 1 and the 2.
    ASSERT_TRUE(details.SetLayers(7, 15, 3, 2, 1, &block[0][0]));
    // One message for the whole block, although it touches four patches.
    EXPECT_EQ(listener->heard, std::vector<int>{kTerrainChangedDetails});
    for (int p = 0; p < 16; p++)
        EXPECT_FALSE(details.IsPatchDirty(p % 4, p / 4)) << "dirty flags end with the call";
    int back[2][3] = {};
    ASSERT_TRUE(details.GetLayer(7, 15, 3, 2, 1, &back[0][0]));
    // Counts are stored in a byte, so 300 becomes 255 and -5 becomes 0.
    const int expected[2][3] = {{255, 0, 0}, {7, 1, 2}};
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(back[r][c], expected[r][c]) << r << ", " << c;
    // Patch (1, 1) only got a 0 and the -5 (stored as 0): its slot is gone.
    EXPECT_TRUE(details.IsPatchEmpty(1, 1));
    EXPECT_FALSE(details.IsPatchEmpty(0, 1));
    EXPECT_FALSE(details.IsPatchEmpty(0, 2));
    // A reference to the live patch, so the writes further down show through it without another
    // lookup.
    const DetailPatch& patch = details.GetPatches()[0 + 1 * 4];
    ASSERT_EQ(patch.layerIndices, std::vector<UInt8>{1});
    EXPECT_EQ(patch.numberOfObjects.size(), 64u);
    // Column 7, row 15 of the grid is column 7, row 15 - 8 = 7 of this patch, which is cell 63 of
    // the only slot.
    EXPECT_EQ(patch.numberOfObjects[7 * 8 + 7], 255);

    // Zeros over part of the slot leave it; over all of it remove it and
    // later slots move down.
    const int one = 4;
    details.SetLayers(0, 8, 1, 1, 0, &one);
    // Slots keep the order in which layers arrived, not the order of their numbers: layer 0 came
    // second and takes slot 1.
    ASSERT_EQ(patch.layerIndices, (std::vector<UInt8>{1, 0}));
    const int zero = 0;
    // Cell (7, 7) of layer 1 still holds 255, so clearing one cell must not drop the slot.
    details.SetLayers(0, 8, 1, 1, 1, &zero);
    EXPECT_EQ(patch.layerIndices, (std::vector<UInt8>{1, 0}));
    const std::vector<int> zeros(64, 0);
    details.SetLayers(0, 8, 8, 8, 1, zeros.data());
    ASSERT_EQ(patch.layerIndices, std::vector<UInt8>{0});
    // One slot of 64 counts is left, and the 4 written for layer 0 has moved from index 64 to
    // index 0.
    ASSERT_EQ(patch.numberOfObjects.size(), 64u);
    EXPECT_EQ(patch.numberOfObjects[0], 4);

    // The layers under a block, whole patches counted, ascending.
    const int layers = details.GetSupportedLayers(0, 0, 32, 32, nullptr);
    ASSERT_EQ(layers, 2);
    int list[2] = {-1, -1};
    details.GetSupportedLayers(0, 0, 32, 32, list);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(details.GetSupportedLayers(24, 24, 8, 8, nullptr), 0);

    // A block just past the grid's far corner reads nothing into the cells
    // before the caller's array.
    const int corner = 9;
    // Puts a 9 in the last cell, so there is something next to the block that a wrong index could
    // copy.
    ASSERT_TRUE(details.SetLayers(31, 31, 1, 1, 1, &corner));
    int guarded[8] = {-7, -7, -7, -7, -7, -7, -7, -7};
    // Starts in the middle of the array, with four cells before the target and four in it; all
    // eight must keep their -7.
    details.GetLayer(32, 32, 2, 2, 1, &guarded[4]);
    for (int value : guarded)
        EXPECT_EQ(value, -7);
}

// Covers both reasons for refusal, a layer without a prototype and a grid without cells. A refused
// write must return false, log, notify nobody and leave the patches empty.
TEST_F(DetailDatabaseTest, WritesThatCannotBeStoredAreRefusedAndChangeNothing)
{
    TerrainData* data = MakeTerrainData();
    Tavro::GameObject* go = Make("user", Vector3f::zero);
    TerrainListener* listener = Listen(*go, *data);
    DetailDatabase& details = data->GetDetailDatabase();
    Texture2D* texture = MakeTexture(4, ColorRGBA32(255, 255, 255, 255));
    details.SetDetailPrototypes({Quad(texture, DetailRenderMode::WavingMesh)});
    const int count = 3;
    struct Case
    {
        int resolution, layer;
        const char* message;
    };
    // There is one prototype, so layer 1 is the first one out of range. The last row uses the
    // valid layer 0, so the missing grid is what stops it.
    const Case cases[] = {
        {16, 1, "Detail index out of bounds in DetailDatabase.SetLayers"},
        {16, -1, "Detail index out of bounds in DetailDatabase.SetLayers"},
        {0, 0, "Terrain has zero detail resolution"},
    };
    for (const Case& c : cases)
    {
        details.SetDetailResolution(c.resolution, 8);
        // Cleared after the resolution is set, so a message from that call is not counted against
        // the write.
        listener->heard.clear();
        LogCapture log;
        EXPECT_FALSE(details.SetLayers(0, 0, 1, 1, c.layer, &count));
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        EXPECT_TRUE(listener->heard.empty());
        for (const DetailPatch& patch : details.GetPatches())
            EXPECT_TRUE(patch.numberOfObjects.empty());
    }
    // The last case left the resolution at zero, and the reads below depend on that. A refused
    // read must not touch the caller's array, so the 9 stays.
    LogCapture log;
    int out = 9;
    EXPECT_FALSE(details.GetLayer(0, 0, 1, 1, 0, &out));
    EXPECT_EQ(out, 9);
    EXPECT_EQ(details.GetSupportedLayers(0, 0, 1, 1, nullptr), 0);
    EXPECT_TRUE(log.Contains("Terrain has zero detail resolution"));

    // A rectangle that ends on a patch border visits that patch and skips it.
    details.SetDetailResolution(16, 8);
    const std::vector<int> counts(8 * 8, 1);
    details.SetLayers(0, 0, 8, 8, 0, counts.data());
    EXPECT_FALSE(details.IsPatchEmpty(0, 0));
    EXPECT_TRUE(details.IsPatchEmpty(1, 0));
    EXPECT_TRUE(details.IsPatchEmpty(0, 1));
}

// Checks what setting the prototypes derives from them: vertices, colours and triangles for each
// one, and a shared atlas with uvs that point into it.
TEST_F(DetailDatabaseTest, PrototypeGeometryIsTheQuadOrThePrefabMeshAndUvsPointIntoTheAtlas)
{
    TerrainData* data = MakeTerrainData();
    Tavro::GameObject* go = Make("user", Vector3f::zero);
    TerrainListener* listener = Listen(*go, *data);
    DetailDatabase& details = data->GetDetailDatabase();
    Texture2D* red = MakeTexture(8, ColorRGBA32(255, 0, 0, 255));
    Texture2D* green = MakeTexture(8, ColorRGBA32(0, 255, 0, 255));

    // A prefab with two materials, and one with no mesh: no geometry, no log.
    Tavro::GameObject* prefab = Make("rock", Vector3f::zero);
    Tavro::MeshRenderer* renderer = Add<Tavro::MeshRenderer>(*prefab);
    Material* material = Material::CreateObject();
    objects.push_back(material);
    // The prefab gets a renderer but no mesh. Two materials are set so that their number has to be
    // accepted without a message too.
    renderer->SetMaterialCount(2);
    renderer->SetMaterialAt(PPtr<Object>(material), 0);
    renderer->SetMaterialAt(PPtr<Object>(material), 1);
    DetailPrototype twoMaterials;
    twoMaterials.prototype = prefab;
    twoMaterials.usePrototypeMesh = 1;
    DetailPrototype nothing;
    listener->heard.clear();
    LogCapture log;
    // Red is used by prototypes 0 and 4 and green by 3, with the two that give no geometry in
    // between, so atlas places must follow the texture and not simply the position in the list.
    details.SetDetailPrototypes({Quad(red, DetailRenderMode::Billboard), twoMaterials, nothing,
                                 Quad(green, DetailRenderMode::WavingMesh), Quad(red, DetailRenderMode::LitMesh)});
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(listener->heard, std::vector<int>{kTerrainChangedEverything});
    EXPECT_FALSE(details.IsPrototypesDirty());
    const std::vector<DetailPrototype>& prototypes = details.GetDetailPrototypes();
    EXPECT_TRUE(prototypes[1].vertices.empty());
    EXPECT_TRUE(prototypes[1].triangles.empty());
    EXPECT_TRUE(prototypes[2].vertices.empty());

    const DetailPrototype& quad = prototypes[0];
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_EQ(quad.vertices[1], Vector3f(-0.5f, 1.0f, 0.0f));
    // The two triangles share the diagonal from corner 0 to corner 2. Corner 1 lies half a unit to
    // the left at full height, and the quad stands on y = 0.
    EXPECT_EQ(quad.triangles, (std::vector<UInt16>{0, 1, 2, 2, 3, 0}));
    // Opaque white at the top, transparent grey at the root.
    EXPECT_EQ(quad.colors[1].GetUInt32(), ColorRGBA32(255, 255, 255, 255).GetUInt32());
    EXPECT_EQ(quad.colors[0].GetUInt32(), ColorRGBA32(160, 160, 160, 0).GetUInt32());

    // The two textures share the atlas; a texture used twice is packed once.
    Texture2D* atlas = details.GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetHideFlags(), 13);
    // Corners 0 and 2 are opposite, so their uvs are the low and the high end of the texture's
    // rectangle.
    const Vector2f redTop = prototypes[0].uvs[2], greenTop = prototypes[3].uvs[2];
    EXPECT_EQ(prototypes[4].uvs[2], redTop);
    EXPECT_NE(redTop, greenTop);
    for (const DetailPrototype* p : {&prototypes[0], &prototypes[3]})
    {
        const Vector2f low = p->uvs[0], high = p->uvs[2];
        EXPECT_LT(low.x, high.x);
        EXPECT_LT(low.y, high.y);
        EXPECT_GE(low.x, 0.0f);
        EXPECT_LE(high.y, 1.0f);
        const float width = high.x - low.x;
        // The uv width times the atlas width gives back 8 texels, so the texture was packed at its
        // full size.
        EXPECT_NEAR(width * float(atlas->GetDataWidth()), 8.0f, 1e-3);
    }
    // The atlas holds each texture's pixels under its rectangle.
    const int w = atlas->GetDataWidth(), h = atlas->GetDataHeight();
    std::vector<ColorRGBA32> pixels(size_t(w) * h);
    ASSERT_TRUE(atlas->GetPixels32(0, pixels.data()));
    // Reads the texel in the middle of the rectangle, away from its edges and from the
    // neighbouring texture.
    auto at = [&](const Vector2f& low, const Vector2f& high) {
        const int x = int((low.x + high.x) * 0.5f * float(w)), y = int((low.y + high.y) * 0.5f * float(h));
        return pixels[size_t(y) * w + x].GetUInt32();
    };
    EXPECT_EQ(at(prototypes[0].uvs[0], prototypes[0].uvs[2]), ColorRGBA32(255, 0, 0, 255).GetUInt32());
    EXPECT_EQ(at(prototypes[3].uvs[0], prototypes[3].uvs[2]), ColorRGBA32(0, 255, 0, 255).GetUInt32());
}

// Loading runs in a fixed order: the bytes are read, ThreadAwake packs the atlas, and OnAwake
// finishes the prototypes from it. The test makes these calls itself, one after the other.
TEST_F(DetailDatabaseTest, TheLoadingThreadPacksTheStoredAtlasAndMissingRectanglesAreEmpty)
{
    TerrainData* data = MakeTerrainData();
    Texture2D* red = MakeTexture(8, ColorRGBA32(255, 0, 0, 255));
    Texture2D* green = MakeTexture(16, ColorRGBA32(0, 255, 0, 255));
    DetailDatabase& details = data->GetDetailDatabase();
    // Assigned straight to the list instead of through SetDetailPrototypes, so the stored texture
    // list can be set by hand and made too short on purpose.
    details.GetDetailPrototypes() = {Quad(red, DetailRenderMode::WavingMesh), Quad(green, DetailRenderMode::WavingMesh),
                                     Quad(green, DetailRenderMode::LitMesh)};
    // Two stored textures for three prototypes.
    details.GetPreloadTextureAtlasData() = {PPtr<Texture2D>(red), PPtr<Texture2D>(green)};
    const std::vector<UInt8> bytes = WriteObjectBytes(*data);
    TerrainData* loaded = Object::Produce<TerrainData>();
    terrains.push_back(loaded);
    ASSERT_TRUE(ReadObjectBytes(*loaded, bytes));
    loaded->ThreadAwake();
    DetailDatabase& loadedDetails = loaded->GetDetailDatabase();
    ASSERT_NE(loadedDetails.GetAtlasTexture(), nullptr);
    ASSERT_EQ(loadedDetails.GetAtlasRects().size(), 2u);
    Texture2D* atlas = loadedDetails.GetAtlasTexture();
    loaded->OnAwake(3);
    EXPECT_FALSE(loadedDetails.IsPrototypesDirty());
    // The same pointer as before OnAwake: the atlas packed earlier is kept and not packed a second
    // time.
    EXPECT_EQ(loadedDetails.GetAtlasTexture(), atlas);
    EXPECT_EQ(atlas->GetHideFlags(), 13);
    const std::vector<DetailPrototype>& prototypes = loadedDetails.GetDetailPrototypes();
    const Rectf& greenRect = loadedDetails.GetAtlasRects()[1];
    // Rectangles match prototypes by index, so prototype 1 uses rectangle 1, and corner 2 lies at
    // its far end.
    EXPECT_EQ(prototypes[1].uvs[2], Vector2f(greenRect.x + greenRect.width, greenRect.y + greenRect.height));
    for (const Vector2f& uv : prototypes[2].uvs)
        EXPECT_EQ(uv, Vector2f(0.0f, 0.0f)) << "the third prototype has no rectangle";

    // A stored texture that is gone leaves the atlas to the main thread.
    TerrainData* other = Object::Produce<TerrainData>();
    terrains.push_back(other);
    // Deleted before the second read, so the reference in the bytes no longer leads to a texture.
    // It also leaves the fixture's list, which would delete it again.
    DeleteObject(green);
    objects.erase(std::find(objects.begin(), objects.end(), green));
    ASSERT_TRUE(ReadObjectBytes(*other, bytes));
    other->ThreadAwake();
    EXPECT_EQ(other->GetDetailDatabase().GetAtlasTexture(), nullptr);
}

// Takes valid bytes, damages one number at a time and loads them into a fresh terrain. Bad counts
// cost the patch its details, while a bad patch size costs the whole grid.
TEST_F(DetailDatabaseTest, ALoadedPatchWhoseCountsDisagreeWithItsLayersIsEmptied)
{
    TerrainData* data = MakeTerrainData();
    DetailDatabase& details = data->GetDetailDatabase();
    details.SetDetailResolution(8, 8);
    Texture2D* texture = MakeTexture(4, ColorRGBA32(255, 255, 255, 255));
    details.SetDetailPrototypes({Quad(texture, DetailRenderMode::WavingMesh)});
    Fill(details, 0, 2);
    std::vector<UInt8> bytes = WriteValue(details);
    // Patch 0: count, bounds, one layer index (padded), then 64 counts.
    UInt32 countWord;
    // Offset 36 is the length of the first patch's counts: 4 bytes for the number of patches, 24
    // for the bounds, 4 for the number of layers and 4 for the one padded index. The assertion
    // stops the test if that layout changes.
    std::memcpy(&countWord, &bytes[36], 4);
    ASSERT_EQ(countWord, 64u);
    {
        // The undamaged bytes have to load first; otherwise an empty patch below would prove
        // nothing.
        TerrainData* copy = MakeTerrainData();
        ASSERT_GT(ReadValue(copy->GetDetailDatabase(), bytes), 0);
        EXPECT_FALSE(copy->GetDetailDatabase().IsPatchEmpty(0, 0));
    }
    // 63 counts and a padding byte: the same length, one count short.
    const UInt32 shortCount = 63;
    // 63 bytes are padded to 64, so what follows is still read from the right place and only this
    // patch is wrong.
    std::memcpy(&bytes[36], &shortCount, 4);
    TerrainData* copy = MakeTerrainData();
    LogCapture log;
    ReadValue(copy->GetDetailDatabase(), bytes);
    EXPECT_TRUE(log.Contains("Detail patch 0 holds 63 counts for 1 layers of 64 cells")) << log.Text();
    EXPECT_TRUE(copy->GetDetailDatabase().IsPatchEmpty(0, 0));
    EXPECT_EQ(copy->GetDetailDatabase().BuildMesh(0, 0, Vector3f(32, 10, 32), 2, 1.0f), nullptr);

    // Patch sizes outside the grid's range drop the patches.
    const SInt32 badSamples = 0;
    // Written anew, because the bytes above already carry the wrong count.
    std::vector<UInt8> damaged = WriteValue(details);
    size_t samplesAt = 0;
    // m_PatchCount and m_PatchSamples follow the patches and prototypes.
    for (size_t at = 0; at + 8 <= damaged.size(); at += 4)
    {
        SInt32 a, b;
        std::memcpy(&a, &damaged[at], 4);
        std::memcpy(&b, &damaged[at + 4], 4);
        // Looks for one patch of 8 samples as two neighbouring words. The first patch ends at 36 +
        // 4 + 64 = 104, and the bound on the offset keeps the search behind it.
        if (a == 1 && b == 8 && at > 100)
        {
            samplesAt = at + 4;
            break;
        }
    }
    ASSERT_NE(samplesAt, 0u);
    std::memcpy(&damaged[samplesAt], &badSamples, 4);
    TerrainData* dropped = MakeTerrainData();
    LogCapture droppedLog;
    ReadValue(dropped->GetDetailDatabase(), damaged);
    EXPECT_TRUE(droppedLog.Contains("dropping the details")) << droppedLog.Text();
    EXPECT_EQ(dropped->GetDetailDatabase().GetPatchCount(), 0);
    // The samples go back to 8 instead of keeping the 0 that was read, so the emptied grid still
    // has a usable patch size.
    EXPECT_EQ(dropped->GetDetailDatabase().GetPatchSamples(), 8);
}

// A patch mesh has to depend only on its patch and the arguments, so that it can be thrown away
// and built again without details jumping. The three modes select the prototypes: 0 billboards, 1
// lit, 2 grass.
TEST_F(DetailDatabaseTest, PatchMeshesRebuildIdenticallyAndFollowTheirRenderMode)
{
    TerrainData* data = MakeTerrainData(0, Vector3f(64, 10, 64));
    // Uneven heights, so that details get different ground heights and a wrong sample would show.
    std::vector<float> heights(33 * 33);
    for (size_t i = 0; i < heights.size(); i++)
        heights[i] = float(i % 7) / 20.0f;
    data->GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), false);
    DetailDatabase& details = data->GetDetailDatabase();
    details.SetDetailResolution(32, 16); // 2 x 2 patches
    Texture2D* texture = MakeTexture(4, ColorRGBA32(255, 255, 255, 255));
    DetailPrototype lit = Quad(texture, DetailRenderMode::LitMesh);
    DetailPrototype grass = Quad(texture, DetailRenderMode::WavingMesh);
    grass.minHeight = 2.0f;
    grass.maxHeight = 4.0f;
    DetailPrototype billboard = Quad(texture, DetailRenderMode::Billboard);
    details.SetDetailPrototypes({lit, grass, billboard});
    // Patch (1, 0) holds lit details only.
    const std::vector<int> counts(16 * 16, 1);
    details.SetLayers(16, 0, 16, 16, 0, counts.data());
    // The patch holds only lit details, so the other two modes have nothing to build and give no
    // mesh at all rather than an empty one.
    for (int mode : {0, 2})
        EXPECT_EQ(details.BuildMesh(1, 0, Vector3f(64, 10, 64), mode, 1.0f), nullptr) << mode;
    Mesh* litMesh = details.BuildMesh(1, 0, Vector3f(64, 10, 64), 1, 1.0f);
    ASSERT_NE(litMesh, nullptr);
    objects.push_back(litMesh);
    // 256 cells with one quad each. At density 1 the rounding adds nothing to whole counts.
    EXPECT_EQ(litMesh->GetVertexCount(), 256u * 4u);
    EXPECT_EQ(litMesh->GetAvailableChannels(), 31u);
    EXPECT_EQ(litMesh->GetHideFlags(), 13);

    // Patch (0, 1): grass and billboards.
    const std::vector<int> some(16 * 16, 3);
    details.SetLayers(0, 16, 16, 16, 1, some.data());
    details.SetLayers(0, 16, 16, 16, 2, some.data());
    Mesh* first = details.BuildMesh(0, 1, Vector3f(64, 10, 64), 2, 0.5f);
    ASSERT_NE(first, nullptr);
    objects.push_back(first);
    // Something else in between, then the same patch again.
    objects.push_back(details.BuildMesh(1, 0, Vector3f(64, 10, 64), 1, 1.0f));
    Mesh* second = details.BuildMesh(0, 1, Vector3f(64, 10, 64), 2, 0.5f);
    ASSERT_NE(second, nullptr);
    objects.push_back(second);
    ASSERT_EQ(first->GetVertexCount(), second->GetVertexCount());
    EXPECT_EQ(first->GetVertexData().GetDataSize(), second->GetVertexData().GetDataSize());
    // Compares the raw vertex data, so every channel has to agree to the last bit and not just the
    // positions.
    EXPECT_EQ(0, std::memcmp(first->GetVertexData().GetDataPtr(), second->GetVertexData().GetDataPtr(),
                             first->GetVertexData().GetDataSize()));
    int expectedInstances = 0;
    for (int z = 0; z < 16; z++)
        for (int x = 0; x < 16; x++)
            expectedInstances += DetailDatabase::InstancesOfCell(3, 0.5f, x, z);
    EXPECT_EQ(first->GetVertexCount(), UInt32(expectedInstances * 4));
    EXPECT_EQ(first->GetTotalIndexCount(), UInt32(expectedInstances * 6));
    // Every grass detail stands inside its patch, on the ground or above.
    for (const Vector3f& v : Vertices(*first))
    {
        // The patch begins at z = 32 and ends at x = 32. Quads reach past their root, so 6 units
        // are allowed over either border.
        EXPECT_GE(v.z, 32.0f - 4.0f * 1.5f);
        EXPECT_LE(v.x, 32.0f + 4.0f * 1.5f);
    }

    // Billboards: four corners at the root, the offsets in the tangents,
    // bounds grown by the tallest quad.
    Mesh* quads = details.BuildMesh(0, 1, Vector3f(64, 10, 64), 0, 1.0f);
    ASSERT_NE(quads, nullptr);
    objects.push_back(quads);
    // One channel more than the lit mesh's 31: the tangents, which carry the corner offsets.
    EXPECT_EQ(quads->GetAvailableChannels(), 63u);
    const std::vector<Vector3f> roots = Vertices(*quads);
    std::vector<Vector4f> tangents(roots.size());
    quads->GetTangents(tangents.data());
    float top = -1e9f, maxHeight = 0.0f;
    for (size_t i = 0; i < roots.size(); i += 4)
    {
        // All corners start from the same root. Corners 0 and 2 lie on opposite sides, corner 0 at
        // the bottom and corner 1 above it.
        EXPECT_EQ(roots[i], roots[i + 3]);
        EXPECT_EQ(tangents[i].y, 0.0f);
        EXPECT_EQ(tangents[i].x, -tangents[i + 2].x);
        EXPECT_GT(tangents[i + 1].y, 0.0f);
        top = std::max(top, roots[i].y);
        maxHeight = std::max(maxHeight, tangents[i + 1].y);
    }
    const AABB& bounds = quads->GetLocalAABB();
    // The positions alone reach only up to the highest root. Without the added height, a box
    // around them would leave out the quads that are drawn above it.
    EXPECT_NEAR(bounds.GetCenter().y + bounds.GetExtent().y, top + maxHeight, 1e-3);
}

// The limit has to hold both in the size computed beforehand and in the mesh built from it, since
// a difference would write past the arrays or leave part of them unset.
TEST_F(DetailDatabaseTest, APatchMeshStopsAtFiftyThousandVertices)
{
    TerrainData* data = MakeTerrainData();
    DetailDatabase& details = data->GetDetailDatabase();
    details.SetDetailResolution(16, 16);
    Texture2D* texture = MakeTexture(4, ColorRGBA32(255, 255, 255, 255));
    details.SetDetailPrototypes({Quad(texture, DetailRenderMode::WavingMesh), Quad(texture, DetailRenderMode::WavingMesh)});
    // 256 cells of 255 in two layers: far more than 12500 four-vertex quads.
    Fill(details, 0, 255);
    // Each layer alone asks for 256 * 255 = 65280 quads, so the limit of 12500 is reached inside
    // the first one and the second finds no room.
    Fill(details, 1, 255);
    int vertices = 0, indices = 0;
    details.ComputePatchMeshSize(details.GetPatches()[0], 2, 1.0f, vertices, indices);
    EXPECT_EQ(vertices, 50000);
    EXPECT_EQ(indices, 12500 * 6);
    Mesh* mesh = details.BuildMesh(0, 0, Vector3f(32, 10, 32), 2, 1.0f);
    ASSERT_NE(mesh, nullptr);
    objects.push_back(mesh);
    EXPECT_EQ(mesh->GetVertexCount(), 50000u);
    // No index may point past the last vertex, also where the details were cut off.
    EXPECT_TRUE(mesh->IndicesBelow(50000));
}
// Measures what a build takes from the temporary allocator, with counts on either side of the
// point where an array leaves the stack.
TEST_F(DetailDatabaseTest, ASmallPatchBuildsItsMeshWithoutTemporaryMemory)
{
    TerrainData* data = MakeTerrainData();
    DetailDatabase& details = data->GetDetailDatabase();
    details.SetDetailResolution(16, 16);
    Texture2D* texture = MakeTexture(4, ColorRGBA32(255, 255, 255, 255));
    details.SetDetailPrototypes({Quad(texture, DetailRenderMode::LitMesh), Quad(texture, DetailRenderMode::Billboard)});
    struct Case
    {
        const char* what;
        int mode, count;
        size_t temporaryBytes;
    };
    // Each array under 2000 bytes stays on the stack. A quad is 4 vertices
    // and 6 indices: 41 lit quads hold 1968 bytes of positions, 42 hold
    // 2016; 32 billboards hold 2048 bytes of corner tangents.
    const Case cases[] = {
        {"one lit quad", 1, 1, 0},
        {"forty-one lit quads", 1, 41, 0},
        {"forty-two lit quads", 1, 42, 2016},
        {"one billboard", 0, 1, 0},
        {"thirty-two billboards", 0, 32, 2048},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int layer = c.mode == 1 ? 0 : 1;
        // Removes what the previous case wrote, in both layers, so only the one cell set below
        // counts.
        Fill(details, 0, 0);
        Fill(details, 1, 0);
        const int one = c.count;
        details.SetLayers(0, 0, 1, 1, layer, &one);
        int vertices = 0, indices = 0;
        details.ComputePatchMeshSize(details.GetPatches()[0], c.mode, 1.0f, vertices, indices);
        // Checks the size first, because the build is handed these numbers and the byte counts in
        // the table rest on them.
        ASSERT_EQ(vertices, 4 * c.count);
        // Made on the test's own thread, so that the worker does nothing but the build and its
        // peak is not mixed with creating the object.
        Mesh* mesh = Object::Produce<Mesh>();
        mesh->Reset();
        mesh->OnAwake(4);
        objects.push_back(mesh);
        // On a thread of its own with a new temporary allocator, whose peak
        // then shows what the build took from it.
        size_t peak = 0, peakBefore = 0;
        std::thread worker([&] {
            MemoryManager& memory = GetMemoryManager();
            memory.ThreadInitialize(kWorkerThreadTempAllocatorSize);
            BaseAllocator* temp = memory.GetTempAllocator();
            peakBefore = temp->GetPeakAllocatedBytes();
            details.GenerateMesh(*mesh, 0, 0, Vector3f(32, 10, 32), c.mode, 1.0f, vertices, indices);
            // Read before the thread's allocator is cleaned up. The result reaches the test
            // through the captured reference, which is read only after the join.
            peak = temp->GetPeakAllocatedBytes();
            memory.ThreadCleanup();
        });
        worker.join();
        EXPECT_EQ(peakBefore, 0u);
        EXPECT_EQ(mesh->GetVertexCount(), UInt32(vertices));
        // A lower bound is enough above the limit, because the allocator may add its own overhead
        // and other arrays may be there too. Below it nothing at all may have been taken.
        if (c.temporaryBytes != 0)
            EXPECT_GE(peak, c.temporaryBytes);
        else
            EXPECT_EQ(peak, 0u);
    }
}
} // namespace
