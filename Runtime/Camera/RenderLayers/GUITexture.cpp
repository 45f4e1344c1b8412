/*
 * Draws textures as pixel-aligned quads or nine-slice grids through the device's streaming vertex
 * buffer, in two ways. An element works out its rectangle from transform and inset, then draws
 * with the passes of the shared shader and a property sheet of its own. The free functions take a
 * rectangle in y-down pixels and draw with the passes of a material, putting the texture into that
 * material's sheet. Both rest on gMaterial and gShader, which GetGUITextureMaterial fills, so it
 * has to run before either is read. Each draw goes in one order: acquire a chunk, write vertices
 * and indices, commit, then draw the chunk once per pass.
 */
#include "Runtime/Camera/RenderLayers/GUITexture.h"

#include <cmath>
#include <cstring>

#include "External/lumerka/Library/IntShader.h"
#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/TexEnv.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTexture.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tavro
{

IMPLEMENT_CLASS(GUITexture, kGUITextureClassID)
IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

namespace
{
const ClassID kShaderClass = 48;
const int kGUIHideFlags = 13;
const char kShaderName[] = "Internal-GUITexture.shader";
// Reports name the source file the drawing has always named.
const char kSourceFile[] = "Runtime/Camera/RenderLayers/GUITexture";
// Has to name the same fields as GUIVertex: position, colour and one texture coordinate pair.
const uint32_t kGUIVertexChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// One vertex as it lies in the streaming buffer: 12 bytes of position, 4 of colour and 8 of
// texture coordinates make the 24 asserted below.
struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUIVertex) == 24, "the dynamic buffer takes 24-byte GUI vertices");

// Two triangles over vertices numbered in rows from the v = 0 edge: 0 and 1 in the first row, 2
// and 3 in the second. The pattern is that of a nine-slice cell, so both kinds of quad wind the
// same way.
const UInt16 kQuadIndices[6] = {0, 2, 1, 1, 2, 3};

// Index list for a 4 x 4 grid of vertices numbered row by row: 9 cells of 6 indices give 54. It is
// built once and copied into each nine-slice chunk.
struct NineSliceIndices
{
    UInt16 values[54];
    NineSliceIndices()
    {
        int n = 0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                // The cell's first corner; the next row starts 4 further on. Cell r = 2, c = 2 has
                // b = 10 and gives 10, 14, 11, 11, 14, 15, so the largest index is 15, the last of
                // the 16 vertices.
                const UInt16 b = UInt16(4 * r + c);
                const UInt16 cell[6] = {b, UInt16(b + 4), UInt16(b + 1), UInt16(b + 1), UInt16(b + 4), UInt16(b + 5)};
                for (UInt16 index : cell)
                    values[n++] = index;
            }
    }
};
const NineSliceIndices kNineSlice;

// Shared by all elements and by the immediate drawing. The two are set together and cleared
// together, and gShader is the shader the material reports, not the one looked up.
PPtr<Material> gMaterial;
PPtr<Shader> gShader;

// The name object is made on the first call, not during static initialisation.
const FastPropertyName& MainTexName()
{
    static const FastPropertyName name("_MainTex");
    return name;
}

// Zero and negative values count as not a power of two. For 64, 64 & 63 is 0; for 100, 100 & 99 is
// 96, so it fails.
bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// The number of top mip levels left out by the global texture limit. A texture without mips has
// none to leave out, so the limit does not count for it.
int MipSkip(const Texture& texture)
{
    return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}

// The part of the uploaded size that holds image data, after both sizes are halved skip times.
// With data 100, gpu 128 and skip 1 it is 50 / 64 = 0.78125. A skip that shifts the gpu size down
// to 0 gives 1 in place of a division by zero.
float Ratio(int data, int gpu, int skip)
{
    const int divisor = gpu >> skip;
    return divisor < 1 ? 1.0f : float(data >> skip) / float(divisor);
}

