/*
 * Answers glyph lookups for static and dynamic fonts, and packs a dynamic font's rendered glyphs
 * into its alpha texture. m_CharacterRects is the full glyph list; two lookup tables hold copies
 * of its records, which all queries read. A request walks the text, renders each absent glyph and
 * places it in the current square cell of the texture. When the cells run out, the texture is
 * cleared and refilled, first at the same size with only the glyphs still in use, then at growing
 * sizes. A reset makes earlier rectangles stale, so the text hooks run before the request returns.
 */
#include "Runtime/Filters/Misc/Font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// What a reference needs of its target's class: its ID and name.
struct MaterialReference
{
    static int GetClassIDStatic() { return kMaterialClassID; }
    static const char* GetClassStringStatic() { return "Material"; }
};
} // namespace

IMPLEMENT_CLASS(Font, kFontClassID)
IMPLEMENT_OBJECT_SERIALIZE(Font)

namespace
{
// Stamp copied into a glyph record when it is added or found. A repack keeps the records whose
// stamp equals this value.
int gFontUsageFrame = 0;
void (*gTextureRebuiltCallback)(Font&) = nullptr;
void (*gFlushTextLayouts)() = nullptr;
void (*gRebuildTextMeshes)() = nullptr;
// One counter for all fonts, so a request made by a different font during a rebuild also counts as
// nested.
int gRebuildNesting = 0;

const char kOverrideError[] = "Font size and style overrides are only supported for dynamic fonts.";

// Sort order of m_ExtendedLookup: index, then size, then style. Lookup and insertion both search
// with it, so they must keep using the same order.
bool KeyLess(const CharacterInfo& a, UInt32 index, SInt32 size, UInt32 style)
{
    if (a.index != index)
        return a.index < index;
    if (a.size != size)
        return a.size < size;
    return a.style < style;
}

// Rounds up: 0 and 1 give 1, 100 gives 128, 128 stays 128. The second condition stops at the top
// bit, because one more shift would make p zero and the loop would not end.
unsigned NextPowerOfTwo(unsigned v)
{
    unsigned p = 1;
    while (p < v && p < 0x80000000u)
        p <<= 1;
    return p;
}

// One level of nested rich text. An opening change pushes a changed copy of the top level and a
// closing one pops it. Only style and size decide which glyph is requested.
struct FormatState
{
    unsigned style = 0;
    UInt32 color = 0xFFFFFFFFu;
    int size = 0;
    int material = 0;
};
} // namespace

int GetFontUsageFrame()
{
    return gFontUsageFrame;
}

void AdvanceFontUsageFrame()
{
    gFontUsageFrame++;
}

// One callback serves all fonts; null turns it off.
void Font::SetTextureRebuiltCallback(void (*callback)(Font&))
{
    gTextureRebuiltCallback = callback;
}

void Font::SetTextLayoutHooks(void (*flushLayouts)(), void (*rebuildTextMeshes)())
{
    gFlushTextLayouts = flushLayouts;
    gRebuildTextMeshes = rebuildTextMeshes;
}

Font::Font(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // Lookup indexes this table with any value up to 255 without checking its size, so it must
    // hold 256 entries from the start. A default record, with index 0xFFFFFFFF, means no glyph.
    m_AsciiLookup.assign(256, CharacterInfo());
    ClearPacking();
}

// The faces read m_FontData, so they are closed here in the body, before the members are
// destroyed.
Font::~Font()
{
    m_DynamicFontData.CloseAll();
}

