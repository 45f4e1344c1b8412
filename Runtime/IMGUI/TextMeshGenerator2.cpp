/*
 * Turns a string and its settings into vertices, indices and caret positions, and keeps the
 * results in a cache. Get searches the cache and on a miss builds a layout, whose Generate places
 * the characters in one pass; GetMesh wraps the arrays in a mesh on first demand. The caret
 * queries use the same positions, moved into a rectangle by GetAlignedOffset. In a layout y grows
 * downwards. Hits and MarkUsed stamp the current frame, by which GarbageCollect judges age, so a
 * reference from Get holds until GarbageCollect or FlushAll frees the layout.
 */
#include "Runtime/IMGUI/TextMeshGenerator2.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const ClassID kFontClass = 128;

std::vector<TextMeshGenerator2*>& Cache()
{
    static std::vector<TextMeshGenerator2*> cache;
    return cache;
}

Font* gDefaultFont = nullptr;

int CurrentFrame()
{
    return GetTimeManager().GetFrameCount();
}

// Halves go up for either sign: 12.5 gives 13 and -12.5 gives -12, where std::round would give
// -13.
float Round(float value)
{
    return std::floor(value + 0.5F);
}

// Anchors run row by row, three to a row, so the column (left, centre, right) serves directly as
// the alignment.
const int kAnchorColumn[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};

// The format in force at a character: a stack of the changes of open tags
// over the generator's own style, white, its size and material 0.
struct Format
{
    // Style is a bit set, 1 bold and 2 italic. A size of 0 stands for the font's own size.
    int style;
    ColorRGBA32 color;
    int size;
    int material;
};

class FormatStack
{
public:
    explicit FormatStack(const Format& base) { m_Stack.push_back(base); }
    const Format& Current() const { return m_Stack.back(); }
    void Apply(const TextFormatChange& change)
    {
        if ((change.flags & kTextFormatClosing) != 0)
        {
            // The base format is never popped, so Current has an element to return.
            if (m_Stack.size() > 1)
                m_Stack.pop_back();
            return;
        }
        // Starts from the format in force, so nested tags add up: italic inside bold gives style 1
        // | 2 = 3. The matching closing tag brings the outer format back.
        Format format = m_Stack.back();
        if (change.flags & kTextFormatBold)
            format.style |= 1;
        if (change.flags & kTextFormatItalic)
            format.style |= 2;
        if (change.flags & kTextFormatColor)
            format.color = change.color;
        if (change.flags & kTextFormatSize)
            format.size = change.size;
        if (change.flags & kTextFormatMaterial)
            format.material = change.material;
        m_Stack.push_back(format);
    }

private:
    std::vector<Format> m_Stack;
};
} // namespace

Font* TextMeshGenerator2::GetDefaultFont()
{
    if (gDefaultFont == nullptr)
    {
        Object* resource = GetBuiltinResourceManager().GetResource(kFontClass, "Arial.ttf");
        gDefaultFont = dynamic_cast<Font*>(resource);
    }
    return gDefaultFont;
}

TextMeshGenerator2& TextMeshGenerator2::Get(const UTF16Text& text, Font* font, int anchor, int alignment,
                                            float width, float tabSize, float lineSpacing, bool richText,
                                            bool pixelCorrect, int fontSize, int fontStyle)
{
    if (font == nullptr)
        font = GetDefaultFont();
    bool overrideDropped = false;
    // Overrides are cleared before the search, so requests for different sizes of a static font
    // share one layout.
    if (font == nullptr || !font->IsDynamic())
    {
        overrideDropped = fontSize != 0 || fontStyle != 0;
        fontSize = 0;
        fontStyle = 0;
    }
    if (alignment == 3)
        alignment = anchor >= 0 && anchor < 9 ? kAnchorColumn[anchor] : 0;
    // Taken after the default was filled in, so a null font and the default font passed explicitly
    // share their layouts.
    InstanceID fontID = font != nullptr ? font->GetInstanceID() : 0;

    for (TextMeshGenerator2* generator : Cache())
    {
        if (generator->Matches(text, fontID, anchor, alignment, width, tabSize, lineSpacing, richText, pixelCorrect,
                               fontSize, fontStyle))
        {
            generator->m_LastUsedFrame = CurrentFrame();
            return *generator;
        }
    }
    // Reached on a miss, so text drawn again and again warns once per layout, not once per lookup.
    if (overrideDropped)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    TextMeshGenerator2* generator = new TextMeshGenerator2(text, font, anchor == 9 ? 0 : anchor, alignment, width,
                                                           tabSize, lineSpacing, richText, pixelCorrect, fontSize,
                                                           fontStyle);
    generator->Generate();
    Cache().push_back(generator);
    return *generator;
}

