// Internal calls of TavroEngine.GUIElement, GUITexture, GUIText and
// GUILayer. Value types (Vector2, Vector3, Color, Rect) cross by address
// with the layouts of the native types. A null or destroyed element raises
// a NullReferenceException before anything else is done.

#include "Runtime/ExportGenerated/RenderLayers/RenderLayersBindingsAreas.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Shaders/Material.h"

using Tavro::Camera;
using Tavro::GUIElement;
using Tavro::GUILayer;
using Tavro::GUIText;
using Tavro::GUITexture;

namespace
{
const char kFontMaterialName[] = "Font.mat";

template<class T>
T* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<T>(self);
}

Camera* ToCamera(ScriptingObjectPtr camera)
{
    return static_cast<Camera*>(ScriptingObjectToNativeObjectOfClass(camera, kCameraClassID));
}

ScriptingObjectPtr Wrap(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
}

// GUIElement

Rectf GUIElement_GetScreenRect(ScriptingObjectPtr self, ScriptingObjectPtr camera)
{
    GUIElement* element = Self<GUIElement>(self);
    if (element == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    return element->GetScreenRect(Tavro::GetScreenViewportRect(ToCamera(camera)));
}

bool GUIElement_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* position,
                                               ScriptingObjectPtr camera)
{
    GUIElement* element = Self<GUIElement>(self);
    if (element == nullptr)
        return false;
    return element->HitTest(Vector2f(position->x, position->y), Tavro::GetScreenViewportRect(ToCamera(camera)));
}

// GUILayer

ScriptingObjectPtr GUILayer_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* position)
{
    GUILayer* layer = Self<GUILayer>(self);
    if (layer == nullptr)
        return nullptr;
    return Wrap(layer->HitTest(*position));
}

// GUITexture

void GUITexture_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* out)
{
    if (GUITexture* texture = Self<GUITexture>(self))
        *out = texture->GetColor();
}

void GUITexture_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    if (GUITexture* texture = Self<GUITexture>(self))
        texture->SetColor(*value);
}

ScriptingObjectPtr GUITexture_get_texture(ScriptingObjectPtr self)
{
    GUITexture* texture = Self<GUITexture>(self);
    return texture != nullptr ? Wrap(texture->GetTexture()) : nullptr;
}

void GUITexture_set_texture(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    GUITexture* texture = Self<GUITexture>(self);
    if (texture == nullptr)
        return;
    Object* native = ScriptingObjectToNativeObject(value);
    texture->SetTexture(native != nullptr && native->IsDerivedFrom<Texture>() ? static_cast<Texture*>(native)
                                                                               : nullptr);
}

void GUITexture_INTERNAL_get_pixelInset(ScriptingObjectPtr self, Rectf* out)
{
    if (GUITexture* texture = Self<GUITexture>(self))
        *out = texture->GetPixelInset();
}

void GUITexture_INTERNAL_set_pixelInset(ScriptingObjectPtr self, const Rectf* value)
{
    if (GUITexture* texture = Self<GUITexture>(self))
        texture->SetPixelInset(*value);
}

ScriptingObjectPtr GUITexture_get_border(ScriptingObjectPtr self)
{
    GUITexture* texture = Self<GUITexture>(self);
    ScriptingManager* scripting = GetScriptingManagerPtr();
    if (texture == nullptr || scripting == nullptr || scripting->GetCommonClasses().rectOffset == nullptr)
        return nullptr;
    // A new offset that owns its record (no source style), so its
    // finalizer frees it.
    ScriptingObjectPtr offset = ScriptingInstantiateObject(scripting->GetCommonClasses().rectOffset);
    if (offset == nullptr)
        return nullptr;
    RectOffset* record = new RectOffset();
    record->left = texture->GetLeftBorder();
    record->right = texture->GetRightBorder();
    record->top = texture->GetTopBorder();
    record->bottom = texture->GetBottomBorder();
    if (!SetNativePointerField(offset, record))
    {
        delete record;
        return nullptr;
    }
    return offset;
}

void GUITexture_set_border(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    GUITexture* texture = Self<GUITexture>(self);
    if (texture == nullptr)
        return;
    const RectOffset* record = value != nullptr ? static_cast<const RectOffset*>(GetNativePointerField(value)) : nullptr;
    if (record == nullptr)
    {
        RaiseNullReferenceExceptionFormat("%s", "");
        return;
    }
    texture->SetBorders(record->left, record->right, record->top, record->bottom);
}

// GUIText

ScriptingStringPtr GUIText_get_text(ScriptingObjectPtr self)
{
    GUIText* text = Self<GUIText>(self);
    return text != nullptr ? ScriptingStringFromStdString(text->GetText()) : nullptr;
}

void GUIText_set_text(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    if (GUIText* text = Self<GUIText>(self))
        text->SetText(value != nullptr ? ScriptingStringToStdString(value) : std::string());
}

