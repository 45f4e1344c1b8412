#pragma once

// The font asset. A static font carries a baked glyph table into a texture
// made offline; a dynamic font carries a font file and family names and
// renders glyphs on demand through FreeType into an 8-bit alpha texture
// that it packs and grows itself. Both answer glyph records, advances,
// line spacing and whether a character exists.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/PPtrTransfer.h"

class Material;
class Texture;
class Texture2D;
struct FT_FaceRec_;

// One glyph. The first five fields are stored; the rest live at run time.
struct CharacterInfo
{
    UInt32 index = 0xFFFFFFFFu;
    Rectf uv;
    Rectf vert;
    float width = 0.0f;
    SInt32 size = 0;
    UInt32 style = 0;
    SInt32 lastUsedFrame = 0;
    bool flipped = false;

    DECLARE_SERIALIZE_NO_PPTR(CharacterInfo)
};

template<class TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER(index);
    TRANSFER(uv);
    TRANSFER(vert);
    TRANSFER(width);
    TRANSFER(flipped);
    transfer.Align();
}

// A rich-text format change handed in by the text generator: every field
// is 32 bits, in this order.
struct FontFormatChange
{
    SInt32 position = 0;
    SInt32 markupLength = 0;
    SInt32 unused0 = 0;
    UInt32 color = 0xFFFFFFFFu;
    SInt32 size = 0;
    SInt32 material = 0;
    SInt32 unused1[4] = {0, 0, 0, 0};
    UInt32 flags = 0;
};

enum FontFormatFlags
{
    kFormatBold = 1,
    kFormatItalic = 2,
    kFormatColor = 4,
    kFormatSize = 8,
    kFormatMaterial = 16,
    kFormatClosing = 0x8000,
};

enum FontStyleBits
{
    kFontStyleBold = 1,
    kFontStyleItalic = 2,
};

enum { kDynamicFontConvertCase = -2 };
// The largest font texture a side, and so the largest glyph a dynamic font renders.
enum { kMaxDynamicGlyphSize = 4096 };

// A family name with engine style bits, ordered by name then style.
struct FontKey
{
    std::string family;
    UInt32 style = 0;
    bool operator<(const FontKey& o) const { return family != o.family ? family < o.family : style < o.style; }
    bool operator==(const FontKey& o) const { return family == o.family && style == o.style; }
};

// The FreeType faces a dynamic font has opened (none records a failed open).
struct DynamicFontData
{
    std::map<FontKey, FT_FaceRec_*> faces;
    void CloseAll();
};

// Frames counted for the font's glyph usage; the player loop advances it
// once a frame, and a texture reset keeps glyphs used in the current one.
int GetFontUsageFrame();
void AdvanceFontUsageFrame();

// The glyph bitmap a dynamic font rendered (valid until the next render).
struct GlyphBitmap
{
    const UInt8* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    Rectf vert;
    float advance = 0.0f;
};

class Font : public NamedObject
{
    REGISTER_DERIVED_CLASS(Font, NamedObject)
    DECLARE_OBJECT_SERIALIZE(Font)
public:
    Font(MemLabelId label, ObjectCreationMode mode);
    ~Font() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void OnAwake(int mode) override;

    int GetCharacterIndex(int code) const;
    void GetCharacterInfo(int code, int size, unsigned style, Rectf& uv, Rectf& vert, bool& flipped) const;
    float GetCharacterWidth(int code, int size = 0, unsigned style = 0) const;
    bool HasCharacterInTexture(int code, int size, unsigned style);
    bool HasCharacter(int code);
    float GetLineSpacing(int size = 0) const;
    bool RequestCharactersInTexture(const UInt16* characters, int count, int size, unsigned style,
                                    const std::vector<FontFormatChange>& formatChanges = {});
    void SetFontNames(const std::vector<std::string>& names);
    bool ResetCachedTexture();
    void RebuildLookup();
    bool IsDynamic() const { return m_ConvertCase == kDynamicFontConvertCase; }

    // The glyph source (FreeType).
    void LoadFontFromMemory();
    bool RenderGlyphBitmap(int code, int size, unsigned style, GlyphBitmap& out);
    bool HasDynamicCharacter(int code) const { return code > 31; }
    DynamicFontData& GetDynamicFontData() { return m_DynamicFontData; }