bool TextMeshGenerator2::Matches(const UTF16Text& text, InstanceID font, int anchor, int alignment, float width,
                                 float tabSize, float lineSpacing, bool richText, bool pixelCorrect, int fontSize,
                                 int fontStyle) const
{
    // Anchor 9 accepts a layout of any anchor and, with it, any alignment. Floats are compared
    // exactly, and the text comes last, after the cheap tests.
    return m_Font == font && (anchor == 9 || (m_Anchor == anchor && m_Alignment == alignment)) &&
           m_Width == width && m_TabSize == tabSize && m_LineSpacing == lineSpacing && m_FontSize == fontSize &&
           m_FontStyle == fontStyle && m_RichText == richText && m_PixelCorrect == pixelCorrect && m_Text == text;
}

void TextMeshGenerator2::GarbageCollect()
{
    std::vector<TextMeshGenerator2*>& cache = Cache();
    const int frame = CurrentFrame();
    // Survivors slide to the front in place; kept never passes i, so no entry is overwritten
    // before it was looked at.
    size_t kept = 0;
    for (size_t i = 0; i < cache.size(); ++i)
    {
        if (frame - cache[i]->m_LastUsedFrame >= kPurgeAfterFrames)
            delete cache[i];
        else
            cache[kept++] = cache[i];
    }
    cache.resize(kept);
}

void TextMeshGenerator2::FlushAll()
{
    // Taken out first: deleting a mesh may reach code that looks up text.
    std::vector<TextMeshGenerator2*> cache;
    cache.swap(Cache());
    for (TextMeshGenerator2* generator : cache)
        delete generator;
}

size_t TextMeshGenerator2::GetCachedCount()
{
    return Cache().size();
}

TextMeshGenerator2::TextMeshGenerator2(const UTF16Text& text, Font* font, int anchor, int alignment, float width,
                                       float tabSize, float lineSpacing, bool richText, bool pixelCorrect,
                                       int fontSize, int fontStyle)
    : m_Width(width), m_Anchor(anchor), m_Alignment(alignment), m_LineSpacing(lineSpacing), m_TabSize(tabSize),
      m_RichText(richText), m_Font(font != nullptr ? font->GetInstanceID() : 0), m_FontSize(fontSize),
      m_FontStyle(fontStyle), m_PixelCorrect(pixelCorrect), m_Text(text), m_Mesh(nullptr), m_MaterialCount(1),
      m_LastUsedFrame(0)
{
}

TextMeshGenerator2::~TextMeshGenerator2()
{
    if (m_Mesh != nullptr)
        DeleteObject(m_Mesh);
}

// Resolved from the instance id on each call, so a font destroyed meanwhile gives way to the
// default font instead of leaving a dangling pointer.
Font* TextMeshGenerator2::GetFont() const
{
    Font* font = PPtr<Font>(m_Font);
    return font != nullptr ? font : GetDefaultFont();
}

void TextMeshGenerator2::MarkUsed()
{
    m_LastUsedFrame = CurrentFrame();
}

