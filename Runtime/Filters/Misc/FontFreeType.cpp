// The dynamic font's glyph source on FreeType: the library, the faces of
// the font's own file, its fallback fonts and the system fonts, and glyph
// rendering into 8-bit coverage bitmaps.

#include <cmath>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/SystemFontRegistry.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The library is made with the first face a font opens, so that a start-up
// whose first level draws no text does not open FreeType at all; fonts are
// loaded on the loading thread and glyphs drawn on the main one.
std::mutex gLibraryLock;
// Null until FreeTypeLibrary() first succeeds and again after CleanupClass; CloseAll takes null to
// mean that no face is left to release.
FT_Library gLibrary = nullptr;
bool gLibraryInitialized = false;
// Set before the attempt, so a failed start is reported once and not repeated for every glyph.
// InitializeClass and CleanupClass clear it to allow another try.
bool gLibraryTried = false;
// One scratch bitmap shared by all fonts: a converted glyph's pixels last only until the next
// glyph that needs conversion.
FT_Bitmap gConversionBitmap;
bool gConversionBitmapCreated = false;

// FreeType keeps italic in bit 0 and bold in bit 1, so the flags are mapped one by one rather than
// passed on as a number.
UInt32 EngineStyleOfFace(FT_Face face)
{
    return ((face->style_flags & FT_STYLE_FLAG_BOLD) ? kFontStyleBold : 0) |
           ((face->style_flags & FT_STYLE_FLAG_ITALIC) ? kFontStyleItalic : 0);
}

// Moves a style word from the name into the style bits: "Foo Bold" with style 0 becomes "Foo" with
// the bold bit. Without the word, both stay as they were.
void CutWord(std::string& name, const char* word, unsigned bit, unsigned& style)
{
    size_t at = name.find(word);
    if (at == std::string::npos)
        return;
    name.erase(at, strlen(word));
    style |= bit;
}
FT_Library FreeTypeLibrary()
{
    std::lock_guard<std::mutex> lock(gLibraryLock);
    if (!gLibraryTried)
    {
        gLibraryTried = true;
        if (FT_Init_FreeType(&gLibrary) != 0)
        {
            ErrorString("Could not initialize FreeType");
            gLibrary = nullptr;
        }
        gLibraryInitialized = gLibrary != nullptr;
    }
    return gLibrary;
}
} // namespace

