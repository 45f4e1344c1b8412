/*
 * Draws one queue range of visible objects with forward lighting. Prepare picks a subshader and
 * lights for each object, turns its usable passes into sortable entries, gathers shadow receivers,
 * sorts, and ends by calling RenderQueue. That renders the shadow maps first, then walks the
 * sorted passes, merging neighbours with equal batch keys and drawing additive lights one by one.
 * The object data runs parallel to the caller's object array, and entries refer to both by index,
 * so that array must not change between the two steps. Shaders without a forward subshader fall
 * back to their vertex-lit one.
 */
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "External/lumerka/Library/IntShader.h"
#include "External/lumerka/Library/ShaderPass.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/Camera/Shadows/ForwardShadows.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

using Tavro::Light;

namespace
{
// The low byte of a pass word is the pass index and the next byte its light mode, with flag bits
// beside them. Pass 2 in mode 4 gives 0x0402 before the flags, from which this returns 2 and
// LightMode returns 4.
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
    // The higher static batch index goes first, so statically batched objects come before the
    // unbatched ones, whose index is 0.
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex ? -1 : 1;
    // Both indices are equal here, so testing one of them is enough. The material index only
    // orders objects outside static batches.
    if (a.staticBatchIndex == 0 && a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex ? -1 : 1;
    // Shaders, and materials below, are ordered by instance ID and not by address, so the order
    // does not hang on where the objects were allocated. A null counts as 0.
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

// A key without lights equals nothing, not even another such key, so it can never continue a
// batch.
bool SameLights(const ForwardBatchKey& a, const ForwardBatchKey& b)
{
    if (a.lights == nullptr || b.lights == nullptr)
        return false;
    const ForwardObjectLights& x = *a.lights;
    const ForwardObjectLights& y = *b.lights;
    if (x.mainLight != y.mainLight || x.pixelLightCount != y.pixelLightCount ||
        x.vertexLightCount != y.vertexLightCount)
        return false;
    // The list holds the pixel lights followed by the vertex lights: with 2 and 3 of them, five
    // pointers are compared. The order counts too, so the same lights in another order make a
    // different batch.
    const int count = x.pixelLightCount + x.vertexLightCount;
    for (int i = 0; i < count; i++)
        if (a.lightList[i] != b.lightList[i])
            return false;
    return std::memcmp(x.sh, y.sh, sizeof(x.sh)) == 0 &&
           std::fabs(x.lastPixelLightFade - y.lastPixelLightFade) < 1e-6f &&
           std::fabs(x.lastVertexLightFade - y.lastVertexLightFade) < 1e-6f;
}

// Returns -1 both when the shader has no parsed form and when no subshader serves the path. Any
// other result therefore means GetIntShader is not null, which Prepare relies on.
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

// The entry indices in both passes refer to objects, so the comparator must be given the array
// that Prepare filled the passes from. CompareStateKeys supplies the state part of the order,
// which brings passes that can share a batch next to each other.
bool ForwardOpaqueLess::operator()(const PassEntry& pa, const PassEntry& pb) const
{
    return OpaquePassOrder(objects, pa, pb, CompareStateKeys);
}

bool ForwardTransparentLess::operator()(const PassEntry& pa, const PassEntry& pb) const
{
    return TransparentPassOrder(objects, pa, pb, CompareStateKeys);
}

// The float tolerances are measured against the first entry of the running batch, as RenderQueue
// replaces that key only when a new batch starts. With LOD fades 0.0, 0.05 and 0.10, the second
// joins the first, but the third differs from 0.0 by more than 0.0625 and starts a new batch.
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
    // Every option the pass asks for must be supported. If it asks for bits 0b011 and only 0b001
    // is supported, the masked value 0b001 differs from 0b011 and the pass is dropped.
    if ((passOptions & supportedOptions) != passOptions)
        return false;
    if (!vertexLitFallback)
    {
        switch (lightMode)
        {
        case Lumerka::kLightModeAlways:
        case Lumerka::kLightModeForwardBase:
            return true;
        // An additive pass draws once per pixel light, so it would have nothing to draw for an
        // object without any.
        case Lumerka::kLightModeForwardAdd:
            return hasAdditionalLights;
        default:
            return false;
        }
    }
    // A shader without forward passes falls back to the vertex-lit ones.
    return ShouldUseVertexLitPass(supportedOptions, passOptions, lightMode, hasLightmap, useRgbmLightmaps);
}

// Prepare clears these vectors without giving up their capacity, so a loop object that is kept and
// reused seldom has to allocate again.
ForwardRenderLoop::ForwardRenderLoop()
{
    m_ObjectData.reserve(256);
    m_Passes.reserve(256);
    m_Scratch.reserve(32);
}

// Resets all state of the previous run before filling it again, so one loop object can serve
// several queues in turn. It draws as well: the call returns only after RenderQueue has finished.
// Missing quality settings mean no pixel lights and no shadows, and missing render settings mean
// black ambient.
void ForwardRenderLoop::Prepare(RenderLoopState& state, std::vector<RenderObjectEntry>& objects, bool opaque,
                                bool disableDynamicBatching, bool linear)
{
    QualitySettings* quality = GetQualitySettingsPtr();
    const int maxPixelLights = quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    const int supportedOptions = GetSupportedPassOptions();
    m_State = &state;
    m_Objects = &objects;
    m_ObjectData.clear();
    m_Passes.clear();
    m_Lights.Clear();
    m_ShadowedLights.clear();
    m_ShadowReceivers.clear();
    m_MainShadowReceiverBounds.Init();
    m_MainShadowLight = nullptr;
    const float shadowDistance = quality != nullptr ? quality->GetShadowDistance() : 0.0f;
    // Shadow receivers are collected for opaque queues only. For a transparent queue this stays
    // false, so no maps are rendered and no object counts as a receiver.
    m_ShadowsWanted = opaque && DeviceSupportsShadows() && quality != nullptr &&
                      quality->GetCurrent().shadows != 0 && shadowDistance > 0.0f;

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
        // An object with no subshader for any path still gets its data entry, which keeps
        // m_ObjectData parallel to objects. It adds no pass, so its lightsIndex of -1 is never
        // used as an index.
        if (subShader == -1)
        {
            m_ObjectData.push_back(data);
            continue;
        }
        Lumerka::SubShader& sub = entry.shader->GetIntShader()->GetSubShader(subShader);
        data.subShader = subShader;
        // This is the index of the record about to be appended. Both branches below must therefore
        // add exactly one record, which is also what the later reads of records.back() count on.
        data.lightsIndex = SInt32(m_Lights.records.size());
        // A forward subshader without an additive pass has no way to draw further pixel lights, so
        // the light selection is told not to hand out any.
        const bool noAdditionalPixelLights = !vertexLitFallback && !sub.HasForwardAddPass();
        if (registry != nullptr)
            SelectForwardLights(*registry, visible, hasLightmap, dualLightmaps, vertexLitFallback, maxPixelLights,
                                noAdditionalPixelLights, ambient, m_Lights, m_Scratch);
        else
        {
            // Without a light registry the object gets a record with no lights, whose first three
            // coefficients carry the ambient red, green and blue. The drawing code can then read a
            // record for every pass.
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
        if (m_ShadowsWanted && IsObjectWithinShadowRange(state.cullData, visible.transform.worldBounds))
            CollectShadowReceiver(entry, sub, data, shadowDistance);

        const int passCount = sub.GetValidPassCount();
        int usable = 0;
        // This first walk only finds out whether one pass or several will be drawn, so it stops at
        // two. A base and an additive pass with one additional light give 2 and both get the multi
        // bit. Without that light the additive pass is refused, the count is 1 and the base pass
        // may still be batched.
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
            // The index kept is the position in the subshader, not the count of accepted passes,
            // because SetPassWithShader is later given this number.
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
    // Conversion to sRGB on write is wanted only in linear rendering, and then only if the target
    // is the default one (null) or an sRGB texture.
    const bool srgbWrite = linear && (target == nullptr || target->GetSRGB());
    RenderQueue(disableDynamicBatching, srgbWrite);
}

// Must run right after the object's light record was appended, since it reads records.back(). It
// grows the receiver bounds that RenderShadowMapsForQueue later passes on for each light.
void ForwardRenderLoop::CollectShadowReceiver(const RenderObjectEntry& entry, const Lumerka::SubShader& sub,
                                              const ForwardObjectData& data, float shadowDistance)
{
    const VisibleEntry& visible = *entry.visibleEntry;
    // The object is listed before the test for receiving shadows, so the list given to the shadow
    // map renderer also holds objects that take no shadows themselves.
    m_ShadowReceivers.push_back({entry.material, entry.shader, &visible, entry.subsetIndex, entry.sortDistance,
                                 data.lodFade, data.inverseScale});
    BaseRenderer& renderer = *visible.renderer;
    if (!renderer.GetReceiveShadows())
        return;
    const ForwardObjectLights& lights = m_Lights.records.back();
    const AABB& bounds = visible.transform.worldBounds;
    Light* main = lights.mainLight;
    if (main != nullptr && main->GetShadows() != kShadowsNone)
    {
        // The first shadowed main light found becomes the one for the whole queue. Objects with
        // another main light do not widen its bounds, and RenderQueue later gives them no main
        // shadow.
        if (m_MainShadowLight == nullptr)
            m_MainShadowLight = main;
        if (main == m_MainShadowLight)
        {
            m_MainShadowReceiverBounds.Encapsulate(bounds.GetMin());
            m_MainShadowReceiverBounds.Encapsulate(bounds.GetMax());
        }
    }
    if (!sub.HasForwardAddPass() || !sub.ForwardAddUsesShadows())
        return;
    Light* const* list = m_Lights.LightsOf(lights);
    const Matrix4x4f& view = m_State->worldToCamera;
    for (int l = 0; l < lights.pixelLightCount; l++)
    {
        Light* light = list[l];
        if (light->GetShadows() == kShadowsNone)
            continue;
        if (light->GetType() != kLightTypeDirectional)
        {
            // The camera looks down negative z, so the negated view z is the distance ahead. A
            // light 50 units ahead with range 10 starts at 40 and is skipped when the shadow
            // distance is 30. Directional lights have no position to test.
            const float nearest = -view.MultiplyPoint3(light->GetWorldPosition()).z - light->GetRange();
            if (nearest > shadowDistance)
                continue;
        }
        // Each light has one entry that all its receivers share, so its map is rendered once with
        // bounds around all of them. The pointer from emplace_back is used at once, because a
        // later insertion may move the entries.
        ShadowedLightEntry* found = nullptr;
        for (ShadowedLightEntry& shadowed : m_ShadowedLights)
            if (shadowed.light == light)
                found = &shadowed;
        if (found == nullptr)
        {
            m_ShadowedLights.emplace_back();
            found = &m_ShadowedLights.back();
            found->light = light;
        }
        found->receiverBounds.Encapsulate(bounds.GetMin());
        found->receiverBounds.Encapsulate(bounds.GetMax());
    }
}

namespace
{
// Pads the box by 0.01 on every side, so a flat receiver keeps some thickness: a floor with y from
// 0 to 0 becomes -0.01 to 0.01.
MinMaxAABB Enlarged(const MinMaxAABB& box)
{
    const Vector3f pad(0.01f, 0.01f, 0.01f);
    return MinMaxAABB(box.GetMin() - pad, box.GetMax() + pad);
}
} // namespace

void ForwardRenderLoop::RenderShadowMapsForQueue(bool softShadows, Matrix4x4f mainMatrices[4],
                                                 RenderTexture*& mainMap)
{
    RenderLoopState& state = *m_State;
    ShadowCullData cull = state.cullData;
    LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const bool dualInForward = lightmaps != nullptr && lightmaps->UseDualLightmapsInForward();
    ShadowCascadeData mainCascades;
    if (m_MainShadowLight != nullptr)
    {
        mainMap = RenderLightShadowMap(cull, *m_MainShadowLight, mainMatrices, mainCascades,
                                       Enlarged(m_MainShadowReceiverBounds), m_ShadowReceivers, softShadows,
                                       dualInForward);
        // A main light whose map could not be made is forgotten, so that mainMap and
        // m_MainShadowLight are either both set or both null after this call.
        if (mainMap == nullptr)
            m_MainShadowLight = nullptr;
    }
    for (ShadowedLightEntry& shadowed : m_ShadowedLights)
        shadowed.texture = RenderLightShadowMap(cull, *shadowed.light, shadowed.matrices, shadowed.cascades,
                                                Enlarged(shadowed.receiverBounds), m_ShadowReceivers, softShadows,
                                                false);
    // Rendering the maps changes the render target and the shadow keywords, so the camera's target
    // is set again and the keywords are cleared before the queue draws.
    if (m_MainShadowLight != nullptr || !m_ShadowedLights.empty())
    {
        state.camera->PrepareRenderState(kRenderFlagSetTarget);
        SetNoShadowsKeywords();
    }
}

// Draws the sorted passes and leaves the device as the next step expects it: scissor restored,
// sRGB output off and the camera's view matrix loaded. The shadow maps are taken and given back
// within this one call.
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
    SetNoShadowsKeywords();

    // The maps the opaque receivers sample, rendered before they draw.
    QualitySettings* quality = GetQualitySettingsPtr();
    const bool softShadows = !DeviceCaps.softShadowsUnsupported && quality != nullptr &&
                             quality->GetCurrent().shadows >= 2 &&
                             quality->GetShadowDistance() > 0.0f;
    Matrix4x4f mainMatrices[4];
    RenderTexture* mainMap = nullptr;
    const bool anyShadows = m_ShadowsWanted && (m_MainShadowLight != nullptr || !m_ShadowedLights.empty());
    if (anyShadows)
        RenderShadowMapsForQueue(softShadows, mainMatrices, mainMap);

    // Loaded only after the shadow maps, whose rendering uses views of its own.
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

        // On reaching a higher queue, the pending batch is flushed before the other renderables up
        // to that queue run. Otherwise objects of the lower queue would be drawn after them.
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
        // This says only that the object qualifies for shadows. Whether a map really exists is
        // checked for each light further down, as making one can fail.
        const bool receives = anyShadows && renderer->GetReceiveShadows() &&
                              IsObjectWithinShadowRange(state.cullData, visible.transform.worldBounds);
        key.receiveShadows = receives ? 1 : 0;
        key.lightmapIndex = entry.lightmapIndex;
        // Static batches get a fixed tiling in the key, so different tilings of their members do
        // not split the batch.
        key.lightmapST = staticBatched ? Vector4f(1, 1, 0, 0) : renderer->GetLightmapTilingOffset();

        // Statically batched objects are split only by the additive mode or a differing key.
        // Others also start anew when they have several passes, when dynamic batching is off, or
        // when they cast shadows while a main map exists. Additive passes never merge, because
        // each light needs its own draw.
        const bool newBatch = (!staticBatched && ((pass.word & kForwardPassMultiBit) || disableDynamicBatching)) ||
                              mode == Lumerka::kLightModeForwardAdd ||
                              (!staticBatched && mainMap != nullptr && renderer->GetCastShadows()) ||
                              !ForwardBatchKeyEquals(key, running);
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
        // The batch before is drawn first: the block counts for this
        // renderer's own passes and draws only.
        if (renderer->GetCustomProperties() != nullptr)
        {
            m_Batcher.Flush();
            batchCount = 0;
            // No entry has a null material, so the next one cannot match this key and starts a
            // batch of its own, without this renderer's properties.
            running.material = nullptr;
        }
        renderer->ApplyCustomProperties(*entry.material, data.subShader);

        if (mode == Lumerka::kLightModeForwardAdd)
        {
            for (int l = 0; l < lights.pixelLightCount; l++)
            {
                const Light& light = *lightList[l];
                // Only the last pixel light fades. With three lights the factors are 1, 1 and
                // lastPixelLightFade.
                const float fade = l == lights.pixelLightCount - 1 ? lights.lastPixelLightFade : 1.0f;
                SetupForwardAddLight(light, fade);
                const bool scissored = light.GetType() != kLightTypeDirectional;
                // A positional light reaches only part of the screen, so drawing is limited to its
                // screen rectangle. The scissor found on entry is put back after the draw, before
                // the next light.
                if (scissored)
                    SetLightScissorRect(light.GetScreenRect(), state.renderRect, false, device);
                const ShadowedLightEntry* shadowed = nullptr;
                if (receives && light.GetShadows() != kShadowsNone)
                    for (const ShadowedLightEntry& candidate : m_ShadowedLights)
                        if (candidate.light == &light && candidate.texture != nullptr)
                            shadowed = &candidate;
                if (shadowed != nullptr)
                {
                    // The shadow parameters and keywords must be in place before
                    // SetPassWithShader, which selects the shader variant by them. They are
                    // cleared after the draw so that an unshadowed light does not inherit them.
                    SetupShadowReceiverParams(light.GetShadowSettings().m_Strength, *state.camera, shadowed->texture,
                                              shadowed->matrices, false);
                    SetShadowsKeywords(light.GetType(), light.GetShadows(), false, softShadows);
                }
                // The device drops the overrides after each draw: every
                // light's pass and draw takes them again.
                if (l > 0)
                    renderer->ApplyCustomProperties(*entry.material, data.subShader);
                const ChannelBinding* add = entry.material->SetPassWithShader(passIndex, entry.shader,
                                                                              data.subShader);
                if (add != nullptr)
                {
                    SetWorldMatrixOnDevice(visible.transform.worldMatrix, visible.transform.transformKind);
                    renderer->Render(entry.subsetIndex, *add);
                }
                if (shadowed != nullptr)
                    SetNoShadowsKeywords();
                if (scissored)
                    SetOrClearLightScissor(scissorWasOn, savedScissor, device);
            }
            // The additive draws went straight to the device and left nothing in the batcher. The
            // batcher was already flushed above, since this mode always starts a new batch.
            continue;
        }

        // State is set up for the first entry of a batch only. Three matching entries count 0, 1
        // and 2: the pass is set once and each of them is added to the batcher.
        if (batchCount < 1)
        {
            const Vector4f& tiling = key.lightmapST;
            if (mode == Lumerka::kLightModeForwardBase)
            {
                device.LoadWorldMatrix(identity);
                SetupForwardBaseLights(lights, lightList);
                SetupLightmap(lightmaps, renderer->IsLightmapped() ? entry.lightmapIndex : 255, tiling, false);
                // The map belongs to one light, so an object whose main light is another one must
                // not sample it.
                if (receives && mainMap != nullptr && lights.mainLight == m_MainShadowLight)
                {
                    SetupShadowReceiverParams(m_MainShadowLight->GetShadowSettings().m_Strength, *state.camera,
                                              mainMap, mainMatrices, false);
                    SetShadowsKeywords(kLightTypeDirectional, m_MainShadowLight->GetShadows(), false, softShadows);
                }
            }
            else if (mode >= Lumerka::kLightModeVertex && mode <= Lumerka::kLightModeVertexLMRGBM)
            {
                device.LoadWorldMatrix(identity);
                SetupLightmap(lightmaps, renderer->IsLightmapped() ? entry.lightmapIndex : 255, tiling, true);
                // The vertex lights follow the pixel lights in the list, so the pointer is moved
                // past those.
                LoadVertexLights(lights.vertexLightCount, lightList + lights.pixelLightCount);
            }
            else
            {
                // The remaining modes are drawn unlit: lights and harmonics left by an earlier
                // batch would otherwise still be set.
                device.DisableLightsFrom(0);
                ZeroSH();
                SetupLightmap(lightmaps, renderer->IsLightmapped() ? entry.lightmapIndex : 255, tiling, false);
            }
            channels = entry.material->SetPassWithShader(passIndex, entry.shader, data.subShader);
        }
        // Channels keep the result of the last pass setup, so when that failed, the whole batch is
        // left out.
        if (channels != nullptr)
            m_Batcher.Add(renderer, entry.subsetIndex, channels, visible.transform.worldMatrix,
                          visible.transform.transformKind);
        if (mode == Lumerka::kLightModeForwardBase && batchCount < 1)
            SetNoShadowsKeywords();
    }
    // The last batch has to be drawn before the shadow maps are released, because it may still
    // sample them.
    m_Batcher.Flush();
    SetNoShadowsKeywords();
    if (RenderBufferManager* buffers = GetRenderBufferManagerPtr())
    {
        if (mainMap != nullptr)
            buffers->ReleaseTempBuffer(mainMap);
        for (ShadowedLightEntry& shadowed : m_ShadowedLights)
            if (shadowed.texture != nullptr)
            {
                buffers->ReleaseTempBuffer(shadowed.texture);
                // Cleared so that the entry, which lives until the next Prepare, does not point to
                // a buffer the pool may hand to someone else.
                shadowed.texture = nullptr;
            }
    }
    SetOrClearLightScissor(scissorWasOn, savedScissor, device);
    // Renderables of the queues after the last object run here, still with the queue's sRGB output
    // setting, which is why that is switched off only afterwards.
    renderables.RunRest();
    device.SetSRGBOutput(false);
    device.LoadViewMatrix(state.worldToCamera);
}
