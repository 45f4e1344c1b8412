/*
 * Checks cube maps from creation through upload, edge smoothing and serialization, against a
 * recording device whose log shows what was sent. The fixture turns cube map support on before
 * each test and builds RGBA32 cubes, filled with a fixed byte pattern where the contents matter.
 * Cubes with a wrong shape or face count are made through the Texture2D layer, since the cube's
 * own InitTexture refuses or corrects them. Smoothing is compared with an untouched copy, because
 * it works in place.
 */
#include "Runtime/Graphics/Tests/TextureTestSupport.h"

#include <cstring>

#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"

namespace
{
class CubemapTest : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        // UploadTexture refuses to work without this; the tests of that refusal turn it off
        // themselves.
        DeviceCaps.hasCubeMaps = true;
    }

    Cubemap* MakeCube(int size, bool mipMap)
    {
        Cubemap* cube = Object::Produce<Cubemap>();
        cube->Reset();
        EXPECT_TRUE(cube->InitTexture(size, size, kTexFormatRGBA32, mipMap ? kTextureMipMap : 0));
        return cube;
    }

    // Every texel of every face and level set from face and position.
    static void FillPattern(Cubemap* cube)
    {
        // Faces lie one after another, each with its whole mip chain, so a single byte index
        // covers them all. Because 37 is odd, the values repeat only after 256 bytes: index 0
        // gives 11, index 1 gives 48 and index 7 wraps to 14. Neighbouring texels therefore differ
        // and a missing blend is visible.
        uint8_t* data = cube->GetRawImageData();
        for (int i = 0; i < cube->GetCompleteImageSize() * Cubemap::kFaceCount; ++i)
            data[i] = uint8_t((i * 37 + 11) & 0xFF);
    }
};

float Channel(const Cubemap* cube, int face, int x, int y, int c)
{
    // Colours come back as floats, so the callers allow a difference of 1/255, one step of an
    // 8-bit channel.
    const ColorRGBAf color = cube->GetPixel(face, x, y);
    const float values[4] = {color.r, color.g, color.b, color.a};
    return values[c];
}
} // namespace

TEST_F(CubemapTest, InitTextureChecksFacesAndAlwaysMakesSix)
{
    // Each bad size breaks one rule only: 64x32 has power-of-two sides but is not square, and
    // 48x48 is square but not a power of two.
    struct Case
    {
        int width, height;
        bool ok;
        const char* message;
    } cases[] = {
        {64, 32, false, "Cubemap faces must be square"},
        {48, 48, false, "Texture has non-power of two size"},
        {16, 16, true, nullptr},
    };
    for (const Case& c : cases)
    {
        Cubemap* cube = Object::Produce<Cubemap>();
        ConsoleCapture console;
        // The last argument asks for a single image; a cube that succeeds must still report six.
        EXPECT_EQ(cube->InitTexture(c.width, c.height, kTexFormatRGBA32, 0, 1), c.ok) << c.width;
        if (c.message != nullptr)
        {
            EXPECT_TRUE(console.Contains(c.message)) << c.message;
        }
        if (c.ok)
        {
            EXPECT_EQ(cube->GetImageCount(), 6);
            EXPECT_EQ(cube->GetDimension(), kTexDimCUBE);
        }
    }
}

TEST_F(CubemapTest, UploadsSixFacesClampedOnlyWhenTheDeviceHasCubeMaps)
{
    Cubemap* cube = MakeCube(16, true);
    FillPattern(cube);
    DeviceCaps.hasCubeMaps = false;
    m_Device->log.clear();
    // Without the capability the upload fails before the device sees any call.
    EXPECT_FALSE(cube->UploadTexture(false));
    EXPECT_EQ(m_Device->Count("UploadImageCube"), 0);

    DeviceCaps.hasCubeMaps = true;
    ASSERT_TRUE(cube->UploadTexture(false));
    // A 16 texel face has the levels 16, 8, 4, 2 and 1, hence five mips.
    EXPECT_EQ(m_Device->Count(FormatToString("UploadImageCube(%d, 16, format 4, mips 5)", cube->GetTextureID())), 1);
    EXPECT_EQ(cube->GetWrapMode(), kTexWrapClamp);
    // Clamping must reach the device as well as the texture's own settings.
    EXPECT_EQ(m_Device->Count(FormatToString("SetTextureParams(%d, 1, 1,", cube->GetTextureID())), 1);
    EXPECT_TRUE(cube->IsTextureUploaded());
}