// Binds the texture to the sheet's "_MainTex" and sets its scale-offset:
// a non-power-of-two 2D image that was padded on upload is sampled only
// where its data lies. identity is the vector used otherwise.
void BindSheetTexture(Lumerka::PropertySheet& sheet, Texture& texture, int dataWidth, int dataHeight,
                      const Vector4f& identity)
{
    const int name = MainTexName().index;
    sheet.SetTexture(name, GetShaderTexture(&texture));
    Lumerka::TextureProperty& property = sheet.GetOrCreateTextureProperty(name);
    // Without a place for the scale-offset the texture stays bound and nothing more is written.
    if (property.scaleOffset == nullptr)
        return;
    // The sizes passed in only choose the branch; the ratios below read the texture's own current
    // sizes. A size of 0, as in an element that has not yet cached one, also comes this way.
    if (texture.GetDimension() == 2 && (!IsPowerOfTwo(dataWidth) || !IsPowerOfTwo(dataHeight)))
    {
        const int skip = MipSkip(texture);
        const float sx = Ratio(texture.GetDataWidth(), texture.GetGLWidth(), skip);
        const float sy = Ratio(texture.GetDataHeight(), texture.GetGLHeight(), skip);
        const float u = texture.GetUVScaleX(), v = texture.GetUVScaleY();
        // The padded copy holds the image texel for texel (the main copy is
        // stretched to the power-of-two size): the scale keeps sampling to
        // where its data lies.
        if (property.texEnv != nullptr)
            property.texEnv->SetTextureIDWithUVScale(texture.GetUnscaledTextureName(), sx * u, sy * v);
        *property.scaleOffset = Vector4f(sx * u, sy * v, 0.0f, 0.0f);
    }
    else
        *property.scaleOffset = identity;
}

// The variant for a material's sheet: a power-of-two texture gets its own UV scale here, where an
// element's sheet gets 1, 1.
void SetGUITextureSheetTexture(Lumerka::PropertySheet& sheet, Texture& texture)
{
    BindSheetTexture(sheet, texture, texture.GetDataWidth(), texture.GetDataHeight(),
                     Vector4f(texture.GetUVScaleX(), texture.GetUVScaleY(), 0.0f, 0.0f));
}

int ActiveSubShader(Shader& shader)
{
    Lumerka::IntShader* parsed = shader.GetIntShader();
    return parsed != nullptr ? parsed->GetActiveSubShaderIndex() : 0;
}

// Gives 0 when the shader has no parsed form, so the pass loop in DrawNineSlice draws nothing.
int ActivePassCount(Shader& shader)
{
    Lumerka::IntShader* parsed = shader.GetIntShader();
    return parsed != nullptr ? parsed->GetSubShader(ActiveSubShader(shader)).GetValidPassCount() : 0;
}

void WriteVertex(GUIVertex& out, float x, float y, float u, float v, ColorRGBA32 color)
{
    out.x = x;
    out.y = y;
    out.z = 0.0f;
    out.color = color;
    out.u = u;
    out.v = v;
}
} // namespace

float SnapToPixel(float v)
{
    return std::floor(v + 0.5f);
}

Material* GetGUITextureMaterial()
{
    // While the kept material still resolves, the lookup below is skipped. A failed attempt stores
    // no material, so the next call tries again.
    if (Material* material = gMaterial)
        return material;
    // The cast turns a missing resource and one of another type alike into null.
    Shader* shader = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(kShaderClass, kShaderName));
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateFromShader(shader, kGUIHideFlags);
    gMaterial = material;
    gShader = material != nullptr ? material->GetShader() : nullptr;
    return material;
}

// The cached size starts at 0 x 0, which no texture with pixels matches, so the first
// RenderElement of a loaded element records the real size and rebuilds the sheet.
GUITexture::GUITexture(MemLabelId label, ObjectCreationMode mode)
    : GUIElement(label, mode), m_Color(0.5f, 0.5f, 0.5f, 0.5f), m_PixelInset(0.0f, 0.0f, 0.0f, 0.0f),
      m_LeftBorder(0), m_RightBorder(0), m_TopBorder(0), m_BottomBorder(0), m_PropertySheet(nullptr),
      m_CachedDataWidth(0), m_CachedDataHeight(0), m_CachedMipSkip(Texture::GetMasterTextureLimit()),
      m_SheetBuildCount(0)
{
}

GUITexture::~GUITexture()
{
    ReleaseSheet();
}

// Clears only the two shared references. The next GetGUITextureMaterial finds no material and
// makes one again.
void GUITexture::CleanupClass()
{
    gMaterial = nullptr;
    gShader = nullptr;
}

void GUITexture::ReleaseSheet()
{
    if (m_PropertySheet != nullptr)
        m_PropertySheet->Release();
    m_PropertySheet = nullptr;
}

// The texture, the sheet and the cached sizes are not touched here.
void GUITexture::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_PixelInset = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

void GUITexture::OnAwake(int mode)
{
    Super::OnAwake(mode);
    BuildPropertySheet();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture;
}

// The cached size and skip are updated before the build, because BuildPropertySheet chooses the
// padded or plain scale by them. For null the build returns early and an older sheet stays, but
// DrawNineSlice checks the texture first and does not use it.
void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = texture;
    if (texture != nullptr)
    {
        m_CachedDataWidth = texture->GetDataWidth();
        m_CachedDataHeight = texture->GetDataHeight();
        m_CachedMipSkip = MipSkip(*texture);
    }
    else
        m_CachedMipSkip = Texture::GetMasterTextureLimit();
    BuildPropertySheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    BuildPropertySheet();
}