ScriptingObjectPtr GUIText_get_material(ScriptingObjectPtr self)
{
    GUIText* text = Self<GUIText>(self);
    if (text == nullptr)
        return nullptr;
    Material* material = text->GetMaterial();
    if (material == nullptr)
        material = dynamic_cast<Material*>(GetBuiltinResourceManager().GetResource(kMaterialClassID, kFontMaterialName));
    if (material == nullptr)
        return nullptr;
    Material* instance = Material::InstantiateForRenderer(material, text);
    if (instance != material)
        text->SetMaterial(PPtr<Material>(instance));
    return Wrap(instance);
}

void GUIText_set_material(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    if (GUIText* text = Self<GUIText>(self))
        text->SetMaterial(PPtr<Material>(InstanceID(GetInstanceIDFromScriptingObject(value))));
}

void GUIText_Internal_GetPixelOffset(ScriptingObjectPtr self, Vector2f* out)
{
    if (GUIText* text = Self<GUIText>(self))
        *out = text->GetPixelOffset();
}

void GUIText_INTERNAL_CALL_Internal_SetPixelOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    if (GUIText* text = Self<GUIText>(self))
        text->SetPixelOffset(*value);
}

ScriptingObjectPtr GUIText_get_font(ScriptingObjectPtr self)
{
    GUIText* text = Self<GUIText>(self);
    return text != nullptr ? Wrap(text->GetFont()) : nullptr;
}

void GUIText_set_font(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    if (GUIText* text = Self<GUIText>(self))
        text->SetFont(PPtr<Font>(InstanceID(GetInstanceIDFromScriptingObject(value))));
}

#define GUITEXT_PROPERTY(NAME, TYPE, GET, SET)                                                                         \
    TYPE GUIText_get_##NAME(ScriptingObjectPtr self)                                                                   \
    {                                                                                                                  \
        GUIText* text = Self<GUIText>(self);                                                                           \
        return text != nullptr ? TYPE(text->GET()) : TYPE();                                                           \
    }                                                                                                                  \
    void GUIText_set_##NAME(ScriptingObjectPtr self, TYPE value)                                                       \
    {                                                                                                                  \
        if (GUIText* text = Self<GUIText>(self))                                                                       \
            text->SET(value);                                                                                          \
    }

GUITEXT_PROPERTY(alignment, int, GetAlignment, SetAlignment)
GUITEXT_PROPERTY(anchor, int, GetAnchor, SetAnchor)
GUITEXT_PROPERTY(lineSpacing, float, GetLineSpacing, SetLineSpacing)
GUITEXT_PROPERTY(tabSize, float, GetTabSize, SetTabSize)
GUITEXT_PROPERTY(fontSize, int, GetFontSize, SetFontSize)
GUITEXT_PROPERTY(fontStyle, int, GetFontStyle, SetFontStyle)
GUITEXT_PROPERTY(richText, bool, GetRichText, SetRichText)
#undef GUITEXT_PROPERTY
} // namespace

#define CALL(CLASS, NAME) {"TavroEngine." #CLASS "::" #NAME, (const void*)&CLASS##_##NAME}

void RegisterGUIElementBindings()
{
    static const InternalCallEntry kCalls[] = {
        CALL(GUIElement, GetScreenRect),
        CALL(GUIElement, INTERNAL_CALL_HitTest),
        CALL(GUILayer, INTERNAL_CALL_HitTest),
        CALL(GUITexture, INTERNAL_get_color),
        CALL(GUITexture, INTERNAL_set_color),
        CALL(GUITexture, get_texture),
        CALL(GUITexture, set_texture),
        CALL(GUITexture, INTERNAL_get_pixelInset),
        CALL(GUITexture, INTERNAL_set_pixelInset),
        CALL(GUITexture, get_border),
        CALL(GUITexture, set_border),
        CALL(GUIText, get_text),
        CALL(GUIText, set_text),
        CALL(GUIText, get_material),
        CALL(GUIText, set_material),
        CALL(GUIText, Internal_GetPixelOffset),
        CALL(GUIText, INTERNAL_CALL_Internal_SetPixelOffset),
        CALL(GUIText, get_font),
        CALL(GUIText, set_font),
        CALL(GUIText, get_alignment),
        CALL(GUIText, set_alignment),
        CALL(GUIText, get_anchor),
        CALL(GUIText, set_anchor),
        CALL(GUIText, get_lineSpacing),
        CALL(GUIText, set_lineSpacing),
        CALL(GUIText, get_tabSize),
        CALL(GUIText, set_tabSize),
        CALL(GUIText, get_fontSize),
        CALL(GUIText, set_fontSize),
        CALL(GUIText, get_fontStyle),
        CALL(GUIText, set_fontStyle),
        CALL(GUIText, get_richText),
        CALL(GUIText, set_richText),
    };
    RegisterInternalCalls(kCalls);
}
