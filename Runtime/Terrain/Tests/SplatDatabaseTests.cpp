// The splat database: alphamaps per four layers, weights in and out, the
// resolutions' bounds, layers added and removed, and the base map mixed in
// 16.16 fixed point, bit for bit. Then the splat materials built over it:
// passes of four layers, their shaders, queues, textures and tiling.

#include <gtest/gtest.h>

#include <limits>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// Builds small terrains in memory and checks what their splat layers turn into: alphamaps, a mixed
// base map and the materials that draw them. The first fixture makes textures and layers and keeps
// the textures until teardown; the second derives from it and adds a recording graphics device, a
// script mapper and named test shaders. The mixing tests set the layers first, then the weights,
// since a weight block holds one value per layer, then recompute the base map and read a texel
// back. The material tests request passes from SplatMaterials and compare their shaders, textures
// and tiling with the database.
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
        // The fixture owns the texture from here on; a test must not delete it, or TearDown would
        // delete it a second time.
        textures.push_back(texture);
        return texture;
    }
    // Each call makes a new texture, so two layers built with separate White() calls can be told
    // apart by pointer. Tests that want layers to share one texture keep the result in a variable.
    Texture2D* White() { return MakeTexture(1, 1, {ColorRGBA32(255, 255, 255, 255)}); }

    // The base teardown runs first, so whatever it takes down still finds the splat textures
    // alive.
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
        // With both maps at 16 texels over 32 units, a base-map texel spans 2 units, which the
        // expected texels of the mixing tests rely on.
        data->GetSplatDatabase().SetAlphamapResolution(16);
        data->GetSplatDatabase().SetBaseMapResolution(16);
        return data;
    }

    // Reads the whole top mip and picks one texel, with rows of GetBaseMapResolution() texels: (3,
    // 9) in a 16-wide map is index 9 * 16 + 3 = 147. The map is not recomputed here, so a caller
    // that changed layers or weights has to do that first.
    static ColorRGBA32 BaseTexel(SplatDatabase& splats, int x, int y)
    {
        std::vector<ColorRGBA32> texels(size_t(splats.GetBaseMapResolution()) * splats.GetBaseMapResolution());
        splats.GetBasemap()->GetPixels32(0, texels.data());
        return texels[size_t(y) * splats.GetBaseMapResolution() + x];
    }

    // Every texel of the alphamaps gets these layer weights.
    static void SetEverywhere(SplatDatabase& splats, const std::vector<float>& layerWeights)
    {
        // The weights run row by row, then column by column, with the layers of one texel side by
        // side. layerWeights therefore needs exactly one entry per current layer: two layers at
        // resolution 16 make 16 * 16 * 2 = 512 floats. A shorter list would make SetAlphamaps read
        // past the end of the buffer.
        const int res = splats.GetAlphamapResolution();
        std::vector<float> weights;
        for (int t = 0; t < res * res; t++)
            weights.insert(weights.end(), layerWeights.begin(), layerWeights.end());
        splats.SetAlphamaps(0, 0, res, res, weights.data());
    }

    // The default tile of 32 x 32 covers the small terrain exactly once, so a texture is neither
    // repeated nor shifted unless a test asks for it. The normal map stays at the prototype's
    // default.
    SplatPrototype Layer(Texture2D* texture, Vector2f tileSize = Vector2f(32, 32), Vector2f offset = Vector2f(0, 0))
    {
        SplatPrototype splat;
        splat.texture = texture;
        splat.tileSize = tileSize;
        splat.tileOffset = offset;
        return splat;
    }

    // Textures made by MakeTexture, deleted in TearDown.
    std::vector<Texture2D*> textures;
};

