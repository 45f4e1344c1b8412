// Textures drawn for real on the headless context: assets from the built
// data folder, uploads of every path the device has, and read-back.

#include "Runtime/GfxDevice/opengles20/Tests/GLES20TestSupport.h"

#include <cstring>
#include <memory>

#include "External/lumerka/Library/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
// Combiner word: the texture colour alone.
const uint32_t kTextureOnly = (1u << 24) | (1u << 16);
const float kBlack[4] = {0, 0, 0, 1};

// Puts a live device, a freshly registered object system and a persistent manager together, so a
// test can load an asset or make a texture and draw it. Tests don't destroy their texture objects:
// TearDown collects and frees them.
class TextureImageTest : public GLES20DeviceTest
{
protected:
    // The class table is emptied before the graphics classes are registered, and
    // InitializeAllClasses runs after that registration. The manager and its hooks follow, since
    // loading produces objects of those classes.
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        Object::CleanupAllClasses();
        RegisterMaximumClassID(kLargestEditorClassID);
        RegisterGraphicsClasses();
        Object::InitializeAllClasses();
        // The limit is static and outlives a test. The master limit test ends with it at 1, so it
        // is put back to 0 here before a texture is uploaded.
        Texture::SetMasterTextureLimit(0, false);
        m_Persistent.reset(new PathNamePersistentManager(0, 0));
        // The engine's own loading hooks, as the player installs them.
        SetPersistentObjectCallbacks(&GetPersistentManagerObjectCallbacks());
        GfxDeviceGLES20& device = GetDevice();
        device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
        GfxRasterState noCull;
        // The two triangles DrawTexture emits wind in opposite directions: (-1,-1), (1,1), (1,-1)
        // is clockwise and (-1,-1), (1,1), (-1,1) is not. With culling on, half of the quad would
        // be missing.
        noCull.cullMode = kCullOff;
        device.BindRasterState(device.MakeRasterState(noCull));
        device.GLColor(1.0F, 1.0F, 1.0F, 1.0F);
    }
    void TearDown() override
    {
        // The list is complete before the first object is destroyed, so the loop does not walk a
        // registry that is shrinking. This happens while the device still exists, because the
        // textures own GL names; the base TearDown runs last.
        std::vector<Object*> all;
        Object::FindObjectsOfClass(kObjectClassID, &all, false);
        for (Object* object : all)
        {
            object->SetIsPersistent(false);
            Object::DestroyAndFree(object);
        }
        // The hooks go before the manager they load through is released.
        SetPersistentObjectCallbacks(nullptr);
        m_Persistent.reset();
        Object::CleanupAllClasses();
        GLES20DeviceTest::TearDown();
    }

    // Returns null both when nothing is stored under the ID and when the object is not a
    // Texture2D, so callers assert on the result before using it.
    Texture2D* LoadDataTexture(int localID)
    {
        const std::string path = std::string(TAVRO_DATA_DIR) + "/sharedassets0.assets";
        Object* object = LoadPersistentObject(m_Persistent->PathAndLocalIDToInstanceID(path, localID));
        return object != nullptr && object->IsDerivedFrom(kTexture2DClassID) ? static_cast<Texture2D*>(object)
                                                                              : nullptr;
    }

    // A full-viewport quad showing the texture, with uv from 0 to uvMax.
    void DrawTexture(TextureName texture, float uvMax = 1.0F)
    {
        GfxDeviceGLES20& device = GetDevice();
        Lumerka::PropertySheet sheet;
        TextureCombinersHandle* combiners = SetTextureCombiner(sheet, texture, kTextureOnly);
        // A failed ASSERT returns from this helper only. The calling test carries on and then
        // fails on its pixel checks.
        ASSERT_NE(combiners, nullptr);
        device.GLBegin(kPrimitiveTriangles);
        const float xs[6] = {-1, 1, 1, -1, 1, -1}, ys[6] = {-1, 1, -1, -1, 1, 1};
        for (int i = 0; i < 6; ++i)
        {
            // Maps clip space to uv: x = -1 gives 0 and x = 1 gives uvMax. With uvMax 2 the
            // viewport spans two widths of the texture.
            device.GLTexCoord((xs[i] + 1) * 0.5F * uvMax, (ys[i] + 1) * 0.5F * uvMax, 0.0F);
            device.GLVertex(xs[i], ys[i], 0.0F);
        }
        device.GLEnd();
        device.DeleteCombiners(combiners);
    }

    Texture2D* MakeTexture(int width, int height, int format, bool mips)
    {
        Texture2D* texture = Object::Produce<Texture2D>();
        texture->Reset();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The caller still has to fill the pixels and call UploadTexture before
        // drawing.
        EXPECT_TRUE(texture->InitTexture(width, height, format, mips ? kTextureMipMap : 0, 1));
        return texture;
    }

    std::unique_ptr<PersistentManager> m_Persistent;
};
} // namespace