// Replaces the element's sheet with a fresh copy of the shader's defaults and binds the texture to
// it. Without a texture or shader it returns before the release, so the earlier sheet is kept.
void GUITexture::BuildPropertySheet()
{
    // Called for its side effect: it fills gShader, read on the next line.
    GetGUITextureMaterial();
    Shader* shader = gShader;
    Texture* texture = GetTexture();
    if (texture == nullptr || shader == nullptr)
        return;
    ReleaseSheet();
    m_PropertySheet = shader->CopyDefaultProperties();
    if (m_PropertySheet == nullptr)
        return;
    ++m_SheetBuildCount;
    BindSheetTexture(*m_PropertySheet, *texture, m_CachedDataWidth, m_CachedDataHeight,
                     Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
}

// Works out the left and right edges separately, each with its share of the inset, and takes the
// width as their difference; height goes the same way. With w = 320, p.x = 0.25, s.x = 0.5, inset
// x 2 and width 4, the left edge is 2, the right 160 + 6 = 166 and the width 164. Only the camera
// rectangle's size is used, so the result is relative to its corner.
Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    const GUIElementPlacement placement = GetGUIElementPlacement(*this);
    const Vector3f& p = placement.position;
    const Vector3f& s = placement.scale;
    const float w = cameraRect.width, h = cameraRect.height;
    const Rectf& inset = m_PixelInset;
    Rectf r;
    r.x = inset.x + w * (p.x - 0.5f * s.x);
    r.width = w * (p.x + 0.5f * s.x) + (inset.x + inset.width) - r.x;
    r.y = inset.y + h * (p.y - 0.5f * s.y);
    r.height = h * (p.y + 0.5f * s.y) + (inset.y + inset.height) - r.y;
    return r;
}

void GUITexture::RenderElement(const Rectf& cameraRect)
{
    Texture* texture = GetTexture();
    if (texture == nullptr || !IsGfxDevice())
        return;
    const int skip = MipSkip(*texture);
    // The texture can change size, or the global mip limit can move, without a call to SetTexture.
    // Comparing on each draw catches both, and the sheet is rebuilt only on a difference.
    if (texture->GetDataWidth() != m_CachedDataWidth || texture->GetDataHeight() != m_CachedDataHeight ||
        skip != m_CachedMipSkip)
    {
        m_CachedDataWidth = texture->GetDataWidth();
        m_CachedDataHeight = texture->GetDataHeight();
        m_CachedMipSkip = skip;
        BuildPropertySheet();
    }
    // Has to come before LoadPixelMatrix, so that the matrices saved are those in force before the
    // pixel matrix replaces them.
    ScopedDeviceMatrices saved;
    LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), true);
    DrawNineSlice(GetScreenRect(cameraRect));
}

// Draws in y-up pixels: row 0 is the bottom edge with v = 0. Edges are snapped to whole pixels
// first and the borders added afterwards, so borders keep their exact pixel size.
void GUITexture::DrawNineSlice(const Rectf& rect)
{
    Texture* texture = GetTexture();
    Shader* shader = gShader;
    if (texture == nullptr || shader == nullptr || m_PropertySheet == nullptr)
        return;
    const ColorRGBA32 color(m_Color);
    const float x0 = SnapToPixel(rect.x), x3 = SnapToPixel(rect.x + rect.width);
    const float y0 = SnapToPixel(rect.y), y3 = SnapToPixel(rect.y + rect.height);
    const float tw = float(texture->GetDataWidth()), th = float(texture->GetDataHeight());
    // With x0 = 100, x3 = 200, both borders 10 and a texture 40 wide, the columns are 100, 110,
    // 190, 200 and the u values 0, 0.25, 0.75, 1. A border of 0 makes two columns coincide, and
    // the cells between them cover no pixels.
    const float xs[4] = {x0, x0 + m_LeftBorder, x3 - m_RightBorder, x3};
    const float us[4] = {0.0f, m_LeftBorder / tw, 1.0f - m_RightBorder / tw, 1.0f};
    const float ys[4] = {y0, y0 + m_BottomBorder, y3 - m_TopBorder, y3};
    const float vs[4] = {0.0f, m_BottomBorder / th, 1.0f - m_TopBorder / th, 1.0f};

    DynamicVBO& vbo = GetGfxDevice().StreamingVertexBuffer();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!vbo.AcquireChunk(kGUIVertexChannels, 16, 54, kDrawIndexedTriangles, &vertexMemory, &indexMemory) ||
        vertexMemory == nullptr || indexMemory == nullptr)
        return;
    GUIVertex* vertices = static_cast<GUIVertex*>(vertexMemory);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            WriteVertex(vertices[4 * r + c], xs[c], ys[r], us[c], vs[r], color);
    std::memcpy(indexMemory, kNineSlice.values, sizeof(kNineSlice.values));
    vbo.CommitChunk(16, 54);
    const int subShader = ActiveSubShader(*shader);
    const int passes = ActivePassCount(*shader);
    // The committed chunk is drawn again for each pass; a pass that yields no channel binding is
    // skipped.
    for (int pass = 0; pass < passes; ++pass)
        if (const ChannelBinding* channels = shader->ApplyPass(subShader, pass, m_PropertySheet))
            vbo.DrawChunk(*channels);
}

