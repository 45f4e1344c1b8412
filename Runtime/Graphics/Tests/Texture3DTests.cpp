/*
 * Checks volume textures from creation to storage: which sizes and formats InitTexture3D refuses,
 * how mip levels are laid out and read back as pixels, when Apply3D reaches the device, and the
 * exact bytes of the serialized form. The tests make their textures under the shared fixture,
 * which supplies a recording device and a new class registry. The last test feeds on its own
 * output: it writes one good texture, then patches copies of those bytes into assets that must
 * load empty.
 */
#include "Runtime/Graphics/Tests/TextureTestSupport.h"

#include <cstring>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"

namespace
{
class Texture3DTest : public TextureFixture
{
};
} // namespace

TEST_F(Texture3DTest, InitTexture3DChecksInOrder)
{
    // The refused rows follow the order of the checks. 2048x1x1 is all powers of two, so it gets
    // as far as the range check; 16x16x16 passes both size checks and fails on its format;
    // 1024x1024x1024 passes everything but the total size. A width of 0 counts as acceptable.
    struct Case
    {
        int width, height, depth, format;
        bool ok;
        const char* message;
    } cases[] = {
        {16, 16, 3, kTexFormatARGB32, false, "Texture3D has non-power of two size"},
        {2048, 1, 1, kTexFormatARGB32, false, "Texture3D has out of range widht / height / depth"},
        {16, 16, 16, kTexFormatDXT1, false, "Invalid texture foramt for Texture3D"},
        {16, 16, 16, kTexFormatAlpha16, true, nullptr},
        {1024, 1024, 1024, kTexFormatARGB32, false, "more than a texture can hold"},
        {0, 4, 4, kTexFormatARGB32, true, nullptr},
    };
    for (const Case& c : cases)
    {
        Texture3D* texture = Object::Produce<Texture3D>();
        // One capture per case, so a message logged by an earlier row cannot satisfy this one.
        ConsoleCapture console;
        EXPECT_EQ(texture->InitTexture3D(c.width, c.height, c.depth, c.format, false), c.ok) << c.width;
        if (c.message != nullptr)
        {
            EXPECT_TRUE(console.Contains(c.message)) << c.message;
        }
        if (!c.ok)
        {
            EXPECT_EQ(texture->GetData(), nullptr);
        }
    }
    // The volume sizes are summed in 64 bits: 1024^3 pixels of 4 bytes is
    // 4 GiB, which a 32-bit sum would wrap to 0.
    EXPECT_EQ(Texture3D::ComputeVolumeSize(1, 1024, 1024, 1024, kTexFormatARGB32), int64_t(1) << 32);
}

TEST_F(Texture3DTest, MipChainSizesAndWholeLevelPixels)
{
    Texture3D* texture = Object::Produce<Texture3D>();
    ASSERT_TRUE(texture->InitTexture3D(4, 4, 4, kTexFormatARGB32, true));
    // Three levels of 4 bytes a pixel: 64 pixels give 256 bytes, 8 give 32 and 1 gives 4, together
    // 292.
    EXPECT_EQ(texture->GetDataSize(), 292u);
    EXPECT_EQ(texture->CountDeviceMipmaps(), 3);

    std::vector<ColorRGBAf> level1(8);
    for (int i = 0; i < 8; ++i)
        level1[i] = ColorRGBAf(i / 8.0F, 0.5F, 1.0F, 1.0F);
    ASSERT_TRUE(texture->SetPixels3D(8, level1.data(), 1));
    // Level 1 starts after the 256 bytes of level 0; its two slices of 2x2.
    const uint8_t* bytes = texture->GetData() + 256;
    // Pixel 5 of a 2x2x2 level is x 1, y 0 in the second slice, so this also proves that slices
    // follow each other without a gap.
    EXPECT_EQ(bytes[1 + 4 * 5], ColorChannelToByte(5 / 8.0F)); // ARGB: red is byte 1
    std::vector<ColorRGBAf> back(8);
    ASSERT_TRUE(texture->GetPixels3D(back.data(), 1));
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(back[i].r, i / 8.0F, 1.0F / 255.0F) << i;

    ConsoleCapture console;
    // The chain has levels 0 to 2, so 3 is the first invalid one. The null destination below
    // succeeds even with level 7, which pins that it is tested before the level.
    EXPECT_FALSE(texture->GetPixels3D(back.data(), 3));
    EXPECT_TRUE(console.Contains("Invalid mip level"));
    EXPECT_TRUE(texture->GetPixels3D(nullptr, 7));
    Texture3D* empty = Object::Produce<Texture3D>();
    EXPECT_FALSE(empty->GetPixels3D(back.data(), 0));
    EXPECT_TRUE(console.Contains("Texture has no data"));
}