TEST_F(CubemapTest, AWrongFaceCountOrNonSquareDataIsReportedAndNotUploaded)
{
    // The first and last case have square faces but too few of them; the middle one has six faces
    // that are not square.
    struct Case
    {
        int width, height, images;
    } cases[] = {{8, 8, 3}, {8, 4, 6}, {8, 8, 1}};
    for (const Case& c : cases)
    {
        // As a loaded asset would give them: the Texture2D layout without
        // the cube map's own checks.
        Cubemap* cube = Object::Produce<Cubemap>();
        ASSERT_TRUE(cube->Texture2D::InitTexture(c.width, c.height, kTexFormatRGBA32, 0, c.images));
        ConsoleCapture console;
        m_Device->log.clear();
        EXPECT_FALSE(cube->UploadTexture(false));
        EXPECT_TRUE(console.Contains("GetGLWidth() != GetGLHeight() || m_ImageCount != 6")) << c.images;
        EXPECT_EQ(m_Device->Count("UploadImageCube"), 0);
        // These cubes have no mip chain and nothing is checked afterwards: the call only has to
        // return.
        cube->RebuildMipMap();
    }
    Cubemap* threeFaces = Object::Produce<Cubemap>();
    // Here the mip chain exists, so the rebuild gets as far as checking the face count.
    ASSERT_TRUE(threeFaces->Texture2D::InitTexture(8, 8, kTexFormatRGBA32, kTextureMipMap, 3));
    ConsoleCapture console;
    threeFaces->RebuildMipMap();
    EXPECT_TRUE(console.Contains("Cubemap must have 6 faces"));
}

TEST_F(CubemapTest, SmoothEdgesOfAOneTexelCubeAveragesTheSixFaces)
{
    Cubemap* cube = MakeCube(1, true);
    // The six values add up to 765 and average 127.5, which rounds to the 128 expected below. With
    // one texel per face, every texel is edge and corner at once, so all faces must end equal.
    const uint8_t faces[6] = {0, 51, 102, 153, 204, 255};
    for (int face = 0; face < 6; ++face)
        memset(cube->GetRawImageData() + face * cube->GetCompleteImageSize(), faces[face], 4);
    cube->SmoothEdges(4);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(cube->GetRawImageData()[face * cube->GetCompleteImageSize()], 128) << face;

    Cubemap* flat = MakeCube(8, false);
    FillPattern(flat);
    std::vector<uint8_t> before(flat->GetRawImageData(), flat->GetRawImageData() + 6 * flat->GetCompleteImageSize());
    flat->SmoothEdges(4);
    // Smoothing applies only to cubes with mips; the pattern has to survive byte for byte.
    EXPECT_EQ(0, memcmp(before.data(), flat->GetRawImageData(), before.size())) << "no mip chain: unchanged";
}

