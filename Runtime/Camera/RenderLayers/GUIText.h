#pragma once

// A GUI element that draws a string in screen space at its transform
// position (viewport units), laid out by the GUI's text generator with a
// font and drawn with a material: in screen pixels at the font's pixel size
// ("pixel correct") or scaled with the transform.

#include <string>

#include "Runtime/Camera/RenderLayers/GUIElement.h"
// After the object base, which it needs.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"

class Font;
class Material;
class TextMeshGenerator2;

namespace Tavro
{

class GUIText : public GUIElement
{
    REGISTER_DERIVED_CLASS(GUIText, GUIElement)
    DECLARE_OBJECT_SERIALIZE(GUIText)
public:
    GUIText(MemLabelId label, ObjectCreationMode mode);

    // Forgets the built-in font it keeps.
    static void ForgetDefaultFont();

    void Reset() override;

    void RenderElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    // The font and material drawn with: the font's material when there is
    // no material, the built-in font (and its material) for what is missing.
    // Both null when the built-in font cannot be loaded.
    void GetFontAndMaterial(Font*& font, Material*& material);
    // The assigned font, else the built-in "Arial.ttf".
    Font* GetFont();
    Material* GetMaterial();

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    PPtr<Font> GetFontReference() const { return m_Font; }
    void SetFont(PPtr<Font> font) { m_Font = font; }
    PPtr<Material> GetMaterialReference() const { return m_Material; }
    void SetMaterial(PPtr<Material> material) { m_Material = material; }
    const Vector2f& GetPixelOffset() const { return m_PixelOffset; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor) { m_Anchor = SInt16(anchor); }
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment) { m_Alignment = SInt16(alignment); }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size) { m_TabSize = size; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText) { m_RichText = richText; }

private:
    TextMeshGenerator2& Layout(Font* font, Vector2f& offset);

    std::string m_Text;
    SInt16 m_Anchor;
    SInt16 m_Alignment;
    Vector2f m_PixelOffset;
    float m_LineSpacing;
    float m_TabSize;
    PPtr<Font> m_Font;
    PPtr<Material> m_Material;
    int m_FontSize;
    int m_FontStyle;
    bool m_PixelCorrect;
    bool m_RichText;
};

} // namespace Tavro
