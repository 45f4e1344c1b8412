// Drawing with a style: the state picked from the control's flags, the
// background as a nine-slice image grown by the overflow, then the image and
// text placed in the padded content area; text fields add their cursor,
// selection and composition underline. Everything is clipped through the
// clip texture pointed at the visible rectangle (or at the content area).

#include "Runtime/IMGUI/GUIStyle.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIDrawing.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"

namespace
{
// A borrowed pointer that is never deleted here, so the services must outlive their use. While it
// is null, text and texture drawing do nothing.
const GUIDrawingServices* gDrawing = nullptr;

float Round(float value)
{
    return std::floor(value + 0.5F);
}

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    // Alpha is multiplied as well, so stacked tints also stack their transparency.
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// The rectangle's width and height from the style's fixed sizes.
void FixedSize(const GUIStyle& style, const Rectf& rect, float& w, float& h)
{
    // Each axis is decided separately and 0 means not fixed: a fixed width of 120 in a 200 by 20
    // rectangle gives 120 by 20.
    w = style.m_FixedWidth != 0.0F ? style.m_FixedWidth : rect.width;
    h = style.m_FixedHeight != 0.0F ? style.m_FixedHeight : rect.height;
}

Rectf Intersect(const Rectf& a, const Rectf& b)
{
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet give a zero size, not a negative one. Spans 0 to 10 and 20 to 30
    // give x 20 and width 0.
    return Rectf(x0, y0, std::max(0.0F, x1 - x0), std::max(0.0F, y1 - y0));
}

// A solid rectangle of the white texture with the blend material.
void DrawSolid(const Rectf& rect, const ColorRGBAf& color)
{
    // Tested here as well as in DrawClippedTexture, because the white texture itself is fetched
    // through the services.
    if (gDrawing == nullptr)
        return;
    if (Texture* white = gDrawing->getWhiteTexture())
        GUIStyle::DrawClippedTexture(rect, white, 0.0F, 0.0F, 0.0F, 0.0F, color);
}
} // namespace

void SetGUIDrawingServices(const GUIDrawingServices* services)
{
    gDrawing = services;
}

const GUIDrawingServices* GetGUIDrawingServices()
{
    return gDrawing;
}

bool GUIStyleStateHasBackground(const GUIStyleState& state)
{
    return ResolveGUITexture(state.background) != nullptr;
}

// Later tests override earlier ones: hover, then keyboard focus, then active, and a disabled
// control drops back to its normal or "on" normal state. A state counts only if its background
// resolves, so a text colour set on a state without a background is not used. The result is a
// reference into this style, valid only as long as the style is.
const GUIStyleState& GUIStyle::SelectStyleState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    const GUIState& gui = GetGUIState();
    const bool disabled = gui.m_OnGUIState.enabled == 0;
    const GUIStyleState& hover = on ? m_OnHover : m_Hover;
    const GUIStyleState& focused = on ? m_OnFocused : m_Focused;
    const GUIStyleState& active = on ? m_OnActive : m_Active;
    const GUIStyleState* candidate = nullptr;
    if (isHover && GUIStyleStateHasBackground(hover))
        candidate = &hover;
    if (hasKeyboardFocus)
    {
        if (GUIStyleStateHasBackground(focused))
            candidate = &focused;
        else if (GUIStyleStateHasBackground(hover))
            candidate = &hover;
    }
    // Active also needs hover, so a pressed control stops looking pressed when the mouse leaves
    // it.
    if (isHover && isActive && GUIStyleStateHasBackground(active))
        candidate = &active;
    if (!on)
    {
        if (disabled)
            candidate = &m_Normal;
    }
    else if (disabled || candidate == nullptr || !GUIStyleStateHasBackground(*candidate))
        candidate = &m_OnNormal;
    if (candidate != nullptr && GUIStyleStateHasBackground(*candidate))
        return *candidate;
    return m_Normal;
}