// A convert case of 0 also makes the font static.
void Font::Reset()
{
    NamedObject::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

// The order of the calls is the order of the stored data. m_ConvertCase has to come before the
// glyph records, because IsDynamic depends on it while they are read.
template<class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    // The material class lives in the shader library, above this one: the
    // reference is stored under its class name all the same.
    PPtr<MaterialReference> material(m_DefaultMaterial.GetInstanceID());
    transfer.Transfer(material, "m_DefaultMaterial");
    m_DefaultMaterial.SetInstanceID(material.GetInstanceID());
    if constexpr (TransferFunction::IsWriting())
    {
        // A dynamic font's glyphs are never stored.
        std::vector<CharacterInfo> rects;
        // A dynamic font still writes an empty list, so the field keeps its place in the data.
        if (!IsDynamic())
            rects = m_CharacterRects;
        transfer.Transfer(rects, "m_CharacterRects");
    }
    else
    {
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
        if constexpr (TransferFunction::IsReading())
            if (IsDynamic())
                m_CharacterRects.clear();
    }
    transfer.Transfer(m_Texture, "m_Texture");
    // The map puts the pairs in order and drops repeated keys, so the vector filled from it after
    // a read is sorted by first, then second code unit.
    std::map<std::pair<UInt16, UInt16>, float> kerning(m_KerningValues.begin(), m_KerningValues.end());
    transfer.Transfer(kerning, "m_KerningValues");
    if constexpr (TransferFunction::IsReading())
        m_KerningValues.assign(kerning.begin(), kerning.end());
    transfer.Transfer(m_PixelScale, "m_PixelScale");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // The face reads these bytes: close it before they change.
        m_DynamicFontData.CloseAll();
    }
    transfer.Transfer(m_FontData, "m_FontData");
    transfer.Align();
    // Stored as a float; reading cuts the fraction, so 16.7 becomes 16.
    float fontSize = static_cast<float>(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize");
    if constexpr (TransferFunction::IsReading())
        m_FontSize = static_cast<int>(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent");
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle");
    transfer.Transfer(m_FontNames, "m_FontNames");
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts");
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}

// The lookup tables are not stored, so they are rebuilt from the records first. A dynamic font
// then opens its face from the current bytes and starts with an empty texture.
void Font::OnAwake(int mode)
{
    NamedObject::OnAwake(mode);
    RebuildLookup();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            TAVRO_REPORT("Font does not contain font names!", kError, GetInstanceID());
            m_FontNames.push_back("Arial");
        }
        m_DynamicFontData.CloseAll();
        LoadFontFromMemory();
        ResetCachedTexture();
    }
    // Bit 0: read from a file, before the text meshes that use it awake.
    if ((mode & 1) == 0 && gRebuildTextMeshes != nullptr)
        gRebuildTextMeshes();
}