// The sheet and the cached size are not transferred; OnAwake builds the sheet from the texture.
template<class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Material* material)
{
    // Makes sure gMaterial is filled before it stands in for a null material below.
    GetGUITextureMaterial();
    if (texture == nullptr)
    {
        ReportMessageString("DrawGUITexture: texture is null", 0, kSourceFile, 0, kError, 0);
        return;
    }
    if (material == nullptr)
        material = gMaterial;
    if (material == nullptr || !IsGfxDevice())
        return;
    const float x0 = SnapToPixel(screenRect.x), x3 = SnapToPixel(screenRect.x + screenRect.width);
    const float yt = SnapToPixel(screenRect.y), yb = SnapToPixel(screenRect.y + screenRect.height);
    const float sx = sourceRect.x, sy = sourceRect.y, sw = sourceRect.width, sh = sourceRect.height;
    const float tw = float(texture->GetDataWidth()), th = float(texture->GetDataHeight());
    // A single non-zero border is enough for the 16-vertex grid; without borders 4 vertices do.
    const bool sliced = leftBorder != 0 || rightBorder != 0 || topBorder != 0 || bottomBorder != 0;
    const int vertexCount = sliced ? 16 : 4;
    const int indexCount = sliced ? 54 : 6;

    DynamicVBO& vbo = GetGfxDevice().StreamingVertexBuffer();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!vbo.AcquireChunk(kGUIVertexChannels, vertexCount, indexCount, kDrawIndexedTriangles, &vertexMemory,
                          &indexMemory) ||
        vertexMemory == nullptr || indexMemory == nullptr)
        return;
    GUIVertex* vertices = static_cast<GUIVertex*>(vertexMemory);
    if (!sliced)
    {
        // The first row is the bottom edge yb with the source's lowest v. As y grows downwards
        // here, yb is the larger value for a positive height.
        WriteVertex(vertices[0], x0, yb, sx, sy, color);
        WriteVertex(vertices[1], x3, yb, sx + sw, sy, color);
        WriteVertex(vertices[2], x0, yt, sx, sy + sh, color);
        WriteVertex(vertices[3], x3, yt, sx + sw, sy + sh, color);
        std::memcpy(indexMemory, kQuadIndices, sizeof(kQuadIndices));
    }
    else
    {
        const float xs[4] = {x0, x0 + leftBorder, x3 - rightBorder, x3};
        const float us[4] = {sx, sx + leftBorder / tw, sx + sw - rightBorder / tw, sx + sw};
        // Borders go inwards from both edges, so in y-down pixels the bottom one is subtracted and
        // the top one added. The matching v values below still rise from sy to sy + sh.
        const float ys[4] = {yb, yb - bottomBorder, yt + topBorder, yt};
        const float vs[4] = {sy, sy + bottomBorder / th, sy + sh - topBorder / th, sy + sh};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                WriteVertex(vertices[4 * r + c], xs[c], ys[r], us[c], vs[r], color);
        std::memcpy(indexMemory, kNineSlice.values, sizeof(kNineSlice.values));
    }
    vbo.CommitChunk(vertexCount, indexCount);
    // The texture goes into the material's sheet only: the material's saved
    // properties (what it stores and scripts read back) stay as they were.
    // Its per-pass state is stale, the texture changes per call.
    Lumerka::PropertySheet& sheet = material->GetProperties();
    material->ClearCachedPassState();
    SetGUITextureSheetTexture(sheet, *texture);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const ChannelBinding* channels = material->SetPass(pass))
            vbo.DrawChunk(*channels);
}

void DrawGUITextureDefaultRect(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder,
                               int topBorder, int bottomBorder, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), leftBorder, rightBorder, topBorder,
                   bottomBorder, color, material);
}

// With all four borders 0 this takes the four-vertex path of DrawGUITexture.
void DrawGUITextureFullRect(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0, color, material);
}

} // namespace Tavro
