// Texture uploads of the ES 2.0 device against the recording GL table: cube
// maps, rectangles and the requests it refuses. What both devices upload the
// same way is tested on both in opengl/Tests.

#include "Runtime/GfxDevice/opengles20/Tests/GLES20TestSupport.h"

#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/Word.h"

namespace
{
std::vector<uint8_t> ChainData(int width, int height, int format, int mips)
{
    return std::vector<uint8_t>(size_t(ComputeMipLevelsSize(width, height, format, mips)) + 16, 0x55);
}
} // namespace

TEST_F(RecordedDeviceTest, NewUploadPathsStopAtTheDataTheyAreGiven)
{
    std::vector<uint8_t> data(4096, 0);
    ConsoleCapture console;
    EXPECT_FALSE(m_Device->UploadImage2D(42, 3, data.data(), 64, 4, 4, kTexFormatRGBA32, 1, 0, 0));
    EXPECT_NE(console.Text().find("Incorrect texture dimension! (dimension = 3)"), std::string::npos);
    // Six faces of 8x8 RGBA32 with 4 levels need 6 x 340 bytes.
    EXPECT_FALSE(m_Device->UploadImageCube(43, data.data(), 6 * 340 - 1, 340, 8, kTexFormatRGBA32, 4, 0));
    EXPECT_FALSE(m_Device->UploadImageCube(43, data.data(), 4096, 339, 8, kTexFormatRGBA32, 4, 0));
    EXPECT_FALSE(m_Device->UpdateImage2DRect(44, data.data(), 15, 0, 0, 0, 2, 2, kTexFormatRGBA32));
    EXPECT_FALSE(m_Device->UpdateImage2DRect(44, data.data(), 64, 0, 0, 0, 4, 4, kTexFormatDXT1));
    EXPECT_EQ(m_Log.Count("TexImage2D"), 0);
    EXPECT_EQ(m_Log.Count("TexSubImage2D"), 0);
    // Unsized and float formats have nothing GL can be given.
    EXPECT_FALSE(m_Device->UploadImage2D(45, kTexDim2D, data.data(), 4096, 4, 4, kTexFormatARGBFloat, 1, 0, 0));
    EXPECT_FALSE(m_Device->UploadImage2D(45, kTexDim2D, data.data(), 4096, 4, 4, kTexFormatUnsized38, 1, 0, 0));
    EXPECT_EQ(m_Log.Count("TexImage2D"), 0);
}

TEST_F(RecordedDeviceTest, CubeMapsRectanglesAndMaxLevel)
{
    std::vector<uint8_t> face = ChainData(64, 64, kTexFormatRGB24, 7);
    std::vector<uint8_t> faces;
    for (int f = 0; f < 6; ++f)
        faces.insert(faces.end(), face.begin(), face.end());
    ASSERT_TRUE(m_Device->UploadImageCube(50, faces.data(), int(faces.size()), int(face.size()), 64, kTexFormatRGB24,
                                          7, 0));
    EXPECT_EQ(m_Log.Count("TexImage2D("), 42);
    EXPECT_EQ(m_Log.Count("TexImage2D(34074, 6, 6407, 1, 1,"), 1); // NEGATIVE_Z, last level
    EXPECT_EQ(m_Log.Count("BindTexture(34067, 50)"), 1);
    m_Log.Clear();
    std::vector<uint8_t> block(2 * 2 * 4, 9);
    ASSERT_TRUE(m_Device->UpdateImage2DRect(51, block.data(), int(block.size()), 1, 2, 3, 2, 2, kTexFormatARGB32));
    EXPECT_EQ(m_Log.Count("TexSubImage2D(3553, 1, 2, 3, 2, 2, 6408, 5121, ptr)"), 1) << m_Log.Joined();
    m_Log.Clear();
    DeviceCaps.hasMipMaxLevel = true;
    std::vector<uint8_t> chain = ChainData(4, 4, kTexFormatAlpha8, 3);
    ASSERT_TRUE(m_Device->UploadImage2D(52, kTexDim2D, chain.data(), int(chain.size()), 4, 4, kTexFormatAlpha8, 3,
                                        1, 0));
    EXPECT_EQ(m_Log.Count("TexParameteri(3553, 33085, 2)"), 1);
}

// An upload goes to unit 0 even when its texture is bound there already and
// another unit is active: the level must not land in that unit's texture.
TEST_F(RecordedDeviceTest, AnUploadOfATextureBoundOnUnitZeroActivatesUnitZero)
{
    m_Device->SetTexture(kShaderFragment, 0, 0, 60, kTexDim2D, 0.0F);
    m_Device->SetTexture(kShaderFragment, 1, 1, 61, kTexDim2D, 0.0F);
    const std::vector<uint8_t> texels(4 * 4 * 4, 7);
    m_Log.Clear();
    ASSERT_TRUE(m_Device->UploadImage2D(60, kTexDim2D, texels.data(), int(texels.size()), 4, 4, kTexFormatRGBA32, 1,
                                        0, 0));
    ASSERT_EQ(m_Log.Count("ActiveTexture(33984)"), 1) << m_Log.Joined(); // GL_TEXTURE0
    EXPECT_LT(m_Log.Joined().find("ActiveTexture(33984)"), m_Log.Joined().find("TexImage2D("));
}