// Maps a character code to a glyph index. With convert case 2 and a start offset of 32, 'A' (65)
// becomes 'a' (97) and gives index 65. In cases 1 and 2, code 0xE9 becomes -23, which Lookup
// rejects unless the offset brings it back to zero or above. A dynamic font's -2 leaves the code
// whole.
int Font::GetCharacterIndex(int code) const
{
    if (m_ConvertCase == 2 || m_ConvertCase == 1)
    {
        // The low byte as a signed byte, as stored fonts expect.
        int c = static_cast<signed char>(code & 0xFF);
        if (m_ConvertCase == 2 && c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (m_ConvertCase == 1 && c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        code = c;
    }
    return code - m_AsciiStartOffset;
}

// Size 0 is the key for the font's own size, so a glyph asked for by 0 or by m_FontSize is one
// record. The folding comes first so that a static font accepts its own size without an error.
void Font::NormalizeSizeStyle(int& size, unsigned& style) const
{
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        TAVRO_REPORT(kOverrideError, kError, GetInstanceID());
        size = 0;
        style = 0;
    }
}

const CharacterInfo* Font::Lookup(int code, int size, unsigned style) const
{
    return const_cast<Font*>(this)->Lookup(code, size, style);
}

// The table answers the common case, an index up to 255 at default size and style; everything else
// is a binary search. Size and style must already be normalized, or a glyph at the font's own size
// is missed. The pointer is good only until the next insertion or rebuild.
CharacterInfo* Font::Lookup(int code, int size, unsigned style)
{
    int signedIndex = GetCharacterIndex(code);
    // Codes below the start offset (or cut to a negative byte) have no glyph.
    if (signedIndex < 0)
        return nullptr;
    UInt32 index = static_cast<UInt32>(signedIndex);
    if (index <= 255 && size == 0 && style == 0)
    {
        CharacterInfo& info = m_AsciiLookup[index];
        return info.index == 0xFFFFFFFFu ? nullptr : &info;
    }
    auto it = std::lower_bound(m_ExtendedLookup.begin(), m_ExtendedLookup.end(), 0,
                               [&](const CharacterInfo& a, int) { return KeyLess(a, index, size, style); });
    if (it != m_ExtendedLookup.end() && it->index == index && it->size == size && it->style == style)
        return &*it;
    return nullptr;
}

// Duplicates differ by table: in the 256-entry table the last record wins, in the sorted one the
// first stays.
void Font::InsertIntoLookup(const CharacterInfo& info)
{
    if (info.index <= 255 && info.size == 0 && info.style == 0)
    {
        m_AsciiLookup[info.index] = info;
        return;
    }
    auto it = std::lower_bound(m_ExtendedLookup.begin(), m_ExtendedLookup.end(), 0, [&](const CharacterInfo& a, int) {
        return KeyLess(a, info.index, info.size, info.style);
    });
    if (it != m_ExtendedLookup.end() && it->index == info.index && it->size == info.size && it->style == info.style)
        return;
    m_ExtendedLookup.insert(it, info);
}

// Needed after any change to m_CharacterRects that does not go through AddCharacterInfo, since the
// tables hold copies. A record without an index takes its position in the list, so the fourth one
// gets index 3.
void Font::RebuildLookup()
{
    CharacterInfo empty;
    m_AsciiLookup.assign(256, empty);
    m_ExtendedLookup.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); i++)
    {
        CharacterInfo& info = m_CharacterRects[i];
        if (info.index == 0xFFFFFFFFu)
            info.index = static_cast<UInt32>(i);
        InsertIntoLookup(info);
    }
}

// A missing glyph gives empty rectangles and no flip, so callers need no separate check before
// reading the results.
void Font::GetCharacterInfo(int code, int size, unsigned style, Rectf& uv, Rectf& vert, bool& flipped) const
{
    NormalizeSizeStyle(size, style);
    const CharacterInfo* info = Lookup(code, size, style);
    uv = info ? info->uv : Rectf();
    vert = info ? info->vert : Rectf();
    flipped = info ? info->flipped : false;
}

// m_Kerning scales the advance: 1.5 times a width of 10 gives 15. A missing glyph has no advance.
float Font::GetCharacterWidth(int code, int size, unsigned style) const
{
    NormalizeSizeStyle(size, style);
    const CharacterInfo* info = Lookup(code, size, style);
    return info ? m_Kerning * info->width : 0.0f;
}

// Finding a glyph also marks it as used in this frame, which keeps it through a repack. The stamp
// goes to the lookup's copy, not to the record in m_CharacterRects.
bool Font::HasCharacterInTexture(int code, int size, unsigned style)
{
    NormalizeSizeStyle(size, style);
    CharacterInfo* info = Lookup(code, size, style);
    if (info == nullptr)
        return false;
    int index = GetCharacterIndex(code);
    // In the 256-entry table a record of zero width counts as absent.
    if (index <= 255 && size == 0 && style == 0 && info->width == 0.0f)
        return false;
    info->lastUsedFrame = gFontUsageFrame;
    return true;
}

// A dynamic font answers from the code alone, without looking in the texture or rendering.
bool Font::HasCharacter(int code)
{
    if (IsDynamic())
        return HasDynamicCharacter(code);
    return HasCharacterInTexture(code, 0, 0);
}

// Scales the spacing with the size: 1.5 at font size 16 becomes 3 at size 32. The product is a
// float, so the division keeps its fraction; a font size of 0 skips it.
float Font::GetLineSpacing(int size) const
{
    if (size != 0 && m_FontSize != 0)
        return m_LineSpacing * size / m_FontSize;
    return m_LineSpacing;
}

