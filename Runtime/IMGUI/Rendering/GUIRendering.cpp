/*
 * Draws the GUI's textures and texts on the graphics device and supplies the materials and clip
 * texture they need. InstallGUIRendering hands a table of functions to the GUI, which calls back
 * through it. The materials are made on demand by GetMaterial, which first has the clip texture
 * published to the shaders. Both draw paths load their own device matrices and restore the earlier
 * ones afterwards.
 */
#include "Runtime/IMGUI/Rendering/GUIRendering.h"

#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "External/lumerka/Library/TexEnv.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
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
// ClipTexel clears a border one texel wide, which leaves texels 1 to 14 opaque in each direction.
const int kClipTextureSize = 16;
const int kAlpha8 = 1;

PPtr<Texture2D> gClipTexture;
PPtr<Material> gMaterials[3];
// Indexed by the enum below, as is gMaterials, so the three must stay in the same order: kText is
// 1 and picks the second name.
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

// Returns the cached material or makes it. A shader that is missing or of another type gives null
// and leaves the slot empty, so the next call tries again.
Material* GetMaterial(int which)
{
    if (Material* material = gMaterials[which])
        return material;
    // The clip texture comes first, so that it is published, given a device, before a material
    // that clips with it is used.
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
    // Restoring in the destructor covers every way out of the drawing scope. Construct it only
    // when a device exists.
    ~SavedMatrices()
    {
        GetGfxDevice().LoadViewMatrix(m_View);
        GetGfxDevice().LoadWorldMatrix(m_World);
    }

private:
    Matrix4x4f m_View;
    Matrix4x4f m_World;
};

// Kinds other than the blit one fall back to the blend material.
void DrawTextureService(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right,
                        int top, int bottom, ColorRGBA32 color, GUIMaterialKind kind)
{
    DrawGUITexture(screenRect, texture, sourceRect, left, right, top, bottom, color,
                   kind == kGUIBlitMaterial ? GetGUIBlitMaterial() : GetGUIBlendMaterial());
}

// Draws the generator's mesh with each pass of the text material. Without a material, device or
// mesh nothing is drawn.
void DrawTextService(TextMeshGenerator2& generator, const Vector2f& offset, const ColorRGBAf& color)
{
    Material* material = GetGUITextMaterial();
    if (material == nullptr || !IsGfxDevice())
        return;
    Texture* texture = nullptr;
    if (Font* font = generator.GetFont())
    {
        texture = font->GetTexture();
        // A font without a texture of its own uses the main texture of its material.
        if (texture == nullptr)
            if (Material* fontMaterial = font->GetMaterial())
                texture = fontMaterial->GetTexture(MainTexName());
    }
    // One material serves all texts, so colour and texture are set anew on each draw, before its
    // passes are applied.
    material->SetColor(ColorName(), color);
    material->SetTexture(MainTexName(), texture);
    Mesh* mesh = generator.GetMesh();
    if (mesh == nullptr)
        return;
    SavedMatrices saved;
    Matrix4x4f view;
    // The offset moves the text through the view matrix, leaving the mesh untouched: with offset
    // (20, 5), a vertex at (3, 4) lands at (23, 9).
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

// The entries are matched to the struct's fields by position. The table is static, so the pointer
// handed out stays valid after installation.
const GUIDrawingServices kServices = {DrawTextureService, DrawTextService, WhiteTextureService,
                                      InitializeGUIClipTexture};
} // namespace

// Can be called repeatedly: it returns early once the texture exists. Without a device, or if
// creation fails, nothing is stored and a later call tries again.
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
    // Looked up after SetTexture has stored the texture under this name; the matrix name and
    // coordinate generation are set on that entry.
    if (Lumerka::TexEnv* env = globals.GetTexEnv(name))
    {
        env->SetMatrixName(FastPropertyName("_GUIClipTextureMatrix").index);
        env->SetTexGenMode(kTexGenEyeLinear);
    }
}

// Does not create the texture, so the result is null until InitializeGUIClipTexture has succeeded.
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
    // The clip stack loads the GUI's view and projection; the quad's
    // vertices are already in GUI space.
    if (IsGfxDevice())
    {
        // The matrices can be read and loaded only with a device; without one, the call below
        // still reaches the shared routine.
        SavedMatrices saved;
        GetGfxDevice().LoadWorldMatrix(Matrix4x4f::identity);
        Tavro::DrawGUITexture(screenRect, texture, sourceRect, left, right, top, bottom, color, material);
    }
    else
        Tavro::DrawGUITexture(screenRect, texture, sourceRect, left, right, top, bottom, color, material);
}

void InstallGUIRendering()
{
    SetGUIDrawingServices(&kServices);
}

// Only detaches the table; the clip texture and materials stay and serve again after another
// install.
void UninstallGUIRendering()
{
    SetGUIDrawingServices(nullptr);
}
