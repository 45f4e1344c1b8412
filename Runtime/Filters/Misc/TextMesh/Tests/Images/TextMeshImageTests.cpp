// A text mesh drawn for real on headless Mesa: "Hello 你好" in a dynamic
// font (DejaVu Sans, the Chinese glyphs through the WenQuanYi fallback)
// through an orthographic camera and the forward loop, with the built-in
// text shader. One world unit is one screen pixel, so every glyph's quad
// is a box of pixels; each box must hold the ink FreeType renders for its
// character, and no ink may fall outside the boxes.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <fstream>
#include <sstream>

#include "Platform/GL/Tests/HeadlessDeviceTest.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh/TextMesh.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"

using Tavro::TextMesh;

namespace
{
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kWenQuanYi[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const int kWidth = 256;
const int kHeight = 64;
const int kFontSize = 32;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void RegisterTextMeshImageClasses()
{
    RegisterRenderLoopTestClasses();
    Font::RegisterClass();
    TextMesh::RegisterClass();
}

// The ink of one character as FreeType renders it on its own: the sum of
// its coverage (in whole pixels) and its bitmap's size.
struct GlyphInk
{
    float coverage = 0.0f;
    int width = 0;
    int rows = 0;
};

GlyphInk FreeTypeInk(const char* file, UInt32 code)
{
    GlyphInk ink;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return ink;
    if (FT_New_Face(library, file, 0, &face) == 0)
    {
        FT_Set_Char_Size(face, 0, kFontSize * 64, 72, 72);
        if (FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0)
        {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            ink.width = int(bitmap.width);
            ink.rows = int(bitmap.rows);
            for (unsigned y = 0; y < bitmap.rows; y++)
                for (unsigned x = 0; x < bitmap.width; x++)
                    ink.coverage += bitmap.buffer[y * bitmap.pitch + x] / 255.0f;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ink;
}

// The face's ascent at the font size, as the data build measures it.
float FreeTypeAscent(const char* file)
{
    float ascent = 0.0f;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return ascent;
    if (FT_New_Face(library, file, 0, &face) == 0)
    {
        if (FT_Set_Char_Size(face, 0, kFontSize * 64, 72, 72) == 0)
            ascent = float(face->size->metrics.ascender) / 64.0f;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ascent;
}

struct PixelBox
{
    int x0, y0, x1, y1; // half-open, in pixels, rows counted from the bottom
};

class TextMeshImageTest : public RenderLoopFixture
{
protected:
    void SetUp() override
    {
        GLSurfaceFormat format;
        format.clientVersion = 2;
        m_Context = GLContext::CreateHeadless(kWidth, kHeight, format);
        ASSERT_NE(nullptr, m_Context);
        RenderLoopFixture::SetUp();
        m_Manager->SetWindowRect(Rectf(0, 0, kWidth, kHeight));
        m_Quality = Object::Produce<QualitySettings>();
        m_Assets.push_back(m_Quality);
        m_Quality->Reset();
        SetContextManager(ManagerContext::kQualitySettings, m_Quality);
    }
    void TearDown() override
    {
        SetContextManager(ManagerContext::kQualitySettings, nullptr);
        TextMeshGenerator2::FlushAll();
        RenderLoopFixture::TearDown();
        Font::CleanupClass();
        delete m_Context;
    }
    void (*ClassRegistration())() override { return RegisterTextMeshImageClasses; }
    void InitializeExtraClasses() override
    {
        Font::InitializeClass();
        TextMesh::InitializeClass();
    }
    GfxDevice* CreateDevice() override { return CreatePlatformGfxDevice(); }

    Font* MakeDynamicFont()
    {
        std::ifstream in(kDejaVu, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Font* font = Object::Produce<Font>();
        font->Reset();
        font->SetConvertCase(kDynamicFontConvertCase);
        font->SetFontSize(kFontSize);
        font->SetAscent(FreeTypeAscent(kDejaVu));
        font->GetFontData() = bytes;
        font->SetFontNames({"Arial"}); // as the built-in font is named
        Texture2D* texture = Object::Produce<Texture2D>();
        texture->Reset();
        font->SetTexture(texture);
        font->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Assets.push_back(font);
        m_Assets.push_back(texture);
        return font;
    }

    void RenderFrame()
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        FlushPendingRendererUpdates();
        m_Manager->RenderScreenCameras();
        device.EndFrame();
        m_Pixels.clear();
        ASSERT_TRUE(m_Context->ReadPixels(m_Pixels));
    }

    // The grey level of a pixel: white text blended over black.
    float Ink(int x, int y) const { return m_Pixels[(size_t(y) * kWidth + size_t(x)) * 4 + 1] / 255.0f; }

    void WriteFailurePNG()
    {
        const std::string directory = std::string(TAVRO_BINARY_DIR) + "/gfx-failures";
        if (system(("mkdir -p '" + directory + "'").c_str()) == 0)
            m_Context->WritePNG(directory + "/TextMeshImageTest.png");
    }

    GLContext* m_Context = nullptr;
    QualitySettings* m_Quality = nullptr;
    std::vector<uint8_t> m_Pixels;
};
} // namespace

TEST_F(TextMeshImageTest, HelloInLatinAndChineseInksEachGlyphsOwnBox)
{
    Tavro::Camera* camera = MakeCamera(Vector3f(0, 0, -10));
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(kHeight / 2.0f);

    Font* font = MakeDynamicFont();
    Shader* shader = MakeShader(ReadText(std::string(TAVRO_SOURCE_DIR) + "/tools/DataBuild/Sources/Shaders/Font.shader"));
    ASSERT_TRUE(shader->IsSupported());
    Material* material = MakeMaterial(shader);
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 1, 1, 1));

    const char* const components[] = {"Transform", "MeshRenderer", "TextMesh", nullptr};
    Tavro::GameObject* go = CreateGameObjectWithComponents("Text", components);
    m_Objects.push_back(go);
    go->QueryComponent<Tavro::Transform>()->SetPosition(Vector3f(-120, 20, 0));
    TextMesh* text = go->QueryComponent<TextMesh>();
    text->SetFont(PPtr<Font>(font));
    text->SetCharacterSize(1.0f / font->GetPixelScale());
    const std::u16string hello = u"Hello \u4F60\u597D";
    text->SetText("Hello \xE4\xBD\xA0\xE5\xA5\xBD");
    Tavro::MeshRenderer* renderer = go->QueryComponent<Tavro::MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(PPtr<Object>(material), 0);

    // The glyphs are in the font's texture once the mesh is built; the
    // material samples that texture.
    Mesh* mesh = text->GetMesh();
    ASSERT_NE(nullptr, mesh);
    material->SetTexture(FastPropertyName("_MainTex"), static_cast<Texture*>(font->GetTexture()));
    RenderFrame();

    // A quad a character, the space's empty, then the generator's closing
    // one; world units are pixels with the camera's centre in the middle of
    // the frame.
    ASSERT_EQ((hello.size() + 1) * 4, size_t(mesh->GetVertexCount()));
    std::vector<Vector3f> vertices(mesh->GetVertexCount());
    mesh->GetVertices(vertices.data());
    std::vector<PixelBox> boxes;
    for (size_t c = 0; c < hello.size(); c++)
    {
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (int v = 0; v < 4; v++)
        {
            const Vector3f p = vertices[c * 4 + v] + Vector3f(-120, 20, 0);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        boxes.push_back({int(std::floor(minX + kWidth / 2)), int(std::floor(minY + kHeight / 2)),
                         int(std::ceil(maxX + kWidth / 2)), int(std::ceil(maxY + kHeight / 2))});
    }

    bool ok = true;
    // The block hangs below its upper left anchor.
    for (const PixelBox& b : boxes)
        EXPECT_LE(b.y1, 20 + kHeight / 2);
    // No ink outside the boxes (a pixel of slack for filtering at edges).
    int stray = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
        {
            if (Ink(x, y) < 0.25f)
                continue;
            bool inside = false;
            for (const PixelBox& b : boxes)
                inside = inside || (x >= b.x0 - 1 && x < b.x1 + 1 && y >= b.y0 - 1 && y < b.y1 + 1);
            stray += !inside;
        }
    EXPECT_EQ(0, stray) << "inked pixels outside every glyph's box";
    ok = ok && stray == 0;

    // Each box has its character's size and ink: the Latin letters from
    // DejaVu Sans, the Chinese ones from WenQuanYi Micro Hei.
    for (size_t c = 0; c < hello.size(); c++)
    {
        if (hello[c] == u' ')
            continue;
        const bool chinese = hello[c] >= 0x4E00;
        const GlyphInk expected = FreeTypeInk(chinese ? kWenQuanYi : kDejaVu, hello[c]);
        ASSERT_GT(expected.coverage, 10.0f) << "character " << c;
        const PixelBox& b = boxes[c];
        EXPECT_NEAR(expected.width, b.x1 - b.x0, 1) << "character " << c;
        EXPECT_NEAR(expected.rows, b.y1 - b.y0, 1) << "character " << c;
        EXPECT_GE(b.x0, 0);
        EXPECT_LE(b.x1, kWidth);
        EXPECT_GE(b.y0, 0);
        EXPECT_LE(b.y1, kHeight);
        float coverage = 0.0f;
        for (int y = std::max(0, b.y0); y < std::min(kHeight, b.y1); y++)
            for (int x = std::max(0, b.x0); x < std::min(kWidth, b.x1); x++)
                coverage += Ink(x, y);
        const bool inked = std::fabs(coverage - expected.coverage) <= 0.15f * expected.coverage;
        EXPECT_TRUE(inked) << "character " << c << ": ink " << coverage << ", FreeType's " << expected.coverage;
        ok = ok && inked;
    }
    // The glyphs run left to right without overlapping.
    for (size_t c = 1; c < hello.size(); c++)
    {
        if (hello[c] != u' ' && hello[c - 1] != u' ')
        {
            EXPECT_LE(boxes[c - 1].x0, boxes[c].x0) << "character " << c;
        }
    }
    if (!ok)
        WriteFailurePNG();
}