void Font::SetFontNames(const std::vector<std::string>& names)
{
    if (!IsDynamic())
    {
        TAVRO_REPORT("Font.names can only be set for dynamic fonts.", kError, GetInstanceID());
        return;
    }
    // Equal names return early, because a reset throws away all the rendered glyphs.
    if (names == m_FontNames)
        return;
    m_FontNames = names;
    ResetCachedTexture();
}

Texture2D* Font::GetTexture2D() const
{
    Texture* texture = m_Texture;
    if (texture == nullptr || !texture->IsDerivedFrom<Texture2D>())
        return nullptr;
    return static_cast<Texture2D*>(texture);
}

// Starts an empty cell whose only free corner is its origin. Clearing the set invalidates the
// cursor, so it has to be set again here.
void Font::ClearPacking()
{
    m_FreeCorners.clear();
    m_PlacedRects.clear();
    m_CornerCursor = m_FreeCorners.insert(std::make_pair(0, 0)).first;
}

// Coordinates are relative to the current cell. Edges may touch: a rectangle at x 0 and 10 wide
// leaves x 10 free. The cost grows with the number of rectangles in the cell.
bool Font::IsRectFree(int x, int y, int w, int h) const
{
    int cell = static_cast<int>(m_PackingCellSize);
    if (x < 0 || y < 0 || x + w > cell || y + h > cell)
        return false;
    for (const PlacedRect& r : m_PlacedRects)
        if (x < r.x + r.w && y < r.y + r.h && r.x < x + w && r.y < y + h)
            return false;
    return true;
}

// Keeps the list and the lookup tables in step. A size equal to the font's own is stored as 0,
// matching what NormalizeSizeStyle makes of a query.
void Font::AddCharacterInfo(const Rectf& uv, const Rectf& vert, float advance, int code, bool flipped, int size,
                            unsigned style)
{
    CharacterInfo info;
    info.index = static_cast<UInt32>(code - m_AsciiStartOffset);
    info.uv = uv;
    info.vert = vert;
    info.width = advance;
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedFrame = gFontUsageFrame;
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    InsertIntoLookup(info);
}