void GUIStyle::Draw(const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus) const
{
    float w, h;
    FixedSize(*this, rect, w, h);
    const float x0 = Round(rect.x), y0 = Round(rect.y);
    // Edges are rounded, not the width, so controls that share an edge meet without a gap or
    // overlap. At x 10.4 with width 20.3 the edges become 10 and 31, a width of 21.
    const float x1 = Round(rect.x + w), y1 = Round(rect.y + h);
    const Rectf r(x0, y0, x1 - x0, y1 - y0);
    const Rectf& visible = GetGUIState().m_Clip.GetVisibleRect();
    // Skips controls above or below the visible area before any state lookup or text layout.
    // Horizontal position is not tested; the clip rectangle handles that.
    if (!(visible.y <= y1 && y0 <= visible.y + visible.height))
        return;
    const GUIStyleState& state = SelectStyleState(isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(r, state);
    DrawContent(r, content, state);
}

void GUIStyle::DrawForControlID(const Rectf& rect, const GUIContent& content, int controlID, bool on) const
{
    GUIState& gui = GetGUIState();
    const Vector2f& m = gui.GetCurrentEvent().mousePosition;
    const SInt32 hot = gui.m_Shared->hotControl;
    const bool enabled = gui.m_OnGUIState.enabled != 0;
    // Right and bottom edges are excluded, so a mouse on the border between two adjoining controls
    // is inside only one.
    const bool inside = rect.x <= m.x && m.x < rect.x + rect.width && rect.y <= m.y && m.y < rect.y + rect.height;
    const bool mouseInside = gui.m_Clip.GetEnabled();
    bool isHover = false;
    if (inside && mouseInside)
    {
        // Set even when another control is hot, in which case this one does not show as hovered.
        gui.m_MouseUsed = 1;
        // While some control is hot, only that control can hover; 0 means none is.
        isHover = hot == controlID || hot == 0;
    }
    const bool isActive = hot == controlID && enabled && inside;
    const bool hasKeyboardFocus =
        gui.m_KeyboardControl == controlID && enabled && gui.m_OnGUIState.showKeyboardControl != 0;
    Draw(rect, content, isHover, isActive, on, hasKeyboardFocus);
    if (content.m_Tooltip.IsEmpty())
        return;
    // The hot control keeps its tooltip even after the mouse has left its rectangle.
    if (hot == controlID || (inside && mouseInside) || isActive)
        gui.m_OnGUIState.SetMouseTooltip(content.m_Tooltip);
    if (hasKeyboardFocus)
    {
        // The state owns this string through a raw pointer, so the old one is deleted before the
        // new one takes its place. Deleting null does nothing, which covers the first tooltip.
        delete gui.m_OnGUIState.keyboardTooltip;
        gui.m_OnGUIState.keyboardTooltip = new UTF16Text(content.m_Tooltip);
    }
}

void GUIStyle::SetMouseTooltip(const UTF16Text& tooltip)
{
    GetGUIState().m_OnGUIState.SetMouseTooltip(tooltip);
}

void GUIStyle::DrawBackground(const Rectf& r, const GUIStyleState& state) const
{
    const GUIState& gui = GetGUIState();
    // Set before the background test, so the clip rectangle covers the visible area even when the
    // state has no image.
    SetGUIClipRect(gui.m_Clip.GetVisibleRect());
    Texture* background = ResolveGUITexture(state.background);
    if (background == nullptr)
        return;
    ColorRGBAf color = Multiply(gui.m_OnGUIState.color, gui.m_OnGUIState.backgroundColor);
    if (gui.m_OnGUIState.enabled == 0)
        color.a *= 0.5F;
    // Overflow paints outside the control without changing its layout. With left 2 and right 3, a
    // rectangle at x 10 of width 100 is painted from 8 at width 105.
    const Rectf grown(r.x - m_Overflow.left, r.y - m_Overflow.top, r.width + m_Overflow.left + m_Overflow.right,
                      r.height + m_Overflow.top + m_Overflow.bottom);
    DrawClippedTexture(grown, background, (float)m_Border.left, (float)m_Border.right, (float)m_Border.top,
                       (float)m_Border.bottom, color);
}

// Measures text and image, lets CalcContentRects place them, then sets the clip and draws text
// before image. A part that is absent keeps size 0, so its rectangle stays empty and the width
// tests near the end skip it.
void GUIStyle::DrawContent(const Rectf& r, const GUIContent& content, const GUIStyleState& state) const
{
    const GUIState& gui = GetGUIState();
    TextMeshGenerator2* generator = nullptr;
    float tw = 0.0F, th = 0.0F;
    if (m_ImagePosition != kImageOnly && !content.m_Text.IsEmpty())
    {
        generator = GetGenerator(r, content);
        if (generator != nullptr)
        {
            tw = generator->GetWidth();
            th = generator->GetHeight();
        }
    }
    Texture* image = ResolveGUITexture(content.m_Image);
    float iw = 0.0F, ih = 0.0F;
    if (image != nullptr && m_ImagePosition != kTextOnly)
    {
        iw = (float)image->GetDataWidth();
        ih = (float)image->GetDataHeight();
    }
    const Rectf K = SubtractRectOffset(r, m_Padding);
    Rectf imageRect, textRect;
    float W = 0.0F, H = 0.0F;
    CalcContentRects(K, iw, ih, tw, th, m_Alignment, m_ImagePosition, m_ContentOffset.x, m_ContentOffset.y,
                     imageRect, textRect, W, H);
    ColorRGBAf imageColor = Multiply(gui.m_OnGUIState.color, gui.m_OnGUIState.contentColor);
    // Text is tinted by the state's colour on top of what tints the image; a disabled control then
    // halves both alphas.
    ColorRGBAf textColor = Multiply(state.textColor, imageColor);
    if (gui.m_OnGUIState.enabled == 0)
    {
        imageColor.a *= 0.5F;
        textColor.a *= 0.5F;
    }
    const Rectf& visible = gui.m_Clip.GetVisibleRect();
    // The tighter clip is used only when the style asks for it and the content really exceeds the
    // area on some axis.
    const bool clipToContent = m_TextClipping != 0 && (W > K.width || H > K.height);
    if (clipToContent)
    {
        // The clip offset moves this window only. CalcContentRects was given the content offset
        // alone, so scrolling shows another part of text that stays put.
        const Rectf area(K.x + m_ContentOffset.x + m_ClipOffset.x, K.y + m_ContentOffset.y + m_ClipOffset.y, K.width,
                         K.height);
        const Rectf clip = Intersect(area, visible);
        // With nothing to show, this leaves before the clip rectangle is changed, so there is
        // nothing to restore.
        if (clip.width <= 0.0F || clip.height <= 0.0F)
            return;
        SetGUIClipRect(clip);
    }
    else
        SetGUIClipRect(visible);
    if (textRect.width != 0.0F && generator != nullptr)
        DrawText(textRect, *generator, textColor);
    // A non-zero width also proves that image is not null, since iw is set only from a resolved
    // texture.
    if (imageRect.width != 0.0F)
        DrawClippedTexture(imageRect, image, 0.0F, 0.0F, 0.0F, 0.0F, imageColor);
    // Puts back the wider clip so the content window does not affect whatever is drawn next.
    if (clipToContent)
        SetGUIClipRect(visible);
}

void GUIStyle::DrawText(const Rectf& textRect, TextMeshGenerator2& generator, const ColorRGBAf& color)
{
    if (gDrawing == nullptr)
        return;
    gDrawing->drawText(generator, generator.GetAlignedOffset(textRect), color);
}

void GUIStyle::DrawClippedTexture(const Rectf& rect, Texture* texture, float left, float right, float top,
                                  float bottom, const ColorRGBAf& color)
{
    if (gDrawing == nullptr)
        return;
    // Draws the whole texture and cuts the border sizes to whole numbers. It sets no clip itself,
    // so the rectangle from the latest SetGUIClipRect call applies.
    gDrawing->drawTexture(rect, texture, Rectf(0.0F, 0.0F, 1.0F, 1.0F), (int)left, (int)right, (int)top,
                          (int)bottom, ColorRGBA32(color), kGUIBlendMaterial);
}

// Paints background, then selection or cursor, then content, so the text stays readable on top of
// the selection colour. Without keyboard focus only background and content are drawn.
void GUIStyle::DrawWithTextSelection(const Rectf& rect, const GUIContent& content, bool isHover, bool isActive,
                                     bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition, int first,
                                     int last, const ColorRGBAf& cursorColor,
                                     const ColorRGBAf& selectionColor) const
{
    float w, h;
    FixedSize(*this, rect, w, h);
    // Width and height are rounded on their own here, not through the right and bottom edges as in
    // Draw.
    const Rectf r(Round(rect.x), Round(rect.y), Round(w), Round(h));
    const GUIStyleState& state = SelectStyleState(isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(r, state);
    if (hasKeyboardFocus)
    {
        if (drawSelectionAsComposition)
        {
            DrawCompositionUnderline(r, content, first, last, state);
            // Collapses the range so the next call draws just a cursor. For a composition from 3
            // to 6, the underline spans 3 to 6 and the cursor stands at 6.
            first = last;
        }
        DrawCursorAndSelection(r, content, first, last, cursorColor, selectionColor);
    }
    DrawContent(r, content, state);
}

namespace
{
// The caret position of an index as the text is drawn: the clip offset
// scrolls the clip area, not the text.
Vector2f CursorPoint(const GUIStyle& style, const Rectf& r, const GUIContent& content, int index)
{
    // GetCursorPixelPosition adds the clip offset, so removing it here cancels it out: with an
    // offset of 30 and r.x of 10, -20 goes in and 30 is added back.
    const Rectf shifted(r.x - style.m_ClipOffset.x, r.y - style.m_ClipOffset.y, r.width, r.height);
    return style.GetCursorPixelPosition(shifted, content, index);
}

// The clip area of cursor and selection drawing: the content area, cut to
// the visible rectangle and scrolled, when the style clips its text.
Rectf BeginTextClip(const GUIStyle& style, const Rectf& r)
{
    const Rectf& visible = GetGUIState().m_Clip.GetVisibleRect();
    SetGUIClipRect(visible);
    Rectf K = SubtractRectOffset(r, style.m_Padding);
    if (style.m_TextClipping != 0)
    {
        K = Intersect(K, visible);
        K.x += style.m_ContentOffset.x + style.m_ClipOffset.x;
        K.y += style.m_ContentOffset.y + style.m_ClipOffset.y;
        SetGUIClipRect(K);
    }
    // Callers use this rectangle for the left and right ends of lines when a range covers several.
    // Each call needs a matching EndTextClip.
    return K;
}

void EndTextClip(const GUIStyle& style)
{
    // Same condition as in BeginTextClip, so the clip is reset only where it was narrowed.
    if (style.m_TextClipping != 0)
        SetGUIClipRect(GetGUIState().m_Clip.GetVisibleRect());
}
} // namespace

void GUIStyle::DrawCursorAndSelection(const Rectf& r, const GUIContent& content, int first, int last,
                                      const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    const GUIState& gui = GetGUIState();
    if (gui.m_OnGUIState.enabled == 0)
        return;
    const float lineHeight = GetLineHeight();
    const Rectf K = BeginTextClip(*this, r);
    if (first == last)
    {
        const Vector2f p = CursorPoint(*this, r, content, first);
        float x = p.x;
        // A cursor after the last character can land on or past the right edge. One pixel left
        // brings a cursor at 100 in a control spanning 0 to 100 back to 99.
        if (first == content.m_Text.length && x >= r.x + r.width)
            x -= 1.0F;
        DrawSolid(Rectf(x, p.y, 1.0F, lineHeight), Multiply(cursorColor, gui.m_OnGUIState.color));
    }
    else
    {
        const ColorRGBAf color = Multiply(selectionColor, gui.m_OnGUIState.color);
        // The range may run backwards when the user selects towards the start, so the ends are
        // sorted first.
        const Vector2f a = CursorPoint(*this, r, content, std::min(first, last));
        const Vector2f b = CursorPoint(*this, r, content, std::max(first, last));
        // Equal heights mean both ends are on one line. The extra pixel includes the end position:
        // from 10 to 30 the bar is 21 wide.
        if (a.y == b.y)
            DrawSolid(Rectf(a.x, a.y, b.x - a.x + 1.0F, lineHeight), color);
        else
        {
            // Several lines take up to three bars: the first line to the right edge, a full-width
            // block, and the last line up to b. With line height 15, a.y 0 and b.y 45, the block
            // starts at 15 and is 30 high; for two adjacent lines it has no height.
            DrawSolid(Rectf(a.x, a.y, K.x + K.width - a.x, lineHeight), color);
            DrawSolid(Rectf(K.x, a.y + lineHeight, K.width, b.y - a.y - lineHeight), color);
            // When the range ends at the very start of a line, the extra pixel would leave a thin
            // sliver there, so the bar is skipped.
            if (b.x != K.x)
                DrawSolid(Rectf(K.x, b.y, b.x - K.x + 1.0F, lineHeight), color);
        }
    }
    EndTextClip(*this);
}

void GUIStyle::DrawCompositionUnderline(const Rectf& r, const GUIContent& content, int first, int last,
                                        const GUIStyleState& state) const
{
    const GUIState& gui = GetGUIState();
    if (gui.m_OnGUIState.enabled == 0)
        return;
    const float lineHeight = GetLineHeight();
    const Rectf K = BeginTextClip(*this, r);
    const ColorRGBAf color =
        Multiply(Multiply(state.textColor, gui.m_OnGUIState.color), gui.m_OnGUIState.contentColor);
    const Vector2f a = CursorPoint(*this, r, content, std::min(first, last));
    const Vector2f b = CursorPoint(*this, r, content, std::max(first, last));
    // The line is 3% of the line height but at least one pixel, and its lower edge sits at 95%.
    // Height 20 gives thickness 1 and drop 18; height 100 gives 3 and 92.
    const float thickness = std::max(1.0F, lineHeight * 0.03F);
    const float drop = lineHeight * 0.95F - thickness;
    float x = a.x, y = a.y;
    // Every line but the last runs to the content area's right edge.
    while (y < b.y - 0.01F)
    {
        DrawSolid(Rectf(x, y + drop, K.x + K.width - x + 1.0F, thickness), color);
        // Steps down by whole pixels, so a height of 15.2 advances 16, and continues from the left
        // edge. The 0.01 in the loop test absorbs float error when y reaches the last line.
        y += std::ceil(lineHeight);
        x = K.x;
    }
    // Draws the last line, or the only one when both ends share a line and the loop did not run.
    DrawSolid(Rectf(x, y + drop, b.x - x + 1.0F, thickness), color);
    EndTextClip(*this);
}

// Draws one cursor and sets no clip rectangle, so whatever clip is in force applies. It also
// leaves out the one-pixel shift at the right edge that DrawCursorAndSelection makes.
void GUIStyle::DrawCursor(const Rectf& r, const GUIContent& content, int index, const ColorRGBAf& color) const
{
    const GUIState& gui = GetGUIState();
    if (gui.m_OnGUIState.enabled == 0)
        return;
    const Vector2f p = CursorPoint(*this, r, content, index);
    DrawSolid(Rectf(p.x, p.y, 1.0F, GetLineHeight()), Multiply(color, gui.m_OnGUIState.color));
}
