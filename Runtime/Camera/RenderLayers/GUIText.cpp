/*
 * Lays out a text as a mesh and either draws it or reports its rectangle in pixels. Both paths
 * resolve a font and material first, falling back to a cached built-in font, and then share
 * Layout, which gives the mesh generator and the anchor offset. From there the placement has two
 * modes: pixel-correct text sits on whole pixels and ignores the transform's scale, while other
 * text is placed in a 0 to 1 space and scaled by the transform. RenderElement and GetScreenRect
 * repeat the same placement arithmetic, so a change to one must be made in the other.
 */
#include "Runtime/Camera/RenderLayers/GUIText.h"

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"
#include "Runtime/IMGUI/TextUtil.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tavro
{

IMPLEMENT_CLASS(GUIText, kGUITextClassID)
IMPLEMENT_OBJECT_SERIALIZE(GUIText)

namespace
{
const char kDefaultFontName[] = "Arial.ttf";

// The built-in font, once it was loaded.
PPtr<Font> gDefaultFont;

// A failed load leaves the cache null, so the next call tries again. The dynamic cast turns a
// resource of another type into null.
Font* LoadDefaultFont()
{
    if (Font* font = gDefaultFont)
        return font;
    Font* font = dynamic_cast<Font*>(GetBuiltinResourceManager().GetResource(kFontClassID, kDefaultFontName));
    gDefaultFont = font;
    return font;
}

// Pixel-correct offsets are whole pixels.
float HalfWidth(float w, bool pixelCorrect)
{
    // Adding a half before the floor rounds to the nearest pixel: a width of 25 gives 13, against
    // 12.5 when not pixel-correct.
    return pixelCorrect ? std::floor(w * 0.5f + 0.5f) : w * 0.5f;
}
} // namespace

GUIText::GUIText(MemLabelId label, ObjectCreationMode mode)
    : GUIElement(label, mode), m_Anchor(0), m_Alignment(0), m_PixelOffset(0.0f, 0.0f), m_LineSpacing(1.0f),
      m_TabSize(4.0f), m_FontSize(0), m_FontStyle(0), m_PixelCorrect(true), m_RichText(true)
{
}

void GUIText::ForgetDefaultFont()
{
    // Only the reference is dropped; the next use looks the font up again.
    gDefaultFont = nullptr;
}

// Text, font, material, font size, font style and rich text are not touched here.
void GUIText::Reset()
{
    Super::Reset();
    m_PixelCorrect = true;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

// Fills in whatever the element lacks: its own material wins, then its font's, then the built-in
// font's. A custom material without a font is therefore used with the built-in font. Both results
// are null when the built-in font is needed and cannot be loaded.
void GUIText::GetFontAndMaterial(Font*& font, Material*& material)
{
    font = m_Font;
    material = m_Material;
    if (font != nullptr && material == nullptr)
        material = font->GetMaterial();
    if (font != nullptr && material != nullptr)
        return;
    // Has to be read before LoadDefaultFont, which fills the cache.
    const bool firstLoad = !gDefaultFont.IsValid();
    Font* builtin = LoadDefaultFont();
    if (builtin == nullptr)
    {
        ErrorString("Couldn't load default font!");
        font = nullptr;
        material = nullptr;
        return;
    }
    Material* builtinMaterial = builtin->GetMaterial();
    // A missing built-in material is reported only on the load that filled the cache. Later calls
    // may hand back a font with a null material, which is why RenderElement checks both.
    if (firstLoad && builtinMaterial == nullptr)
    {
        ErrorString("Couldn't load default font material!");
        font = nullptr;
        material = nullptr;
        return;
    }
    if (font == nullptr)
        font = builtin;
    if (material == nullptr)
        material = builtinMaterial;
}

// Looks at the font alone: unlike GetFontAndMaterial, it returns the built-in font even if that
// has no material.
Font* GUIText::GetFont()
{
    if (Font* font = m_Font)
        return font;
    return LoadDefaultFont();
}

Material* GUIText::GetMaterial()
{
    Font* font = nullptr;
    Material* material = nullptr;
    GetFontAndMaterial(font, material);
    return material;
}

// Drawing and measuring both go through here, so they use the same text settings and the same
// anchor offset. The generator comes from TextMeshGenerator2::Get and is not the caller's to
// delete.
TextMeshGenerator2& GUIText::Layout(Font* font, Vector2f& offset)
{
    TextMeshGenerator2& generator =
        TextMeshGenerator2::Get(UTF16Text(m_Text.c_str()), font, m_Anchor, m_Alignment, 0.0f, m_TabSize,
                                m_LineSpacing, m_RichText, m_PixelCorrect, m_FontSize, m_FontStyle);
    // The rectangle (0, 0, -w, 2h) puts the anchor point of the block at the origin.
    offset = generator.GetAlignedOffset(Rectf(0.0f, 0.0f, -generator.GetWidth(), 2.0f * generator.GetHeight()));
    return generator;
}

void GUIText::RenderElement(const Rectf& cameraRect)
{
    if (m_Text.empty() || !IsGfxDevice())
        return;
    Font* font = nullptr;
    Material* material = nullptr;
    GetFontAndMaterial(font, material);
    if (font == nullptr || material == nullptr)
        return;
    Vector2f offset;
    TextMeshGenerator2& generator = Layout(font, offset);
    const float w = generator.GetWidth();
    // Moves the origin from the block's left edge to its middle (1) or right edge (2): a width of
    // 100 adds 50 or 100. GetScreenRect leaves this out because its rectangle starts at the left
    // edge.
    if (m_Alignment == 1)
        offset.x += HalfWidth(w, m_PixelCorrect);
    else if (m_Alignment == 2)
        offset.x += w;

    GfxDevice& device = GetGfxDevice();
    ScopedDeviceMatrices saved;
    const GUIElementPlacement placement = GetGUIElementPlacement(*this);
    const Vector3f& p = placement.position;
    Matrix4x4f view;
    if (!m_PixelCorrect)
    {
        Matrix4x4f projection;
        // One unit spans the whole viewport, so a transform position of (0.5, 0.5) is its centre.
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.LoadProjectionMatrix(projection);
        device.LoadWorldMatrix(Matrix4x4f::identity);
        const float k = font->GetPixelScale() * 0.05f;
        // The negative y turns the text's downward rows into the y-up space.
        const Vector3f scale(placement.scale.x * k, placement.scale.y * -k, 1.0f);
        Matrix4x4f translation;
        // The offset is in the text's own units, so it is scaled here by hand: the translation is
        // applied after the scaling and would not be scaled by it.
        translation.SetTranslate(Vector3f(p.x + offset.x * scale.x, p.y - offset.y * scale.y, 0.0f));
        Matrix4x4f scaling;
        scaling.SetScale(scale);
        view = translation * scaling;
    }
    else
    {
        LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), true);
        Matrix4x4f position;
        // Rounded to a whole pixel after the pixel offset is added: 0.5 of a width of 801 with no
        // offset is 400.5, which becomes 401.
        position.SetTranslate(Vector3f(std::floor(p.x * cameraRect.width + m_PixelOffset.x + 0.5f),
                                       std::floor(p.y * cameraRect.height + m_PixelOffset.y + 0.5f), 0.0f));
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
        Matrix4x4f shift;
        shift.SetTranslate(Vector3f(offset.x, -offset.y, 0.0f));
        // Applied from right to left: a vertex at (0, 0) shifts to (offset.x, -offset.y), flips to
        // (offset.x, offset.y) and then moves to the rounded position. That is the corner
        // GetScreenRect computes for this mode.
        view = position * flip * shift;
    }
    device.LoadViewMatrix(view);
    // An absent mesh draws nothing, and a pass that yields no channels is skipped without stopping
    // the rest.
    Mesh* mesh = generator.GetMesh();
    if (mesh != nullptr)
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
            if (const ChannelBinding* channels = material->SetPass(pass))
                DrawMeshSubmesh(*channels, *mesh, 0);
}

