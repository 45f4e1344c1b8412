#pragma once

// The GUI style record: how one kind of control looks and how big its
// content is (state backgrounds and text colours, the four insets, font and
// text settings, how image and text share the content area), its stored
// form, and the measuring operations of layout and text editing. A script
// field of the scripting classes GUIStyle or RectOffset (or an array or list
// of them) is stored as the native value its managed object owns; this is
// the only place a GUIStyle is serialized. Members the stored layout does not
// name (the clip offset) keep the constructor's values when a style is read.
//
// Ownership: a managed RectOffset or GUIStyle creates its native value in
// its constructor and deletes it in its finalizer. A RectOffset handed out
// for one of a style's four offsets points into that style's value and
// keeps the style alive instead of owning anything.

#include <string>
#include <type_traits>

#include "Runtime/IMGUI/TextUtil.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

// A reference field of a stored value: two SInt32 in streams (file and path
// ID when the visitor works for a file), a "PPtr<Class>" node in type trees.
template<class TransferFunction>
void TransferStoredReference(TransferFunction& transfer, SInt32& instanceID, const char* name, const char* typeName,
                             int metaFlags = 0)
{
    if constexpr (std::is_same<TransferFunction, TypeTreeTransfer>::value)
    {
        transfer.BeginField(name, typeName, &instanceID, metaFlags);
        SInt32 fileID = 0, pathID = 0;
        transfer.BeginField("m_FileID", "SInt32", &fileID, kHideInEditorMask);
        transfer.SetLeafByteSize(4);
        transfer.EndField();
        transfer.BeginField("m_PathID", "SInt32", &pathID, kHideInEditorMask);
        transfer.SetLeafByteSize(4);
        transfer.EndField();
        transfer.EndField();
    }
    else
    {
        (void)name;
        (void)typeName;
        (void)metaFlags;
        transfer.TransferReference(instanceID);
    }
}

struct RectOffset
{
    SInt32 left = 0;
    SInt32 right = 0;
    SInt32 top = 0;
    SInt32 bottom = 0;

    static const char* GetTypeString() { return "RectOffset"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(left, "m_Left", "int");
        transfer.TransferWithTypeString(right, "m_Right", "int");
        transfer.TransferWithTypeString(top, "m_Top", "int");
        transfer.TransferWithTypeString(bottom, "m_Bottom", "int");
    }
};

struct GUIStyleState
{
    SInt32 background = 0; // a Texture2D, by instance ID
    ColorRGBAf textColor = ColorRGBAf(0.0F, 0.0F, 0.0F, 1.0F);

