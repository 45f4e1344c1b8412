// The splat database: alphamaps per four layers, weights in and out, the
// resolutions' bounds, layers added and removed, and the base map mixed in
// 16.16 fixed point, bit for bit.

#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
class SplatDatabaseTest : public TerrainWorldTest
{
protected:
    // An RGBA32 texture of the given texels, row by row, without mip maps.
    Texture2D* MakeTexture(int width, int height, const std::vector<ColorRGBA32>& texels)
    {
        Texture2D* texture = Object::Produce<Texture2D>();
        texture->Reset();
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1);
        texture->SetPixels32(0, texels.data(), int(texels.size()));
        textures.push_back(texture);
        return texture;
    }
    Texture2D* White() { return MakeTexture(1, 1, {ColorRGBA32(255, 255, 255, 255)}); }

    void TearDown() override
    {
        TerrainWorldTest::TearDown();
        for (Texture2D* texture : textures)
            DeleteObject(texture);
    }

    // A 33 x 33 terrain of 32 x 32 world units with small maps.
    TerrainData* MakeSmallTerrain()
    {
        TerrainData* data = MakeTerrainData(0, Vector3f(32, 10, 32));
        data->GetSplatDatabase().SetAlphamapResolution(16);
        data->GetSplatDatabase().SetBaseMapResolution(16);
        return data;
    }

    static ColorRGBA32 BaseTexel(SplatDatabase& splats, int x, int y)
    {
        std::vector<ColorRGBA32> texels(size_t(splats.GetBaseMapResolution()) * splats.GetBaseMapResolution());
        splats.GetBasemap()->GetPixels32(0, texels.data());
        return texels[size_t(y) * splats.GetBaseMapResolution() + x];
    }

    // Every texel of the alphamaps gets these layer weights.
    static void SetEverywhere(SplatDatabase& splats, const std::vector<float>& layerWeights)
    {
        const int res = splats.GetAlphamapResolution();
        std::vector<float> weights;
        for (int t = 0; t < res * res; t++)
            weights.insert(weights.end(), layerWeights.begin(), layerWeights.end());
        splats.SetAlphamaps(0, 0, res, res, weights.data());
    }

    SplatPrototype Layer(Texture2D* texture, Vector2f tileSize = Vector2f(32, 32), Vector2f offset = Vector2f(0, 0))
    {
        SplatPrototype splat;
        splat.texture = texture;
        splat.tileSize = tileSize;
        splat.tileOffset = offset;
        return splat;
    }

    std::vector<Texture2D*> textures;
};