TEST_F(Texture3DTest, UploadsOnlyWhereTheDeviceTakesVolumes)
{
    Texture3D* texture = Object::Produce<Texture3D>();
    ASSERT_TRUE(texture->InitTexture3D(4, 4, 4, kTexFormatAlpha8, false));
    DeviceCaps.has3DTextures = false;
    // Drops whatever creation has logged, so the counts below belong to Apply3D alone.
    m_Device->log.clear();
    texture->Apply3D(true);
    EXPECT_EQ(m_Device->Count("UploadImage3D"), 0);
    EXPECT_FALSE(texture->IsTextureUploaded());
    DeviceCaps.has3DTextures = true;
    texture->Apply3D(false);
    EXPECT_EQ(m_Device->Count("UploadImage3D"), 1);
    EXPECT_TRUE(texture->IsTextureUploaded());
}

TEST_F(Texture3DTest, SerializedFormIsByteExactAndBadSizesLoadEmpty)
{
    Texture3D* texture = Object::Produce<Texture3D>();
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture3D(2, 2, 2, kTexFormatAlpha8, false));
    for (int i = 0; i < 8; ++i)
        texture->GetData()[i] = uint8_t(i + 1);
    std::vector<UInt8> bytes;
    ASSERT_TRUE(WriteObjectToVector(*texture, bytes));
    // The stream is 56 bytes long: 4 for the name, 16 for size and format, 4 for the padded flag,
    // 4 for the data size, 16 of sampler settings, 4 for the count and 8 pixels.
    const std::vector<UInt8> expected = ByteBuilder()
                                            .U32(0)                        // empty m_Name
                                            .U32(2).U32(2).U32(2).U32(1)   // size, format
                                            .U8(0).U8(0).U8(0).U8(0)       // mip map, align
                                            .U32(8)                        // m_DataSize
                                            .U32(1).U32(1).U32(0).U32(0)   // sampler settings
                                            .U32(8).U8(1).U8(2).U8(3).U8(4).U8(5).U8(6).U8(7).U8(8)
                                            .bytes;
    EXPECT_EQ(bytes, expected);
    Texture3D* read = Object::Produce<Texture3D>();
    ASSERT_TRUE(ReadObjectFromVector(*read, bytes));
    EXPECT_EQ(read->GetDepth(), 2);
    EXPECT_EQ(0, memcmp(read->GetData(), texture->GetData(), 8));
    EXPECT_FLOAT_EQ(read->GetTexelSizeX(), 0.5F);

    // Offsets: width 4, height 8, depth 12, format 16, mip flag 20, data
    // size 24, typeless count 44.
    struct Patch
    {
        size_t offset;
        uint32_t value;
        const char* why;
    } patches[] = {
        {4, 4, "wider than the data"},
        {20, 1, "a mip chain the data does not hold"},
        {16, 10, "a compressed format"},
        {24, 4, "m_DataSize below what the levels need"},
        {12, 2048, "deeper than allowed"},
    };
    // Each patch makes the header ask for something the 8 stored bytes cannot satisfy. Width 4
    // needs 4 * 2 * 2 = 16 bytes, and a mip chain needs 8 + 1 = 9.
    for (const Patch& patch : patches)
    {
        std::vector<UInt8> patched = bytes;
        memcpy(patched.data() + patch.offset, &patch.value, 4);
        // The flag is a single byte followed by padding. The 4-byte copy above puts the 1 at
        // offset 20 on little-endian machines only, so the byte is set directly as well.
        if (patch.offset == 20)
            patched[20] = 1;
        Texture3D* bad = Object::Produce<Texture3D>();
        ConsoleCapture console;
        ReadObjectFromVector(*bad, patched);
        EXPECT_TRUE(console.Contains("does not hold")) << patch.why;
        EXPECT_EQ(bad->GetData(), nullptr) << patch.why;
        EXPECT_EQ(bad->GetDataSize(), 0u) << patch.why;
    }

    TypeTree tree;
    GenerateTypeTree(*texture, tree);
    const std::string text = TypeTreeToString(tree);
    for (const char* field : {"m_Depth", "m_Format", "UInt32", "m_DataSize", "GLTextureSettings", "image data"})
        EXPECT_NE(text.find(field), std::string::npos) << field << "\n" << text;
    // Compares first positions in the text, which pins the order of the two fields as well as
    // their presence.
    EXPECT_LT(text.find("m_DataSize"), text.find("m_TextureSettings"));
}