// Renders one glyph, finds it a place, uploads it and records it. False means no texture or no
// room left in any remaining cell; no record is added then, and the caller is expected to reset
// the texture and start again.
bool Font::AddCharacterToTexture(int code, int size, unsigned style)
{
    Texture2D* texture = GetTexture2D();
    if (texture == nullptr)
        return false;

    GlyphBitmap glyph;
    // The default style affects the rendering only. The record is filed under the caller's style,
    // since later lookups ask for that one.
    RenderGlyphBitmap(code, size, style | m_DefaultStyle, glyph);
    int w = glyph.width, h = glyph.height;
    // Without pixels the glyph becomes an empty one with no advance, and still gets a record.
    if (glyph.pixels == nullptr && w * h != 0)
    {
        w = h = 0;
        glyph.advance = 0.0f;
    }

    std::vector<UInt8> tight;
    const UInt8* pixels = glyph.pixels;
    bool flipped = false;
    // For a bitmap 10 wide and 4 high, the result is 4 wide and 10 high. Its first pixel is the
    // source's bottom right one (row 3, column 9) and its last is the top left.
    if (pixels != nullptr && h < w)
    {
        // Wider than tall: stored rotated, h columns by w rows.
        tight.resize(static_cast<size_t>(w) * h);
        for (int r = 0; r < w; r++)
            for (int c = 0; c < h; c++)
                tight[static_cast<size_t>(r) * h + c] =
                    glyph.pixels[static_cast<size_t>(h - 1 - c) * glyph.pitch + (w - 1 - r)];
        std::swap(w, h);
        pixels = tight.data();
        flipped = true;
    }
    else if (pixels != nullptr && glyph.pitch > w)
    {
        // The upload takes w * h bytes without gaps, so the padding at the end of each row is
        // dropped.
        tight.resize(static_cast<size_t>(w) * h);
        for (int r = 0; r < h; r++)
            memcpy(&tight[static_cast<size_t>(r) * w], glyph.pixels + static_cast<size_t>(r) * glyph.pitch, w);
        pixels = tight.data();
    }
    else if (h < w)
    {
        std::swap(w, h);
        flipped = true;
    }

    const int p = m_CharacterPadding;
    const int s = m_CharacterSpacing;
    // y is the top edge and the height runs down as a negative number. With a padding of 1, a y of
    // 10 and height of -12 become 11 and -14, one unit more on each side.
    Rectf vert(glyph.vert.x - p, glyph.vert.y + p, glyph.vert.width + 2 * p, glyph.vert.height - 2 * p);
    // Padding goes on both sides, spacing only on the right and bottom, which is enough to part
    // neighbours. A width of 10 with spacing 1 and padding 2 takes 15.
    const int W = w + s + 2 * p;
    const int H = h + s + 2 * p;

    // The search runs from the cursor to the last corner, then once more from the first if it had
    // not begun there. Only after a full scan does it give up the cell, with whatever space is
    // left in it, and go on to the next.
    int x = 0, y = 0;
    for (;;)
    {
        bool startedAtFirst = m_CornerCursor == m_FreeCorners.begin();
        auto it = m_CornerCursor;
        for (; it != m_FreeCorners.end(); ++it)
            if (IsRectFree(it->first, it->second, W, H))
                break;
        if (it != m_FreeCorners.end())
        {
            x = it->first;
            y = it->second;
            // Slides the rectangle left and then up to close gaps that the free corner leaves.
            while (x - 1 > 0 && IsRectFree(x - 1, y, W, H))
                x--;
            while (y - 1 > 0 && IsRectFree(x, y - 1, W, H))
                y--;
            m_PlacedRects.push_back({x, y, W, H});
            // The used corner goes, and the cursor moves to the one after it. Inserting into a set
            // leaves the cursor valid. A 15 by 20 glyph at the origin adds the corners (15, 0) and
            // (0, 20).
            m_CornerCursor = m_FreeCorners.erase(it);
            m_FreeCorners.insert(std::make_pair(x + W, y));
            m_FreeCorners.insert(std::make_pair(x, y + H));
            if (m_CornerCursor == m_FreeCorners.end() && !m_FreeCorners.empty())
                m_CornerCursor = m_FreeCorners.begin();
            break;
        }
        if (!startedAtFirst)
        {
            m_CornerCursor = m_FreeCorners.begin();
            continue;
        }
        // A 256 by 256 texture with cells of 128 has 4. A glyph larger than a cell fails in each
        // of them and ends here as well, so the texture grows for it too.
        unsigned cells = (m_TexHeight / m_PackingCellSize) * (m_TexWidth / m_PackingCellSize);
        if (m_PackingCellIndex + 1 >= cells)
            return false;
        m_PackingCellIndex++;
        ClearPacking();
    }

    // Turns the cell index into a texture position, row by row. With cells of 128 in a width of
    // 256, index 3 gives o = 384, so the cell starts at x 384 % 256 = 128 and y 128 * 1 = 128.
    unsigned o = m_PackingCellSize * m_PackingCellIndex;
    int tx = static_cast<int>(o % m_TexWidth) + x;
    int ty = static_cast<int>(m_PackingCellSize * (o / m_TexWidth)) + y;
    // Only the glyph itself is written; the padding and spacing around it stay zero from the
    // reset.
    if (pixels != nullptr && w * h != 0 && IsGfxDevice())
        GetGfxDevice().UpdateImage2DRect(texture->GetTextureID(), pixels, w * h, 0, tx + p, ty + p, w, h,
                                         kTexFormatAlpha8);

    // Covers the padding but not the spacing, like vert. It starts at the far y edge with a
    // negative height, so both rectangles run the same way.
    Rectf uv(static_cast<float>(tx) / m_TexWidth, static_cast<float>(ty + h + 2 * p) / m_TexHeight,
             static_cast<float>(w + 2 * p) / m_TexWidth, -static_cast<float>(h + 2 * p) / m_TexHeight);
    AddCharacterInfo(uv, vert, glyph.advance, code, flipped, size, style);
    return true;
}

