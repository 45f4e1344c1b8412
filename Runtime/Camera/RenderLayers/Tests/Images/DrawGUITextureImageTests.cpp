// Bordered GUI quads drawn for real on headless Mesa (OpenGL ES 2.0) with
// the built-in GUI texture shader's own text: corners keep their texels,
// the middle stretches, and a negative height turns the image upside down.

#include <fstream>
#include <iterator>
#include <string>

#include "External/lumerka/Library/ShaderLibrary.h"
#include "Platform/GL/Tests/HeadlessDeviceTest.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShadersClassRegistration.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
const RGBA kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255},
           kYellow = {255, 255, 0, 255}, kWhite = {255, 255, 255, 255}, kBlack = {0, 0, 0, 255};

// 8 x 8 texels (a power of two, so uploaded as it is): 2-texel corners red (bottom left), green (bottom right),
// blue (top left), yellow (top right) around white; row 0 is the bottom.
void FrameTexel(Texture2D*, uint8_t* texel, int x, int y, int width, int height)
{
    const bool left = x < 2, right = x >= width - 2, bottom = y < 2, top = y >= height - 2;
    RGBA c = kWhite;
    if (left && bottom)
        c = kRed;
    else if (right && bottom)
        c = kGreen;
    else if (left && top)
        c = kBlue;
    else if (right && top)
        c = kYellow;
    texel[0] = uint8_t(c.r);
    texel[1] = uint8_t(c.g);
    texel[2] = uint8_t(c.b);
    texel[3] = uint8_t(c.a);
}

std::string ReadShaderText()
{
    std::ifstream in(std::string(TAVRO_SOURCE_DIR) + "/tools/DataBuild/Sources/Shaders/Internal-GUITexture.shader");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DrawGUITextureImageTest : public HeadlessDeviceTest
{
protected:
    void SetUp() override
    {
        HeadlessDeviceTest::SetUp();
        Object::CleanupAllClasses();
        RegisterMaximumClassID(kLargestEditorClassID);
        RegisterObjectModelClasses();
        RegisterGraphicsClasses();
        RegisterShadersClasses();
        Object::InitializeAllClasses();
        InitializeManagerContextClassIDs();
        const std::string text = ReadShaderText();
        ASSERT_FALSE(text.empty());
        m_Material = Material::CreateFromShaderText(text, 0);
        ASSERT_NE(nullptr, m_Material);
        m_Texture = CreateGeneratedTexture2D(8, 8, kTexFormatRGBA32, FrameTexel, false);
        ASSERT_NE(nullptr, m_Texture);
        m_Texture->SetFilterMode(0);
        // y-down pixel coordinates over the 64 x 64 target, as GUI callers load them.
        Matrix4x4f projection;
        projection.SetOrtho(0.0f, float(kSize), float(kSize), 0.0f, -1.0f, 100.0f);
        GetDevice().LoadProjectionMatrix(projection);
        GetDevice().LoadViewMatrix(Matrix4x4f::identity);
        GetDevice().LoadWorldMatrix(Matrix4x4f::identity);
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        GetDevice().Clear(kGfxClearAll, black, 1.0f, 0);
    }
    void TearDown() override
    {
        Tavro::GUITexture::CleanupClass();
        if (m_Texture != nullptr)
            Object::DestroyAndFree(m_Texture);
        if (m_Material != nullptr)
            Object::DestroyAndFree(m_Material);
        Object::CleanupAllClasses();
        HeadlessDeviceTest::TearDown();
    }
    // The read-back row of a y-down coordinate.
    int Row(int y) const { return kSize - 1 - y; }

    Material* m_Material = nullptr;
    Texture2D* m_Texture = nullptr;
};

TEST_F(DrawGUITextureImageTest, BordersKeepTheirTexelsPixelExact)
{
    // The grey tint (128) shows the texture as it is.
    Tavro::DrawGUITextureDefaultRect(Rectf(8, 8, 40, 30), m_Texture, 2, 2, 2, 2, ColorRGBA32(128, 128, 128, 128),
                                     m_Material);
    struct Case
    {
        int x, y; // y down from the top of the target
        RGBA expected;
    };
    const Case cases[] = {
        {8, 8, kBlue},    {9, 9, kBlue},     {47, 8, kYellow},  {46, 9, kYellow}, // top corners
        {8, 37, kRed},    {9, 36, kRed},     {47, 37, kGreen},  {46, 36, kGreen}, // bottom corners
        {10, 10, kWhite}, {27, 22, kWhite},  {45, 35, kWhite},                    // the stretched middle
        {7, 8, kBlack},   {48, 20, kBlack},  {20, 7, kBlack},   {20, 38, kBlack}, // just outside
    };
    for (const Case& c : cases)
        ExpectPixel(c.x, Row(c.y), c.expected, 0);
}

TEST_F(DrawGUITextureImageTest, ANegativeHeightDrawsTheTextureUpsideDown)
{
    struct Case
    {
        Rectf rect;
        RGBA top, bottom;
    };
    const Case cases[] = {
        {Rectf(8, 8, 48, 48), kBlue, kRed},
        {Rectf(8, 56, 48, -48), kRed, kBlue},
    };
    for (const Case& c : cases)
    {
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        GetDevice().Clear(kGfxClearAll, black, 1.0f, 0);
        Tavro::DrawGUITextureFullRect(c.rect, m_Texture, ColorRGBA32(128, 128, 128, 128), m_Material);
        ExpectPixel(10, Row(10), c.top, 0);
        ExpectPixel(10, Row(53), c.bottom, 0);
    }
}

TEST_F(DrawGUITextureImageTest, ANullTextureIsReportedAndDrawsNothing)
{
    ConsoleCapture capture;
    Tavro::DrawGUITextureFullRect(Rectf(0, 0, 64, 64), nullptr, ColorRGBA32(128, 128, 128, 128), m_Material);
    EXPECT_NE(std::string::npos, capture.Text().find("DrawGUITexture: texture is null")) << capture.Text();
    ExpectPixel(32, 32, kBlack, 0);
}
} // namespace

