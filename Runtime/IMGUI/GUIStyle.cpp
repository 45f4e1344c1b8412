/*
 * Measures what a GUI style needs for its content and splits a content area between image and
 * text. Each measurement starts by picking a font through a fallback chain, then gets laid-out
 * text from GetGenerator, which takes the padding off the rectangle before asking
 * TextMeshGenerator2. CalcSize, CalcHeight and CalcMinMaxWidth combine that text with the raw
 * image size, while CalcContentRects is plain arithmetic that scales the image down and places
 * both parts. The only shared state is the pair of font IDs below. Generators and fonts can come
 * back null, so callers test them.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const ClassID kFontClass = 128;
// Both fonts are kept as instance IDs and resolved again at each use, so no font pointer is held
// between calls. 0 means none chosen yet.
InstanceID gDefaultFont = 0;
InstanceID gBuiltinFont = 0;

// Share of the leftover space put before the content, indexed by anchor in rows of three. Anchor 5
// gives 1.0 and 0.5, which is the right edge, vertically centred.
const float kHorizontalFactor[9] = {0.0F, 0.5F, 1.0F, 0.0F, 0.5F, 1.0F, 0.0F, 0.5F, 1.0F};
const float kVerticalFactor[9] = {0.0F, 0.0F, 0.0F, 0.5F, 0.5F, 0.5F, 1.0F, 1.0F, 1.0F};

float Round(float value)
{
    // Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
    return std::floor(value + 0.5F);
}

float Clamp01(float value)
{
    return std::min(1.0F, std::max(0.0F, value));
}

Font* ResolveFont(InstanceID id)
{
    return id != 0 ? static_cast<Font*>(PPtr<Font>(id)) : nullptr;
}

Font* LoadBuiltinFont()
{
    return dynamic_cast<Font*>(GetBuiltinResourceManager().GetResource(kFontClass, "Arial.ttf"));
}
} // namespace

// The index is not checked, so it must be 0 to 7. The table order has to match kStateNames in
// Transfer, or states would be stored under each other's names.
GUIStyleState& GUIStyle::GetState(int index)
{
    static GUIStyleState GUIStyle::*const kStates[kStateCount] = {
        &GUIStyle::m_Normal,   &GUIStyle::m_Hover,   &GUIStyle::m_Active,   &GUIStyle::m_Focused,
        &GUIStyle::m_OnNormal, &GUIStyle::m_OnHover, &GUIStyle::m_OnActive, &GUIStyle::m_OnFocused};
    return this->*kStates[index];
}

// Takes 0 to 3, unchecked, in the same order as kOffsetNames in Transfer.
RectOffset& GUIStyle::GetOffset(int index)
{
    static RectOffset GUIStyle::*const kOffsets[kOffsetCount] = {&GUIStyle::m_Border, &GUIStyle::m_Margin,
                                                                 &GUIStyle::m_Padding, &GUIStyle::m_Overflow};
    return this->*kOffsets[index];
}

Texture* ResolveGUITexture(InstanceID id)
{
    return id != 0 ? static_cast<Texture*>(PPtr<Texture>(id)) : nullptr;
}

Rectf SubtractRectOffset(const Rectf& r, const RectOffset& o)
{
    // Works from edges. A rectangle at x 10 of width 100, with left 4 and right 6, starts at 14
    // and is 110 - 6 - 14 = 90 wide.
    float x = r.x + o.left;
    float y = r.y + o.top;
    return Rectf(x, y, (r.x + r.width - o.right) - x, (r.y + r.height - o.bottom) - y);
}

void GUIStyle::SetDefaultFont(Font* font)
{
    if (font != nullptr)
        gDefaultFont = font->GetInstanceID();
    else
    {
        // Null selects the built-in font. If that cannot be loaded the ID becomes 0, and
        // GetCurrentFont moves on to GetBuiltinFont.
        Font* builtin = LoadBuiltinFont();
        gDefaultFont = builtin != nullptr ? builtin->GetInstanceID() : 0;
    }
}

Font* GUIStyle::GetBuiltinFont()
{
    if (Font* font = ResolveFont(gBuiltinFont))
        return font;
    Font* font = LoadBuiltinFont();
    // A failed load stores 0, so the next call tries again and logs the error again.
    gBuiltinFont = font != nullptr ? font->GetInstanceID() : 0;
    if (font == nullptr)
        ErrorString("Couldn't load default font or font material!");
    return font;
}

// Tries the style's own font, then the default font, then the built-in one. An ID that no longer
// resolves falls through to the next step. The result is null only when the built-in font fails to
// load too.
Font* GUIStyle::GetCurrentFont() const
{
    if (Font* font = ResolveFont(m_Font))
        return font;
    if (Font* font = ResolveFont(gDefaultFont))
        return font;
    return GetBuiltinFont();
}

TextMeshGenerator2* GetGUITextGenerator(const Rectf& contentRect, const GUIContent& content, Font* font,
                                        int anchor, bool wordWrap, bool richText, int fontSize, int fontStyle,
                                        int imagePosition)
{
    // A wrap width of 0 is what unwrapped text passes on.
    float wrapWidth = 0.0F;
    if (wordWrap)
    {
        if (imagePosition == GUIStyle::kImageOnly)
            return nullptr;
        wrapWidth = contentRect.width;
        Texture* image = ResolveGUITexture(content.m_Image);
        if (imagePosition == GUIStyle::kImageLeft && image != nullptr)
        {
            float iw = (float)image->GetDataWidth(), ih = (float)image->GetDataHeight();
            if (iw > 0.0F && ih > 0.0F)
            {
                // Text beside an image wraps in what the shrunken image leaves over. For a 100 by
                // 20 area and a 40 by 40 image, s is min(2.5, 0.5) = 0.5, so the text gets 100 -
                // 20 = 80. The text width is not known yet, so it plays no part in this scale.
                float s = Clamp01(std::min(contentRect.width / iw, contentRect.height / ih));
                wrapWidth -= Round(iw * s);
            }
        }
    }
    return &TextMeshGenerator2::Get(content.m_Text, font, anchor, 3, wrapWidth, 16.0F, 1.0F, richText, true,
                                    fontSize, fontStyle);
}

TextMeshGenerator2* GUIStyle::GetGenerator(const Rectf& rect, const GUIContent& content) const
{
    return GetGUITextGenerator(SubtractRectOffset(rect, m_Padding), content, GetCurrentFont(), m_Alignment,
                               m_WordWrap, m_RichText, m_FontSize, m_FontStyle, m_ImagePosition);
}

// Writes a rectangle only for a part that has width, so the caller must pass in empty ones and can
// test their width afterwards. In a 100 by 20 area at the origin, a 40 by 40 image left of 30 by
// 16 text shrinks to 20 by 20, giving W 50 and H 20. Anchor 4 then puts the image at (25, 0) and
// the text at (46, 2).
void GUIStyle::CalcContentRects(const Rectf& R, float iw, float ih, float tw, float th, int anchor,
                                int imagePosition, float offsetX, float offsetY, Rectf& imageRect, Rectf& textRect,
                                float& W, float& H)
{
    W = 0.0F;
    H = 0.0F;
    if (iw > 0.0F)
    {
        // The scale never exceeds 1, so images shrink but are not enlarged. Text keeps its size,
        // and the image gets what the text leaves.
        float s = 1.0F;
        if (imagePosition == kImageLeft)
            s = Clamp01(std::min((R.width - tw) / iw, R.height / ih));
        else if (imagePosition == kImageAbove)
            s = Clamp01(std::min(R.width / iw, (R.height - th) / ih));
        else if (imagePosition == kImageOnly)
            s = std::min(std::min(R.width / iw, R.height / ih), 1.0F);
        iw = Round(iw * s);
        ih = Round(ih * s);
    }
    switch (imagePosition)
    {
    case kImageLeft: W = iw + tw; H = std::max(ih, th); break;
    case kImageAbove: W = std::max(iw, tw); H = ih + th; break;
    case kImageOnly: W = iw; H = ih; break;
    case kTextOnly: W = tw; H = th; break;
    default: return;
    }
    // An anchor outside 0 to 8 acts as upper left.
    float fx = anchor >= 0 && anchor < 9 ? kHorizontalFactor[anchor] : 0.0F;
    float fy = anchor >= 0 && anchor < 9 ? kVerticalFactor[anchor] : 0.0F;
    // The block starts on a whole pixel. When content is larger than the area, the leftover is
    // negative and a centred block sticks out on both sides.
    float x0 = Round(R.x + (R.width - W) * fx + offsetX);
    float y0 = Round(R.y + (R.height - H) * fy + offsetY);
    switch (imagePosition)
    {
    case kImageLeft:
        if (iw > 0.0F)
            imageRect = Rectf(x0, y0 + (H - ih) * 0.5F, iw, ih);
        if (tw > 0.0F)
            textRect = Rectf(iw > 0.0F ? x0 + iw + 1.0F : x0, y0 + (H - th) * 0.5F, tw, th);
        break;
    case kImageAbove:
        if (iw > 0.0F)
            imageRect = Rectf(Round(x0 + (W - iw) * 0.5F), y0, iw, ih);
        if (tw > 0.0F)
            textRect = Rectf(Round(x0 + (W - tw) * 0.5F), y0 + ih, tw, th);
        break;
    case kImageOnly:
        if (iw > 0.0F)
            imageRect = Rectf(Round(x0 + (W - iw) * 0.5F), y0, iw, ih);
        break;
    case kTextOnly:
        if (tw > 0.0F)
            textRect = Rectf(x0, y0, tw, th);
        break;
    }
}

Vector2f GUIStyle::CalcSize(const GUIContent& content) const
{
    // With both sizes fixed the answer needs no text layout, so this returns before any font is
    // resolved.
    if (m_FixedWidth != 0.0F && m_FixedHeight != 0.0F)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    float tw = 0.0F, th = 0.0F, iw = 0.0F, ih = 0.0F;
    bool hasText = !content.m_Text.IsEmpty() && m_ImagePosition != kImageOnly;
    if (hasText)
        if (TextMeshGenerator2* generator = GetGenerator(Rectf(), content))
        {
            tw = generator->GetWidth();
            th = generator->GetHeight();
        }
    Texture* image = ResolveGUITexture(content.m_Image);
    bool hasImage = image != nullptr && m_ImagePosition != kTextOnly;
    if (hasImage)
    {
        iw = (float)image->GetDataWidth();
        ih = (float)image->GetDataHeight();
    }
    float w = 0.0F, h = 0.0F;
    switch (m_ImagePosition)
    {
    case kImageLeft: w = tw + iw; h = std::max(th, ih); break;
    case kImageAbove: w = std::max(tw, iw); h = th + ih; break;
    case kImageOnly: w = iw; h = ih; break;
    case kTextOnly: w = tw; h = th; break;
    default: break;
    }
    // Empty content still gets one line of height, so a control without text does not collapse to
    // its padding. Image-only styles are left out of this.
    if (!hasImage && !hasText && m_ImagePosition != kImageOnly)
        h = GetLineHeight();
    // A fixed size replaces content plus padding; the padding is not added on top of it.
    return Vector2f(m_FixedWidth != 0.0F ? m_FixedWidth : w + m_Padding.left + m_Padding.right,
                    m_FixedHeight != 0.0F ? m_FixedHeight : h + m_Padding.top + m_Padding.bottom);
}

float GUIStyle::CalcHeight(const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0F)
        return m_FixedHeight;
    Texture* image = ResolveGUITexture(content.m_Image);
    float ih = image != nullptr ? (float)image->GetDataHeight() : 0.0F;
    // The height of 1000 matters only for wrapped text beside an image, where it keeps the height
    // from limiting the image scale unless the image is about that tall.
    TextMeshGenerator2* generator = GetGenerator(Rectf(0.0F, 0.0F, width, 1000.0F), content);
    float th = generator != nullptr ? generator->GetHeight() : 0.0F;
    float h = 0.0F;
    switch (m_ImagePosition)
    {
    case kImageLeft: h = std::max(th, ih); break;
    case kImageAbove: h = ih + th; break;
    case kImageOnly: h = ih; break;
    case kTextOnly: h = th; break;
    default: break;
    }
    return h + m_Padding.top + m_Padding.bottom;
}

void GUIStyle::CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const
{
    if (m_FixedWidth != 0.0F)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    // The style's font size and font style count only when its own font resolves; a fallback font
    // is measured with 0 for both.
    bool ownFont = ResolveFont(m_Font) != nullptr;
    TextMeshGenerator2& generator =
        TextMeshGenerator2::Get(content.m_Text, GetCurrentFont(), m_Alignment, 3, 0.0F, 16.0F, 1.0F, m_RichText,
                                true, ownFont ? m_FontSize : 0, ownFont ? m_FontStyle : 0);
    maxWidth = generator.GetWidth();
    // Wrapping text may be squeezed to 32, but shorter text keeps its full width. Unwrapped text
    // 200 wide gives 32 and 200; text 20 wide gives 20 for both.
    minWidth = (!m_WordWrap || maxWidth < 32.0F) ? maxWidth : 32.0F;
    if (Texture* image = ResolveGUITexture(content.m_Image))
    {
        float iw = (float)image->GetDataWidth();
        switch (m_ImagePosition)
        {
        case kImageOnly: minWidth = maxWidth = iw; break;
        case kImageAbove:
            minWidth = std::max(minWidth, iw);
            maxWidth = std::max(maxWidth, iw);
            break;
        case kImageLeft:
            minWidth += iw;
            maxWidth += iw;
            break;
        default: break;
        }
    }
    // Paddings come from skins and scripts: summed as floats, two large ones cannot overflow.
    minWidth += (float)m_Padding.left + (float)m_Padding.right;
    maxWidth += (float)m_Padding.left + (float)m_Padding.right;
}

float GUIStyle::GetLineHeight() const
{
    Font* font = GetCurrentFont();
    return font != nullptr ? font->GetLineSpacing(m_FontSize) : 0.0F;
}

// Counts leading characters that fit between the paddings, using only the style's own font with no
// fallback. Returns -1 when there is no font or a character has zero width.
int GUIStyle::GetNumCharactersThatFitWithinWidth(const UTF16Text& text, float width) const
{
    Font* font = ResolveFont(m_Font);
    if (font == nullptr)
    {
        ErrorString("Cannot calculate num characters that fit within width when no font is assigned");
        return -1;
    }
    font->RequestCharactersInTexture(text.text, text.length, 0, 0);
    const float limit = width - ((float)m_Padding.left + (float)m_Padding.right);
    float sum = 0.0F;
    for (int i = 0; i < text.length; ++i)
    {
        float advance = font->GetCharacterWidth(text.text[i], m_FontSize, (unsigned)m_FontStyle);
        if (advance == 0.0F)
            return -1;
        sum += advance;
        // A sum equal to the limit still fits. With width 30, paddings 2 and 3 and advances of 10,
        // the third character makes 30 > 25 and the result is 2.
        if (sum > limit)
            return i;
    }
    return text.length;
}

Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int index) const
{
    TextMeshGenerator2* generator = GetGenerator(rect, content);
    if (generator == nullptr)
        return Vector2f(0.0F, 0.0F);
    Vector2f p = generator->GetCursorPosition(SubtractRectOffset(rect, m_Padding), index);
    // GetCursorStringIndex subtracts these same two offsets from its point, so the two methods
    // must change together to stay inverse.
    return p + m_ContentOffset + m_ClipOffset;
}

int GUIStyle::GetCursorStringIndex(const Rectf& rect, const GUIContent& content, const Vector2f& point) const
{
    TextMeshGenerator2* generator = GetGenerator(rect, content);
    if (generator == nullptr)
        return 0;
    return generator->GetCursorIndexAtPosition(SubtractRectOffset(rect, m_Padding),
                                               point - (m_ContentOffset + m_ClipOffset));
}