// Drops all glyphs and applies the current texture size. The records go first, so a failed reset
// also leaves the font without glyphs. Callers holding rectangles from before must ask again.
bool Font::ResetCachedTexture()
{
    m_CharacterRects.clear();
    RebuildLookup();

    unsigned limit = static_cast<unsigned>(std::min(DeviceCaps.maxTextureSize, int(kMaxDynamicGlyphSize)));
    if (m_TexWidth > limit || m_TexHeight > limit)
    {
        TAVRO_REPORT("Failed to generate dynamic font texture, because all the needed characters do not fit "
                          "onto a single texture. Try using less text or a smaller font size.",
                 kError, GetInstanceID());
        // Brings the size back to the limit, so that a later request can start from a size that is
        // allowed.
        m_TexWidth = m_TexHeight = limit;
        return false;
    }
    Texture2D* texture = GetTexture2D();
    if (texture == nullptr)
        return false;
    texture->SetIsUnreloadable(true);
    if (texture->GetDataWidth() != static_cast<int>(m_TexWidth) ||
        texture->GetDataHeight() != static_cast<int>(m_TexHeight) ||
        texture->GetTextureFormat() != kTexFormatAlpha8)
    {
        if (!texture->InitTexture(m_TexWidth, m_TexHeight, kTexFormatAlpha8, 0, 1))
            return false;
        if (UInt8* data = texture->GetRawImageData())
            memset(data, 0, static_cast<size_t>(m_TexWidth) * m_TexHeight);
        texture->UpdateImageData();
    }
    if (IsGfxDevice())
    {
        // The device's copy is cleared even when the size is unchanged, since old glyphs would
        // otherwise show between the new ones.
        std::vector<UInt8> zeros(static_cast<size_t>(m_TexWidth) * m_TexHeight, 0);
        GetGfxDevice().UpdateImage2DRect(texture->GetTextureID(), zeros.data(), static_cast<int>(zeros.size()), 0,
                                         0, 0, m_TexWidth, m_TexHeight, kTexFormatAlpha8);
    }
    ClearPacking();
    m_PackingCellIndex = 0;
    // Cells are at least 8 times the font size, rounded up: size 16 gives 128. Size 40 gives 512,
    // cut to 256 in a texture that wide. The width is never more than the height, so a cell fits
    // both ways.
    m_PackingCellSize = std::min(std::max(m_PackingCellSize, NextPowerOfTwo(8 * std::max(m_FontSize, 0))), m_TexWidth);
    return true;
}

// Only changes the numbers; ResetCachedTexture has to follow to check the limit and resize the
// texture. Equal sides grow in height first: 256 by 256, 256 by 512, 512 by 512. A largest size of
// 100 asks for cells of 512, if the width allows.
void Font::GrowTexture(int largestSize)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    m_PackingCellSize =
        std::min(std::max(m_PackingCellSize, NextPowerOfTwo(4 * std::max(largestSize, 0))), m_TexWidth);
}

