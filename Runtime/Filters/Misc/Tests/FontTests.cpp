/*
 * Checks fonts from lookup to storage: a test makes a static or dynamic font, requests text from
 * it, and then reads the font's answers or the sub-rectangle uploads that the device recorded. The
 * fixture gives each of its tests a fresh class table, device limits and device. Tests that count
 * uploads clear the list once the font is made, so only the uploads of their own request are left.
 * The last tests run without the fixture and work on the fallback names and on the system font
 * registry. That registry is shared by the whole process, so each test that refills it ends by
 * filling it from the Debian folders again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/FontClassRegistration.h"
#include "Runtime/Filters/Misc/SystemFontRegistry.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// The dynamic fonts here mostly carry this file's bytes as their own data, so it must be installed
// along with the bold face and the WenQuanYi face that some tests expect from the system.
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Keeps every sub-rectangle upload with its bytes.
class UploadDevice : public GfxDeviceRecording
{
public:
    // Position and size are in texels of the target texture. The mip level and the format are not
    // kept.
    struct Upload
    {
        int x, y, w, h;
        std::vector<UInt8> bytes;
    };
    bool UpdateImage2DRect(TextureName texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                           int width, int height, int format) override
    {
        // The bytes are copied, so a test can still read them after the caller's buffer is gone.
        // The call then goes on to the base recorder, whose result is returned unchanged.
        uploads.push_back({x, y, width, height, std::vector<UInt8>(data, data + dataSize)});
        return GfxDeviceRecording::UpdateImage2DRect(texture, data, dataSize, mipLevel, x, y, width, height, format);
    }
    std::vector<Upload> uploads;
};

// A path that cannot be opened gives an empty vector rather than an error, which is why the first
// rendering test asserts that there are bytes.
std::vector<char> ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Anything registered earlier in the process goes first. The classes are then all
        // registered before they are initialised, and their callbacks run last.
        Object::CleanupAllClasses();
        RegisterMaximumClassID(kLargestEditorClassID);
        RegisterGraphicsClasses();
        RegisterFontClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClassCallbacks();
        // The limits are replaced as a whole, so a test that lowers maxTextureSize does not affect
        // the one after it.
        DeviceCaps = GfxDeviceCaps();
        DeviceCaps.maxTextureSize = 4096;
        m_Device = new UploadDevice();
        // m_Device stays as a plain pointer for reading the uploads. It must not be used after
        // TearDown destroys the device.
        SetGfxDevice(m_Device);
    }
    void TearDown() override
    {
        // The list is complete before the first object is destroyed. Objects go before the device,
        // which their textures may still use, and before the classes they belong to.
        std::vector<Object*> all;
        Object::FindObjectsOfClass(kObjectClassID, &all, false);
        for (Object* object : all)
            Object::DestroyAndFree(object);
        DestroyGfxDevice();
        Object::CleanupAllClasses();
    }

    // The font is not awoken here, so a test can first fill its character table or read stored
    // bytes into it.
    Font* NewStaticFont()
    {
        Font* font = Object::Produce<Font>();
        font->Reset();
        return font;
    }

    // Case mode, size, bytes and texture are all set before OnAwake, because that is where the
    // font file is opened. Bytes that cannot be opened still give a font back, with an error on
    // the console.
    Font* NewDynamicFont(int size, const std::vector<char>& bytes)
    {
        Font* font = Object::Produce<Font>();
        font->Reset();
        font->SetConvertCase(kDynamicFontConvertCase);
        font->SetFontSize(size);
        font->GetFontData() = bytes;
        Texture2D* texture = Object::Produce<Texture2D>();
        texture->Reset();
        font->SetTexture(texture);
        font->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return font;
    }

    // The length passed on counts UTF-16 code units. A size of 0 stands for the font's own size,
    // and the result is false when the text could not be put in the texture.
    static bool Request(Font& font, const std::u16string& text, int size = 0, unsigned style = 0,
                        const std::vector<FontFormatChange>& changes = {})
    {
        return font.RequestCharactersInTexture(reinterpret_cast<const UInt16*>(text.data()),
                                               static_cast<int>(text.size()), size, style, changes);
    }

    UploadDevice* m_Device = nullptr;
};

// The rectangle only has to differ from glyph to glyph; the lookups under test depend on the index
// and the width.
CharacterInfo Glyph(UInt32 index, float width)
{
    CharacterInfo info;
    info.index = index;
    info.width = width;
    info.uv = Rectf(0.1f * index, 0, 0.1f, 0.1f);
    return info;
}
} // namespace

TEST_F(FontTest, StaticLookupsConvertCaseAndNeverReadBeforeTheTable)
{
    Font* font = NewStaticFont();
    // A table index is the character code less this offset: 'A' is 65, and 65 - 32 gives slot 33.
    font->SetAsciiStartOffset(32);
    font->GetCharacterRects() = {Glyph(33, 7.0f), Glyph(34, 8.0f)};
    // Kerning multiplies the stored width: 7 * 2 gives the 14 expected for 'A', and 8 * 2 the 16
    // for 'B'.
    font->SetKerning(2.0f);
    font->SetConvertCase(1);
    font->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);

    struct Case
    {
        int code;
        float width;
    };
    // The codes that miss do so in different ways: 'C' gives 67 - 32 = 35, past the last slot,
    // while 10 gives -22, which must not be used as an index. The low byte of 0x4E00 is 0, so it
    // ends up below the offset as well.
    const Case cases[] = {
        {'A', 14.0f},  // slot 33
        {'a', 14.0f},  // upper-cased first
        {'B', 16.0f},  // slot 34
        {'C', 0.0f},   // absent
        {10, 0.0f},    // below the start offset
        {200, 0.0f},   // a negative byte after the case cut
        {0x4E00, 0.0f} // cut to its low byte, still absent
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.width, font->GetCharacterWidth(c.code)) << c.code;
        EXPECT_EQ(c.width != 0.0f, font->HasCharacter(c.code)) << c.code;
    }
    {
        ConsoleCapture console;
        // A static font has only one set of glyphs, so the size of 20 is reported and ignored, and
        // the width stays 14.
        EXPECT_EQ(14.0f, font->GetCharacterWidth('A', 20, 0));
        EXPECT_NE(std::string::npos,
                  console.Text().find("Font size and style overrides are only supported for dynamic fonts."));
    }
    // There is nothing to render for a static font, so the request succeeds even though 'C' is not
    // in the table.
    EXPECT_TRUE(Request(*font, u"ABC"));
}

TEST_F(FontTest, LineSpacingScalesWithTheRequestedSize)
{
    Font* font = NewStaticFont();
    font->SetLineSpacing(20.0f);
    EXPECT_EQ(20.0f, font->GetLineSpacing(0));
    // No font size has been set yet, so there is no ratio to scale by and the spacing comes back
    // as stored.
    EXPECT_EQ(20.0f, font->GetLineSpacing(32));
    font->SetFontSize(16);
    // The spacing grows with requested size over font size: 20 * 32 / 16 = 40.
    EXPECT_EQ(40.0f, font->GetLineSpacing(32));
    EXPECT_EQ(20.0f, font->GetLineSpacing(0));
}

TEST_F(FontTest, DynamicGlyphIsRenderedFromTheFontFileIntoTheTexture)
{
    std::vector<char> bytes = ReadFile(kDejaVu);
    ASSERT_FALSE(bytes.empty());
    Font* font = NewDynamicFont(32, bytes);
    ASSERT_FALSE(font->GetFontNames().empty());
    EXPECT_EQ("DejaVu Sans", font->GetFontNames().front());
    m_Device->uploads.clear();

    ASSERT_TRUE(Request(*font, u"H"));
    EXPECT_TRUE(font->HasCharacterInTexture('H', 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('H', 32, 0)); // the font's own size is size 0

    // The advance and box agree with FreeType's own answer for the face.
    FT_Library library;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    FT_Face face;
    ASSERT_EQ(0, FT_New_Face(library, kDejaVu, 0, &face));
    // FreeType takes sizes in 1/64 of a point, and at 72 dots per inch a point is one pixel, so
    // this asks for 32 pixels. Size and load flags have to match the font's own rendering for the
    // boxes to be equal.
    FT_Set_Char_Size(face, 0, 32 * 64, 72, 72);
    ASSERT_EQ(0, FT_Load_Char(face, 'H', FT_LOAD_NO_HINTING | FT_LOAD_RENDER));
    // The glyph slot belongs to the face, so its values are copied out before FT_Done_Face frees
    // it.
    const int w = face->glyph->bitmap.width, h = face->glyph->bitmap.rows;
    // The advance is also in 1/64 pixel and is rounded to the nearest whole one: 1540 / 64 = 24.06
    // would give 24.
    const float advance = std::floor(face->glyph->metrics.horiAdvance / 64.0f + 0.5f);
    const int left = face->glyph->bitmap_left, top = face->glyph->bitmap_top;
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    EXPECT_EQ(advance, font->GetCharacterWidth('H'));
    Rectf uv, vert;
    // Starts as true so that the check below proves the call wrote false.
    bool flipped = true;
    font->GetCharacterInfo('H', 0, 0, uv, vert, flipped);
    EXPECT_FALSE(flipped);
    // The box starts at the glyph's top edge and runs down, hence the negative height. The texture
    // rectangle below does the same: it starts at h / 256 and runs back to 0.
    EXPECT_EQ(Rectf(left, top, w, -h), vert);
    // First glyph of a reset texture at texel (0, 0).
    EXPECT_EQ(Rectf(0, static_cast<float>(h) / 256, static_cast<float>(w) / 256, -static_cast<float>(h) / 256), uv);

    ASSERT_EQ(1u, m_Device->uploads.size());
    const UploadDevice::Upload& up = m_Device->uploads[0];
    EXPECT_EQ(0, up.x);
    EXPECT_EQ(0, up.y);
    EXPECT_EQ(w, up.w);
    EXPECT_EQ(h, up.h);
    // Counts the bytes above half coverage. A blank or nearly blank upload would have the right
    // size but fail this.
    int ink = 0;
    for (UInt8 b : up.bytes)
        ink += b > 128;
    EXPECT_GT(ink, w * h / 4); // an H is mostly its two stems and the bar

    // Bold comes from the system's DejaVu Sans Bold face: wider, stored apart.
    ASSERT_TRUE(Request(*font, u"H", 0, kFontStyleBold));
    EXPECT_GT(font->GetCharacterWidth('H', 0, kFontStyleBold), advance);
    font->GetCharacterInfo('H', 0, kFontStyleBold, uv, vert, flipped);
    EXPECT_GT(vert.width, w);
    // Control characters are never rendered.
    EXPECT_FALSE(font->HasCharacter(10));
    // For a dynamic font this asks whether a character can be rendered, not whether it is in the
    // texture: 0x4E00 was never requested.
    EXPECT_TRUE(font->HasCharacter(0x4E00));
}

TEST_F(FontTest, ChineseTextFindsTheWenQuanYiFaceThroughTheFallbackNames)
{
    Font* font = NewDynamicFont(24, ReadFile(kDejaVu));
    m_Device->uploads.clear();
    ASSERT_TRUE(Request(*font, u"\u4F60\u597D"));
    for (char16_t c : {u'\u4F60', u'\u597D'})
    {
        EXPECT_TRUE(font->HasCharacterInTexture(c, 0, 0)) << int(c);
        EXPECT_GT(font->GetCharacterWidth(c), 20.0f) << int(c);
    }
    ASSERT_EQ(2u, m_Device->uploads.size());
    // The faces map is keyed by family and style, and an entry for the fallback family shows which
    // face supplied the glyphs.
    EXPECT_NE(font->GetDynamicFontData().faces.end(),
              font->GetDynamicFontData().faces.find(FontKey{"WenQuanYi Micro Hei", 0}));
}

TEST_F(FontTest, WideGlyphsAreStoredRotated)
{
    Font* font = NewDynamicFont(32, ReadFile(kDejaVu));
    m_Device->uploads.clear();
    ASSERT_TRUE(Request(*font, u"\u2014")); // an em dash: wide and flat
    Rectf uv, vert;
    bool flipped = false;
    // The box stays upright while the texels are turned. A dash 32 wide and 3 high would give a
    // box of 32 by -3, an upload of 3 by 32 and a texture width of 3 / 256.
    font->GetCharacterInfo(0x2014, 0, 0, uv, vert, flipped);
    EXPECT_TRUE(flipped);
    EXPECT_GT(vert.width, -vert.height);
    ASSERT_EQ(1u, m_Device->uploads.size());
    // The footprint in the texture is tall: the glyph's height across.
    EXPECT_EQ(static_cast<int>(-vert.height), m_Device->uploads[0].w);
    EXPECT_EQ(static_cast<int>(vert.width), m_Device->uploads[0].h);
    EXPECT_EQ(m_Device->uploads[0].w / 256.0f, uv.width);
}

TEST_F(FontTest, MonochromeModeGivesOnlyFullAndEmptyTexels)
{
    Font* font = NewDynamicFont(24, ReadFile(kDejaVu));
    // The mode is changed after the font awoke and before its first request, so it has to take
    // effect on the glyphs rendered from then on.
    font->SetFontRenderingMode(2);
    m_Device->uploads.clear();
    ASSERT_TRUE(Request(*font, u"S"));
    ASSERT_EQ(1u, m_Device->uploads.size());
    for (UInt8 b : m_Device->uploads[0].bytes)
        ASSERT_TRUE(b == 0 || b == 255) << int(b);
}

TEST_F(FontTest, TextureGrowsWhenFullAndKeepsEveryRequestedGlyph)
{
    Font* font = NewDynamicFont(48, ReadFile(kDejaVu));
    EXPECT_EQ(256u, font->GetTextureWidth());
    EXPECT_EQ(256u, font->GetTextureHeight());
    std::u16string text;
    for (char16_t c = 'A'; c <= 'Z'; c++)
        text += c;
    for (char16_t c = 'a'; c <= 'z'; c++)
        text += c;
    // Together this makes 26 + 26 + 64 = 116 glyphs. A 256 by 256 texture would leave each about
    // 565 texels, roughly 24 by 24, which is too little at size 48.
    for (char16_t c = 0xC0; c < 0x100; c++)
        text += c;
    ASSERT_TRUE(Request(*font, text));
    EXPECT_GT(font->GetTextureWidth() * font->GetTextureHeight(), 256u * 256u);
    EXPECT_EQ(512u, font->GetTextureWidth());
    // This covers the glyphs placed before the texture grew as well as those that made it grow.
    for (char16_t c : text)
        EXPECT_TRUE(font->HasCharacterInTexture(c, 0, 0)) << int(c);
    // The texture object follows the packing size.
    Texture2D* texture = static_cast<Texture2D*>(static_cast<Texture*>(font->GetTexture()));
    EXPECT_EQ(static_cast<int>(font->GetTextureWidth()), texture->GetDataWidth());
    EXPECT_EQ(static_cast<int>(font->GetTextureHeight()), texture->GetDataHeight());
}

TEST_F(FontTest, ARebuildKeepsOnlyTheGlyphsUsedThisFrame)
{
    Font* font = NewDynamicFont(96, ReadFile(kDejaVu));
    ASSERT_TRUE(Request(*font, u"Q"));
    // From here 'Q' counts as last used in an earlier frame, while 'W' is requested in the current
    // one.
    AdvanceFontUsageFrame();
    ASSERT_TRUE(Request(*font, u"W"));
    EXPECT_TRUE(font->HasCharacterInTexture('W', 0, 0)); // found again this frame
    std::u16string text;
    for (char16_t c = 'a'; c <= 'z'; c++)
        text += c;
    ASSERT_TRUE(Request(*font, text)); // overflows the first cell: a rebuild
    EXPECT_FALSE(font->HasCharacterInTexture('Q', 0, 0));
    // 'W' is not part of the overflowing text; it survives only because it was used in this frame.
    EXPECT_TRUE(font->HasCharacterInTexture('W', 0, 0));
    for (char16_t c : text)
        EXPECT_TRUE(font->HasCharacterInTexture(c, 0, 0)) << int(c);
}

namespace
{
// The hooks are plain functions without state of their own, so they write the order of their calls
// here.
std::vector<std::string> gHookLog;
// When set, the next LogRebuild makes one nested request on this font.
Font* gNestedFont = nullptr;
void LogFlush() { gHookLog.push_back("flush"); }
void LogRebuild()
{
    gHookLog.push_back("rebuild");
    // The first rebuild lays out a text that overflows the texture again.
    if (gNestedFont == nullptr)
        return;
    Font* font = gNestedFont;
    // Cleared before the request, because that request causes a rebuild which calls this function
    // again; otherwise the nesting would not end.
    gNestedFont = nullptr;
    // Makes the glyphs of the outer request old, so the nested rebuild need not keep them.
    AdvanceFontUsageFrame();
    std::u16string text;
    for (char16_t c = 'A'; c <= 'Z'; c++)
        text += c;
    for (char16_t c = 0xC0; c < 0x100; c++)
        text += c;
    font->RequestCharactersInTexture(reinterpret_cast<const UInt16*>(text.data()), int(text.size()), 0, 0);
    // Logged only once the nested request has returned, so it comes after the nested "rebuild".
    gHookLog.push_back("rebuilt");
}
void LogTextureRebuilt(Font&) { gHookLog.push_back("scripts"); }

// Hooks for one test, taken away again at its end.
struct TextLayoutHookScope
{
    // The hooks are static and serve all fonts, so the scope must be opened before the font is
    // made if its creation is to be logged.
    TextLayoutHookScope()
    {
        gHookLog.clear();
        Font::SetTextLayoutHooks(LogFlush, LogRebuild);
        Font::SetTextureRebuiltCallback(LogTextureRebuilt);
    }
    ~TextLayoutHookScope()
    {
        Font::SetTextLayoutHooks(nullptr, nullptr);
        Font::SetTextureRebuiltCallback(nullptr);
        gNestedFont = nullptr;
    }
};
} // namespace

TEST_F(FontTest, AResetInsideARebuildRebuildsAgainAndTheScriptsHearOnce)
{
    TextLayoutHookScope hooks;
    Font* font = NewDynamicFont(96, ReadFile(kDejaVu));
    EXPECT_EQ(std::vector<std::string>{"rebuild"}, gHookLog) << "a font made at run time lays out the text meshes";
    gHookLog.clear();
    std::u16string text;
    for (char16_t c = 'a'; c <= 'z'; c++)
        text += c;
    // Set only now, since making the font already calls the rebuild hook and would have used up
    // the nested request.
    gNestedFont = font;
    ASSERT_TRUE(Request(*font, text));
    // The first pair comes from the outer request, the second from the one nested in its rebuild
    // hook. "rebuilt" closes the nested call, and "scripts" follows once, when both layouts are
    // done.
    const std::vector<std::string> expected = {"flush", "rebuild", "flush", "rebuild", "rebuilt", "scripts"};
    EXPECT_EQ(expected, gHookLog);
    EXPECT_TRUE(font->HasCharacterInTexture('Z', 0, 0));

    // A font read from a file awakes before its text meshes: no layout then.
    gHookLog.clear();
    Font* loaded = NewStaticFont();
    loaded->OnAwake(1);
    EXPECT_TRUE(gHookLog.empty());
}

TEST_F(FontTest, GlyphsThatCannotFitTheDeviceLimitFailWithTheError)
{
    // Lowered before the font is made. With 26 capitals in 256 by 256 texels each has about 2520,
    // roughly 50 by 50, too little at size 96.
    DeviceCaps.maxTextureSize = 256;
    Font* font = NewDynamicFont(96, ReadFile(kDejaVu));
    std::u16string text;
    for (char16_t c = 'A'; c <= 'Z'; c++)
        text += c;
    ConsoleCapture console;
    EXPECT_FALSE(Request(*font, text));
    EXPECT_NE(std::string::npos, console.Text().find("Failed to generate dynamic font texture"));
    // A failed request leaves the texture at the size it had.
    EXPECT_EQ(256u, font->GetTextureWidth());
    EXPECT_EQ(256u, font->GetTextureHeight());
}

TEST_F(FontTest, ASizeNoFontTextureCouldHoldIsRefusedBeforeItIsRendered)
{
    Font* font = NewDynamicFont(16, ReadFile(kDejaVu));
    ConsoleCapture console;
    // The result is not checked here; what matters is the message and that no glyph box is stored
    // for this size.
    Request(*font, u"H", 100000);
    EXPECT_NE(std::string::npos, console.Text().find("Font size 100000 is too large for a dynamic font: at most 4096"));
    Rectf uv, vert;
    bool flipped = false;
    font->GetCharacterInfo('H', 100000, 0, uv, vert, flipped);
    EXPECT_EQ(0.0f, vert.width);
    // An ordinary size still renders.
    EXPECT_TRUE(Request(*font, u"H", 24));
    font->GetCharacterInfo('H', 24, 0, uv, vert, flipped);
    EXPECT_GT(vert.width, 0.0f);
}

TEST_F(FontTest, FormatChangesApplyStylesAndAStrayClosingTagKeepsTheBase)
{
    Font* font = NewDynamicFont(20, ReadFile(kDejaVu));
    // Closes a format that was never opened, so the base style has to stay in force for 'A'.
    FontFormatChange close;
    close.position = 0;
    close.flags = kFormatClosing;
    // The markup covers characters 1 to 3, which are skipped, so bold starts with the 'B' at
    // position 4.
    FontFormatChange bold;
    bold.position = 1;
    bold.markupLength = 3; // "<b>"
    bold.flags = kFormatBold;
    // The text has 6 characters, and this markup would run from 5 to 105, so the skip has to stop
    // at the end of the text.
    FontFormatChange pastEnd;
    pastEnd.position = 5;
    pastEnd.markupLength = 100;
    pastEnd.flags = kFormatItalic;
    ASSERT_TRUE(Request(*font, u"A<b>Bx", 0, 0, {close, bold, pastEnd}));
    EXPECT_TRUE(font->HasCharacterInTexture('A', 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('B', 0, kFontStyleBold));
    EXPECT_FALSE(font->HasCharacterInTexture('B', 0, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('<', 0, 0));
}

TEST_F(FontTest, BadFontBytesAreRefusedWithAClearError)
{
    std::vector<char> garbage(300, 'x');
    // The capture must be running before the font is made, as the error comes while it awakes.
    ConsoleCapture console;
    Font* font = NewDynamicFont(16, garbage);
    EXPECT_NE(std::string::npos, console.Text().find("Failed to load font from memory"));
    ASSERT_EQ(1u, font->GetFontNames().size());
    // No family name can be read from these bytes, so the names are left with this single entry.
    EXPECT_EQ("Arial", font->GetFontNames()[0]);
    EXPECT_TRUE(font->GetDynamicFontData().faces.empty());
    // The request still answers, from the system fonts.
    EXPECT_TRUE(Request(*font, u"A"));
}

TEST_F(FontTest, ATextureThatIsNotATexture2DFailsRequests)
{
    Font* font = NewDynamicFont(16, ReadFile(kDejaVu));
    Texture3D* volume = Object::Produce<Texture3D>();
    volume->Reset();
    // A volume texture is a Texture and can be assigned, but glyphs cannot be packed into it. The
    // empty pointer further down must fail in the same way.
    font->SetTexture(volume);
    EXPECT_FALSE(Request(*font, u"A"));
    EXPECT_FALSE(font->ResetCachedTexture());
    font->SetTexture(PPtr<Texture>());
    EXPECT_FALSE(Request(*font, u"A"));
}

TEST_F(FontTest, StoredFontsRoundTrip)
{
    Font* font = NewStaticFont();
    font->SetName("Tiles");
    font->SetAsciiStartOffset(32);
    font->SetLineSpacing(18.0f);
    font->SetFontSize(16);
    font->SetAscent(12.5f);
    font->SetPixelScale(0.05f);
    // Indices are stored without the start offset, so these two answer for the codes 1 + 32 = 33
    // and 300 + 32 = 332. The second also shows that a code above 255 is not cut to a byte when no
    // case is converted.
    font->GetCharacterRects() = {Glyph(1, 7.0f), Glyph(300, 9.0f)};
    std::vector<UInt8> bytes = WriteObjectBytes(*font);

    Font* back = NewStaticFont();
    ASSERT_TRUE(ReadObjectBytes(*back, bytes));
    back->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_STREQ("Tiles", back->GetName());
    EXPECT_EQ(32, back->GetAsciiStartOffset());
    EXPECT_EQ(16, back->GetFontSize());
    EXPECT_EQ(12.5f, back->GetAscent());
    EXPECT_EQ(0.05f, back->GetPixelScale());
    EXPECT_EQ(18.0f, back->GetLineSpacing());
    EXPECT_EQ(7.0f, back->GetCharacterWidth(33));
    EXPECT_EQ(9.0f, back->GetCharacterWidth(332));
    // Writing the copy again must give the same bytes, which also covers stored fields that have
    // no check of their own above.
    EXPECT_EQ(bytes, WriteObjectBytes(*back));

    // A dynamic font keeps its file and names; its glyphs are never stored.
    Font* dynamic = NewDynamicFont(16, ReadFile(kDejaVu));
    ASSERT_TRUE(Request(*dynamic, u"AB"));
    // Starts out static and becomes dynamic only through the stored case mode. It is never awoken,
    // so its names come from the stored bytes and not from opening the file.
    Font* dynamicBack = NewStaticFont();
    ASSERT_TRUE(ReadObjectBytes(*dynamicBack, WriteObjectBytes(*dynamic)));
    EXPECT_TRUE(dynamicBack->IsDynamic());
    EXPECT_TRUE(dynamicBack->GetCharacterRects().empty());
    EXPECT_EQ(dynamic->GetFontData(), dynamicBack->GetFontData());
    EXPECT_EQ(dynamic->GetFontNames(), dynamicBack->GetFontNames());
}

TEST_F(FontTest, ReawakeningReopensTheFaceOverTheCurrentBytes)
{
    Font* font = NewDynamicFont(16, ReadFile(kDejaVu));
    ASSERT_TRUE(Request(*font, u"A"));
    std::vector<UInt8> bytes = WriteObjectBytes(*font);
    // Reading replaces the font's bytes in place. FreeType reads a memory face straight from the
    // caller's buffer, so the face opened earlier cannot be relied on until OnAwake opens it
    // again.
    ASSERT_TRUE(ReadObjectBytes(*font, bytes));
    font->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Waking twice in a row has to work too, with the second call replacing the face of the first.
    font->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // 'B' has not been rendered before, so it needs the reopened face, whereas 'A' alone might be
    // answered from glyphs already made.
    ASSERT_TRUE(Request(*font, u"AB"));
    EXPECT_GT(font->GetCharacterWidth('B'), 0.0f);
}

TEST(FontFallbackNames, AreTheElevenNamesThenTheDebianFaces)
{
    // The comparison includes the order, which is the order in which the names are tried.
    const std::vector<std::string> expected = {
        "Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim", "MS Gothic",
        "Hiragino Kaku Gothic ProN", "Heiti TC", "AppleGothic", ".LastResort", "LastResort", "DejaVu Sans",
        "WenQuanYi Micro Hei"};
    EXPECT_EQ(expected, GetFallbackFontNames());
}

TEST(SystemFontRegistryTest, FiltersKnownFilesAndDuplicates)
{
    // mkdtemp writes the real name over the X characters, so this must be an array that can be
    // changed and not a pointer to a literal.
    char folderTemplate[] = "/tmp/fontregXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folderTemplate));
    const std::string folder = folderTemplate;
    auto write = [&](const std::string& name, const std::vector<char>& bytes) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    const std::vector<char> dejaVu = ReadFile(kDejaVu);
    write("ArialBold.ttf", {}); // known: never opened
    write("GeezaPro.ttf", {});
    write("GeezaProBold.ttf", {}); // style name "Bold" with flags 0: loses to GeezaPro
    write("notes.txt", dejaVu);    // not a font name
    write("plainttf", dejaVu);     // the letters without a dot still count
    write("broken.otf", {'x'});

    FT_Library library;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    // A folder that does not exist must not stop the fill.
    SetSystemFontFolders({folder, folder + "/missing"});
    RegisterSystemFonts(library);
    const auto& registry = GetSystemFontRegistry();

    struct Case
    {
        const char* family;
        UInt32 style;
        const char* file; // nullptr: not registered
    };
    const Case cases[] = {
        {"Arial", kFontStyleBold, "ArialBold.ttf"},
        {"Arial", 0, nullptr},
        {"Geeza Pro", 0, "GeezaPro.ttf"},
        {"DejaVu Sans", 0, "plainttf"},
    };
    for (const Case& c : cases)
    {
        auto it = registry.find(FontKey{c.family, c.style});
        if (c.file == nullptr)
        {
            EXPECT_EQ(registry.end(), it) << c.family;
            continue;
        }
        ASSERT_NE(registry.end(), it) << c.family;
        EXPECT_EQ(folder + "/" + c.file, it->second.path);
        EXPECT_EQ(0, it->second.faceIndex);
    }
    // Six files leave three entries: the two Geeza files compete for one key, the text file is not
    // considered and the broken one cannot be opened.
    EXPECT_EQ(3u, registry.size());

    // The Debian folders are the default again.
    SetSystemFontFolders({"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/wqy"});
    RegisterSystemFonts(library);
    // RegisterSystemFonts fills the registry at once and keeps only paths and face indices, so the
    // library can go straight afterwards.
    FT_Done_FreeType(library);
    // rmdir removes only an empty folder, so each file written above has to be deleted first.
    for (const char* name : {"ArialBold.ttf", "GeezaPro.ttf", "GeezaProBold.ttf", "notes.txt", "plainttf",
                             "broken.otf"})
        std::remove((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}

TEST(SystemFontRegistryTest, AFillLeftForTheFirstReadTakesTheFilesOfItsTime)
{
    char folderTemplate[] = "/tmp/fontlazyXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folderTemplate));
    const std::string folder = folderTemplate;
    // The block below closes the stream at its end, so the whole file is on disk before it is
    // listed and read.
    const std::string file = folder + "/face.ttf";
    {
        const std::vector<char> dejaVu = ReadFile(kDejaVu);
        std::ofstream out(file, std::ios::binary);
        out.write(dejaVu.data(), static_cast<std::streamsize>(dejaVu.size()));
    }
    FT_Library library;
    ASSERT_EQ(0, FT_Init_FreeType(&library));

    // The files are listed when the fill is left; the setting changed
    // before the first read does not change what is read.
    SetSystemFontFolders({folder});
    RegisterSystemFontsWhenRead(library);
    SetSystemFontFolders({folder + "/missing"});
    const auto& registry = GetSystemFontRegistry();
    ASSERT_EQ(1u, registry.size());
    auto it = registry.find(FontKey{"DejaVu Sans", 0});
    ASSERT_NE(registry.end(), it);
    EXPECT_EQ(file, it->second.path);
    // A second read returns the same map and does not fill it again from the folder set in the
    // meantime.
    EXPECT_EQ(&registry, &GetSystemFontRegistry());
    EXPECT_EQ(1u, GetSystemFontRegistry().size());

    // Forgotten before any read, it leaves the registry empty.
    SetSystemFontFolders({folder});
    RegisterSystemFontsWhenRead(library);
    ForgetPendingSystemFonts();
    // The folder does hold a usable face, so an empty registry shows that the pending fill was
    // dropped and not run.
    EXPECT_TRUE(GetSystemFontRegistry().empty());

    SetSystemFontFolders({"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/wqy"});
    // Filled at once rather than left pending, because the library is freed on the next line.
    RegisterSystemFonts(library);
    FT_Done_FreeType(library);
    std::remove(file.c_str());
    rmdir(folder.c_str());
}