TEST_F(TextureImageTest, ACheckerFromTheBuiltDataIsSampledAsStored)
{
    Texture2D* checker = LoadDataTexture(3);
    ASSERT_NE(checker, nullptr);
    EXPECT_STREQ(checker->GetName(), "Checker");
    EXPECT_EQ(checker->GetDataWidth(), 16);
    EXPECT_TRUE(checker->HasMipMap());
    // The test makes no upload call of its own, so loading the asset must already have created the
    // GL texture.
    EXPECT_TRUE(checker->IsTextureUploaded());
    EXPECT_EQ(checker->GetFilterMode(), kTexFilterNearest);
    DrawTexture(checker->GetTextureID());
    // 4x4 cells of 16 screen pixels; the picture's top-left cell is red and
    // the bottom rows are stored first.
    ExpectPixel(8, 56, {255, 0, 0, 255});
    ExpectPixel(24, 56, {255, 255, 255, 255});
    ExpectPixel(8, 8, {255, 255, 255, 255});
    ExpectPixel(24, 8, {255, 0, 0, 255});
}

TEST_F(TextureImageTest, SixteenBitFormatsDrawTheirColourUnrotated)
{
    // ARGB4444 keeps alpha in the top nibble, where GL's 4444 type reads red.
    for (int format : {kTexFormatARGB4444, kTexFormatRGBA4444, kTexFormatRGB565})
    {
        PixelImage source(4, 4, kTexFormatRGBA32);
        for (int i = 0; i < 16; ++i)
        {
            uint8_t* p = source.GetData() + i * 4;
            // Opaque magenta shows a rotated channel order. As ARGB4444 it is 0xFF0F; read by GL
            // as RGBA4444 that would be red F, green F, blue 0, alpha F, which is yellow.
            p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 255;
        }
        PixelImage converted(4, 4, format);
        ASSERT_TRUE(converted.BlitFrom(source));
        GfxDeviceGLES20& device = GetDevice();
        const TextureName texture = device.AllocTextureName();
        ASSERT_TRUE(device.UploadImage2D(texture, kTexDim2D, converted.GetData(), ComputeTextureSize(4, 4, format), 4,
                                         4, format, 1, 0, 0));
        // GL's default minifying filter expects a full mip chain, and this texture has one level.
        // Without a filter that ignores mips it would be incomplete and not show its colour.
        device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
        DrawTexture(texture);
        ExpectPixel(32, 32, {255, 0, 255, 255}, 8);
        // This is a bare device name with no Texture2D behind it, so TearDown would not find it.
        device.DeleteTextureName(texture);
    }
}

TEST_F(TextureImageTest, ANonPowerOfTwoBannerUploadsScaledAndClamped)
{
    Texture2D* banner = LoadDataTexture(4);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->IsPowerOfTwo());
    // The image is 100 columns wide, and 128 is the next power of two.
    EXPECT_EQ(banner->GetGLWidth(), 128);
    EXPECT_TRUE(banner->IsUnscaledTextureUploaded());
    EXPECT_EQ(banner->GetWrapMode(), kTexWrapClamp);
    EXPECT_EQ(banner->GetAnisoLevel(), 4);
    DrawTexture(banner->GetTextureID());
    ExpectPixel(10, 20, {0, 0, 255, 255});
    ExpectPixel(54, 20, {0, 255, 0, 255});
    ExpectPixel(32, 62, {255, 255, 0, 255});
    // The padded copy holds the image unscaled in its bottom-left corner:
    // uv 0.9 of 128 is past the image's 100 columns, the repeated border.
    const ColorRGBAf right = banner->GetPixel(0, 99, 0);
    EXPECT_FLOAT_EQ(right.g, 1.0F);
}

TEST_F(TextureImageTest, TheMasterTextureLimitSkipsTopLevels)
{
    // The chain is 4x4, 2x2 and 1x1, that is 16, 4 and 1 texels. Only level 0 is red, so the
    // colour on screen tells which level GL received as its largest.
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32, true);
    texture->GetSettings().m_FilterMode = kTexFilterNearest;
    std::vector<ColorRGBA32> red(16, ColorRGBA32(255, 0, 0, 255)), green(4, ColorRGBA32(0, 255, 0, 255));
    texture->SetPixels32(0, red.data(), 16);
    texture->SetPixels32(1, green.data(), 4);
    texture->SetPixels32(2, green.data(), 1);
    texture->UploadTexture(true);
    DrawTexture(texture->GetTextureID());
    ExpectPixel(32, 32, {255, 0, 0, 255});
    // No UploadTexture follows, so changing the limit must itself replace what GL holds. Four or
    // two texels across 64 pixels are magnified, which makes GL sample the largest level it has:
    // now the green 2x2 one.
    Texture::SetMasterTextureLimit(1, true);
    DrawTexture(texture->GetTextureID());
    ExpectPixel(32, 32, {0, 255, 0, 255});
}

