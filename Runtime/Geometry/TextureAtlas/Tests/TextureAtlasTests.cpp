/*
 * Runs the atlas packer on small textures filled with a single byte value, then reads back the
 * atlas size, format, rectangles and pixels. Most of the fixture tests go through
 * PackTexturesUnique, which handles nulls, duplicates and the upload, while the tests of shrinking
 * call PackTextures directly. The last test needs no textures and drives the AtlasNode tree by
 * itself. Rectangles are fractions of the atlas size, so they are multiplied by it wherever a
 * texel position is needed.
 */
#include "Runtime/Geometry/TextureAtlas/TextureAtlas.h"

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"

namespace
{
class TextureAtlasTest : public TextureFixture
{
protected:
    // Fills the complete image, mip levels included, with one value. A byte read from the atlas
    // then tells which input it came from, whatever the channel order of the two formats.
    Texture2D* Filled(int width, int height, int format, uint8_t value, bool mipMap = false)
    {
        Texture2D* texture = MakeTexture(width, height, format, mipMap);
        memset(texture->GetRawImageData(), value, size_t(texture->GetCompleteImageSize()));
        return texture;
    }
};

void ExpectRect(const Rectf& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}
} // namespace

TEST_F(TextureAtlasTest, TwoSquaresSideBySideWithTheirPixels)
{
    Texture2D* atlas = Object::Produce<Texture2D>();
    Texture2D* inputs[] = {Filled(64, 64, kTexFormatRGBA32, 0x11), Filled(64, 64, kTexFormatRGBA32, 0x22)};
    Rectf rects[2];
    // Drops what was logged while the inputs were made, so the count at the end covers the packing
    // alone.
    m_Device->log.clear();
    ASSERT_TRUE(PackTexturesUnique(*atlas, 2048, 2, inputs, rects, 0, true, false));
    // The area is 2 * 4096 = 8192 texels. Its root, 90, rounds up to 128 wide, and 8192 / 128 = 64
    // high.
    EXPECT_EQ(atlas->GetDataWidth(), 128);
    EXPECT_EQ(atlas->GetDataHeight(), 64);
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);
    // Equal areas leave the order open: one at x 0, the other at x 0.5.
    const int first = rects[0].x == 0.0F ? 0 : 1;
    ExpectRect(rects[first], 0.0F, 0.0F, 0.5F, 1.0F);
    ExpectRect(rects[1 - first], 0.5F, 0.0F, 0.5F, 1.0F);
    const uint8_t* pixels = atlas->GetRawImageData();
    // Row 10, column 5, four bytes per texel. Column 70 on the next line lies past the 64 texels
    // of the first square and so belongs to the second.
    EXPECT_EQ(pixels[(10 * 128 + 5) * 4 + 1], first == 0 ? 0x11 : 0x22);
    EXPECT_EQ(pixels[(10 * 128 + 70) * 4 + 1], first == 0 ? 0x22 : 0x11);
    EXPECT_EQ(m_Device->Count(FormatToString("UploadImage2D(%d, 128x64", atlas->GetTextureID())), 1);
}

TEST_F(TextureAtlasTest, DuplicatesShareOnePlaceAndNullsGetAnEmptyRect)
{
    Texture2D* atlas = Object::Produce<Texture2D>();
    Texture2D* a = Filled(32, 32, kTexFormatRGBA32, 1);
    Texture2D* b = Filled(16, 16, kTexFormatRGBA32, 2);
    // The same pointer appears first and last, and duplicates are found by pointer, not by
    // content.
    Texture2D* inputs[] = {a, nullptr, b, a};
    Rectf rects[4];
    ASSERT_TRUE(PackTexturesUnique(*atlas, 2048, 4, inputs, rects, 0, false, false));
    ExpectRect(rects[1], 0.0F, 0.0F, 0.0F, 0.0F);
    ExpectRect(rects[3], rects[0].x, rects[0].y, rects[0].width, rects[0].height);
    // 32x32 + 16x16 = 1280 texels: square root 35 gives 64 wide, 1280 / 64 = 20 gives 32 high.
    EXPECT_EQ(atlas->GetDataWidth(), 64);
    EXPECT_EQ(atlas->GetDataHeight(), 32);
    // The larger input is placed first and so takes the origin: 32 of 64 texels wide and the full
    // 32 high.
    ExpectRect(rects[0], 0.0F, 0.0F, 0.5F, 1.0F);
}