TEST_F(SplatDatabaseTest, NoLayersGiveAWhiteBaseMap)
{
    TerrainData* data = MakeSmallTerrain();
    SplatDatabase& splats = data->GetSplatDatabase();
    ASSERT_NE(splats.GetBasemap(), nullptr);
    EXPECT_EQ(splats.GetBasemap()->GetDataWidth(), 16);
    EXPECT_EQ(splats.GetBasemap()->GetHideFlags(), 13);
    EXPECT_EQ(BaseTexel(splats, 3, 9), ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(splats.GetAlphaTextureCount(), 0);
    EXPECT_FALSE(splats.IsBasemapDirty());
}

TEST_F(SplatDatabaseTest, FourLayersAnAlphamapAndWeightsRoundTrip)
{
    TerrainData* data = MakeSmallTerrain();
    SplatDatabase& splats = data->GetSplatDatabase();
    Texture2D* white = White();
    splats.SetSplatPrototypes({Layer(white), Layer(white), Layer(white), Layer(white), Layer(white)});
    ASSERT_EQ(splats.GetAlphaTextureCount(), 2);
    EXPECT_STREQ(splats.GetAlphaTexture(0)->GetName(), "SplatAlpha 0");
    EXPECT_STREQ(splats.GetAlphaTexture(1)->GetName(), "SplatAlpha 1");
    EXPECT_EQ(splats.GetAlphaTexture(0)->GetTextureFormat(), kTexFormatARGB32);
    // The first alphamap starts with layer 0 at full weight, the second empty.
    std::vector<float> one(5);
    splats.GetAlphamaps(7, 7, 1, 1, one.data());
    EXPECT_EQ(one, (std::vector<float>{1, 0, 0, 0, 0}));
    // A 2 x 1 block: [row][column][layer].
    const std::vector<float> block = {0, 0, 0, 0, 1, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
    splats.SetAlphamaps(3, 5, 2, 1, block.data());
    EXPECT_TRUE(splats.IsBasemapDirty());
    std::vector<float> back(10);
    splats.GetAlphamaps(3, 5, 2, 1, back.data());
    for (size_t i = 0; i < back.size(); i++)
        EXPECT_NEAR(back[i], block[i], 1.0f / 255.0f) << i;
    // Layer 4 is the red channel of the second alphamap.
    EXPECT_EQ(splats.GetAlphaTexture(1)->GetPixel(0, 3, 5).r, 1.0f);
    EXPECT_EQ(splats.GetAlphaTexture(1)->GetPixel(0, 3, 5).g, 0.0f);
    EXPECT_TRUE(splats.RecalculateBasemapIfDirty());
    EXPECT_FALSE(splats.RecalculateBasemapIfDirty());
}

TEST_F(SplatDatabaseTest, ResolutionsAreBoundedAndResetTheWeights)
{
    TerrainData* data = MakeSmallTerrain();
    SplatDatabase& splats = data->GetSplatDatabase();
    splats.SetSplatPrototypes({Layer(White()), Layer(White())});
    SetEverywhere(splats, {0.0f, 1.0f});
    struct Case
    {
        int asked, stored;
    };
    const Case cases[] = {{10, 16}, {-5, 16}, {100, 100}, {4096, 2048}};
    for (const Case& c : cases)
    {
        splats.SetBaseMapResolution(c.asked);
        EXPECT_EQ(splats.GetBaseMapResolution(), c.stored);
        EXPECT_EQ(splats.GetBasemap()->GetDataWidth(), c.stored);
        splats.SetBaseMapResolution(16);
    }
    splats.SetAlphamapResolution(10);
    EXPECT_EQ(splats.GetAlphamapResolution(), 16);
    splats.SetAlphamapResolution(64);
    EXPECT_EQ(splats.GetAlphaTexture(0)->GetDataWidth(), 64);
    std::vector<float> weights(2);
    splats.GetAlphamaps(40, 63, 1, 1, weights.data());
    EXPECT_EQ(weights, (std::vector<float>{1, 0}));
}

TEST_F(SplatDatabaseTest, ShrinkingDestroysAlphamapsAndGrowingAddsEmptyOnes)
{
    TerrainData* data = MakeSmallTerrain();
    SplatDatabase& splats = data->GetSplatDatabase();
    Texture2D* white = White();
    splats.SetSplatPrototypes(std::vector<SplatPrototype>(8, Layer(white)));
    ASSERT_EQ(splats.GetAlphaTextureCount(), 2);
    const InstanceID second = splats.GetAlphaTextures()[1].GetInstanceID();
    splats.SetSplatPrototypes(std::vector<SplatPrototype>(3, Layer(white)));
    EXPECT_EQ(splats.GetAlphaTextureCount(), 1);
    EXPECT_EQ(LookUpObjectInIDMap(second), nullptr);
    splats.SetSplatPrototypes(std::vector<SplatPrototype>(5, Layer(white)));
    ASSERT_EQ(splats.GetAlphaTextureCount(), 2);
    std::vector<float> weights(5);
    splats.GetAlphamaps(0, 0, 1, 1, weights.data());
    EXPECT_EQ(weights, (std::vector<float>{1, 0, 0, 0, 0}));
}

TEST_F(SplatDatabaseTest, TheBaseMapMixesLayersBitForBit)
{
    TerrainData* data = MakeSmallTerrain();
    SplatDatabase& splats = data->GetSplatDatabase();
    // 2 x 2 texels, one tile across the terrain: base-map texels 0..7 read
    // texel column 0 (half a step past the origin), 8..15 column 1.
    Texture2D* checker = MakeTexture(2, 2,
                                     {ColorRGBA32(200, 100, 50, 255), ColorRGBA32(10, 20, 30, 255),
                                      ColorRGBA32(0, 0, 255, 255), ColorRGBA32(255, 0, 0, 255)});
    Texture2D* white = White();
    struct Case
    {
        const char* what;
        std::vector<SplatPrototype> layers;
        std::vector<float> weights;
        int x, y;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        {"full weight, first texel", {Layer(checker)}, {1}, 2, 3, ColorRGBA32(199, 99, 49, 0)},
        {"full weight, second column", {Layer(checker)}, {1}, 8, 0, ColorRGBA32(9, 19, 29, 0)},
        {"full weight, second row", {Layer(checker)}, {1}, 7, 8, ColorRGBA32(0, 0, 254, 0)},
        {"offset by a quarter tile", {Layer(checker, Vector2f(32, 32), Vector2f(8, 0))}, {1}, 4, 0,
         ColorRGBA32(9, 19, 29, 0)},
        {"offset, wrapped", {Layer(checker, Vector2f(32, 32), Vector2f(8, 0))}, {1}, 12, 0,
         ColorRGBA32(199, 99, 49, 0)},
        {"two half layers of white", {Layer(white), Layer(white)}, {128.0f / 255, 128.0f / 255}, 5, 5,
         ColorRGBA32(254, 254, 254, 0)},
        // Sums past 255 stay in their channel.
        {"two full layers of white", {Layer(white), Layer(white)}, {1, 1}, 5, 5, ColorRGBA32(255, 255, 255, 0)},
        {"no weight", {Layer(checker)}, {0}, 1, 1, ColorRGBA32(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        splats.SetSplatPrototypes(c.layers);
        SetEverywhere(splats, c.weights);
        splats.RecalculateBasemap(true);
        EXPECT_EQ(BaseTexel(splats, c.x, c.y), c.expected) << c.what;
    }
}

TEST_F(SplatDatabaseTest, DegenerateTilingStillMixesAFullWeightLayer)
{
    TerrainData* data = MakeSmallTerrain();
    SplatDatabase& splats = data->GetSplatDatabase();
    Texture2D* white = White();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        Vector2f tileSize, tileOffset;
    };
    // Scripts and files may hand any float: each gives a defined base map.
    const Case cases[] = {
        {"zero tile size", Vector2f(0, 0), Vector2f(0, 0)},
        {"huge tile size", Vector2f(3e38f, 3e38f), Vector2f(0, 0)},
        {"tiny tile size", Vector2f(1e-30f, 1e-30f), Vector2f(0, 0)},
        {"negative tile size", Vector2f(-5, -5), Vector2f(0, 0)},
        {"not-a-number tile size", Vector2f(nan, nan), Vector2f(nan, nan)},
        {"huge offset", Vector2f(32, 32), Vector2f(3e38f, -inf)},
    };
    for (const Case& c : cases)
    {
        splats.SetSplatPrototypes({Layer(white, c.tileSize, c.tileOffset)});
        SetEverywhere(splats, {1});
        splats.RecalculateBasemap(true);
        EXPECT_EQ(BaseTexel(splats, 7, 7), ColorRGBA32(254, 254, 254, 0)) << c.what;
    }
}

TEST_F(SplatDatabaseTest, AMissingSplatTextureCountsAsWhiteOncePerComputation)
{
    TerrainData* data = MakeSmallTerrain();
    SplatDatabase& splats = data->GetSplatDatabase();
    splats.SetSplatPrototypes({Layer(nullptr)});
    SetEverywhere(splats, {128.0f / 255});
    ConsoleCapture console;
    splats.RecalculateBasemap(false);
    EXPECT_EQ(console.Count("Terrain splat 0 is null."), 1u);
    EXPECT_EQ(BaseTexel(splats, 0, 0), ColorRGBA32(127, 127, 127, 0));
}
TEST_F(SplatDatabaseTest, LayersPastTheLastPassSlotAreLeftOutWithOneWarning)
{
    TerrainData* data = MakeSmallTerrain();
    data->GetSplatDatabase().SetSplatPrototypes(std::vector<SplatPrototype>(130, Layer(White())));
    ASSERT_EQ(data->GetSplatDatabase().GetAlphaTextureCount(), 33);
    SplatMaterials materials(data);
    ConsoleCapture console;
    int passes = -1;
    Material** slots = materials.GetSplatMaterials(nullptr, passes);
    materials.GetSplatMaterials(nullptr, passes);
    EXPECT_NE(slots, nullptr);
    EXPECT_LE(passes, SplatMaterials::kMaxSplatPasses);
    EXPECT_GE(passes, 1);
    EXPECT_EQ(console.Count("The terrain has 130 splat layers; only the first 128 are drawn"), 1u);
}
} // namespace