// Walks the text once with a pen. Character i owns caret i and vertices 4i to 4i + 3, drawn or
// not, and slot n stands for the end of the text; the indices and caret queries depend on this
// mapping. Glyphs are placed at once and moved later: a wrap shifts the current word down, and
// alignment shifts a line when it is finished.
void TextMeshGenerator2::Generate()
{
    Font* font = GetFont();
    const int n = std::min<int>(m_Text.length, kMaxCharacters);
    const UInt16* chars = m_Text.text;

    // Sized and filled before the font is checked, so that without a font the arrays still have
    // their n + 1 slots, with carets at the origin.
    m_CursorPositions.assign(n + 1, Vector2f(0.0F, 0.0F));
    m_Vertices.assign(4 * (n + 1), Vector3f(0.0F, 0.0F, 0.0F));
    m_UVs.assign(4 * (n + 1), Vector2f(0.0F, 0.0F));
    m_Colors.assign(4 * (n + 1), ColorRGBA32(255, 255, 255, 255));
    for (std::vector<UInt16>& indices : m_Indices)
        indices.clear();
    m_Indices[0].reserve(6 * n);
    m_Bounds = Rectf();
    if (font == nullptr)
        return;

    const int fontFontSize = font->GetFontSize();
    const float ascent = font->GetAscent();
    const bool dynamic = font->IsDynamic();

    // Formats.
    std::vector<TextFormatChange> formats;
    if (m_RichText && n > 0)
    {
        UTF16Text view;
        view.Borrow(chars, n);
        ParseRichText(view, formats);
    }
    // The largest size used anywhere sets the line height and first offset of the whole text. With
    // a font of 16, one word at 32 spaces all lines for 32.
    int maxSize = m_FontSize != 0 ? m_FontSize : fontFontSize;
    m_MaterialCount = 1;
    for (TextFormatChange& change : formats)
    {
        if (change.flags & kTextFormatSize)
            maxSize = std::max(maxSize, change.size != 0 ? change.size : fontFontSize);
        if (change.flags & (kTextFormatMaterial | kTextFormatQuad))
        {
            // Corrected in the record itself, because the font request and the format stack read
            // it later. The count is the highest material plus one: material 3 alone gives 4,
            // unused ones included.
            if (change.material < 0 || change.material >= kMaxMaterials)
            {
                WarningString(FormatToString("Only %d materials are allowed per TextMesh.", (int)kMaxMaterials));
                change.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }

    if (n > 0)
    {
        std::vector<FontFormatChange> fontFormats(formats.size());
        for (size_t i = 0; i < formats.size(); ++i)
        {
            const TextFormatChange& change = formats[i];
            FontFormatChange& out = fontFormats[i];
            out.position = change.startIndex;
            out.markupLength = change.length;
            out.color = (UInt32)change.color.r | ((UInt32)change.color.g << 8) | ((UInt32)change.color.b << 16) |
                        ((UInt32)change.color.a << 24);
            out.size = change.size;
            out.material = change.material;
            out.flags = change.flags;
        }
        // Comes before the main loop, which reads the glyph rectangles; a dynamic font may first
        // have to put the glyphs into its texture.
        font->RequestCharactersInTexture(chars, n, m_FontSize, (unsigned)m_FontStyle, fontFormats);
    }

    float firstLineOffset = 0.0F;
    if (dynamic && fontFontSize != 0)
    {
        // Lowers the first line by the extra ascent of the largest size: ascent 12 at 32 over 16
        // gives 12 * (2 - 1) = 12. Static fonts keep 0.
        firstLineOffset = ascent * ((float)maxSize / (float)fontFontSize - 1.0F);
        if (m_PixelCorrect)
            firstLineOffset = Round(firstLineOffset);
    }
    float lineHeight = font->GetLineSpacing(maxSize) * m_LineSpacing;
    if (m_PixelCorrect)
        lineHeight = Round(lineHeight);
    const bool wrap = m_Width != 0.0F;

    Vector3f pen(0.0F, firstLineOffset, 0.0F);
    int lineStart = 0, wordStart = 0;
    // lineWidth leaves out trailing spaces, which wait in pendingSpace until a glyph follows. The
    // X values are pen positions: where the run of spaces began and where the word after it
    // begins.
    float lineWidth = 0.0F, wordWidth = 0.0F, pendingSpace = 0.0F, spaceStartX = 0.0F, wordStartX = 0.0F;
    float widest = 0.0F;
    int previous = -1;
    size_t nextFormat = 0;
    FormatStack stack(Format{m_FontStyle, ColorRGBA32(255, 255, 255, 255), m_FontSize, 0});
    const Font::KerningValues& kerning = font->GetKerningValues();

    // Four equal corners and no indices: nothing is drawn, but the slot keeps its place.
    auto degenerate = [&](int slot) {
        for (int v = 0; v < 4; ++v)
        {
            m_Vertices[4 * slot + v] = pen;
            m_Colors[4 * slot + v] = stack.Current().color;
        }
    };
    auto addIndices = [&](int slot, int material) {
        std::vector<UInt16>& list = m_Indices[material];
        UInt16 base = (UInt16)(4 * slot);
        const UInt16 quad[6] = {(UInt16)(base + 1), (UInt16)(base + 2), base, (UInt16)(base + 2),
                                (UInt16)(base + 3), base};
        list.insert(list.end(), quad, quad + 6);
    };
    auto alignLine = [&](int from, int to, float width) {
        if (m_Alignment != 1 && m_Alignment != 2)
            return;
        float shift = m_Alignment == 1 ? -0.5F * width : -width;
        if (m_PixelCorrect)
            shift = Round(shift);
        for (int slot = from; slot < to && slot <= n; ++slot)
        {
            for (int v = 0; v < 4; ++v)
                m_Vertices[4 * slot + v].x += shift;
            m_CursorPositions[slot].x += shift;
        }
    };

    // Runs to n inclusive: the end counts as a newline, which closes and aligns the last line and
    // gives empty text one line.
    for (int i = 0; i <= n; ++i)
    {
        // Markup: its characters are skipped, each with a degenerate quad.
        while (nextFormat < formats.size() && formats[nextFormat].startIndex <= i)
        {
            // Adjacent tags are taken in turn, as i moves past each one. A closing quad record has
            // length 0: it skips nothing and just pops the format.
            const TextFormatChange& change = formats[nextFormat++];
            int end = std::min(change.startIndex + change.length, n);
            int last = -1;
            for (; i < end; ++i)
            {
                degenerate(i);
                last = i;
            }
            stack.Apply(change);
            if ((change.flags & kTextFormatQuad) && !(change.flags & kTextFormatClosing) && last >= 0)
            {
                const Format& format = stack.Current();
                float size = (float)(format.size != 0 ? format.size : fontFontSize);
                // The square uses the slot of the tag's last character and has its lower edge one
                // ascent below the pen. Size 32 over 16 with ascent 12 gives a side of 24, from
                // pen.y - 12 to pen.y + 12.
                float h = dynamic && fontFontSize != 0 ? size / (float)fontFontSize * ascent : ascent;
                float g = ascent;
                Vector3f* q = &m_Vertices[4 * last];
                q[0] = Vector3f(pen.x, pen.y + g - h, pen.z);
                q[1] = Vector3f(pen.x + h, pen.y + g - h, pen.z);
                q[2] = Vector3f(pen.x + h, pen.y + g, pen.z);
                q[3] = Vector3f(pen.x, pen.y + g, pen.z);
                Vector2f* uv = &m_UVs[4 * last];
                uv[0] = Vector2f(change.x, change.y + change.height);
                uv[1] = Vector2f(change.x + change.width, change.y + change.height);
                uv[2] = Vector2f(change.x + change.width, change.y);
                uv[3] = Vector2f(change.x, change.y);
                for (int v = 0; v < 4; ++v)
                    m_Colors[4 * last + v] = format.color;
                addIndices(last, std::min(std::max(format.material, 0), kMaxMaterials - 1));
                pen.x += m_PixelCorrect ? Round(h) : h;
            }
        }
        if (i > n)
            break;

        // Carets leave out the first-line offset, so the first line has y 0 at any size.
        m_CursorPositions[i] = Vector2f(pen.x, pen.y - firstLineOffset);
        const int c = i < n ? chars[i] : '\n';
        const Format& format = stack.Current();
        if (c == '\t')
        {
            if (pendingSpace == 0.0F)
                spaceStartX = pen.x;
            pendingSpace = 0.0F;
            // The next multiple of the tab size, ahead of the pen even when it stands on a stop:
            // with 16, from 10 to 16 and from 16 to 32.
            float stop = m_TabSize * (std::floor(pen.x / m_TabSize) + 1.0F);
            if (wrap && stop > m_Width)
            {
                // A stop beyond the wrap width ends the line, and the next one starts one tab in.
                // With a tab of 16 and a width of 50, a tab at 48 would reach 64 and breaks.
                alignLine(lineStart, i, lineWidth);
                widest = std::max(widest, lineWidth);
                pen.y += lineHeight;
                pen.x = m_TabSize;
                lineWidth = m_TabSize;
                lineStart = wordStart = i + 1;
            }
            else
            {
                pen.x = stop;
                lineWidth = stop;
                wordStart = i + 1;
                wordWidth = 0.0F;
                wordStartX = pen.x;
            }
            degenerate(i);
        }
        else if (c == ' ')
        {
            degenerate(i);
            // A space does not wrap. It moves the pen but stays out of lineWidth, so with glyphs
            // of 10 'ab ' measures 20 and trailing spaces do not disturb the alignment.
            float w = font->GetCharacterWidth(' ', format.size, (unsigned)format.style);
            if (pendingSpace == 0.0F)
                spaceStartX = pen.x;
            pendingSpace += w;
            wordStart = i + 1;
            wordWidth = 0.0F;
            pen.x += w;
            wordStartX = pen.x;
        }
        else if (c == '\n')
        {
            degenerate(i);
            alignLine(lineStart, i + 1, lineWidth);
            pen.x = 0.0F;
            pen.y += lineHeight;
            widest = std::max(widest, lineWidth);
            lineWidth = 0.0F;
            pendingSpace = 0.0F;
            lineStart = wordStart = i + 1;
        }
        else
        {
            Rectf uv, vert;
            bool flipped = false;
            font->GetCharacterInfo(c, format.size, (unsigned)format.style, uv, vert, flipped);
            float advance = font->GetCharacterWidth(c, format.size, (unsigned)format.style);
            if (m_PixelCorrect)
            {
                advance = Round(advance);
                vert = Rectf(Round(vert.x), Round(vert.y), Round(vert.width), Round(vert.height));
            }
            if (!kerning.empty() && previous >= 0)
            {
                std::pair<UInt16, UInt16> key((UInt16)previous, (UInt16)c);
                // Needs the pairs sorted by key. Without a size override the value is used as it
                // is; at 32 over 16 it doubles.
                auto found = std::lower_bound(kerning.begin(), kerning.end(), key,
                                              [](const Font::KerningValues::value_type& entry,
                                                 const std::pair<UInt16, UInt16>& k) { return entry.first < k; });
                if (found != kerning.end() && found->first == key)
                {
                    float k = found->second;
                    if (m_FontSize != 0 && fontFontSize != 0)
                    {
                        k *= (float)m_FontSize / (float)fontFontSize;
                        if (m_PixelCorrect)
                            k = Round(k);
                    }
                    pen.x += k;
                }
            }
            Vector3f* q = &m_Vertices[4 * i];
            // Corners go round from the upper left. A negative vert.height puts the lower edge
            // below the pen: vert.y 0 and height -12 give pen.y + 12.
            q[0] = Vector3f(pen.x + vert.x, pen.y - vert.y, pen.z);
            q[1] = Vector3f(pen.x + vert.x + vert.width, pen.y - vert.y, pen.z);
            q[2] = Vector3f(pen.x + vert.x + vert.width, pen.y - vert.y - vert.height, pen.z);
            q[3] = Vector3f(pen.x + vert.x, pen.y - vert.y - vert.height, pen.z);
            Vector2f* t = &m_UVs[4 * i];
            t[0] = Vector2f(uv.x, uv.y + uv.height);
            t[1] = Vector2f(uv.x + uv.width, uv.y + uv.height);
            t[2] = Vector2f(uv.x + uv.width, uv.y);
            t[3] = Vector2f(uv.x, uv.y);
            if (flipped)
                std::swap(t[0], t[2]);
            for (int v = 0; v < 4; ++v)
                m_Colors[4 * i + v] = format.color;
            addIndices(i, std::min(std::max(format.material, 0), kMaxMaterials - 1));

            // Tested after the quad is made, so the glyph moves with its word. In 'abcd efgh' at
            // width 50, with glyphs of 10, the 'e' at 50 would end at 60: slot 5 moves by -50 and
            // one line down, and the first line is aligned with 40, where the space began.
            if (wrap && pen.x + advance > m_Width)
            {
                float finished = spaceStartX;
                if (wordStart == lineStart)
                {
                    // The word began the line, so there is no space to break at and it splits in
                    // front of this glyph. 'abcdefgh' at width 50 breaks at 'f', with 50 as the
                    // finished width.
                    wordStart = i;
                    wordWidth = 0.0F;
                    spaceStartX = wordStartX = pen.x;
                    finished = pen.x;
                }
                alignLine(lineStart, wordStart, finished);
                for (int slot = wordStart; slot <= i; ++slot)
                {
                    for (int v = 0; v < 4; ++v)
                    {
                        m_Vertices[4 * slot + v].x -= wordStartX;
                        m_Vertices[4 * slot + v].y += lineHeight;
                    }
                    m_CursorPositions[slot].x -= wordStartX;
                    m_CursorPositions[slot].y += lineHeight;
                }
                // The line measured up to the break, the word that moves on
                // included: a wrapped text is as wide as its wrap width.
                widest = std::max(widest, lineWidth);
                // The pen follows the moved word. lineWidth restarts with the glyphs moved so far;
                // the current one is added below, as it is without a wrap.
                pen.x -= wordStartX;
                lineWidth = wordWidth;
                pen.y += lineHeight;
                lineStart = wordStart;
                wordStartX = 0.0F;
                pendingSpace = 0.0F;
            }
            wordWidth += advance;
            pen.x += advance;
            lineWidth += pendingSpace + advance;
            pendingSpace = 0.0F;
            previous = c;
        }
    }

    // Alignment has moved the lines left of the origin, so the box starts there: -25 for a width
    // of 50 when centred. The height is the number of lines times lineHeight, as each line end
    // moved the pen down once.
    float x = 0.0F;
    if (m_Alignment == 1)
        x = m_PixelCorrect ? Round(-0.5F * widest) : -0.5F * widest;
    else if (m_Alignment == 2)
        x = -widest;
    m_Bounds = Rectf(x, firstLineOffset, widest, pen.y - firstLineOffset);
}

Mesh* TextMeshGenerator2::GetMesh()
{
    MarkUsed();
    // Built once and reused, as the arrays do not change after Get has generated them.
    if (m_Mesh != nullptr)
        return m_Mesh;
    m_Mesh = Object::Produce<Mesh>();
    m_Mesh->Reset();
    m_Mesh->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    m_Mesh->SetHideFlags(13);
    m_Mesh->SetVertices(m_Vertices.data(), m_Vertices.size());
    m_Mesh->SetColors32(m_Colors.data(), m_Colors.size());
    m_Mesh->SetUv(0, m_UVs.data(), m_UVs.size());
    m_Mesh->SetSubMeshCount(m_MaterialCount);
    for (int material = 0; material < m_MaterialCount; ++material)
        m_Mesh->SetIndices(m_Indices[material].data(), (UInt32)m_Indices[material].size(), material, kTopologyTriangles,
                           kSetIndices16Bit);
    // The box spans the layout origin and the text (a first line moved down
    // by a larger size starts below the origin), with no depth.
    const float minX = std::min(0.0F, m_Bounds.x), maxX = std::max(0.0F, m_Bounds.x + m_Bounds.width);
    const float minY = std::min(0.0F, m_Bounds.y), maxY = std::max(0.0F, m_Bounds.y + m_Bounds.height);
    Vector3f center(0.5F * (minX + maxX), 0.5F * (minY + maxY), 0.0F);
    Vector3f extents(0.5F * (maxX - minX), 0.5F * (maxY - minY), 0.0F);
    m_Mesh->SetBounds(AABB(center, extents));
    return m_Mesh;
}

// Gives the point of r where the layout's origin goes. In x it is an edge or the middle alone,
// because alignment already shifted the lines around x 0; in y the height has to be allowed for.
// For anchor 8, a rectangle (100, 200, 300, 300) and one line of 16 it is (400, 484).
Vector2f TextMeshGenerator2::GetAlignedOffset(const Rectf& r) const
{
    if (m_Anchor < 0 || m_Anchor > 8)
        return Vector2f(0.0F, 0.0F);
    const float h = m_Bounds.height;
    float x, y;
    switch (m_Anchor % 3)
    {
    case 0: x = r.x; break;
    case 1: x = r.x + 0.5F * r.width; break;
    default: x = r.x + r.width; break;
    }
    switch (m_Anchor / 3)
    {
    case 0: y = r.y; break;
    case 1: y = (r.y + r.y + r.height - h) * 0.5F; break;
    default: y = r.y + r.height - h; break;
    }
    if (m_PixelCorrect)
    {
        x = Round(x);
        y = Round(y);
    }
    return Vector2f(x, y);
}

Vector2f TextMeshGenerator2::GetCursorPosition(const Rectf& rect, int index) const
{
    const int n = (int)m_CursorPositions.size() - 1;
    index = std::max(0, std::min(index, n));
    if (4 * index + 4 > 65535)
        index = kMaxCharacters;
    return GetAlignedOffset(rect) + m_CursorPositions[index];
}

int TextMeshGenerator2::GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const
{
    const Vector2f o = GetAlignedOffset(rect);
    Font* font = GetFont();
    float lineHeight = font != nullptr ? font->GetLineSpacing(m_FontSize) : 0.0F;
    if (m_PixelCorrect)
        lineHeight = Round(lineHeight);
    const std::vector<Vector2f>& cursor = m_CursorPositions;
    const int n = (int)cursor.size() - 1;
    const float px = point.x - o.x, py = point.y - o.y;
    // Bisects the carets, which are expected in order of line and then of x. The line is settled
    // first: a caret one line height or more above the point sends the search forward, one below
    // the point sends it back.
    int lo = 0, hi = n;
    while (lo <= hi)
    {
        int m = (lo + hi) / 2;
        float y = cursor[m].y;
        if (py - lineHeight >= y)
            lo = m + 1;
        else if (py < y)
            hi = m - 1;
        else
        {
            int nextIndex = m < n ? m + 1 : m;
            // A neighbour on another line counts as far away, so the ends of a line catch points
            // beyond them. Within a line the midpoint decides: between carets at 10 and 20, x 12
            // gives the first and 16 the second.
            float next = cursor[nextIndex].y == y ? cursor[nextIndex].x : 10000.0F;
            if (px > (cursor[m].x + next) * 0.5F)
                lo = m + 1;
            else
            {
                int prevIndex = std::max(m - 1, 0);
                float prev = cursor[prevIndex].y == y ? cursor[prevIndex].x : -10000.0F;
                if (px >= (cursor[m].x + prev) * 0.5F)
                    return m;
                hi = m - 1;
            }
        }
    }
    // With no caret hit, hi is the last one before the point: n below the text, and -1 above it,
    // which becomes 0.
    return std::max(hi, 0);
}