// Makes sure that each printable character of the text has a glyph at its size and style. The
// first failure repacks at the same size; each later one grows the texture, until all fits or the
// size limit makes the reset fail. A static font returns true without looking at the characters.
bool Font::RequestCharactersInTexture(const UInt16* characters, int count, int size, unsigned style,
                                      const std::vector<FontFormatChange>& formatChanges)
{
    if (!IsDynamic())
        return true;
    if (GetTexture2D() == nullptr)
        return false;

    // A size of -1 marks a character of the text, whose size and style come from the format
    // changes. Other entries are glyphs to keep, with their own.
    struct Request
    {
        int code;
        int size;
        unsigned style;
    };
    std::vector<Request> overrides;
    bool useOverrides = false;
    bool didReset = false;
    int pass = 0;
    for (;;)
    {
        bool failed = false;
        int largest = 0;
        // Each pass replays the text from the start, so the stack and nextChange start afresh. The
        // base level holds the call's own size and style.
        std::vector<FormatState> stack(1);
        stack[0].size = size;
        stack[0].style = style;
        size_t nextChange = 0;
        int total = useOverrides ? static_cast<int>(overrides.size()) : count;
        for (int i = 0; i < total; i++)
        {
            {
                // Positions count in the original text. They still hold in the override list,
                // because the text comes first there. Markup is stepped over and gets no glyphs: a
                // change at 3 with length 3 moves i to 6, where the next change may already be
                // due.
                while (nextChange < formatChanges.size() && formatChanges[nextChange].position <= i)
                {
                    const FontFormatChange& change = formatChanges[nextChange++];
                    if (change.flags & kFormatClosing)
                    {
                        // The base entry stays.
                        if (stack.size() > 1)
                            stack.pop_back();
                    }
                    else
                    {
                        FormatState top = stack.back();
                        top.style |= change.flags & (kFormatBold | kFormatItalic);
                        if (change.flags & kFormatColor)
                            top.color = change.color;
                        if (change.flags & kFormatSize)
                            top.size = change.size;
                        if (change.flags & kFormatMaterial)
                            top.material = change.material;
                        stack.push_back(top);
                    }
                    if (change.markupLength > 0)
                        i += change.markupLength;
                }
                // Markup at the end of the text can carry i past the last character.
                if (i >= total)
                    break;
            }
            int code, charSize;
            unsigned charStyle;
            if (useOverrides && overrides[i].size != -1)
            {
                code = overrides[i].code;
                charSize = overrides[i].size;
                charStyle = overrides[i].style;
            }
            else
            {
                code = useOverrides ? overrides[i].code : characters[i];
                charSize = stack.back().size;
                charStyle = stack.back().style;
            }
            // Rendering needs a real size; the lookup turns it back into 0.
            if (charSize == 0)
                charSize = m_FontSize;
            largest = std::max(largest, charSize);
            // Control codes get no glyph. For a glyph already there, the check also stamps it as
            // used, so it survives a reset later in this request.
            if (code <= 31 || HasCharacterInTexture(code, charSize, charStyle))
                continue;
            if (AddCharacterToTexture(code, charSize, charStyle))
                continue;
            if (pass == 0)
            {
                // Has to be built before the reset, which clears m_CharacterRects. A glyph may be
                // listed twice, as text and as one in use; the second time it is simply found.
                std::vector<Request> list;
                for (int k = 0; k < count; k++)
                    list.push_back({characters[k], -1, 0});
                for (const CharacterInfo& info : m_CharacterRects)
                {
                    // The lookup's copy carries the frame it was last found in.
                    const CharacterInfo* found =
                        Lookup(static_cast<int>(info.index) + m_AsciiStartOffset, info.size, info.style);
                    if (found != nullptr && found->lastUsedFrame == gFontUsageFrame)
                        list.push_back({static_cast<int>(info.index) + m_AsciiStartOffset,
                                        info.size == 0 ? m_FontSize : info.size, info.style});
                }
                overrides.swap(list);
                useOverrides = true;
            }
            else
            {
                GrowTexture(largest);
            }
            if (!ResetCachedTexture())
                return false;
            didReset = true;
            failed = true;
            // The reset dropped the glyphs placed earlier in this pass too, so the next pass
            // begins again at the first character.
            break;
        }
        pass++;
        if (!failed)
            break;
    }

    if (didReset)
    {
        // A text mesh rebuilt here may ask again and reset again: that inner
        // reset rebuilds too, or the meshes laid out before it would keep
        // rectangles of the old packing. Only the outermost tells the scripts.
        gRebuildNesting++;
        // Cached layouts go first, or the text meshes could be rebuilt from rectangles of the old
        // packing.
        if (gFlushTextLayouts != nullptr)
            gFlushTextLayouts();
        if (gRebuildTextMeshes != nullptr)
            gRebuildTextMeshes();
        gRebuildNesting--;
        if (gRebuildNesting == 0 && gTextureRebuiltCallback != nullptr)
            gTextureRebuiltCallback(*this);
    }
    return true;
}
