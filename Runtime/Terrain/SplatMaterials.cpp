/*
 * Creates a terrain's materials on demand and rebinds their textures each time they are asked for.
 * Both getters first call UpdateShaders, which picks the shaders and, when the template changes,
 * destroys every material made so far. Pointers from an earlier call are therefore good only until
 * the next call with another template or until Cleanup. Template properties are copied in before
 * the terrain's own textures are set, so the terrain's textures win.
 */
#include "Runtime/Terrain/SplatMaterials.h"

#include <algorithm>
#include <string>

#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Terrain materials are never saved, shown or edited.
const int kRuntimeHideFlags = 13;

struct SplatPropertyNames
{
    FastPropertyName mainTex{"_MainTex"};
    FastPropertyName control{"_Control"};
    FastPropertyName splat[4] = {FastPropertyName("_Splat0"), FastPropertyName("_Splat1"),
                                 FastPropertyName("_Splat2"), FastPropertyName("_Splat3")};
    FastPropertyName normal[4] = {FastPropertyName("_Normal0"), FastPropertyName("_Normal1"),
                                  FastPropertyName("_Normal2"), FastPropertyName("_Normal3")};
};

// The names are built on the first call rather than during static initialisation, and shared by
// all instances.
const SplatPropertyNames& Names()
{
    static const SplatPropertyNames names;
    return names;
}

// Takes the pointer by reference so that the slot becomes null, which is what makes the getters
// create a new material.
void DestroyMaterial(Material*& material)
{
    DeleteObject(material);
    material = nullptr;
}
} // namespace

SplatMaterials::SplatMaterials(PPtr<TerrainData> terrainData)
    : m_TerrainData(terrainData), m_BasemapMaterial(nullptr), m_WarnedAboutLayers(false)
{
    std::fill(m_PassMaterials, m_PassMaterials + kMaxSplatPasses, nullptr);
}

SplatMaterials::~SplatMaterials()
{
    Cleanup();
}

// Also forgets the shaders and the template, so the next getter call chooses them afresh. The
// object stays usable afterwards.
void SplatMaterials::Cleanup()
{
    m_BasemapShader = PPtr<Shader>();
    m_FirstPassShader = PPtr<Shader>();
    m_AddPassShader = PPtr<Shader>();
    for (Material*& material : m_PassMaterials)
        DestroyMaterial(material);
    DestroyMaterial(m_BasemapMaterial);
    m_Template = PPtr<Material>();
}

