/*
 * Turns a list of visible objects into a sorted list of vertex-lit passes and draws them, merging
 * neighbours of equal state. Prepare picks a sub-shader and lights for each object, packs every
 * usable pass into a word, sorts the words and calls Render. Render compares each pass with the
 * key of the running batch and flushes the batcher before the state changes. Per-object data is
 * stored parallel to the object list, so a single entry index reaches both. The caller's objects
 * are held by pointer and must stay in place until Prepare returns.
 */
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"

#include <algorithm>
#include <cmath>

#include "External/lumerka/Library/IntShader.h"
#include "External/lumerka/Library/ShaderPass.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
int IDOrZero(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

bool IsFirst(UInt32 word)
{
    return (word & kVertexPassFirstBit) != 0;
}

// Orders by state so that draws which can share a batch become neighbours; a negative result puts
// a first. First passes come before all later ones, then lightmap, static batch, material and pass
// number follow.
int CompareStateKeys(const RenderObjectEntry& a, const RenderObjectEntry& b, UInt32 aw, UInt32 bw)
{
    if (IsFirst(aw) != IsFirst(bw))
        return IsFirst(aw) ? -1 : 1;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex ? -1 : 1;
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex < b.staticBatchIndex ? -1 : 1;
    // The static batch indices are equal here. The material index counts just for objects outside
    // a static batch; inside one, the material itself decides next.
    if (a.staticBatchIndex == 0 && a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex ? -1 : 1;
    // Materials are ordered by instance ID instead of address, with 0 for null, so the order does
    // not depend on where they lie in memory.
    if (a.material != b.material)
    {
        const int ia = IDOrZero(a.material), ib = IDOrZero(b.material);
        if (ia != ib)
            return ia < ib ? -1 : 1;
    }
    // The low byte is the pass number. The multi-pass bit takes no part in the order.
    if ((aw & 0xFF) != (bw & 0xFF))
        return (aw & 0xFF) < (bw & 0xFF) ? -1 : 1;
    return 0;
}

// A lightmap index alone proves nothing: it may be negative, lie past the end of the list, or name
// an entry whose first texture is 0. Each of these counts as not lightmapped.
bool HasLightmapTexture(const LightmapSettings* settings, int index)
{
    if (settings == nullptr || index < 0 || index >= settings->GetLightmapTextureCount())
        return false;
    return settings->GetLightmapTextureNames()[index].names[0] != 0;
}
} // namespace

bool VertexLitOpaqueLess::operator()(const PassEntry& pa, const PassEntry& pb) const
{
    return OpaquePassOrder(objects, pa, pb, CompareStateKeys);
}

bool VertexLitTransparentLess::operator()(const PassEntry& pa, const PassEntry& pb) const
{
    return TransparentPassOrder(objects, pa, pb, CompareStateKeys);
}

// Decides whether a draw may join the running batch. A default key has no lights and so equals
// nothing, which makes the first pass of a frame's list start a batch.
bool VertexBatchKeyEquals(const VertexBatchKey& a, const VertexBatchKey& b)
{
    if (a.lights == nullptr || b.lights == nullptr || a.lights->count != b.lights->count)
        return false;
    // Lights are compared by content, since each object has its own record. Two objects lit by the
    // same lights in the same order match; the same lights in another order do not.
    for (int i = 0; i < a.lights->count; i++)
        if (a.lightList[i] != b.lightList[i])
            return false;
    // Fades may differ by less than 0.0625: 0.50 and 0.55 merge, 0.50 and 0.5625 do not. The
    // running key stays that of the batch's first draw, so small steps cannot add up along a
    // batch.
    return a.rendererKind == b.rendererKind && a.transformKind == b.transformKind &&
           std::fabs(a.inverseScale - b.inverseScale) < 1e-6f && std::fabs(a.lodFade - b.lodFade) < 0.0625f &&
           a.material == b.material && a.shader == b.shader && a.subShader == b.subShader && a.pass == b.pass &&
           a.lightmapIndex == b.lightmapIndex && a.lightmapST == b.lightmapST;
}

// Every option the pass requires must be supported; a pass requiring none gets through. The light
// mode then has to fit the object: with a lightmap and useRgbmLightmaps false, kLightModeAlways
// and kLightModeVertexLM are accepted and kLightModeVertex is refused.
bool ShouldUseVertexLitPass(int supportedOptions, int passOptions, int lightMode, bool hasLightmap,
                            bool useRgbmLightmaps)
{
    if ((passOptions & supportedOptions) != passOptions)
        return false;
    switch (lightMode)
    {
    case Lumerka::kLightModeAlways:
        return true;
    case Lumerka::kLightModeVertex:
        return !hasLightmap;
    case Lumerka::kLightModeVertexLM:
        return hasLightmap && !useRgbmLightmaps;
    case Lumerka::kLightModeVertexLMRGBM:
        return hasLightmap && useRgbmLightmaps;
    default:
        return false;
    }
}

VertexLitRenderLoop::VertexLitRenderLoop()
{
    m_ObjectData.reserve(256);
    m_Passes.reserve(256);
}

void VertexLitRenderLoop::Prepare(RenderLoopState& state, std::vector<RenderObjectEntry>& objects, bool opaque,
                                  bool linear)
{
    GfxDevice& device = GetGfxDevice();
    device.ResetCachedBuffers();
    m_State = &state;
    m_Objects = &objects;
    m_ObjectData.clear();
    m_Passes.clear();
    m_Lights.Clear();
    const int supportedOptions = GetSupportedPassOptions();
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    LightRegistry* registry = GetLightRegistry();
    const bool useRgbmLightmaps = false;

    for (size_t i = 0; i < objects.size(); i++)
    {
        RenderObjectEntry& entry = objects[i];
        const VisibleEntry& visible = *entry.visibleEntry;
        ForwardObjectData data = {visible.transform.inverseScale, visible.lodFade, -1, -1};
        // The lightmap itself must exist, not only the index.
        const bool hasLightmap = visible.renderer->IsLightmapped() && HasLightmapTexture(lightmaps, entry.lightmapIndex);
        Lumerka::IntShader* parsed = entry.shader->GetIntShader();
        const int subShader =
            parsed != nullptr ? parsed->GetPathSubShader(hasLightmap ? Lumerka::kPathVertexLitLightmapped
                                                                     : Lumerka::kPathVertexLit)
                              : -1;
        // An object without a fitting sub-shader still gets a data entry, because m_ObjectData is
        // indexed like objects. It adds no passes, so its -1 indices are never used by Render.
        if (subShader == -1)
        {
            m_ObjectData.push_back(data);
            continue;
        }
        data.subShader = subShader;
        // The index is taken before the record is appended, so it names the record about to be
        // added. Without a registry an empty record fills that place, and Render can look it up as
        // usual.
        data.lightsIndex = SInt32(m_Lights.records.size());
        if (registry != nullptr)
            SelectVertexLights(*registry, visible, hasLightmap, m_Lights, m_Scratch);
        else
            m_Lights.records.push_back({0, int(m_Lights.lights.size())});
        m_ObjectData.push_back(data);

        Lumerka::SubShader& sub = parsed->GetSubShader(subShader);
        const int passCount = sub.GetValidPassCount();
        // Counting stops at two, as it matters only whether there is more than one usable pass.
        int usable = 0;
        for (int p = 0; p < passCount && usable < 2; p++)
            if (ShouldUseVertexLitPass(supportedOptions, sub.GetPass(p)->GetLightModeAndOptions() & 0xFFFF,
                                       sub.GetPass(p)->GetLightMode(), hasLightmap, useRgbmLightmaps))
                usable++;
        bool first = true;
        for (int p = 0; p < passCount; p++)
        {
            const Lumerka::Pass* pass = sub.GetPass(p);
            if (!ShouldUseVertexLitPass(supportedOptions, pass->GetLightModeAndOptions() & 0xFFFF,
                                        pass->GetLightMode(), hasLightmap, useRgbmLightmaps))
                continue;
            // The word holds the pass number in its low byte and the flags above it. If passes 1
            // and 2 are usable and 0 is not, the words are 0x30001 and 0x20002: the first bit goes
            // to the first usable pass, not to pass 0.
            UInt32 word = UInt32(p & 0xFF);
            if (first)
                word |= kVertexPassFirstBit;
            if (usable >= 2)
                word |= kVertexPassMultiBit;
            first = false;
            m_Passes.push_back({SInt32(i), word});
        }
    }
    if (opaque)
        std::sort(m_Passes.begin(), m_Passes.end(), VertexLitOpaqueLess{objects.data()});
    else
        std::sort(m_Passes.begin(), m_Passes.end(), VertexLitTransparentLess{objects.data()});
    // sRGB output needs linear set; a missing target is treated like one that has sRGB.
    RenderTexture* target = state.camera->GetCurrentTarget();
    Render(linear && (target == nullptr || target->GetSRGB()));
}

void VertexLitRenderLoop::Render(bool srgbWrite)
{
    RenderLoopState& state = *m_State;
    std::vector<RenderObjectEntry>& objects = *m_Objects;
    GfxDevice& device = GetGfxDevice();
    RenderSettings* settings = GetRenderSettingsPtr();
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    QueueRenderableRunner renderables(state);
    Matrix4x4f identity;
    identity.SetIdentity();

    device.LoadViewMatrix(state.worldToCamera);
    VertexBatchKey running;
    device.SetSRGBOutput(srgbWrite);
    SetVertexLitDrawing();
    int currentQueue = state.queueStart;
    int batchCount = 0;
    const ChannelBinding* channels = nullptr;

    for (const PassEntry& pass : m_Passes)
    {
        RenderObjectEntry& entry = objects[size_t(pass.entryIndex)];
        const ForwardObjectData& data = m_ObjectData[size_t(pass.entryIndex)];
        const VertexObjectLights& lights = m_Lights.records[size_t(data.lightsIndex)];
        Tavro::Light* const* lightList = m_Lights.LightsOf(lights);
        const VisibleEntry& visible = *entry.visibleEntry;
        BaseRenderer* renderer = visible.renderer;
        const int passIndex = int(pass.word & 0xFF);

        // Draws still waiting in the batcher belong to earlier queues, so they go out before the
        // renderables up to this queue run. Vertex-lit drawing is switched off around those
        // renderables.
        if (entry.queue > currentQueue)
        {
            m_Batcher.Flush();
            ClearVertexLitDrawing();
            renderables.RunUpTo(entry.queue);
            SetVertexLitDrawing();
            batchCount = 0;
            currentQueue = entry.queue;
        }

        const bool staticBatched = renderer->GetStaticBatchIndex() != 0;
        VertexBatchKey key;
        key.rendererKind = renderer->GetRendererType();
        key.transformKind = visible.transform.transformKind;
        key.inverseScale = data.inverseScale;
        key.lodFade = data.lodFade;
        key.material = entry.material;
        key.shader = entry.shader;
        key.subShader = data.subShader;
        key.pass = passIndex;
        key.lights = &lights;
        key.lightList = lightList;
        key.lightmapIndex = entry.lightmapIndex;
        // Members of static batches all use the neutral scale and offset, so their own tiling
        // values cannot split a batch.
        key.lightmapST = staticBatched ? Vector4f(1, 1, 0, 0) : renderer->GetLightmapTilingOffset();

        if (key.lightmapIndex != running.lightmapIndex)
            device.ResetCachedBuffers();
        // A multi-pass object outside a static batch starts a new batch for every pass, even if
        // the keys are equal. Static batch members are judged by the key alone.
        const bool newBatch = (!staticBatched && (pass.word & kVertexPassMultiBit)) || !VertexBatchKeyEquals(key, running);
        if (newBatch)
        {
            m_Batcher.Flush();
            running = key;
            batchCount = 0;
        }
        else
            batchCount++;

        device.LoadWorldMatrix(identity);
        if (settings != nullptr)
            settings->SetupAmbient();
        SetLodFadeParams(device, data.lodFade, data.inverseScale);
        // State is set for the first draw of a batch: three equal draws count 0, 1, 2, and just
        // the first loads lightmap, lights and pass.
        bool setUp = batchCount < 1;
        // The batch before is drawn first: the block counts for this
        // renderer's own pass and draw only.
        if (renderer->GetCustomProperties() != nullptr)
        {
            m_Batcher.Flush();
            batchCount = 0;
            // With no material in the running key, the next draw cannot match it and has to set
            // its own state.
            running.material = nullptr;
            setUp = true;
        }
        renderer->ApplyCustomProperties(*entry.material, data.subShader);
        if (setUp)
        {
            // The lightmap comes before the pass because SetupLightmap switches global shader
            // keywords, which must be in place when SetPassWithShader runs.
            SetupLightmap(lightmaps, renderer->IsLightmapped() ? entry.lightmapIndex : 255, key.lightmapST, true);
            LoadVertexLights(lights.count, lightList);
            channels = entry.material->SetPassWithShader(passIndex, entry.shader, data.subShader);
        }
        // The channels stay valid for the whole batch. If setting the pass gave none, its draws
        // are skipped until the next set-up.
        if (channels != nullptr)
            m_Batcher.Add(renderer, entry.subsetIndex, channels, visible.transform.worldMatrix,
                          visible.transform.transformKind);
    }
    // The last batch has no successor to flush it, so it is drawn here, while vertex-lit drawing
    // and the chosen sRGB output are still in effect.
    m_Batcher.Flush();
    ClearVertexLitDrawing();
    device.SetSRGBOutput(false);
    device.LoadViewMatrix(state.worldToCamera);
    renderables.RunRest();
}