TEST_F(TextureImageTest, WrapModesDecideWhatLiesPastTheEdge)
{
    Texture2D* texture = MakeTexture(2, 1, kTexFormatRGBA32, false);
    texture->GetSettings().m_FilterMode = kTexFilterNearest;
    const ColorRGBA32 texels[2] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 255, 255)};
    texture->SetPixels32(0, texels, 2);
    texture->UploadTexture(true);
    // Pixel 40 has u = 40.5 / 64 * 2, about 1.27. Repeating takes that to 0.27, in the red first
    // texel, while clamping holds it at the edge, in the blue second one.
    DrawTexture(texture->GetTextureID(), 2.0F);
    ExpectPixel(40, 8, {255, 0, 0, 255}); // repeat: the second copy starts red
    // The wrap mode is changed after the upload and has to take effect without another one.
    texture->SetWrapMode(kTexWrapClamp);
    DrawTexture(texture->GetTextureID(), 2.0F);
    ExpectPixel(40, 8, {0, 0, 255, 255});
}

TEST_F(TextureImageTest, CompressedTexturesDrawTheirColoursNativeOrDecoded)
{
    // DXT1 red (RGB565 0xF800 in both endpoints), 4x4.
    uint8_t dxt[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    // PVRTC 4 bpp 8x8, four blocks of opaque colour A green, modulation 0.
    uint8_t pvrtc[32];
    // PVRTC blends colours between neighbouring blocks. With four identical blocks the blend
    // changes nothing, so the whole image is one colour.
    for (int b = 0; b < 4; ++b)
    {
        const uint32_t modulation = 0, color = (1u << 31) | (1u << 15) | (31u << 5 << 1);
        memcpy(pvrtc + b * 8, &modulation, 4);
        memcpy(pvrtc + b * 8 + 4, &color, 4);
    }
    struct Case
    {
        int format, size;
        const uint8_t* data;
        int bytes;
        bool forceDecompress;
        RGBA expected;
    } cases[] = {
        {kTexFormatDXT1, 4, dxt, 8, false, {255, 0, 0, 255}},
        {kTexFormatDXT1, 4, dxt, 8, true, {255, 0, 0, 255}},
        {kTexFormatPVRTC_RGB4, 8, pvrtc, 32, false, {0, 255, 0, 255}},
    };
    // DeviceCaps is global. The copy is put back at the end of each pass, and the loop body has no
    // ASSERT that could leave the test before that.
    const GfxDeviceCaps saved = DeviceCaps;
    for (const Case& c : cases)
    {
        // With support switched off the device can't be handed DXT1 as it is, so the same eight
        // bytes must reach the screen decoded.
        if (c.forceDecompress)
            DeviceCaps.supportsTextureFormat[c.format] = false;
        Texture2D* texture = MakeTexture(c.size, c.size, c.format, false);
        // The byte counts must match what the texture allocated: one 4x4 DXT1 block is 8 bytes,
        // and 8x8 texels at 4 bits are 32.
        memcpy(texture->GetRawImageData(), c.data, size_t(c.bytes));
        texture->UploadTexture(true);
        DrawTexture(texture->GetTextureID());
        ExpectPixel(32, 32, c.expected, 8);
        DeviceCaps = saved;
    }
}

TEST_F(TextureImageTest, ReadPixelsCopiesTheFrameIntoTextures)
{
    const float color[4] = {0.2F, 0.4F, 0.6F, 1.0F};
    GetDevice().Clear(kGfxClearAll, color, 1.0F, 0);
    GetDevice().BeginFrame();
    for (int format : {kTexFormatRGB24, kTexFormatARGB32, kTexFormatRGBA32})
    {
        Texture2D* texture = MakeTexture(8, 8, format, false);
        // Zeroed so that a texel ReadPixels leaves alone has a known value.
        memset(texture->GetRawImageData(), 0, size_t(texture->GetCompleteImageSize()));
        // Copies a 4x4 block of the frame to texel (2, 2) onwards, covering texels 2 to 5 on both
        // axes. Texel (3, 3) is therefore inside and (0, 0) outside. GetPixel then reads the
        // result without an upload.
        texture->ReadPixels(0, 10, 10, 4, 4, 2, 2, false, false);
        const ColorRGBAf inside = texture->GetPixel(0, 3, 3), outside = texture->GetPixel(0, 0, 0);
        EXPECT_NEAR(inside.r, 0.2F, 0.01F) << format;
        // Red and blue differ in the clear colour, so a format that swapped them would fail here.
        EXPECT_NEAR(inside.b, 0.6F, 0.01F) << format;
        EXPECT_FLOAT_EQ(outside.b, 0.0F) << format;
    }
    GetDevice().EndFrame();
}

namespace
{
// Faces +X, -X, +Y, -Y, +Z, -Z, each its own colour.
const RGBA kFaceColours[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                              {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};

// Six quads in three columns and two rows, each looking along one axis.
void DrawCubeDirections(GfxDeviceGLES20& device, TextureName cube)
{
    Lumerka::PropertySheet sheet;
    const int mainTex = FastPropertyName("_MainTex").index;
    // The sheet entry and the stage share the _MainTex index, which is how the combiner finds the
    // cube map.
    sheet.SetTextureID(mainTex, cube, kTexDimCUBE);
    ShaderTexStage stage;
    stage.textureNameID = mainTex;
    stage.colorCombiner = stage.alphaCombiner = kTextureOnly;
    TextureCombinersHandle* combiners = device.CreateCombiners(1, &stage, nullptr, false, false);
    ASSERT_NE(combiners, nullptr);
    device.SetCombiners(combiners, &sheet);
    const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    device.GLBegin(kPrimitiveTriangles);
    for (int face = 0; face < 6; ++face)
    {
        // Face 4, for example, is column 1 of row 1: x runs from -1/3 to 1/3 and y from 0 to 1.
        const float x0 = -1.0F + float(face % 3) * 2.0F / 3.0F, x1 = x0 + 2.0F / 3.0F;
        const float y0 = -1.0F + float(face / 3), y1 = y0 + 1.0F;
        const float xs[6] = {x0, x1, x1, x0, x1, x0}, ys[6] = {y0, y1, y0, y0, y1, y1};
        for (int i = 0; i < 6; ++i)
        {
            // All six vertices of a quad carry the same direction, so the quad shows a single
            // point, the centre of one face.
            device.GLTexCoord(directions[face][0], directions[face][1], directions[face][2]);
            device.GLVertex(xs[i], ys[i], 0.0F);
        }
    }
    device.GLEnd();
    device.DeleteCombiners(combiners);
}
} // namespace

TEST_F(TextureImageTest, ACubeMapShowsEachFaceInItsDirection)
{
    ASSERT_TRUE(DeviceCaps.hasCubeMaps);
    Cubemap* cube = Object::Produce<Cubemap>();
    cube->Reset();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0));
    for (int face = 0; face < 6; ++face)
    {
        // The faces lie one after another, each GetCompleteImageSize bytes long. Without mips that
        // is 4 * 4 * 4 = 64 bytes, so face 2 starts at byte 128.
        uint8_t* data = cube->GetRawImageData() + face * cube->GetCompleteImageSize();
        for (int i = 0; i < 16; ++i)
        {
            data[i * 4 + 0] = uint8_t(kFaceColours[face].r);
            data[i * 4 + 1] = uint8_t(kFaceColours[face].g);
            data[i * 4 + 2] = uint8_t(kFaceColours[face].b);
            data[i * 4 + 3] = 255;
        }
    }
    ASSERT_TRUE(cube->UploadTexture(false));
    DrawCubeDirections(GetDevice(), cube->GetTextureID());
    for (int face = 0; face < 6; ++face)
        ExpectPixel(int((float(face % 3) + 0.5F) * kSize / 3.0F), (face / 3) * 32 + 16, kFaceColours[face]);
}

