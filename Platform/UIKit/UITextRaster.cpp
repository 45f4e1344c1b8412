/*
 * Turns a line of UTF-8 into a coverage bitmap with FreeType. The library and face are opened by
 * the first line drawn and stay in file globals until shutdown or a change of font path. Each line
 * is decoded to code points, measured once to size the bitmap, then rendered into it at the
 * measured positions.
 */
#include "Platform/UIKit/UITextRaster.h"

#include <algorithm>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
const char kDefaultFont[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Past this the line is cut: the bar is never wider than a screen.
const int kMaxLineWidth = 8192;
const int kMaxPixelSize = 256;

std::string gFontPath;
FT_Library gLibrary = nullptr;
FT_Face gFace = nullptr;

bool OpenFace(std::string& error)
{
    if (gFace != nullptr)
        return true;
    if (gLibrary == nullptr && FT_Init_FreeType(&gLibrary) != 0)
    {
        // Null again after a failure, so the next call tries afresh.
        gLibrary = nullptr;
        error = "FreeType could not be initialised";
        return false;
    }
    const std::string path = gFontPath.empty() ? kDefaultFont : gFontPath;
    if (FT_New_Face(gLibrary, path.c_str(), 0, &gFace) != 0)
    {
        gFace = nullptr;
        error = "the font '" + path + "' cannot be opened";
        return false;
    }
    return true;
}

// The next code point of the text, U+FFFD for a bad or cut sequence.
uint32_t NextCodePoint(const std::string& text, size_t& i)
{
    // Needs i inside the text, and moves it on by at least one byte, so the caller's loop ends.
    const unsigned char lead = (unsigned char)text[i++];
    if (lead < 0x80)
        return lead;
    int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    // The mask keeps the lead byte's payload bits. E4 B8 AD: 0xE4 & 0x0F = 4, then 0x138, then
    // 0x4E2D.
    uint32_t code = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k)
    {
        // The offending byte is not consumed, so a plain letter after a cut sequence still comes
        // out as itself.
        if (i >= text.size() || ((unsigned char)text[i] & 0xC0) != 0x80)
            return 0xFFFD;
        code = (code << 6) | ((unsigned char)text[i++] & 0x3F);
    }
    static const uint32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms (E0 80 80 would give 0, below 0x800), surrogates and values past
    // U+10FFFF.
    if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return 0xFFFD;
    return code;
}
} // namespace

const char* UITextDefaultFontPath()
{
    return kDefaultFont;
}

void UITextSetFontPath(const std::string& path)
{
    if (path == gFontPath)
        return;
    // The open face belongs to the old path. The new path is not tried here; if it is bad, the
    // next UITextRasterLine reports it.
    UITextShutdown();
    gFontPath = path;
}

bool UITextRasterLine(const std::string& utf8, int pixelSize, UITextBitmap& out, std::string& error)
{
    out = UITextBitmap();
    if (!OpenFace(error))
        return false;
    pixelSize = std::max(1, std::min(pixelSize, kMaxPixelSize));
    if (FT_Set_Pixel_Sizes(gFace, 0, FT_UInt(pixelSize)) != 0)
    {
        error = "the font has no size " + std::to_string(pixelSize);
        return false;
    }
    const FT_Size_Metrics& metrics = gFace->size->metrics;
    // FreeType's metrics are in 1/64 pixel, and both parts round up so no edge row is lost: 900
    // gives (900 + 63) >> 6 = 15. The descender is negative below the baseline, hence the sign.
    const int ascender = int((metrics.ascender + 63) >> 6);
    const int descender = int((-metrics.descender + 63) >> 6);
    out.height = std::max(1, ascender + descender);

    // First pass: the advances, so the bitmap is allocated once.
    std::vector<uint32_t> codes;
    for (size_t i = 0; i < utf8.size();)
        codes.push_back(NextCodePoint(utf8, i));
    int pen = 0;
    for (uint32_t code : codes)
    {
        if (FT_Load_Char(gFace, code, FT_LOAD_DEFAULT) == 0)
            pen += int((gFace->glyph->advance.x + 32) >> 6);
        pen = std::min(pen, kMaxLineWidth);
        // A glyph that fails to load adds no width but still gets an entry, which keeps advances
        // and codes the same length for the second pass.
        out.advances.push_back(pen);
    }
    out.width = pen;
    out.coverage.assign(size_t(out.width) * size_t(out.height), 0);

    pen = 0;
    for (size_t n = 0; n < codes.size(); ++n)
    {
        const int start = pen;
        pen = out.advances[n];
        if (FT_Load_Char(gFace, codes[n], FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot glyph = gFace->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        // The copy below reads one byte per pixel. A glyph in another format stays blank but keeps
        // its advance.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            continue;
        const int left = start + glyph->bitmap_left;
        // bitmap_top counts up from the baseline, which lies at row ascender.
        const int top = ascender - glyph->bitmap_top;
        for (int row = 0; row < int(bitmap.rows); ++row)
        {
            const int y = top + row;
            // Glyphs can overhang their advance or the line height, so pixels outside the bitmap
            // are clipped.
            if (y < 0 || y >= out.height)
                continue;
            const unsigned char* source = bitmap.buffer + row * bitmap.pitch;
            for (int column = 0; column < int(bitmap.width); ++column)
            {
                const int x = left + column;
                if (x < 0 || x >= out.width)
                    continue;
                uint8_t& target = out.coverage[size_t(y) * size_t(out.width) + size_t(x)];
                // Where neighbouring glyphs overlap, the stronger coverage wins, so a later
                // glyph's empty pixels don't erase an earlier one.
                target = std::max(target, uint8_t(source[column]));
            }
        }
    }
    return true;
}

void UITextShutdown()
{
    if (gFace != nullptr)
        FT_Done_Face(gFace);
    gFace = nullptr;
    // The library goes last, because closing it frees its faces too. The null pointers let a later
    // line open everything again.
    if (gLibrary != nullptr)
        FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
}