TEST_F(SplatDatabaseTest, NoLayersGiveAWhiteBaseMap)
{
    TerrainData* data = MakeSmallTerrain();
    SplatDatabase& splats = data->GetSplatDatabase();
    ASSERT_NE(splats.GetBasemap(), nullptr);
    EXPECT_EQ(splats.GetBasemap()->GetDataWidth(), 16);
    EXPECT_EQ(splats.GetBasemap()->GetHideFlags(), 13);
    // Alpha is 255 here, unlike in the mixed maps further down, whose expected alpha is 0.
    EXPECT_EQ(BaseTexel(splats, 3, 9), ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(splats.GetAlphaTextureCount(), 0);
    EXPECT_FALSE(splats.IsBasemapDirty());
}

TEST_F(SplatDatabaseTest, FourLayersAnAlphamapAndWeightsRoundTrip)
{
    TerrainData* data = MakeSmallTerrain();
    SplatDatabase& splats = data->GetSplatDatabase();
    Texture2D* white = White();
    // Alphamaps come in whole groups of four layers, so five layers need two: the second one
    // serves layer 4 alone.
    splats.SetSplatPrototypes({Layer(white), Layer(white), Layer(white), Layer(white), Layer(white)});
    ASSERT_EQ(splats.GetAlphaTextureCount(), 2);
    EXPECT_STREQ(splats.GetAlphaTexture(0)->GetName(), "SplatAlpha 0");
    EXPECT_STREQ(splats.GetAlphaTexture(1)->GetName(), "SplatAlpha 1");
    EXPECT_EQ(splats.GetAlphaTexture(0)->GetTextureFormat(), kTexFormatARGB32);
    // The first alphamap starts with layer 0 at full weight, the second empty.
    std::vector<float> one(5);
    // The arguments are x, y, width and height; the buffer has to hold width * height * layers
    // floats, here 1 * 1 * 5.
    splats.GetAlphamaps(7, 7, 1, 1, one.data());
    EXPECT_EQ(one, (std::vector<float>{1, 0, 0, 0, 0}));
    // A 2 x 1 block: [row][column][layer].
    const std::vector<float> block = {0, 0, 0, 0, 1, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
    splats.SetAlphamaps(3, 5, 2, 1, block.data());
    EXPECT_TRUE(splats.IsBasemapDirty());
    std::vector<float> back(10);
    splats.GetAlphamaps(3, 5, 2, 1, back.data());
    // Weights pass through 8-bit channels, so they come back only to within one step of 1/255.
    for (size_t i = 0; i < back.size(); i++)
        EXPECT_NEAR(back[i], block[i], 1.0f / 255.0f) << i;
    // Layer 4 is the red channel of the second alphamap.
    EXPECT_EQ(splats.GetAlphaTexture(1)->GetPixel(0, 3, 5).r, 1.0f);
    // Green would belong to a layer 5 that does not exist, and it stays empty.
    EXPECT_EQ(splats.GetAlphaTexture(1)->GetPixel(0, 3, 5).g, 0.0f);
    // The first call finds the flag set by SetAlphamaps, recomputes and returns true; that clears
    // the flag, so the second call has nothing to do and returns false.
    EXPECT_TRUE(splats.RecalculateBasemapIfDirty());
    EXPECT_FALSE(splats.RecalculateBasemapIfDirty());
}

TEST_F(SplatDatabaseTest, ResolutionsAreBoundedAndResetTheWeights)
{
    TerrainData* data = MakeSmallTerrain();
    SplatDatabase& splats = data->GetSplatDatabase();
    splats.SetSplatPrototypes({Layer(White()), Layer(White())});
    // All the weight goes to layer 1, the opposite of the starting state, so that the {1, 0} read
    // at the end can only come from a reset.
    SetEverywhere(splats, {0.0f, 1.0f});
    struct Case
    {
        int asked, stored;
    };
    // Values below 16 are raised to 16 and values above 2048 lowered to 2048. 100 is kept as it
    // is, so no rounding to a power of two takes place.
    const Case cases[] = {{10, 16}, {-5, 16}, {100, 100}, {4096, 2048}};
    for (const Case& c : cases)
    {
        splats.SetBaseMapResolution(c.asked);
        EXPECT_EQ(splats.GetBaseMapResolution(), c.stored);
        EXPECT_EQ(splats.GetBasemap()->GetDataWidth(), c.stored);
        // Going back to 16 gives each case the same starting point.
        splats.SetBaseMapResolution(16);
    }
    splats.SetAlphamapResolution(10);
    EXPECT_EQ(splats.GetAlphamapResolution(), 16);
    splats.SetAlphamapResolution(64);
    EXPECT_EQ(splats.GetAlphaTexture(0)->GetDataWidth(), 64);
    std::vector<float> weights(2);
    // The texel (40, 63) lies outside the former 16 x 16 map, so reading it also shows that the
    // new size is filled to its edge.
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
    // The ID is kept instead of the pointer, because the next call destroys the texture: a lookup
    // by ID can then return null, while a pointer would dangle.
    const InstanceID second = splats.GetAlphaTextures()[1].GetInstanceID();
    // Three layers fit into one alphamap, so the second is no longer needed.
    splats.SetSplatPrototypes(std::vector<SplatPrototype>(3, Layer(white)));
    EXPECT_EQ(splats.GetAlphaTextureCount(), 1);
    EXPECT_EQ(LookUpObjectInIDMap(second), nullptr);
    splats.SetSplatPrototypes(std::vector<SplatPrototype>(5, Layer(white)));
    ASSERT_EQ(splats.GetAlphaTextureCount(), 2);
    std::vector<float> weights(5);
    splats.GetAlphamaps(0, 0, 1, 1, weights.data());
    // Layer 0 still has full weight in the alphamap that was kept, and layer 4 reads 0 from the
    // one just added. Were a new alphamap to start like the first one, the weights would sum to 2.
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
    // One mix: the layers, the weight each gets on the whole map, the texel to read and its exact
    // colour. A layer at full weight comes out one step low, 200 as 199 and 255 as 254, while 0
    // stays 0. The quarter-tile offset adds 8 units: texel 4 samples at 4.5 * 2 + 8 = 17, in the
    // right half, and texel 12 at 25 + 8 = 33, which wraps to 1. Two white layers at 128/255 add
    // 127 + 127 = 254; at full weight 254 + 254 = 508 stops at 255.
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
        // The layers go in before the weights, because their number sets how many floats
        // SetAlphamaps reads for a texel.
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
    // With a single white texel the result does not depend on where the tiling samples, so every
    // case can expect the same colour: white at full weight, 254 in each channel.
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
        // The alpha of 0 matches the ordinary mixes, so strange tiling ends in the same kind of
        // texel as a valid one.
        EXPECT_EQ(BaseTexel(splats, 7, 7), ColorRGBA32(254, 254, 254, 0)) << c.what;
    }
}

TEST_F(SplatDatabaseTest, AMissingSplatTextureCountsAsWhiteOncePerComputation)
{
    TerrainData* data = MakeSmallTerrain();
    SplatDatabase& splats = data->GetSplatDatabase();
    splats.SetSplatPrototypes({Layer(nullptr)});
    // White at a weight of 128/255 mixes to 127, the same share each half layer adds in the test
    // of two white layers.
    SetEverywhere(splats, {128.0f / 255});
    // The capture begins after the setup, so only messages logged by the recalculation below are
    // counted.
    ConsoleCapture console;
    splats.RecalculateBasemap(false);
    // One message is expected although the missing texture takes part in all 16 * 16 = 256 texels.
    EXPECT_EQ(console.Count("Terrain splat 0 is null."), 1u);
    EXPECT_EQ(BaseTexel(splats, 0, 0), ColorRGBA32(127, 127, 127, 0));
}
TEST_F(SplatDatabaseTest, LayersPastTheLastPassSlotAreLeftOutWithOneWarning)
{
    TerrainData* data = MakeSmallTerrain();
    data->GetSplatDatabase().SetSplatPrototypes(std::vector<SplatPrototype>(130, Layer(White())));
    // 130 layers need 33 alphamaps, 32 full ones and one for the last two layers. The database
    // keeps them all; the limit applies to the materials, where 128 layers at four a pass fill 32
    // passes.
    ASSERT_EQ(data->GetSplatDatabase().GetAlphaTextureCount(), 33);
    SplatMaterials materials(data);
    ConsoleCapture console;
    // Starting at -1 shows that the call writes the count, since the checks below accept nothing
    // under 1.
    int passes = -1;
    Material** slots = materials.GetSplatMaterials(nullptr, passes);
    // The second request finds the same 130 layers and must not log the warning again, hence the
    // count of 1 at the end.
    materials.GetSplatMaterials(nullptr, passes);
    EXPECT_NE(slots, nullptr);
    EXPECT_LE(passes, SplatMaterials::kMaxSplatPasses);
    EXPECT_GE(passes, 1);
    EXPECT_EQ(console.Count("The terrain has 130 splat layers; only the first 128 are drawn"), 1u);
}
// The terrain shaders the splat materials look up by name, as small test
// shaders: the first pass and the add pass take four layers a pass.
class SplatMaterialsTest : public SplatDatabaseTest
{
protected:
    // The order matters: the caps and the device are in place before the base fixture and the
    // shaders are set up, and the mapper exists before AddShader, which registers each shader with
    // it.
    void SetUp() override
    {
        // The shaders are usable on an OpenGL ES 2.0 device.
        m_SavedCaps = DeviceCaps;
        DeviceCaps.maxTexUnits = DeviceCaps.maxTexCoords = 8;
        device.SetRenderer(kGfxRendererOpenGLES20);
        SetGfxDevice(&device);
        SplatDatabaseTest::SetUp();
        mapper = Object::Produce<ScriptMapper>();
        SetContextManager(ManagerContext::kScriptMapper, mapper);
        // The tag "Geometry-100" gives queue 1900 and the add pass's "Geometry-99" gives 1901. The
        // pass index is added to that, so pass 0 is drawn at 1900 and pass 1 at 1902.
        firstPass = AddShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", SplatProperties(),
                              "\"SplatCount\" = \"4\" \"Queue\" = \"Geometry-100\"");
        addPass = AddShader("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", SplatProperties(),
                            "\"SplatCount\" = \"4\" \"Queue\" = \"Geometry-99\"");
        diffuse = AddShader("Diffuse", "_MainTex (\"Base\", 2D) = \"white\" {} _Color (\"Color\", Color) = (1,1,1,1)",
                            "");
    }
    // Undoes SetUp backwards. Objects go in reverse order of creation, so a template material is
    // deleted before the shader it uses. The mapper is taken out of its manager slot before it is
    // deleted, which leaves no dangling pointer there, and the device stays set until the base
    // fixture has finished.
    void TearDown() override
    {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DeleteObject(*it);
        objects.clear();
        SetContextManager(ManagerContext::kScriptMapper, nullptr);
        DeleteObject(mapper);
        SplatDatabaseTest::TearDown();
        SetGfxDevice(nullptr);
        DeviceCaps = m_SavedCaps;
    }
    // The script mapper's class is added to those of the base fixture, since SetUp produces a
    // ScriptMapper object.
    void RegisterTestClasses() override
    {
        SplatDatabaseTest::RegisterTestClasses();
        Object::RegisterClassCallbacks(kScriptMapperClassID, ScriptMapper::RegisterClass, nullptr, nullptr, nullptr);
    }

    // Declares _MainTex, _Control and the pairs _Splat0 to _Splat3 and _Normal0 to _Normal3, one
    // pair for each layer of a pass. The names have to match those the materials bind, because the
    // tests look textures up by them.
    static std::string SplatProperties()
    {
        std::string text = "_MainTex (\"Base\", 2D) = \"white\" {} _Control (\"Control\", 2D) = \"red\" {} ";
        for (int c = 0; c < 4; c++)
        {
            const std::string digit(1, char('0' + c));
            text += "_Splat" + digit + " (\"Layer\", 2D) = \"white\" {} _Normal" + digit +
                    " (\"Normal\", 2D) = \"bump\" {} ";
        }
        return text;
    }
    // Composes a shader with one empty pass from its properties, subshader tags and dependency
    // lines, then registers it under its name so that it can be found by that name. The tags
    // decide how the splat code treats it: "SplatCount" gives the layers per pass and "Queue" the
    // base of the render queue.
    Shader* AddShader(const std::string& name, const std::string& properties, const std::string& tags,
                      const std::string& dependencies = "")
    {
        Shader* shader = Object::Produce<Shader>();
        shader->Reset();
        shader->SetScript("Shader \"" + name + "\" { Properties { " + properties + " } SubShader { Tags { " + tags +
                          " } Pass { } } " + dependencies + " }");
        shader->OnAwake(4);
        mapper->AddShader(shader, name);
        // From here the fixture deletes the shader, in reverse order of creation.
        objects.push_back(shader);
        return shader;
    }
    // The shader has to exist already; the material lands behind it in the object list and is
    // therefore deleted first.
    Material* MakeTemplate(Shader* shader)
    {
        Material* material = Material::CreateFromShader(shader, 0);
        objects.push_back(material);
        return material;
    }
    static Texture* TextureOf(Material* material, const char* name)
    {
        return material->GetTexture(FastPropertyName(name));
    }

    // SetGfxDevice receives the address of this member, so TearDown has to unset it before the
    // fixture is destroyed.
    GfxDeviceRecording device;
    ScriptMapper* mapper = nullptr;
    Shader* firstPass = nullptr;
    Shader* addPass = nullptr;
    Shader* diffuse = nullptr;
    // Shaders and template materials in order of creation; TearDown walks the list from the back.
    std::vector<Object*> objects;

private:
    // The global device caps as they were before SetUp changed them, put back as the last step of
    // TearDown so that later tests see them unchanged.
    GfxDeviceCaps m_SavedCaps;
};