TEST_F(TextureAtlasTest, InputsWiderThanTheMaximumAreReducedAndForceARGB32)
{
    Texture2D* atlas = Object::Produce<Texture2D>();
    // The width is halved twice, 4096 to 2048 to 1024, and the height of 4 stays. A resized image
    // can no longer be copied block by block, hence the uncompressed atlas.
    Texture2D* inputs[] = {Filled(4096, 4, kTexFormatDXT1, 0)};
    Rectf rects[1];
    ASSERT_TRUE(PackTexturesUnique(*atlas, 1024, 1, inputs, rects, 0, false, false));
    EXPECT_EQ(atlas->GetDataWidth(), 1024);
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);
    // The height is read back because growth doubles both edges in turn on the way to a width of
    // 1024.
    ExpectRect(rects[0], 0.0F, 0.0F, 1.0F, 4.0F / float(atlas->GetDataHeight()));
}

TEST_F(TextureAtlasTest, CompressedInputsKeepTheirBlocks)
{
    struct Case
    {
        int formats[3];
        int atlasFormat;
    } cases[] = {
        {{kTexFormatDXT1, kTexFormatDXT1, kTexFormatDXT1}, kTexFormatDXT1},
        {{kTexFormatDXT1, kTexFormatDXT5, kTexFormatDXT1}, kTexFormatDXT5},
        {{kTexFormatDXT1, kTexFormatRGBA32, kTexFormatDXT1}, kTexFormatARGB32},
    };
    // One DXT5 input turns the whole atlas into DXT5, and one input of any other format makes it
    // ARGB32.
    for (const Case& c : cases)
    {
        Texture2D* atlas = Object::Produce<Texture2D>();
        Texture2D* inputs[] = {Filled(16, 16, c.formats[0], 0x31), Filled(8, 8, c.formats[1], 0x42),
                               Filled(12, 4, c.formats[2], 0x53)};
        Rectf rects[3];
        // With a padding of 1, a 16 texel input ends at 17, so the next node has to be moved to 20
        // to stay on a block boundary.
        ASSERT_TRUE(PackTexturesUnique(*atlas, 2048, 3, inputs, rects, 1, false, false));
        EXPECT_EQ(atlas->GetTextureFormat(), c.atlasFormat);
        EXPECT_FALSE(atlas->HasMipMap());
        if (c.atlasFormat == kTexFormatARGB32)
            continue;
        const int width = atlas->GetDataWidth(), height = atlas->GetDataHeight();
        // Bytes for one 4x4 block: 8 in DXT1, 16 in DXT5.
        const int blockBytes = c.atlasFormat == kTexFormatDXT1 ? 8 : 16;
        for (int i = 0; i < 3; ++i)
        {
            // The 0.5 rounds to the nearest texel, since dividing and multiplying back can land
            // just below the whole number.
            const int x = int(rects[i].x * float(width) + 0.5F), y = int(rects[i].y * float(height) + 0.5F);
            EXPECT_EQ(x % 4, 0) << i;
            EXPECT_EQ(y % 4, 0) << i;
            // The input's first block sits at its node's block.
            const uint8_t* block = atlas->GetRawImageData() + (size_t(y / 4) * (width / 4) + x / 4) * blockBytes;
            // The three fill values 0x31, 0x42 and 0x53 are 0x11 apart.
            const uint8_t fill = uint8_t(0x31 + 0x11 * i);
            if (c.formats[i] == c.atlasFormat)
            {
                EXPECT_EQ(block[0], fill) << i;
            }
            else
            {
                // A DXT1 block in a DXT5 atlas: opaque alpha block, then the colour block.
                EXPECT_EQ(block[0], 0xFF) << i;
                EXPECT_EQ(block[8], fill) << i;
            }
        }
    }
}