TEST_F(CubemapTest, SmoothEdgesJoinsNeighbouringEdgesAndFallsOffInward)
{
    // Width 1 touches the border texels alone, while 100 exceeds half the face and is cut to 4,
    // which reaches the centre.
    struct Case
    {
        int width;
        bool interiorChanged;
    } cases[] = {{1, false}, {100, true}};
    for (const Case& c : cases)
    {
        Cubemap* cube = MakeCube(8, true);
        FillPattern(cube);
        std::vector<uint8_t> before(cube->GetRawImageData(),
                                    cube->GetRawImageData() + 6 * cube->GetCompleteImageSize());
        // Keeps the unsmoothed texels, from which the expected averages are computed after the
        // cube itself has changed.
        Cubemap* reference = MakeCube(8, true);
        memcpy(reference->GetRawImageData(), before.data(), before.size());
        cube->SmoothEdges(c.width);
        // Face 0's column 0 meets face 4's column 7, walked the same way
        // (edges 0 and 1 add up to 1); face 0's row 0 meets face 2's
        // column 7, walked in reverse (edges 2 and 1 add up to 3).
        for (int i = 1; i < 7; ++i)
        {
            // The walk leaves out both ends, 0 and 7, because a corner is shared by three faces
            // and is not the average of two texels.
            for (int ch = 0; ch < 4; ++ch)
            {
                EXPECT_NEAR(Channel(cube, 0, 0, i, ch), Channel(cube, 4, 7, i, ch), 1.0F / 255.0F);
                EXPECT_NEAR(Channel(cube, 0, i, 0, ch), Channel(cube, 2, 7, 7 - i, ch), 1.0F / 255.0F);
                const float average = (Channel(reference, 0, 0, i, ch) + Channel(reference, 4, 7, i, ch)) * 0.5F;
                // Equal edges alone could also come from copying one side; this pins the result to
                // the mean of both originals.
                EXPECT_NEAR(Channel(cube, 0, 0, i, ch), average, 1.0F / 255.0F);
            }
        }
        // The face centre moves only when the falloff reaches it (width
        // above s / 2 is limited to s / 2 = 4, so texel 3 steps in moves).
        const bool centreChanged = memcmp(cube->GetRawImageData() + (3 * 8 + 3) * 4,
                                          reference->GetRawImageData() + (3 * 8 + 3) * 4, 4) != 0;
        // The compared texel is (3, 3) of face 0, four bytes from offset (3 * 8 + 3) * 4 = 108.
        EXPECT_EQ(centreChanged, c.interiorChanged) << c.width;
        // A corner's three texels are one value.
        for (int ch = 0; ch < 4; ++ch)
        {
            // Cube corner 7: face 0 (0, 0), face 2 (s-1, s-1), face 4 (0, s-1).
            EXPECT_NEAR(Channel(cube, 0, 0, 0, ch), Channel(cube, 2, 7, 7, ch), 1.0F / 255.0F);
            // Together with the check above, this ties all three faces of the corner to one value.
            EXPECT_NEAR(Channel(cube, 0, 0, 0, ch), Channel(cube, 4, 7, 0, ch), 1.0F / 255.0F);
        }
    }
}

TEST_F(CubemapTest, SerializedFormIsByteExact)
{
    Cubemap* cube = MakeCube(1, false);
    cube->SetName("c");
    for (int i = 0; i < 24; ++i)
        cube->GetRawImageData()[i] = uint8_t(i);
    cube->GetSourceTextures()[2].SetInstanceID(0);
    std::vector<UInt8> bytes;
    ASSERT_TRUE(WriteObjectToVector(*cube, bytes));
    // Written out by hand so that a change of field order, width or padding fails. The one-letter
    // name takes a length, one byte and three of padding; the three flags take one byte of
    // padding. The pixel count is 6 faces * 4 bytes = 24, already a multiple of four.
    ByteBuilder expected;
    expected.U32(1).U8('c').U8(0).U8(0).U8(0) // m_Name
        .U32(1).U32(1).U32(4).U32(4)          // size, image size, format
        .U8(0).U8(1).U8(1).U8(0)              // mip, readable, read allowed, align
        .U32(6).U32(4)                        // images, dimension
        .U32(1).U32(1).U32(0).U32(0)          // sampler settings
        .U32(0).U32(0)                        // lightmap format, colour space
        .U32(24);
    for (int i = 0; i < 24; ++i)
        expected.U8(UInt8(i));
    // The source texture references follow the pixels: a count of six, then eight zero bytes for
    // each empty reference.
    expected.U32(6);
    for (int i = 0; i < 6; ++i)
        expected.U32(0).U32(0);
    EXPECT_EQ(bytes, expected.bytes);

    Cubemap* read = Object::Produce<Cubemap>();
    ASSERT_TRUE(ReadObjectFromVector(*read, bytes));
    EXPECT_EQ(read->GetImageCount(), 6);
    EXPECT_EQ(read->GetSourceTextures().size(), 6u);
    EXPECT_EQ(0, memcmp(read->GetRawImageData(), cube->GetRawImageData(), 24));

    TypeTree tree;
    GenerateTypeTree(*cube, tree);
    const std::string text = TypeTreeToString(tree);
    const size_t data = text.find("image data"), sources = text.find("m_SourceTextures");
    ASSERT_NE(sources, std::string::npos) << text;
    // The type tree must list the fields in the order of the bytes, pixels before references.
    EXPECT_LT(data, sources);
    EXPECT_NE(text.find("PPtr<Texture2D>"), std::string::npos) << text;
    EXPECT_NE(text.find("Cubemap"), std::string::npos) << text;
}
