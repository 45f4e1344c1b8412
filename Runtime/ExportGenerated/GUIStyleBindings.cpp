// Internal calls of TavroEngine.RectOffset and TavroEngine.GUIStyle: the
// managed objects own (or, for a style's offsets, point into) the native
// values that their script fields are stored as.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
template<class T>
T* Native(ScriptingObjectPtr self)
{
    return static_cast<T*>(GetNativePointerField(self));
}

// TavroEngine.RectOffset

void RectOffset_Init(ScriptingObjectPtr self)
{
    SetNativePointerField(self, new RectOffset());
}

void RectOffset_Cleanup(ScriptingObjectPtr self)
{
    delete Native<RectOffset>(self);
    SetNativePointerField(self, nullptr);
}

#define RECT_OFFSET_PROPERTY(NAME)                                                   \
    int RectOffset_get_##NAME(ScriptingObjectPtr self)                                      \
    {                                                                                \
        RectOffset* value = Native<RectOffset>(self);                                \
        return value != nullptr ? value->NAME : 0;                                   \
    }                                                                                \
    void RectOffset_set_##NAME(ScriptingObjectPtr self, int v)                              \
    {                                                                                \
        if (RectOffset* value = Native<RectOffset>(self))                            \
            value->NAME = v;                                                         \
    }
RECT_OFFSET_PROPERTY(left)
RECT_OFFSET_PROPERTY(right)
RECT_OFFSET_PROPERTY(top)
RECT_OFFSET_PROPERTY(bottom)
#undef RECT_OFFSET_PROPERTY

// TavroEngine.GUIStyle

void GUIStyle_Init(ScriptingObjectPtr self)
{
    SetNativePointerField(self, new GUIStyle());
}

void GUIStyle_InitCopy(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    GUIStyle* target = Native<GUIStyle>(self);
    GUIStyle* source = Native<GUIStyle>(other);
    if (target != nullptr && source != nullptr)
        *target = *source;
}

void GUIStyle_Cleanup(ScriptingObjectPtr self)
{
    delete Native<GUIStyle>(self);
    SetNativePointerField(self, nullptr);
}

void* GUIStyle_GetRectOffsetPtr(ScriptingObjectPtr self, int index)
{
    GUIStyle* style = Native<GUIStyle>(self);
    if (style == nullptr || index < 0 || index >= GUIStyle::kOffsetCount)
        return nullptr;
    return &style->GetOffset(index);
}

void GUIStyle_AssignRectOffset(ScriptingObjectPtr self, int index, ScriptingObjectPtr value)
{
    GUIStyle* style = Native<GUIStyle>(self);
    if (value == nullptr)
    {
        RaiseNullReferenceExceptionFormat("A style's offsets cannot be set to null.");
        return;
    }
    RectOffset* offset = Native<RectOffset>(value);
    if (style != nullptr && offset != nullptr && index >= 0 && index < GUIStyle::kOffsetCount)
        style->GetOffset(index) = *offset;
}

ScriptingStringPtr GUIStyle_get_name(ScriptingObjectPtr self)
{
    GUIStyle* style = Native<GUIStyle>(self);
    return ScriptingStringFromStdString(style != nullptr ? style->m_Name : std::string());
}

void GUIStyle_set_name(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    if (GUIStyle* style = Native<GUIStyle>(self))
        style->m_Name = ScriptingStringToStdString(name);
}

#define GUI_STYLE_PROPERTY(TYPE, MANAGED, NAME, MEMBER)                              \
    MANAGED GUIStyle_get_##NAME(ScriptingObjectPtr self)                                    \
    {                                                                                \
        GUIStyle* style = Native<GUIStyle>(self);                                    \
        return style != nullptr ? (MANAGED)style->MEMBER : (MANAGED)0;               \
    }                                                                                \
    void GUIStyle_set_##NAME(ScriptingObjectPtr self, MANAGED value)                        \
    {                                                                                \
        if (GUIStyle* style = Native<GUIStyle>(self))                                \
            style->MEMBER = (TYPE)value;                                             \
    }
GUI_STYLE_PROPERTY(SInt32, int, fontSize, m_FontSize)
GUI_STYLE_PROPERTY(bool, ScriptingBool, wordWrap, m_WordWrap)
GUI_STYLE_PROPERTY(bool, ScriptingBool, richText, m_RichText)
GUI_STYLE_PROPERTY(float, float, fixedWidth, m_FixedWidth)
GUI_STYLE_PROPERTY(float, float, fixedHeight, m_FixedHeight)
GUI_STYLE_PROPERTY(bool, ScriptingBool, stretchWidth, m_StretchWidth)
GUI_STYLE_PROPERTY(bool, ScriptingBool, stretchHeight, m_StretchHeight)
#undef GUI_STYLE_PROPERTY

void GUIStyle_INTERNAL_get_contentOffset(ScriptingObjectPtr self, Vector2f* value)
{
    GUIStyle* style = Native<GUIStyle>(self);
    *value = style != nullptr ? style->m_ContentOffset : Vector2f();
}

void GUIStyle_INTERNAL_set_contentOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    if (GUIStyle* style = Native<GUIStyle>(self))
        style->m_ContentOffset = *value;
}
} // namespace

void RegisterGUIStyleBindings()
{
#define CALL(CLASS, NAME) {"TavroEngine." #CLASS "::" #NAME, (const void*)&CLASS##_##NAME}
    static const InternalCallEntry kCalls[] = {
        CALL(RectOffset, Init),
        CALL(RectOffset, Cleanup),
        CALL(RectOffset, get_left),
        CALL(RectOffset, set_left),
        CALL(RectOffset, get_right),
        CALL(RectOffset, set_right),
        CALL(RectOffset, get_top),
        CALL(RectOffset, set_top),
        CALL(RectOffset, get_bottom),
        CALL(RectOffset, set_bottom),
        CALL(GUIStyle, Init),
        CALL(GUIStyle, InitCopy),
        CALL(GUIStyle, Cleanup),
        CALL(GUIStyle, GetRectOffsetPtr),
        CALL(GUIStyle, AssignRectOffset),
        CALL(GUIStyle, get_name),
        CALL(GUIStyle, set_name),
        CALL(GUIStyle, get_fontSize),
        CALL(GUIStyle, set_fontSize),
        CALL(GUIStyle, get_wordWrap),
        CALL(GUIStyle, set_wordWrap),
        CALL(GUIStyle, get_richText),
        CALL(GUIStyle, set_richText),
        CALL(GUIStyle, get_fixedWidth),
        CALL(GUIStyle, set_fixedWidth),
        CALL(GUIStyle, get_fixedHeight),
        CALL(GUIStyle, set_fixedHeight),
        CALL(GUIStyle, get_stretchWidth),
        CALL(GUIStyle, set_stretchWidth),
        CALL(GUIStyle, get_stretchHeight),
        CALL(GUIStyle, set_stretchHeight),
        CALL(GUIStyle, INTERNAL_get_contentOffset),
        CALL(GUIStyle, INTERNAL_set_contentOffset),
    };
#undef CALL
    RegisterInternalCalls(kCalls);
}
