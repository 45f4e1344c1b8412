#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "External/lumerka/Library/IntShader.h"
#include "External/lumerka/Library/ShaderPass.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

using Tavro::Light;

namespace
{
int PassIndex(UInt32 word)
{
    return int(word & 0xFF);
}

int LightMode(UInt32 word)
{
    return int((word >> 8) & 0xFF);
}

bool IsFirstPass(UInt32 word)
{
    return (word & kForwardPassFirstBit) != 0;
}

int IDOrZero(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// -1 when a decides for b first, 1 for b first, 0 when equal so far.
int CompareStateKeys(const RenderObjectEntry& a, const RenderObjectEntry& b, UInt32 aw, UInt32 bw)
{
    if (IsFirstPass(aw) != IsFirstPass(bw))
        return IsFirstPass(aw) ? -1 : 1;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex ? -1 : 1;
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex ? -1 : 1;
    if (a.staticBatchIndex == 0 && a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex ? -1 : 1;
    if (a.shader != b.shader)
    {
        const int ia = IDOrZero(a.shader);
        const int ib = IDOrZero(b.shader);
        if (ia != ib)
            return ia < ib ? -1 : 1;
    }
    if (a.material != b.material)
    {
        const int ia = IDOrZero(a.material);
        const int ib = IDOrZero(b.material);
        if (ia != ib)
            return ia < ib ? -1 : 1;
    }
    if (PassIndex(aw) != PassIndex(bw))
        return PassIndex(aw) < PassIndex(bw) ? -1 : 1;
    return 0;
}

bool SameLights(const ForwardBatchKey& a, const ForwardBatchKey& b)
{
    if (a.lights == nullptr || b.lights == nullptr)
        return false;
    const ForwardObjectLights& x = *a.lights;
    const ForwardObjectLights& y = *b.lights;
    if (x.mainLight != y.mainLight || x.pixelLightCount != y.pixelLightCount ||
        x.vertexLightCount != y.vertexLightCount)
        return false;
    const int count = x.pixelLightCount + x.vertexLightCount;
    for (int i = 0; i < count; i++)
        if (a.lightList[i] != b.lightList[i])
            return false;
    return std::memcmp(x.sh, y.sh, sizeof(x.sh)) == 0 &&
           std::fabs(x.lastPixelLightFade - y.lastPixelLightFade) < 1e-6f &&
           std::fabs(x.lastVertexLightFade - y.lastVertexLightFade) < 1e-6f;
}

int SubShaderForPath(Shader& shader, int path)
{
    Lumerka::IntShader* parsed = shader.GetIntShader();
    return parsed != nullptr ? parsed->GetPathSubShader(path) : -1;
}

void ZeroSH()
{
    const float zero[27] = {};
    SetSHConstants(zero, GetGfxDevice().GetBuiltinParamValues());
}
} // namespace

bool ForwardOpaqueLess::operator()(const PassEntry& pa, const PassEntry& pb) const
{
    return OpaquePassOrder(objects, pa, pb, CompareStateKeys);
}

bool ForwardTransparentLess::operator()(const PassEntry& pa, const PassEntry& pb) const
{
    return TransparentPassOrder(objects, pa, pb, CompareStateKeys);
}

bool ForwardBatchKeyEquals(const ForwardBatchKey& a, const ForwardBatchKey& b)
{
    return a.rendererKind == b.rendererKind && a.transformKind == b.transformKind &&
           std::fabs(a.inverseScale - b.inverseScale) < 1e-6f && std::fabs(a.lodFade - b.lodFade) < 0.0625f &&
           a.material == b.material && a.shader == b.shader && a.subShader == b.subShader &&
           a.lightMode == b.lightMode && a.pass == b.pass && SameLights(a, b) &&
           a.receiveShadows == b.receiveShadows && a.lightmapIndex == b.lightmapIndex &&
           a.lightmapST == b.lightmapST;
}

bool ShouldUseForwardPass(int supportedOptions, int passOptions, int lightMode, bool hasLightmap,
                          bool useRgbmLightmaps, bool vertexLitFallback, bool hasAdditionalLights)
{
    if ((passOptions & supportedOptions) != passOptions)
        return false;
    if (!vertexLitFallback)
    {
        switch (lightMode)
        {
        case Lumerka::kLightModeAlways:
        case Lumerka::kLightModeForwardBase:
            return true;
        case Lumerka::kLightModeForwardAdd:
            return hasAdditionalLights;
        default:
            return false;
        }
    }
    // A shader without forward passes falls back to the vertex-lit ones.
    return ShouldUseVertexLitPass(supportedOptions, passOptions, lightMode, hasLightmap, useRgbmLightmaps);
}

ForwardRenderLoop::ForwardRenderLoop()
{
    m_ObjectData.reserve(256);
    m_Passes.reserve(256);
    m_Scratch.reserve(32);
}

void ForwardRenderLoop::Prepare(RenderLoopState& state, std::vector<RenderObjectEntry>& objects, bool opaque,
                                bool disableDynamicBatching, bool linear)
{
    QualitySettings* quality = GetQualitySettingsPtr();
    const int maxPixelLights = quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    const int supportedOptions = quality != nullptr && quality->GetCurrent().softVegetation ? 1 : 0;
    m_State = &state;
    m_Objects = &objects;
    m_ObjectData.clear();
    m_Passes.clear();
    m_Lights.Clear();

    RenderSettings* settings = GetRenderSettingsPtr();
    const ColorRGBAf ambient = settings != nullptr ? settings->GetAmbientForShaders() : ColorRGBAf(0, 0, 0, 1);
    LightRegistry* registry = GetLightRegistry();
    LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const bool dualLightmaps = lightmaps != nullptr && lightmaps->GetLightmapsMode() == kDualLightmapsMode;
    // Neither OpenGL ES device decodes RGBM lightmaps.
    const bool useRgbmLightmaps = false;

    for (size_t i = 0; i < objects.size(); i++)
    {
        RenderObjectEntry& entry = objects[i];
        const VisibleEntry& visible = *entry.visibleEntry;
        ForwardObjectData data;
        data.inverseScale = visible.transform.inverseScale;
        data.lodFade = visible.lodFade;
        data.lightsIndex = -1;
        data.subShader = -1;
        const bool hasLightmap = visible.renderer->IsLightmapped();
        bool vertexLitFallback = false;
        int subShader = SubShaderForPath(*entry.shader, Lumerka::kPathForward);
        if (subShader == -1)
        {
            vertexLitFallback = true;
            subShader = SubShaderForPath(*entry.shader, hasLightmap ? Lumerka::kPathVertexLitLightmapped
                                                                    : Lumerka::kPathVertexLit);
        }
        if (subShader == -1)
        {
            m_ObjectData.push_back(data);
            continue;
        }
        Lumerka::SubShader& sub = entry.shader->GetIntShader()->GetSubShader(subShader);
        data.subShader = subShader;
        data.lightsIndex = SInt32(m_Lights.records.size());
        const bool noAdditionalPixelLights = !vertexLitFallback && !sub.HasForwardAddPass();
        if (registry != nullptr)
            SelectForwardLights(*registry, visible, hasLightmap, dualLightmaps, vertexLitFallback, maxPixelLights,
                                noAdditionalPixelLights, ambient, m_Lights, m_Scratch);
        else
        {
            ForwardObjectLights none = {};
            none.sh[0] = ambient.r * 3.5449078f;
            none.sh[1] = ambient.g * 3.5449078f;
            none.sh[2] = ambient.b * 3.5449078f;
            none.lastPixelLightFade = none.lastVertexLightFade = 1.0f;
            none.firstLight = int(m_Lights.lights.size());
            m_Lights.records.push_back(none);
        }
        const bool hasAdditionalLights = m_Lights.records.back().pixelLightCount != 0;
        m_ObjectData.push_back(data);

        const int passCount = sub.GetValidPassCount();
        int usable = 0;
        for (int p = 0; p < passCount && usable < 2; p++)
        {
            const Lumerka::Pass* pass = sub.GetPass(p);
            if (ShouldUseForwardPass(supportedOptions, pass->GetLightModeAndOptions() & 0xFFFF, pass->GetLightMode(),
                                     hasLightmap, useRgbmLightmaps, vertexLitFallback, hasAdditionalLights))
                usable++;
        }
        bool first = true;
        for (int p = 0; p < passCount; p++)
        {
            const Lumerka::Pass* pass = sub.GetPass(p);
            const int mode = pass->GetLightMode();
            if (!ShouldUseForwardPass(supportedOptions, pass->GetLightModeAndOptions() & 0xFFFF, mode, hasLightmap,
                                      useRgbmLightmaps, vertexLitFallback, hasAdditionalLights))
                continue;
            UInt32 word = UInt32(p & 0xFF) | (UInt32(mode & 0xFF) << 8);
            if (first)
                word |= kForwardPassFirstBit;
            if (usable >= 2)
                word |= kForwardPassMultiBit;
            first = false;
            m_Passes.push_back({SInt32(i), word});
        }
    }

    if (opaque)
        std::sort(m_Passes.begin(), m_Passes.end(), ForwardOpaqueLess{objects.data()});
    else
        std::sort(m_Passes.begin(), m_Passes.end(), ForwardTransparentLess{objects.data()});

    RenderTexture* target = state.camera->GetCurrentTarget();
    const bool srgbWrite = linear && (target == nullptr || target->GetSRGB());
    RenderQueue(disableDynamicBatching, srgbWrite);
}

void ForwardRenderLoop::RenderQueue(bool disableDynamicBatching, bool srgbWrite)
{
    RenderLoopState& state = *m_State;
    std::vector<RenderObjectEntry>& objects = *m_Objects;
    GfxDevice& device = GetGfxDevice();
    QueueRenderableRunner renderables(state);
    const bool scissorWasOn = device.IsScissorEnabled();
    int savedScissor[4];
    device.GetScissorRect(savedScissor);
    RenderSettings* settings = GetRenderSettingsPtr();
    LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    Matrix4x4f identity;
    identity.SetIdentity();

    device.LoadViewMatrix(state.worldToCamera);
    ForwardBatchKey running;
    device.SetSRGBOutput(srgbWrite);
    int currentQueue = state.queueStart;
    int batchCount = 0;
    const ChannelBinding* channels = nullptr;

    for (const PassEntry& pass : m_Passes)
    {
        RenderObjectEntry& entry = objects[size_t(pass.entryIndex)];
        const ForwardObjectData& data = m_ObjectData[size_t(pass.entryIndex)];
        const ForwardObjectLights& lights = m_Lights.records[size_t(data.lightsIndex)];
        Light* const* lightList = m_Lights.LightsOf(lights);
        const VisibleEntry& visible = *entry.visibleEntry;
        BaseRenderer* renderer = visible.renderer;
        const int mode = LightMode(pass.word);
        const int passIndex = PassIndex(pass.word);

        if (entry.queue > currentQueue)
        {
            m_Batcher.Flush();
            renderables.RunUpTo(entry.queue);
            batchCount = 0;
            currentQueue = entry.queue;
        }

        const bool staticBatched = renderer->GetStaticBatchIndex() != 0;
        ForwardBatchKey key;
        key.rendererKind = renderer->GetRendererType();
        key.transformKind = visible.transform.transformKind;
        key.inverseScale = data.inverseScale;
        key.lodFade = data.lodFade;
        key.material = entry.material;
        key.shader = entry.shader;
        key.subShader = data.subShader;
        key.lightMode = mode;
        key.pass = passIndex;
        key.lights = &lights;
        key.lightList = lightList;
        // Shadows are not drawn on this platform's devices.
        key.receiveShadows = 0;
        key.lightmapIndex = entry.lightmapIndex;
        key.lightmapST = staticBatched ? Vector4f(1, 1, 0, 0) : renderer->GetLightmapTilingOffset();

        const bool newBatch = (!staticBatched && ((pass.word & kForwardPassMultiBit) || disableDynamicBatching)) ||
                              mode == Lumerka::kLightModeForwardAdd || !ForwardBatchKeyEquals(key, running);
        if (newBatch)
        {
            m_Batcher.Flush();
            running = key;
            batchCount = 0;
        }
        else
            batchCount++;

        if (settings != nullptr)
            settings->SetupAmbient();
        SetLodFadeParams(device, data.lodFade, data.inverseScale);
        if (renderer->ApplyCustomProperties(*entry.material, data.subShader))
        {
            m_Batcher.Flush();
            batchCount = 0;
            running.material = nullptr;
        }

        if (mode == Lumerka::kLightModeForwardAdd)
        {
            for (int l = 0; l < lights.pixelLightCount; l++)
            {
                const Light& light = *lightList[l];
                const float fade = l == lights.pixelLightCount - 1 ? lights.lastPixelLightFade : 1.0f;
                SetupForwardAddLight(light, fade);
                const bool scissored = light.GetType() != kLightTypeDirectional;
                if (scissored)
                    SetLightScissorRect(light.GetScreenRect(), state.renderRect, false, device);
                const ChannelBinding* add = entry.material->SetPassWithShader(passIndex, entry.shader,
                                                                              data.subShader);
                if (add != nullptr)
                {
                    device.SetWorldMatrixWithFlags(visible.transform.worldMatrix, visible.transform.transformKind);
                    renderer->Render(entry.subsetIndex, *add);
                }
                if (scissored)
                    SetOrClearLightScissor(scissorWasOn, savedScissor, device);
            }
            continue;
        }

        if (batchCount < 1)
        {
            const Vector4f& tiling = key.lightmapST;
            if (mode == Lumerka::kLightModeForwardBase)
            {
                device.LoadWorldMatrix(identity);
                SetupForwardBaseLights(lights, lightList);
                SetupLightmap(lightmaps, renderer->IsLightmapped() ? entry.lightmapIndex : 255, tiling, false);
            }
            else if (mode >= Lumerka::kLightModeVertex && mode <= Lumerka::kLightModeVertexLMRGBM)
            {
                device.LoadWorldMatrix(identity);
                SetupLightmap(lightmaps, renderer->IsLightmapped() ? entry.lightmapIndex : 255, tiling, true);
                LoadVertexLights(lights.vertexLightCount, lightList + lights.pixelLightCount);
            }
            else
            {
                device.DisableLightsFrom(0);
                ZeroSH();
                SetupLightmap(lightmaps, renderer->IsLightmapped() ? entry.lightmapIndex : 255, tiling, false);
            }
            channels = entry.material->SetPassWithShader(passIndex, entry.shader, data.subShader);
        }
        if (channels != nullptr)
            m_Batcher.Add(renderer, entry.subsetIndex, channels, visible.transform.worldMatrix,
                          visible.transform.transformKind);
    }
    m_Batcher.Flush();
    SetOrClearLightScissor(scissorWasOn, savedScissor, device);
    renderables.RunRest();
    device.SetSRGBOutput(false);
    device.LoadViewMatrix(state.worldToCamera);
}