// The camera rectangle is ignored; the result is in pixels of the render manager's window. No
// graphics device is needed, unlike for drawing.
Rectf GUIText::GetScreenRect(const Rectf&)
{
    if (m_Text.empty())
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    Font* font = nullptr;
    Material* material = nullptr;
    GetFontAndMaterial(font, material);
    // The material plays no part in measuring, so only a missing font gives the empty rectangle.
    if (font == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    Vector2f offset;
    TextMeshGenerator2& generator = Layout(font, offset);
    const float w = generator.GetWidth(), h = generator.GetHeight();
    const Rectf& window = GetRenderManager().GetWindowRect();
    const float W = window.width, H = window.height;
    const GUIElementPlacement placement = GetGUIElementPlacement(*this);
    const Vector3f& p = placement.position;
    Rectf r;
    if (!m_PixelCorrect)
    {
        const float k = font->GetPixelScale() * 0.05f;
        // Same factors as in RenderElement; a positive transform scale makes sy, and so the
        // height, negative.
        const float sx = placement.scale.x * k, sy = placement.scale.y * -k;
        r = Rectf((p.x + offset.x * sx) * W, (p.y - offset.y * sy) * H, w * sx * W, h * sy * H);
    }
    else
    {
        // The y here is the block's top edge, hence the negative height.
        r = Rectf(std::floor(p.x * W + m_PixelOffset.x + 0.5f) + offset.x,
                  std::floor(p.y * H + m_PixelOffset.y + 0.5f) + offset.y, w, -h);
    }
    // Turned over so that y is the bottom edge: y 300 with height -20 becomes y 280 with height
    // 20. GUIElement::HitTest would find no point inside a negative height.
    if (r.height < 0.0f)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

template<class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    // The string can have any length, so the stream is padded before the fixed-size fields.
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
    // Pads after the two bools, which would otherwise leave the stream's end unaligned.
    transfer.Align();
}

} // namespace Tavro