TEST_F(TextureImageTest, ACubeMapFromTheBuiltDataLoadsAndDraws)
{
    Object* object = LoadPersistentObject(
        m_Persistent->PathAndLocalIDToInstanceID(std::string(TAVRO_DATA_DIR) + "/sharedassets0.assets", 5));
    ASSERT_NE(object, nullptr);
    // The class is checked before the static_cast, which would not notice a wrong type.
    ASSERT_EQ(object->GetClassID(), kCubemapClassID);
    Cubemap* cube = static_cast<Cubemap*>(object);
    EXPECT_STREQ(cube->GetName(), "FaceColours");
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_TRUE(cube->HasMipMap());
    EXPECT_TRUE(cube->IsTextureUploaded());
    EXPECT_EQ(cube->GetWrapMode(), kTexWrapClamp);
    // The stored cube must hold the colours of kFaceColours in the same face order, because the
    // same quads and pixel positions are used. Face 4 is read at x = 1.5 * 64 / 3 = 32 and y = 32
    // + 16 = 48.
    DrawCubeDirections(GetDevice(), cube->GetTextureID());
    for (int face = 0; face < 6; ++face)
        ExpectPixel(int((float(face % 3) + 0.5F) * kSize / 3.0F), (face / 3) * 32 + 16, kFaceColours[face]);
}