void DynamicFontData::CloseAll()
{
    // Once the library is gone it has released every face itself.
    if (gLibrary == nullptr)
    {
        faces.clear();
        return;
    }
    // Null entries are failed opens that GetFace remembered; they hold nothing to release.
    for (auto& entry : faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    faces.clear();
}

void Font::InitializeClass()
{
    {
        std::lock_guard<std::mutex> lock(gLibraryLock);
        gLibraryTried = false;
    }
    RegisterSystemFontsWhenRead(&FreeTypeLibrary);
}

void Font::CleanupClass()
{
    if (gConversionBitmapCreated)
    {
        // The library is passed in to free the scratch buffer, so this must come before
        // FT_Done_FreeType.
        FT_Bitmap_Done(gLibrary, &gConversionBitmap);
        gConversionBitmapCreated = false;
    }
    // Once the library is gone a fill left for the first read cannot be
    // made; with no library no face would open from the registry anyway.
    ForgetPendingSystemFonts();
    // Taken only after ForgetPendingSystemFonts has returned. GetSystemFontRegistry holds its own
    // lock while it calls FreeTypeLibrary, which takes this one; holding them here in the opposite
    // order could deadlock.
    std::lock_guard<std::mutex> lock(gLibraryLock);
    if (gLibraryInitialized)
    {
        FT_Done_FreeType(gLibrary);
        gLibrary = nullptr;
        gLibraryInitialized = false;
    }
    gLibraryTried = false;
}

// Besides the hinting choice, the result carries the render mode in bits 16 to 19, which
// RenderGlyphBitmap extracts again: mode 2 asks for 1-bit glyphs, the others for 8-bit coverage.
int GetFreeTypeLoadFlags(int mode)
{
    switch (mode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

void Font::LoadFontFromMemory()
{
    FT_Library library = m_FontData.empty() ? nullptr : FreeTypeLibrary();
    if (library == nullptr)
        return;
    FT_Face face = nullptr;
    // FreeType reads these bytes in place for as long as a face is open, so m_FontData must not be
    // changed or freed before the faces made from it are closed.
    const FT_Byte* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
    FT_Long length = static_cast<FT_Long>(m_FontData.size());
    if (FT_New_Memory_Face(library, bytes, length, 0, &face) != 0)
    {
        TAVRO_REPORT("Failed to load font from memory", kError, GetInstanceID());
        return;
    }
    std::string family = face->family_name ? face->family_name : "";
    // FindFace tries names in order, so the file's own family goes first. The check keeps a
    // repeated load from inserting it twice.
    if (m_FontNames.empty() || m_FontNames.front() != family)
        m_FontNames.insert(m_FontNames.begin(), family);
    UInt32 style = EngineStyleOfFace(face);
    FontKey key{family, style};
    // A second load replaces the face under the same key; the old one is closed first or it would
    // leak.
    auto old = m_DynamicFontData.faces.find(key);
    if (old != m_DynamicFontData.faces.end() && old->second != nullptr)
        FT_Done_Face(old->second);
    m_DynamicFontData.faces[key] = face;
    // A file whose face is bold or italic must also answer plain requests. It gets a second face
    // of its own because CloseAll releases each map entry once, and a shared handle would be
    // released twice.
    if (style != 0)
    {
        FT_Face plain = nullptr;
        if (FT_New_Memory_Face(library, bytes, length, 0, &plain) == 0)
        {
            FontKey plainKey{family, 0};
            auto it = m_DynamicFontData.faces.find(plainKey);
            if (it != m_DynamicFontData.faces.end() && it->second != nullptr)
                FT_Done_Face(it->second);
            m_DynamicFontData.faces[plainKey] = plain;
        }
    }
}

// Looks in the font's own faces, then in those its fallbacks already hold, and last in the system
// registry. A null stored under the key ends the search at the first step.
FT_FaceRec_* Font::GetFace(DynamicFontData& data, const std::vector<PPtr<Font>>& fallbacks, const FontKey& key)
{
    auto it = data.faces.find(key);
    if (it != data.faces.end())
        return it->second;
    for (const PPtr<Font>& fallback : fallbacks)
    {
        Font* font = fallback;
        if (font == nullptr)
            continue;
        // The fallback keeps ownership: its face is returned without being stored in data, whose
        // CloseAll would release it a second time.
        auto found = font->m_DynamicFontData.faces.find(key);
        if (found != font->m_DynamicFontData.faces.end())
            return found->second;
    }
    const auto& registry = GetSystemFontRegistry();
    auto entry = registry.find(key);
    if (entry == registry.end())
        return nullptr;
    FT_Face face = nullptr;
    FT_Library library = FreeTypeLibrary();
    if (library == nullptr || FT_New_Face(library, entry->second.path.c_str(), entry->second.faceIndex, &face) != 0)
        face = nullptr;
    // Failures are stored as null too, so a file that cannot be opened is not tried again for each
    // character.
    data.faces[key] = face;
    return face;
}

FT_FaceRec_* Font::FindFaceWithGlyph(DynamicFontData& data, const std::vector<PPtr<Font>>& fallbacks,
                                     const FontKey& key, int code)
{
    FT_Face face = GetFace(data, fallbacks, key);
    if (face != nullptr && FT_Get_Char_Index(face, code) != 0)
        return face;
    // Glyph index 0 means the face lacks the character. A plain face may stand in for a styled
    // one, since RenderGlyphBitmap then imitates the missing style.
    if (key.style != 0)
    {
        face = GetFace(data, fallbacks, FontKey{key.family, 0});
        if (face != nullptr && FT_Get_Char_Index(face, code) != 0)
            return face;
    }
    return nullptr;
}

FT_FaceRec_* Font::FindFace(DynamicFontData& data, const std::vector<std::string>& names,
                            const std::vector<PPtr<Font>>& fallbacks, unsigned style, int code)
{
    for (const std::string& name : names)
    {
        std::string cut = name;
        unsigned s = style;
        CutWord(cut, " Bold", kFontStyleBold, s);
        CutWord(cut, " Italic", kFontStyleItalic, s);
        if (FT_Face face = FindFaceWithGlyph(data, fallbacks, FontKey{cut, s}, code))
            return face;
    }
    // The font's own names are exhausted, so the common list is tried, with the requested style
    // unchanged because these names carry no style words.
    for (const std::string& name : GetFallbackFontNames())
        if (FT_Face face = FindFaceWithGlyph(data, fallbacks, FontKey{name, style}, code))
            return face;
    return nullptr;
}

// Fills out for one character and returns true only when there are pixels to copy. A space returns
// false but still has its advance set, so callers can read the metrics. The pixels belong to the
// glyph slot or the scratch bitmap and must be copied before the next glyph is rendered.
bool Font::RenderGlyphBitmap(int code, int size, unsigned style, GlyphBitmap& out)
{
    out = GlyphBitmap();
    if (size == 0)
        size = m_FontSize;
    FT_Library library = size > 0 ? FreeTypeLibrary() : nullptr;
    if (library == nullptr)
        return false;
    // No font texture is larger than 4096 texels a side, so a larger glyph
    // can never be placed; a script's size in the tens of thousands would
    // still have FreeType render a bitmap that many pixels square.
    if (size > kMaxDynamicGlyphSize)
    {
        TAVRO_REPORT(FormatToString("Font size %d is too large for a dynamic font: at most %d", size,
                                    kMaxDynamicGlyphSize),
                     kError, GetInstanceID());
        return false;
    }
    FT_Face face = FindFace(m_DynamicFontData, m_FontNames, m_FallbackFonts, style, code);
    if (face == nullptr)
    {
        // The last resort searches the built-in font's faces under this font's names; whatever
        // opens there is kept in the built-in font's map.
        Font* builtin = static_cast<Font*>(GetBuiltinResourceManager().GetResource(kFontClassID, "Arial.ttf"));
        if (builtin != nullptr && builtin != this)
            face = FindFace(builtin->m_DynamicFontData, m_FontNames, builtin->m_FallbackFonts, style, code);
        if (face == nullptr)
            return false;
    }

    UInt32 faceStyle = EngineStyleOfFace(face);
    FT_Matrix matrix;
    // 16.16 fixed point: 0x14000 widens by 1.25 for a missing bold, and 0x4000 slants by a quarter
    // of the height for a missing italic. A face that has the style itself is left alone.
    matrix.xx = ((style & kFontStyleBold) && !(faceStyle & kFontStyleBold)) ? 0x14000 : 0x10000;
    matrix.xy = ((style & kFontStyleItalic) && !(faceStyle & kFontStyleItalic)) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    // The face remembers its transform and may serve several styles, so it is set every time, even
    // to identity.
    FT_Set_Transform(face, &matrix, nullptr);
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: size 16 passes 1024 and gives 16
    // pixels per em.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 72, 72) != 0)
        return false;
    FT_UInt glyphIndex = FT_Get_Char_Index(face, code);
    if (glyphIndex == 0)
        return false;
    int flags = GetFreeTypeLoadFlags(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyphIndex, flags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, static_cast<FT_Render_Mode>((flags >> 16) & 15)) != 0)
        return false;

    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!gConversionBitmapCreated)
        {
            FT_Bitmap_New(&gConversionBitmap);
            gConversionBitmapCreated = true;
        }
        if (FT_Bitmap_Convert(library, bitmap, &gConversionBitmap, 4) != 0)
            return false;
        bitmap = &gConversionBitmap;
        int levels = bitmap->num_grays;
        // Converted values run from 0 to levels - 1 and are stretched to 0..255: for a 1-bit glyph
        // levels is 2, the scale is 255, and 1 becomes 255.
        if (levels != 256 && levels > 1)
        {
            size_t bytes = static_cast<size_t>(std::abs(bitmap->pitch)) * bitmap->rows;
            float scale = (1.0f / (levels - 1)) * 255.0f;
            for (size_t i = 0; i < bytes; i++)
                bitmap->buffer[i] = static_cast<UInt8>(scale * bitmap->buffer[i]);
        }
    }

    out.width = static_cast<int>(bitmap->width);
    out.height = static_cast<int>(bitmap->rows);
    out.pitch = bitmap->pitch;
    // The top is measured from the ascent line and the height runs downwards: a bitmap_top of 12
    // with an ascent of 15 gives y = -3.
    out.vert = Rectf(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top) - m_Ascent,
                     static_cast<float>(out.width), -static_cast<float>(out.height));
    // The advance is in 1/64 pixel and rounds to the nearest whole one: 400 is 6.25 and gives 6,
    // 416 is 6.5 and gives 7.
    out.advance = std::floor(slot->metrics.horiAdvance / 64.0f + 0.5f);
    if (out.width * out.height != 0)
        out.pixels = bitmap->buffer;
    return out.pixels != nullptr;
}
