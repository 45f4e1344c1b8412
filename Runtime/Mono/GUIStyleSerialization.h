#pragma once

// The native values behind the scripting classes GUIStyle and RectOffset,
// and their stored form. A script field of either class (or an array or
// list of them) is stored as the native value its managed object owns; this
// is the only place a GUIStyle is serialized. Members the stored layout
// does not name (none yet beyond the table below) keep the constructor's
// values when a style is read.
//
// Ownership: a managed RectOffset or GUIStyle creates its native value in
// its constructor and deletes it in its finalizer. A RectOffset handed out
// for one of a style's four offsets points into that style's value and
// keeps the style alive instead of owning anything.

#include <string>
#include <type_traits>

#include "Runtime/Math/Color.h"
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

class GUIStyle
{
public:
    enum { kStateCount = 8, kOffsetCount = 4 };

    std::string m_Name;
    // Normal, hover, active, focused, then the four "on" states.
    GUIStyleState m_States[kStateCount];
    // Border, margin, padding, overflow.
    RectOffset m_Offsets[kOffsetCount];
    SInt32 m_Font = 0; // a Font, by instance ID
    SInt32 m_FontSize = 0;
    SInt32 m_FontStyle = 0;
    SInt32 m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    SInt32 m_TextClipping = 0;
    SInt32 m_ImagePosition = 0;
    Vector2f m_ContentOffset = Vector2f(0.0F, 0.0F);
    float m_FixedWidth = 0.0F;
    float m_FixedHeight = 0.0F;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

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
        transfer.Transfer(m_States[i], kStateNames[i]);
    for (int i = 0; i < kOffsetCount; ++i)
        transfer.Transfer(m_Offsets[i], kOffsetNames[i]);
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