// The texture is bound for the draw only: a material whose stored
// properties name another main texture keeps that one.
TEST_F(DrawGUITextureImageTest, TheMaterialsStoredMainTextureStaysAsItWas)
{
    Texture2D* stored = CreateGeneratedTexture2D(4, 4, kTexFormatRGBA32, FrameTexel, false);
    ASSERT_NE(nullptr, stored);
    const FastPropertyName mainTex("_MainTex");
    m_Material->GetSavedProperties().m_TexEnvs[SavedPropertyName{mainTex}].m_Texture = stored;
    Tavro::DrawGUITextureFullRect(Rectf(8, 8, 48, 48), m_Texture, ColorRGBA32(128, 128, 128, 128), m_Material);
    ExpectPixel(10, Row(10), kBlue, 0);
    EXPECT_EQ(stored, m_Material->GetTexture(mainTex));
    Object::DestroyAndFree(stored);
}

// A texture that is not a power of two (6 x 6, uploaded padded to 8 x 8 for
// drawing) shows all of its texels and only those: its far corners too.
TEST_F(DrawGUITextureImageTest, ANonPowerOfTwoTextureShowsWholeAndOnlyItsOwnTexels)
{
    Texture2D* npot = CreateGeneratedTexture2D(6, 6, kTexFormatRGBA32, FrameTexel, false);
    ASSERT_NE(nullptr, npot);
    npot->SetFilterMode(0);
    Tavro::DrawGUITextureFullRect(Rectf(8, 8, 24, 24), npot, ColorRGBA32(128, 128, 128, 128), m_Material);
    struct Case
    {
        int x, y; // y down from the top of the target
        RGBA expected;
    };
    const Case cases[] = {
        {9, 9, kBlue}, {30, 9, kYellow}, {9, 30, kRed}, {30, 30, kGreen}, {20, 20, kWhite}, {33, 20, kBlack},
    };
    for (const Case& c : cases)
        ExpectPixel(c.x, Row(c.y), c.expected, 0);
    Object::DestroyAndFree(npot);
}
