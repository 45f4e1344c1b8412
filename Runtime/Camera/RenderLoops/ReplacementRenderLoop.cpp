/*
 * Draws a visible list with one replacement shader in place of the materials' own, while the
 * materials still supply their properties. Each material slot is matched to a replacement
 * sub-shader by the value of a tag, or takes sub-shader 0 when no tag is given. The matches are
 * sorted by sub-shader and depth, then drawn pass by pass. It works on the render manager's
 * current camera, which must be set beforehand. SetLodFadeParams is separate and sets the fade
 * values and keyword for a draw.
 */
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"

#include <algorithm>

#include "External/lumerka/Library/IntShader.h"
#include "External/lumerka/Library/ShaderTags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// One material slot to draw. The visible pointer refers into the caller's list, so that list must
// stay unchanged until drawing ends.
struct ReplacementEntry
{
    float depth;
    SInt32 subShader;
    Material* material;
    VisibleEntry* visible;
    Shader* shader;
    SInt32 materialIndex;
};

int LodFadeKeyword()
{
    static const int index = ShaderKeywordIndexForName("ENABLE_LOD_FADE");
    return index;
}
} // namespace

void SetLodFadeParams(GfxDevice& device, float fade, float inverseScale)
{
    device.SetFadeVector(inverseScale);
    device.GetBuiltinParamValues().instanceVectorValue.Set(0.0f, 0.0f, fade, inverseScale);
    // An exact comparison: only the very value 0.999f means no fade, so callers must pass that
    // constant and not a computed number near it.
    if (fade == 0.999f)
        GetEnabledShaderKeywords().Disable(LodFadeKeyword());
    else
        GetEnabledShaderKeywords().Enable(LodFadeKeyword());
}

void RenderWithReplacementShader(VisibleList& visible, Shader* replacement, const std::string& tag)
{
    if (replacement == nullptr || replacement->GetIntShader() == nullptr)
        return;
    Lumerka::IntShader& replacementShader = *replacement->GetIntShader();
    const bool tagEmpty = tag.empty();
    const int tagID = tagEmpty ? -1 : Lumerka::RegisterTag(tag.c_str());
    Tavro::Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr)
        return;
    const Matrix4x4f worldToCamera = camera->GetWorldToCameraMatrix();

    std::vector<ReplacementEntry> entries;
    // Only a starting guess; the vector grows if more slots match.
    entries.reserve(visible.size() / 4);
    for (VisibleEntry& entry : visible)
    {
        const Vector3f c = entry.transform.worldBounds.GetCenter();
        const float depth = c.x * worldToCamera[2] + c.y * worldToCamera[6] + c.z * worldToCamera[10] +
                            worldToCamera[14];
        const int slots = entry.renderer->GetMaterialCount();
        for (int i = 0; i < slots; i++)
        {
            Material* material = dynamic_cast<Material*>(static_cast<Object*>(entry.renderer->GetMaterial(i)));
            if (material == nullptr)
                material = Material::GetDefaultMaterial();
            if (material == nullptr)
                continue;
            int subShader = 0;
            if (!tagEmpty)
            {
                Shader* own = material->GetShader();
                Lumerka::IntShader* parsed = own != nullptr ? own->GetIntShader() : nullptr;
                // The value comes from the material's active sub-shader. -1 means the tag is
                // absent, and such a slot is left undrawn.
                const int value = parsed != nullptr ? parsed->GetActiveSubShader().GetTag(tagID) : -1;
                if (value == -1)
                    continue;
                subShader = -1;
                // The first sub-shader with an equal value wins. If a material's value is 7 and
                // the replacement's sub-shaders hold 5, 7 and 7, index 1 is used; with no match
                // the slot is skipped.
                for (int s = 0; s < replacementShader.GetSubShaderCount(); s++)
                    if (replacementShader.GetSubShader(s).GetTag(tagID) == value)
                    {
                        subShader = s;
                        break;
                    }
                if (subShader == -1)
                    continue;
            }
            entries.push_back({depth, subShader, material, &entry, replacement, i});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const ReplacementEntry& a, const ReplacementEntry& b) {
        // Grouping by sub-shader comes first, so depth orders objects only within a group.
        if (a.subShader != b.subShader)
            return a.subShader < b.subShader;
        // Depth is negative in front of the camera: nearest first.
        return SanitizeSortKey(a.depth) > SanitizeSortKey(b.depth);
    });

    GfxDevice& device = GetGfxDevice();
    device.LoadViewMatrix(worldToCamera);
    for (const ReplacementEntry& entry : entries)
    {
        // Reset for each entry, so a fade left by an earlier draw does not carry over.
        device.SetFadeVector(1.0f);
        const Lumerka::SubShader& sub = replacementShader.GetSubShader(entry.subShader);
        for (int pass = 0; pass < sub.GetValidPassCount(); pass++)
        {
            const ChannelBinding* channels = entry.material->SetPassWithShader(pass, entry.shader, entry.subShader);
            // A pass that could not be set has no channels; the entry's other passes are still
            // tried.
            if (channels == nullptr)
                continue;
            const VisibleEntry& visibleEntry = *entry.visible;
            device.SetWorldMatrixWithFlags(visibleEntry.transform.worldMatrix, visibleEntry.transform.transformKind);
            visibleEntry.renderer->Render(visibleEntry.renderer->GetSubsetIndex(entry.materialIndex), *channels);
        }
    }
}
