#pragma once

// A GUI element that draws one texture as a quad centred on its transform
// position and sized by its scale (both in viewport units), moved by a
// pixel inset, with borders that keep their pixel size (nine-slice). Also
// the immediate drawing of such a bordered quad in pixel coordinates, for
// the cursor, scripts and the immediate-mode GUI.
//
// Ownership: each element owns the property sheet it draws with (made from
// the GUI texture shader, rebuilt only when its texture, the texture's
// size or mip skip, or the colour changes). The GUI texture material is
// made on first use and dropped by the class's cleanup.

#include "Runtime/Camera/RenderLayers/GUIElement.h"
// After the object base, which it needs.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"

class Material;
class Texture;
namespace Lumerka
{
class PropertySheet;
}

namespace Tavro
{

class GUITexture : public GUIElement
{
    REGISTER_DERIVED_CLASS(GUITexture, GUIElement)
    DECLARE_OBJECT_SERIALIZE(GUITexture)
public:
    GUITexture(MemLabelId label, ObjectCreationMode mode);
    ~GUITexture() override;

    static void CleanupClass();

    void Reset() override;
    void OnAwake(int mode) override;

    void RenderElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    int GetLeftBorder() const { return m_LeftBorder; }
    int GetRightBorder() const { return m_RightBorder; }
    int GetTopBorder() const { return m_TopBorder; }
    int GetBottomBorder() const { return m_BottomBorder; }
    void SetBorders(int left, int right, int top, int bottom)
    {
        m_LeftBorder = left;
        m_RightBorder = right;
        m_TopBorder = top;
        m_BottomBorder = bottom;
    }

    // The sheet drawn with (null until a texture was set); how often it was built.
    const Lumerka::PropertySheet* GetPropertySheet() const { return m_PropertySheet; }
    int GetSheetBuildCount() const { return m_SheetBuildCount; }

private:
    void BuildPropertySheet();
    void DrawNineSlice(const Rectf& rect);
    void ReleaseSheet();

    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;
    int m_LeftBorder;
    int m_RightBorder;
    int m_TopBorder;
    int m_BottomBorder;

    Lumerka::PropertySheet* m_PropertySheet;
    int m_CachedDataWidth;
    int m_CachedDataHeight;
    int m_CachedMipSkip;
    int m_SheetBuildCount;
};

// The material made from the built-in "Internal-GUITexture.shader" (hide
// flags 13), made on first use; null when the shader cannot be found.
Material* GetGUITextureMaterial();

// A bordered quad in y-down pixel coordinates (the caller loaded a matching
// matrix), drawn with every pass of the material, or of the GUI texture
// material for null. A negative height draws the texture upside down.
// Reports "DrawGUITexture: texture is null" for a null texture.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Material* material);
void DrawGUITextureDefaultRect(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder,
                               int topBorder, int bottomBorder, ColorRGBA32 color, Material* material);
void DrawGUITextureFullRect(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material);

// floor(v + 0.5): halves go up, also below zero.
float SnapToPixel(float v);

} // namespace Tavro