    static const char* GetTypeString() { return "GUIStyleState"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Font;
class Texture;
class TextMeshGenerator2;

// The native content of a control: text, image (a texture by instance ID)
// and tooltip.
struct GUIContent
{
    UTF16Text m_Text;
    InstanceID m_Image = 0;
    UTF16Text m_Tooltip;
};

class GUIStyle
{
public:
    enum { kStateCount = 8, kOffsetCount = 4 };
    enum ImagePosition { kImageLeft = 0, kImageAbove = 1, kImageOnly = 2, kTextOnly = 3 };

    std::string m_Name;
    GUIStyleState m_Normal;
    GUIStyleState m_Hover;
    GUIStyleState m_Active;
    GUIStyleState m_Focused;
    GUIStyleState m_OnNormal;
    GUIStyleState m_OnHover;
    GUIStyleState m_OnActive;
    GUIStyleState m_OnFocused;
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    SInt32 m_Font = 0; // a Font, by instance ID
    SInt32 m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    SInt32 m_TextClipping = 0;
    SInt32 m_ImagePosition = 0;
    Vector2f m_ContentOffset = Vector2f(0.0F, 0.0F);
    // Scroll offset of clipped text (text fields); not stored.
    Vector2f m_ClipOffset = Vector2f(0.0F, 0.0F);
    float m_FixedWidth = 0.0F;
    float m_FixedHeight = 0.0F;
    SInt32 m_FontSize = 0;
    SInt32 m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    // Normal, hover, active, focused, then the four "on" states.
    GUIStyleState& GetState(int index);
    const GUIStyleState& GetState(int index) const { return const_cast<GUIStyle*>(this)->GetState(index); }
    // Border, margin, padding, overflow.
    RectOffset& GetOffset(int index);
    const RectOffset& GetOffset(int index) const { return const_cast<GUIStyle*>(this)->GetOffset(index); }

    // Fonts: the default font is the one scripts set (or the built-in one);
    // the built-in font is the resource "Arial.ttf".
    static void SetDefaultFont(Font* font);
    static Font* GetBuiltinFont();
    Font* GetCurrentFont() const;

    // Measuring.
    TextMeshGenerator2* GetGenerator(const Rectf& rect, const GUIContent& content) const;
    static void CalcContentRects(const Rectf& contentRect, float imageWidth, float imageHeight, float textWidth,
                                 float textHeight, int anchor, int imagePosition, float offsetX, float offsetY,
                                 Rectf& imageRect, Rectf& textRect, float& totalWidth, float& totalHeight);
    Vector2f CalcSize(const GUIContent& content) const;
    float CalcHeight(const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const;
    float GetLineHeight() const;
    int GetNumCharactersThatFitWithinWidth(const UTF16Text& text, float width) const;
    Vector2f GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int index) const;
    int GetCursorStringIndex(const Rectf& rect, const GUIContent& content, const Vector2f& point) const;

    // Drawing, in GUI coordinates, clipped to the clip stack's visible
    // rectangle; all of it reads the GUI state's colours and flags.
    const GUIStyleState& SelectStyleState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    void Draw(const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus) const;
    // The four flags from the current event and the control state; records
    // the content's tooltip for the hot, hovered or focused control.
    void DrawForControlID(const Rectf& rect, const GUIContent& content, int controlID, bool on) const;
    void DrawWithTextSelection(const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
                               bool hasKeyboardFocus, bool drawSelectionAsComposition, int first, int last,
                               const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    void DrawCursor(const Rectf& rect, const GUIContent& content, int index, const ColorRGBAf& color) const;
    static void SetMouseTooltip(const UTF16Text& tooltip);

    void DrawBackground(const Rectf& rect, const GUIStyleState& state) const;
    void DrawContent(const Rectf& rect, const GUIContent& content, const GUIStyleState& state) const;
    static void DrawText(const Rectf& textRect, TextMeshGenerator2& generator, const ColorRGBAf& color);
    static void DrawClippedTexture(const Rectf& rect, Texture* texture, float left, float right, float top,
                                   float bottom, const ColorRGBAf& color);
    void DrawCursorAndSelection(const Rectf& rect, const GUIContent& content, int first, int last,
                                const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    void DrawCompositionUnderline(const Rectf& rect, const GUIContent& content, int first, int last,
                                  const GUIStyleState& state) const;

    static const char* GetTypeString() { return "GUIStyle"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A state has a background when its texture reference resolves.
bool GUIStyleStateHasBackground(const GUIStyleState& state);

// The rectangle minus the offset's insets (nothing clamps a negative size).
Rectf SubtractRectOffset(const Rectf& rect, const RectOffset& offset);
// The one way GUI code obtains laid-out text; null when the content area
// shows no text (word wrap with image position "image only").
TextMeshGenerator2* GetGUITextGenerator(const Rectf& contentRect, const GUIContent& content, Font* font,
                                        int anchor, bool wordWrap, bool richText, int fontSize, int fontStyle,
                                        int imagePosition);
// The texture an instance ID names, when it resolves.
Texture* ResolveGUITexture(InstanceID id);

namespace GUIStyleSerializationDetail
{
// Float children of a value node; the "ColorRGBA" and "Vector2f" nodes of
// this layout carry meta bit 0x200000 as every engine value type does.
enum { kValueTypeMetaFlag = 0x200000 };

template<class TransferFunction>
void TransferFloats(TransferFunction& transfer, float* values, const char* const* names, int count,
                    int childMetaFlags)
{
    for (int i = 0; i < count; ++i)
        transfer.Transfer(values[i], names[i], childMetaFlags);
}

template<class TransferFunction>
void TransferValueNode(TransferFunction& transfer, float* values, const char* const* names, int count,
                       const char* name, const char* typeName, int childMetaFlags)
{
    if constexpr (std::is_same<TransferFunction, TypeTreeTransfer>::value)
    {
        transfer.BeginField(name, typeName, values, kValueTypeMetaFlag);
        TransferFloats(transfer, values, names, count, childMetaFlags);
        transfer.EndField();
    }
    else
        TransferFloats(transfer, values, names, count, childMetaFlags);
}
} // namespace GUIStyleSerializationDetail

template<class TransferFunction>
void GUIStyleState::Transfer(TransferFunction& transfer)
{
    static const char* const kColorNames[] = {"r", "g", "b", "a"};
    TransferStoredReference(transfer, background, "m_Background", "PPtr<Texture2D>");
    // Through a plain array: the members are separate floats to the compiler.
    float color[4] = {textColor.r, textColor.g, textColor.b, textColor.a};
    GUIStyleSerializationDetail::TransferValueNode(transfer, color, kColorNames, 4, "m_TextColor", "ColorRGBA",
                                                  kHideInEditorMask);
    textColor = ColorRGBAf(color[0], color[1], color[2], color[3]);
}

template<class TransferFunction>
void GUIStyle::Transfer(TransferFunction& transfer)
{
    static const char* const kStateNames[kStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                          "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    static const char* const kOffsetNames[kOffsetCount] = {"m_Border", "m_Margin", "m_Padding", "m_Overflow"};
    static const char* const kVectorNames[] = {"x", "y"};

    transfer.Transfer(m_Name, "m_Name");
    // A second alignment, kept from the stored layout; the name already ends
    // aligned, so it adds no bytes.
    transfer.Align();
    for (int i = 0; i < kStateCount; ++i)
        transfer.Transfer(GetState(i), kStateNames[i]);
    for (int i = 0; i < kOffsetCount; ++i)
        transfer.Transfer(GetOffset(i), kOffsetNames[i]);
    TransferStoredReference(transfer, m_Font, "m_Font", "PPtr<Font>");
    transfer.TransferWithTypeString(m_FontSize, "m_FontSize", "int");
    transfer.TransferWithTypeString(m_FontStyle, "m_FontStyle", "int");
    transfer.TransferWithTypeString(m_Alignment, "m_Alignment", "int");
    transfer.Transfer(m_WordWrap, "m_WordWrap");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.TransferWithTypeString(m_TextClipping, "m_TextClipping", "int");
    transfer.TransferWithTypeString(m_ImagePosition, "m_ImagePosition", "int");
    float offset[2] = {m_ContentOffset.x, m_ContentOffset.y};
    GUIStyleSerializationDetail::TransferValueNode(transfer, offset, kVectorNames, 2, "m_ContentOffset", "Vector2f",
                                                  0);
    m_ContentOffset = Vector2f(offset[0], offset[1]);
    transfer.Transfer(m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(m_FixedHeight, "m_FixedHeight");
    transfer.Transfer(m_StretchWidth, "m_StretchWidth");
    transfer.Transfer(m_StretchHeight, "m_StretchHeight");
    transfer.Align();
}