void SplatMaterials::UpdateShaders(Material* templateMaterial)
{
    const PPtr<Material> templateReference(templateMaterial);
    // The base-map shader's ID doubles as the mark that shaders were chosen. On the first call
    // with a null template the references already match, and only the zero ID lets the lookup run.
    if (templateReference == m_Template && m_BasemapShader.GetInstanceID() != 0)
        return;
    if (templateReference != m_Template)
    {
        Cleanup();
        m_Template = templateReference;
    }
    // Each shader is settled on its own: the template's choice comes first, and the built-in
    // shader fills whatever is still unset. A template shader that names no "AddPassShader" is
    // thus paired with the built-in add pass.
    Shader* shader = templateMaterial != nullptr ? templateMaterial->GetShader() : nullptr;
    if (shader != nullptr)
    {
        m_FirstPassShader = shader;
        m_AddPassShader = shader->GetDependency("AddPassShader");
        m_BasemapShader = shader->GetDependency("BaseMapShader");
    }
    if (m_BasemapShader.GetInstanceID() == 0)
        m_BasemapShader = FindShaderInScriptMapper("Diffuse");
    if (m_FirstPassShader.GetInstanceID() == 0)
        m_FirstPassShader = FindShaderInScriptMapper("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    if (m_AddPassShader.GetInstanceID() == 0)
        m_AddPassShader = FindShaderInScriptMapper("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
}

Material** SplatMaterials::GetSplatMaterials(Material* templateMaterial, int& passCount)
{
    passCount = 0;
    TerrainData* terrainData = m_TerrainData;
    if (terrainData == nullptr)
        return m_PassMaterials;
    UpdateShaders(templateMaterial);
    SplatDatabase& splats = terrainData->GetSplatDatabase();
    const int layers = splats.GetDepth();
    // The pass slots hold 128 layers; the ones past them are not drawn.
    const int kMaxLayers = 4 * kMaxSplatPasses;
    if (layers > kMaxLayers && !m_WarnedAboutLayers)
    {
        WarningStringObject(FormatToString("The terrain has %d splat layers; only the first %d are drawn", layers,
                                           kMaxLayers),
                            terrainData);
        m_WarnedAboutLayers = true;
    }
    // At least one round runs, so a terrain without layers still gets one pass, with its control
    // and splat textures cleared.
    const int n = std::min(std::max(1, layers), kMaxLayers);
    const SplatPropertyNames& names = Names();
    int currentPass = -1;
    for (int i = 0; i < n; i++)
    {
        // Ten layers make passes 0, 1 and 2; layer 9 is channel 1 of pass 2.
        const int pass = i / 4;
        if (pass != currentPass)
        {
            currentPass = pass;
            Material*& material = m_PassMaterials[pass];
            if (material == nullptr)
            {
                Shader* shader = i < 4 ? static_cast<Shader*>(m_FirstPassShader) : static_cast<Shader*>(m_AddPassShader);
                material = Material::CreateFromShader(shader, kRuntimeHideFlags);
                // Each pass is queued one place after the one before, so add passes are drawn over
                // the first pass in layer order.
                material->SetCustomRenderQueue(material->GetRenderQueue() + pass);
            }
            // Repeated on every call so that edits to the template show up. It must precede the
            // SetTexture calls, or the template's textures would replace the terrain's.
            if (templateMaterial != nullptr)
                material->CopyPropertiesFromMaterial(*templateMaterial);
            if (material->HasProperty(names.mainTex))
                material->SetTexture(names.mainTex, splats.GetBasemap());
            // Only shaders that take four layers a pass go on to the next pass.
            if (material->GetShader() == nullptr || material->GetTag("SplatCount", false, "") != "4")
                break;
        }
        // Reached only for shaders tagged as taking four layers. A material that left the loop
        // above still counts as a pass, but its control and splat textures are not set here.
        Material& material = *m_PassMaterials[pass];
        material.SetTexture(names.control, layers > 0 ? splats.GetAlphaTexture(pass) : nullptr);
        SetupSplat(material, i - 4 * pass, i, *terrainData);
    }
    // The last pass entered is counted even when the loop ended early.
    passCount = currentPass + 1;
    return m_PassMaterials;
}

// Fills one of the pass's four channels. Properties the shader lacks are skipped, so a shader
// without normal maps works too.
void SplatMaterials::SetupSplat(Material& material, int channel, int layer, TerrainData& terrainData)
{
    const SplatPropertyNames& names = Names();
    const FastPropertyName texName = names.splat[channel];
    const FastPropertyName normalName = names.normal[channel];
    const bool hasTex = material.HasProperty(texName);
    const bool hasNormal = material.HasProperty(normalName);
    const std::vector<SplatPrototype>& prototypes = terrainData.GetSplatDatabase().GetSplatPrototypes();
    if (layer < int(prototypes.size()))
    {
        const SplatPrototype& splat = prototypes[layer];
        const Vector3f size = terrainData.GetHeightmap().GetSize();
        // The scale is the number of repeats across the terrain: 600 / 15 = 40. The offset comes
        // out in tiles, since the terrain size cancels: 7.5 on tiles of 15 is 0.5.
        const Vector2f scale(size.x / splat.tileSize.x, size.z / splat.tileSize.y);
        const Vector2f offset(size.x / splat.tileSize.x * (splat.tileOffset.x / size.x),
                              size.z / splat.tileSize.y * (splat.tileOffset.y / size.z));
        if (hasTex)
        {
            material.SetTexture(texName, static_cast<Texture2D*>(splat.texture));
            material.SetTextureScale(texName, scale);
            material.SetTextureOffset(texName, offset);
        }
        if (hasNormal)
            material.SetTexture(normalName, static_cast<Texture2D*>(splat.normalMap));
        return;
    }
    // Reached for layer 0 of a terrain that has no layers.
    if (hasTex)
        material.SetTexture(texName, nullptr);
    if (hasNormal)
        material.SetTexture(normalName, nullptr);
}

Material* SplatMaterials::GetBasemapMaterial(Material* templateMaterial)
{
    UpdateShaders(templateMaterial);
    TerrainData* terrainData = m_TerrainData;
    Texture2D* basemap = terrainData != nullptr ? terrainData->GetSplatDatabase().GetBasemap() : nullptr;
    const SplatPropertyNames& names = Names();
    // A material whose main texture is null is built again, which picks up a base map that did not
    // exist when the material was made. Otherwise it is kept: the database resizes its base map in
    // place, so the texture stays the same object.
    if (m_BasemapMaterial == nullptr || m_BasemapMaterial->GetTexture(names.mainTex) == nullptr)
    {
        DestroyMaterial(m_BasemapMaterial);
        m_BasemapMaterial = Material::CreateFromShader(m_BasemapShader, kRuntimeHideFlags);
        m_BasemapMaterial->SetTexture(names.mainTex, basemap);
    }
    if (templateMaterial != nullptr)
    {
        m_BasemapMaterial->CopyPropertiesFromMaterial(*templateMaterial);
        // The copy above may have brought in the template's main texture, so the base map is set
        // again.
        m_BasemapMaterial->SetTexture(names.mainTex, basemap);
    }
    return m_BasemapMaterial;
}
