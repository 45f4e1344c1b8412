#include "Runtime/IMGUI/Rendering/GUIRendering.h"

#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "External/lumerka/Library/TexEnv.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTexture.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const ClassID kShaderClass = 48;
const int kGUIHideFlags = 13;
const int kClipTextureSize = 16;
const int kAlpha8 = 1;

PPtr<Texture2D> gClipTexture;
PPtr<Material> gMaterials[3];
const char* const kShaderNames[3] = {"Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader",
                                     "Internal-GUITextureBlit.shader"};
enum { kBlend = 0, kText = 1, kBlit = 2 };

const FastPropertyName& MainTexName()
{
    static const FastPropertyName name("_MainTex");
    return name;
}

const FastPropertyName& ColorName()
{
    static const FastPropertyName name("_Color");
    return name;
}

// Transparent border texels, opaque inside.
void ClipTexel(Texture2D*, uint8_t* texel, int x, int y, int width, int height)
{
    *texel = (x == 0 || y == 0 || x == width - 1 || y == height - 1) ? 0 : 255;
}

Material* GetMaterial(int which)
{
    if (Material* material = gMaterials[which])
        return material;
    InitializeGUIClipTexture();
    Shader* shader =
        dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(kShaderClass, kShaderNames[which]));
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateFromShader(shader, kGUIHideFlags);
    gMaterials[which] = material;
    return material;
}

// Device matrices kept across a GUI draw that changes them.
class SavedMatrices
{
public:
    SavedMatrices() : m_View(GetGfxDevice().QueryViewMatrix()), m_World(GetGfxDevice().QueryWorldMatrix()) {}
    ~SavedMatrices()
    {
        GetGfxDevice().LoadViewMatrix(m_View);
        GetGfxDevice().LoadWorldMatrix(m_World);
    }

private:
    Matrix4x4f m_View;
    Matrix4x4f m_World;
};

// The vertices of the nine-slice grid: 4 x 4 positions and texture
// coordinates, rows from the top of the screen rectangle. The texture's
// first row is its bottom, so v runs down from the source's top.
void EmitNineSlice(const Rectf& r, const Rectf& s, float texWidth, float texHeight, int left, int right, int top,
                   int bottom, ColorRGBA32 color)
{
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y, r.y + top, r.y + r.height - bottom, r.y + r.height};
    const float us[4] = {s.x, s.x + left / texWidth, s.x + s.width - right / texWidth, s.x + s.width};
    const float vs[4] = {s.y + s.height, s.y + s.height - top / texHeight, s.y + bottom / texHeight, s.y};
    const bool sliced = left != 0 || right != 0 || top != 0 || bottom != 0;
    const int columns[2][4] = {{0, 3, 0, 0}, {0, 1, 2, 3}};
    const int* index = columns[sliced ? 1 : 0];
    const int cells = sliced ? 3 : 1;
    GfxDevice& device = GetGfxDevice();
    const float c[4] = {color.r / 255.0F, color.g / 255.0F, color.b / 255.0F, color.a / 255.0F};
    device.GLBegin(kPrimitiveTriangles);
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column)
        {
            const int x0 = index[column], x1 = index[column + 1];
            const int y0 = index[row], y1 = index[row + 1];
            const int corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
            for (const auto& corner : corners)
            {
                device.GLColor(c[0], c[1], c[2], c[3]);
                device.GLTexCoord(us[corner[0]], vs[corner[1]], 0.0F);
                device.GLVertex(xs[corner[0]], ys[corner[1]], 0.0F);
            }
        }
    device.GLEnd();
}

void DrawTextureService(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right,
                        int top, int bottom, ColorRGBA32 color, GUIMaterialKind kind)
{
    DrawGUITexture(screenRect, texture, sourceRect, left, right, top, bottom, color,
                   kind == kGUIBlitMaterial ? GetGUIBlitMaterial() : GetGUIBlendMaterial());
}

void DrawTextService(TextMeshGenerator2& generator, const Vector2f& offset, const ColorRGBAf& color)
{
    Material* material = GetGUITextMaterial();
    if (material == nullptr || !IsGfxDevice())
        return;
    Texture* texture = nullptr;
    if (Font* font = generator.GetFont())
    {
        texture = font->GetTexture();
        if (texture == nullptr)
            if (Material* fontMaterial = font->GetMaterial())
                texture = fontMaterial->GetTexture(MainTexName());
    }
    material->SetColor(ColorName(), color);
    material->SetTexture(MainTexName(), texture);
    Mesh* mesh = generator.GetMesh();
    if (mesh == nullptr)
        return;
    SavedMatrices saved;
    Matrix4x4f view;
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0F));
    GetGfxDevice().LoadWorldMatrix(Matrix4x4f::identity);
    GetGfxDevice().LoadViewMatrix(view);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const ChannelBinding* channels = material->SetPass(pass))
            DrawMeshSubmesh(*channels, *mesh, 0);
}

Texture* WhiteTextureService()
{
    return GetWhiteTexture();
}

const GUIDrawingServices kServices = {DrawTextureService, DrawTextService, WhiteTextureService,
                                      InitializeGUIClipTexture};
} // namespace

void InitializeGUIClipTexture()
{
    if (gClipTexture.IsValid() || !IsGfxDevice())
        return;
    Texture2D* texture = CreateGeneratedTexture2D(kClipTextureSize, kClipTextureSize, kAlpha8, ClipTexel, false);
    if (texture == nullptr)
        return;
    texture->SetHideFlags(kGUIHideFlags);
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    gClipTexture = texture;
    // The GUI can draw before any shader has been loaded (a first frame of
    // nothing but OnGUI): the global sheet the clip texture lives in is
    // made here then.
    Lumerka::InitShaderLibrary();
    Lumerka::PropertySheet& globals = *Lumerka::GetGlobalProperties();
    const int name = FastPropertyName("_GUIClipTexture").index;
    globals.SetTexture(name, GetShaderTexture(texture));
    if (Lumerka::TexEnv* env = globals.GetTexEnv(name))
    {
        env->SetMatrixName(FastPropertyName("_GUIClipTextureMatrix").index);
        env->SetTexGenMode(kTexGenEyeLinear);
    }
}

Texture2D* GetGUIClipTexture()
{
    return gClipTexture;
}

Material* GetGUIBlendMaterial()
{
    return GetMaterial(kBlend);
}

Material* GetGUITextMaterial()
{
    return GetMaterial(kText);
}

Material* GetGUIBlitMaterial()
{
    return GetMaterial(kBlit);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right, int top,
                    int bottom, ColorRGBA32 color, Material* material)
{
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (material == nullptr || !IsGfxDevice())
        return;
    const float texWidth = (float)std::max(1, texture->GetDataWidth());
    const float texHeight = (float)std::max(1, texture->GetDataHeight());
    material->SetTexture(MainTexName(), texture);
    SavedMatrices saved;
    GetGfxDevice().LoadWorldMatrix(Matrix4x4f::identity);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (material->SetPass(pass) != nullptr)
            EmitNineSlice(screenRect, sourceRect, texWidth, texHeight, left, right, top, bottom, color);
}

void DrawGUITextureFullRect(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0F, 0.0F, 1.0F, 1.0F), 0, 0, 0, 0, color, material);
}

void InstallGUIRendering()
{
    SetGUIDrawingServices(&kServices);
}

void UninstallGUIRendering()
{
    SetGUIDrawingServices(nullptr);
}