    // Accessors.
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int v) { m_AsciiStartOffset = v; }
    int GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int v) { m_ConvertCase = v; }
    float GetKerning() const { return m_Kerning; }
    void SetKerning(float v) { m_Kerning = v; }
    void SetLineSpacing(float v) { m_LineSpacing = v; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int v) { m_FontSize = v; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float v) { m_Ascent = v; }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float v) { m_PixelScale = v; }
    int GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int v) { m_FontRenderingMode = v; }
    unsigned GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(unsigned v) { m_DefaultStyle = v; }
    int GetCharacterSpacing() const { return m_CharacterSpacing; }
    void SetCharacterSpacing(int v) { m_CharacterSpacing = v; }
    int GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterPadding(int v) { m_CharacterPadding = v; }
    std::vector<char>& GetFontData() { return m_FontData; }
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }
    std::vector<PPtr<Font>>& GetFallbackFonts() { return m_FallbackFonts; }
    std::vector<CharacterInfo>& GetCharacterRects() { return m_CharacterRects; }
    // Kerning pairs (first, second code unit), sorted by first then second.
    typedef std::vector<std::pair<std::pair<UInt16, UInt16>, float>> KerningValues;
    const KerningValues& GetKerningValues() const { return m_KerningValues; }
    KerningValues& GetKerningValuesForWriting() { return m_KerningValues; }
    PPtr<Texture> GetTexture() const { return m_Texture; }
    void SetTexture(PPtr<Texture> t) { m_Texture = t; }
    PPtr<Material> GetMaterial() const { return m_DefaultMaterial; }
    void SetMaterial(PPtr<Material> m) { m_DefaultMaterial = m; }
    unsigned GetTextureWidth() const { return m_TexWidth; }
    unsigned GetTextureHeight() const { return m_TexHeight; }
    unsigned GetPackingCellSize() const { return m_PackingCellSize; }

    // The layers above fonts hook in here. After a texture reset during a
    // request the text generator's cached layouts are dropped and every text
    // mesh lays its text out again (also when that happens inside another
    // request's rebuild); the texture-rebuilt callback (the scripts') runs
    // once the outermost rebuild is done. A font made at run time (not read
    // from a file) lays out every text mesh again at its awake.
    static void SetTextLayoutHooks(void (*flushLayouts)(), void (*rebuildTextMeshes)());
    static void SetTextureRebuiltCallback(void (*callback)(Font&));

private:
    struct PlacedRect
    {
        int x, y, w, h;
    };
    struct CornerLess
    {
        bool operator()(const std::pair<int, int>& a, const std::pair<int, int>& b) const
        {
            int sa = a.first + a.second, sb = b.first + b.second;
            return sa != sb ? sa < sb : a.first < b.first;
        }
    };

    void NormalizeSizeStyle(int& size, unsigned& style) const;
    const CharacterInfo* Lookup(int code, int size, unsigned style) const;
    CharacterInfo* Lookup(int code, int size, unsigned style);
    void InsertIntoLookup(const CharacterInfo& info);
    void AddCharacterInfo(const Rectf& uv, const Rectf& vert, float advance, int code, bool flipped, int size,
                          unsigned style);
    bool AddCharacterToTexture(int code, int size, unsigned style);
    bool IsRectFree(int x, int y, int w, int h) const;
    void ClearPacking();
    void GrowTexture(int largestSize);
    Texture2D* GetTexture2D() const;
    FT_FaceRec_* FindFace(DynamicFontData& data, const std::vector<std::string>& names,
                          const std::vector<PPtr<Font>>& fallbacks, unsigned style, int code);
    FT_FaceRec_* FindFaceWithGlyph(DynamicFontData& data, const std::vector<PPtr<Font>>& fallbacks,
                                   const FontKey& key, int code);
    FT_FaceRec_* GetFace(DynamicFontData& data, const std::vector<PPtr<Font>>& fallbacks, const FontKey& key);

    int m_AsciiStartOffset = 0;
    float m_Kerning = 1.0f;
    float m_LineSpacing = 0.1f;
    int m_CharacterSpacing = 1;
    int m_CharacterPadding = 0;
    int m_ConvertCase = 0;
    PPtr<Material> m_DefaultMaterial;
    std::vector<CharacterInfo> m_CharacterRects;
    PPtr<Texture> m_Texture;
    std::vector<std::pair<std::pair<UInt16, UInt16>, float>> m_KerningValues;
    float m_PixelScale = 0.1f;
    std::vector<char> m_FontData;
    int m_FontSize = 0;
    float m_Ascent = 0.0f;
    unsigned m_DefaultStyle = 0;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    int m_FontRenderingMode = 0;

    std::vector<CharacterInfo> m_AsciiLookup;
    std::vector<CharacterInfo> m_ExtendedLookup;
    unsigned m_TexWidth = 256;
    unsigned m_TexHeight = 256;
    unsigned m_PackingCellSize = 1;
    unsigned m_PackingCellIndex = 0;
    std::set<std::pair<int, int>, CornerLess> m_FreeCorners;
    std::set<std::pair<int, int>, CornerLess>::iterator m_CornerCursor;
    std::vector<PlacedRect> m_PlacedRects;
    DynamicFontData m_DynamicFontData;
};

// FreeType load flags of a rendering mode (0..3).
int GetFreeTypeLoadFlags(int mode);