TEST_F(TextureAtlasTest, ReadableFlagsClearedAndMipsRebuiltOnUpdate)
{
    Texture2D* atlas = Object::Produce<Texture2D>();
    Texture2D* inputs[] = {Filled(16, 16, kTexFormatRGBA32, 0x80, true), Filled(8, 8, kTexFormatRGBA32, 0x40, true)};
    Rectf rects[2];
    ASSERT_TRUE(PackTexturesUnique(*atlas, 2048, 2, inputs, rects, 0, true, true));
    EXPECT_TRUE(atlas->HasMipMap());
    EXPECT_FALSE(atlas->GetIsReadable());
    EXPECT_FALSE(atlas->GetReadAllowed());
    // Not readable: the pixels were dropped after the upload.
    EXPECT_EQ(atlas->GetRawImageData(), nullptr);
}

TEST_F(TextureAtlasTest, InputsThatCannotFitAfterAllShrinkRoundsFail)
{
    std::vector<Texture2D*> inputs;
    for (int i = 0; i < 100; ++i)
        inputs.push_back(Filled(5, 5, kTexFormatRGBA32, 0));
    Texture2D* atlas = Object::Produce<Texture2D>();
    std::vector<Rectf> rects(inputs.size());
    // 5 * 3 / 4 = 3, and edges of 4 or less shrink no further. An 8x8 atlas holds four 3x3
    // squares, so 100 never fit and the round limit ends the search.
    EXPECT_FALSE(PackTextures(*atlas, 8, int(inputs.size()), inputs.data(), rects.data(), 0, 0));
    // Packing fails before the atlas is initialised, so it has no pixels.
    EXPECT_EQ(atlas->GetRawImageData(), nullptr);

    // A maximum that is not a power of two still ends its growth there.
    Texture2D* big[] = {Filled(600, 600, kTexFormatAlpha8, 0), Filled(600, 600, kTexFormatAlpha8, 0)};
    Rectf two[2];
    // Two 600 wide squares do not fit in 1000x1000. One shrink round makes them 450, and 900 fits.
    EXPECT_TRUE(PackTextures(*atlas, 1000, 2, big, two, 0, 0));
    EXPECT_LE(atlas->GetDataWidth(), 1000);
    EXPECT_LE(atlas->GetDataHeight(), 1000);
}

TEST_F(TextureAtlasTest, ANegativePaddingIsRefusedAndTheAtlasKept)
{
    // A script's padding below 0 made splits that never shrank: the packer
    // recursed without end.
    Texture2D* atlas = Object::Produce<Texture2D>();
    Texture2D* inputs[] = {Filled(16, 16, kTexFormatRGBA32, 1), Filled(8, 8, kTexFormatRGBA32, 2)};
    // The last value is the smallest int, written as a difference because 2147483648 alone does
    // not fit an int.
    for (int padding : {-1, -10, -2147483647 - 1})
    {
        Rectf rects[2];
        ConsoleCapture console;
        EXPECT_FALSE(PackTexturesUnique(*atlas, 2048, 2, inputs, rects, padding, true, false)) << padding;
        EXPECT_TRUE(console.Contains("Texture atlas padding")) << padding;
        EXPECT_EQ(atlas->GetRawImageData(), nullptr) << padding;
    }
}

TEST(AtlasNode, InsertSplitsAlongTheLongerLeftover)
{
    AtlasNode root(0.0F, 0.0F, 64.0F, 32.0F);
    // The spare width is 48 and the spare height 0, so the root is cut at x = 16. Returned nodes
    // belong to the tree and are deleted with it.
    AtlasNode* a = root.Insert(16, 32, 0, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 0.0F);
    EXPECT_EQ(a->width, 16.0F);
    // The left part is taken, so this goes to the 48x32 part at x = 16, which is cut first in
    // width and then in height.
    AtlasNode* b = root.Insert(10, 10, 0, true);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 16.0F);
    AtlasNode* c = root.Insert(10, 10, 0, true);
    ASSERT_NE(c, nullptr);
    // Below the second in its column, past the split rounded up to 12.
    EXPECT_EQ(c->x, 16.0F);
    EXPECT_EQ(c->y, 12.0F);
    // The root is already split and neither part is 64 wide.
    EXPECT_EQ(root.Insert(64, 1, 0, false), nullptr);
}