TEST_F(SplatMaterialsTest, LayersAreDrawnInPassesOfFourWithTheAddPassQueuedAfterTheFirst)
{
    TerrainData* data = MakeSmallTerrain();
    SplatDatabase& splats = data->GetSplatDatabase();
    Texture2D* marker = White();
    // One object serves all the cases, so each case also checks that a change in the number of
    // layers is picked up by materials made earlier.
    SplatMaterials materials(data);
    struct Case
    {
        const char* what;
        int layers;
        int passes;
    };
    // Each case is asked twice: the second time the channels past the last
    // layer hold a marker texture, which the request leaves alone.
    const Case cases[] = {{"no layers", 0, 1}, {"one layer", 1, 1}, {"four layers", 4, 1}, {"five layers", 5, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<SplatPrototype> layers;
        for (int i = 0; i < c.layers; i++)
            layers.push_back(Layer(White()));
        splats.SetSplatPrototypes(layers);
        int passes = -1;
        Material** slots = materials.GetSplatMaterials(nullptr, passes);
        ASSERT_EQ(passes, c.passes);
        // The marker goes into the channels that have no layer. With five layers, pass 0 starts at
        // channel 5 and gets none, while pass 1 starts at 5 - 4 = 1 and gets it in channels 1 to
        // 3. Without layers all four channels of pass 0 get it.
        for (int p = 0; p < passes; p++)
            for (int channel = (c.layers - 4 * p) < 0 ? 0 : c.layers - 4 * p; channel < 4; channel++)
                slots[p]->SetTexture(FastPropertyName(("_Splat" + std::to_string(channel)).c_str()), marker);
        slots = materials.GetSplatMaterials(nullptr, passes);
        ASSERT_EQ(passes, c.passes);
        for (int p = 0; p < passes; p++)
        {
            SCOPED_TRACE(p);
            Material* material = slots[p];
            EXPECT_EQ(material->GetShader(), p == 0 ? firstPass : addPass);
            EXPECT_EQ(material->GetHideFlags(), 13);
            // Each pass is queued one after the queue of its shader.
            EXPECT_EQ(material->GetRenderQueue(), (p == 0 ? 1900 : 1901) + p);
            EXPECT_EQ(TextureOf(material, "_MainTex"), splats.GetBasemap());
            // Each pass reads its own alphamap: pass 1 takes alphamap 1, which holds the weights
            // of layers 4 to 7.
            EXPECT_EQ(TextureOf(material, "_Control"), c.layers > 0 ? splats.GetAlphaTexture(p) : nullptr);
            for (int channel = 0; channel < 4; channel++)
            {
                const int layer = 4 * p + channel;
                const std::string name = "_Splat" + std::to_string(channel);
                // Channels with a layer show its texture again and the others still show the
                // marker. The exception is channel 0 of a terrain without layers, which the
                // request clears.
                Texture* expected = layer < c.layers ? static_cast<Texture*>(splats.GetSplatPrototypes()[layer].texture)
                                    : layer == 0    ? nullptr // a terrain without layers binds none
                                                    : marker;
                EXPECT_EQ(TextureOf(material, name.c_str()), expected) << name;
            }
        }
    }
}

TEST_F(SplatMaterialsTest, ALayersTilingIsCountedInRepetitionsAcrossTheTerrain)
{
    TerrainData* data = MakeTerrainData(0, Vector3f(500, 10, 600));
    SplatDatabase& splats = data->GetSplatDatabase();
    splats.SetAlphamapResolution(16);
    Texture2D* ground = White();
    Texture2D* bumps = White();
    // The scale is the terrain's size over the tile size, 500 / 10 = 50 and 600 / 20 = 30; the
    // offset is counted in tiles, 5 / 10 = 0.5. The second layer gives 500 / 250 = 2 and 600 / 600
    // = 1, with offsets -25 / 250 = -0.1 and 60 / 600 = 0.1.
    SplatPrototype layer = Layer(ground, Vector2f(10, 20), Vector2f(5, 0));
    layer.normalMap = bumps;
    SplatPrototype second = Layer(ground, Vector2f(250, 600), Vector2f(-25, 60));
    splats.SetSplatPrototypes({layer, second});
    SplatMaterials materials(data);
    int passes = 0;
    Material* pass = materials.GetSplatMaterials(nullptr, passes)[0];
    ASSERT_EQ(passes, 1);
    struct Case
    {
        const char* name;
        Vector2f scale, offset;
    };
    // Tile (10, 20) offset (5, 0), and tile (250, 600) offset (-25, 60).
    const Case cases[] = {{"_Splat0", Vector2f(50, 30), Vector2f(0.5f, 0)},
                          {"_Splat1", Vector2f(2, 1), Vector2f(-0.1f, 0.1f)}};
    for (const Case& c : cases)
    {
        const Vector2f scale = pass->GetTextureScale(FastPropertyName(c.name));
        const Vector2f offset = pass->GetTextureOffset(FastPropertyName(c.name));
        EXPECT_FLOAT_EQ(scale.x, c.scale.x) << c.name;
        EXPECT_FLOAT_EQ(scale.y, c.scale.y) << c.name;
        EXPECT_FLOAT_EQ(offset.x, c.offset.x) << c.name;
        EXPECT_FLOAT_EQ(offset.y, c.offset.y) << c.name;
    }
    EXPECT_EQ(TextureOf(pass, "_Normal0"), bumps);
    // The second layer has no normal map, so its slot reads null and does not take over the first
    // layer's.
    EXPECT_EQ(TextureOf(pass, "_Normal1"), nullptr);
}

TEST_F(SplatMaterialsTest, ATemplatesShaderAndItsDependenciesReplaceTheTerrainShaders)
{
    TerrainData* data = MakeSmallTerrain();
    SplatDatabase& splats = data->GetSplatDatabase();
    splats.SetSplatPrototypes(std::vector<SplatPrototype>(5, Layer(White())));
    Shader* ownAdd = AddShader("Test/Terrain AddPass", SplatProperties(), "\"SplatCount\" = \"4\"");
    Shader* ownBase = AddShader("Test/Terrain BaseMap", "_MainTex (\"Base\", 2D) = \"white\" {}", "");
    Shader* own = AddShader("Test/Terrain", SplatProperties() + "_Color (\"Color\", Color) = (1,1,1,1)",
                            "\"SplatCount\" = \"4\"", "Dependency \"AddPassShader\" = \"Test/Terrain AddPass\"");
    Shader* both = AddShader("Test/Terrain Both", SplatProperties(), "\"SplatCount\" = \"4\"",
                             "Dependency \"AddPassShader\" = \"Test/Terrain AddPass\" Dependency \"BaseMapShader\" = "
                             "\"Test/Terrain BaseMap\"");
    // Without the "SplatCount" tag the first pass is the only one, holding
    // nothing but the base map.
    Shader* single = AddShader("Test/Terrain Single", SplatProperties(), "");
    Material* ownTemplate = MakeTemplate(own);
    ownTemplate->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));

    SplatMaterials materials(data);
    int passes = 0;
    Material** slots = materials.GetSplatMaterials(nullptr, passes);
    ASSERT_EQ(passes, 2);
    Material* base = materials.GetBasemapMaterial(nullptr);
    EXPECT_EQ(base->GetShader(), diffuse);
    EXPECT_EQ(TextureOf(base, "_MainTex"), splats.GetBasemap());
    // IDs are stored because the materials are destroyed by the next change of template, after
    // which their pointers must not be used.
    InstanceID oldIDs[3] = {slots[0]->GetInstanceID(), slots[1]->GetInstanceID(), base->GetInstanceID()};

    // A template, with null standing for the built-in terrain shaders, and the shaders expected
    // for the first pass, the add pass and the base map. The cases build on each other, as each
    // one replaces the template of the case before.
    struct Case
    {
        const char* what;
        Material* templateMaterial;
        Shader* first;
        Shader* add;
        Shader* basemap;
        int passes;
    };
    const Case cases[] = {
        // No "BaseMapShader" dependency: the default "Diffuse".
        {"own shader and add pass", ownTemplate, own, ownAdd, diffuse, 2},
        {"own shaders throughout", MakeTemplate(both), both, ownAdd, ownBase, 2},
        {"one pass only", MakeTemplate(single), single, nullptr, diffuse, 1},
        {"back to none", nullptr, firstPass, addPass, diffuse, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // This request alone has to drop the old base-map material too, since the IDs are checked
        // before GetBasemapMaterial is called again.
        slots = materials.GetSplatMaterials(c.templateMaterial, passes);
        ASSERT_EQ(passes, c.passes);
        // A new template destroys every material made for the old one.
        for (InstanceID id : oldIDs)
            EXPECT_EQ(LookUpObjectInIDMap(id), nullptr);
        EXPECT_EQ(slots[0]->GetShader(), c.first);
        if (c.passes > 1)
            EXPECT_EQ(slots[1]->GetShader(), c.add);
        else
        {
            // Five layers are still set, yet the single pass shows the base map and binds no
            // alphamap.
            EXPECT_EQ(TextureOf(slots[0], "_MainTex"), splats.GetBasemap());
            EXPECT_EQ(TextureOf(slots[0], "_Control"), nullptr);
        }
        base = materials.GetBasemapMaterial(c.templateMaterial);
        EXPECT_EQ(base->GetShader(), c.basemap);
        EXPECT_EQ(TextureOf(base, "_MainTex"), splats.GetBasemap());
        if (c.templateMaterial == ownTemplate)
        {
            // The template's values are copied onto the pass materials.
            EXPECT_EQ(slots[0]->GetColor(FastPropertyName("_Color")), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
        }
        oldIDs[0] = slots[0]->GetInstanceID();
        // Without a second pass the entry is 0, an ID for which the lookup in the next case also
        // gives null.
        oldIDs[1] = c.passes > 1 ? slots[1]->GetInstanceID() : 0;
        oldIDs[2] = base->GetInstanceID();
    }
}
} // namespace
