/*
 * Renders the shadow map of one light and publishes the parameters its receivers sample it with.
 * RenderLightShadowMap returns either the map itself or, for a directional light on a device with
 * screen-space shadows, the result of CollectScreenSpaceShadows, which redraws the receivers into
 * a screen-sized buffer. Both work through the device's current state, the shader keywords and the
 * global parameters, so the order of the calls matters.
 */
#include "Runtime/Camera/Shadows/ForwardShadows.h"

#include <algorithm>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTexture.h"

using Tavro::Camera;
using Tavro::Light;
using namespace Tavro;

namespace
{
// Registered at start-up, as the receivers' sampler name.
const FastPropertyName kShadowMapTexture("_ShadowMapTexture");

// A name that is not a builtin vector is ignored without an error.
void SetVector(const char* name, const Vector4f& v)
{
    int index = -1;
    if (FindBuiltinVectorParam(name, index))
        GetGfxDevice().GetBuiltinParamValues().SetVector(index, v.x, v.y, v.z, v.w);
}
} // namespace

RenderTexture* RenderLightShadowMap(ShadowCullData& cull, Light& light, Matrix4x4f matrices[4],
                                    ShadowCascadeData& cascades, const MinMaxAABB& receiverBounds,
                                    std::vector<ShadowReceiverDraw>& receivers, bool softShadows,
                                    bool dualLightmapsInForward)
{
    SetShadowsKeywords(light.GetType(), light.GetShadows(), false, softShadows);
    GfxDevice& device = GetGfxDevice();
    if (cull.camera != nullptr)
        device.LoadViewMatrix(cull.camera->GetWorldToCameraMatrix());
    // Comes before the collection, which reads the same matrices and cascades. A null map skips
    // the collection and is returned as it is, so callers must be ready for null.
    RenderTexture* map = RenderShadowMaps(cull, receiverBounds, !dualLightmapsInForward, light, matrices, cascades);
    if (DeviceCaps.hasScreenSpaceShadows && map != nullptr && light.GetType() == kLightTypeDirectional)
    {
        // The third argument changes from false to true for the collection, so the keywords are
        // set again before any receiver draws.
        SetShadowsKeywords(light.GetType(), light.GetShadows(), true, softShadows);
        return CollectScreenSpaceShadows(cull, map, light, matrices, cascades, receivers, softShadows,
                                         dualLightmapsInForward);
    }
    SetNoShadowsKeywords();
    return map;
}

// Exactly one texture is handed back. Without a buffer manager, a camera or a temporary buffer it
// is the shadow map, not released; otherwise the shadow map goes back to the buffer manager and
// the caller gets the screen buffer in its place.
RenderTexture* CollectScreenSpaceShadows(ShadowCullData& cull, RenderTexture* shadowMap, Light& light,
                                         const Matrix4x4f matrices[4], const ShadowCascadeData& cascades,
                                         std::vector<ShadowReceiverDraw>& receivers, bool softShadows,
                                         bool dualLightmapsInForward)
{
    RenderBufferManager* buffers = GetRenderBufferManagerPtr();
    if (buffers == nullptr || cull.camera == nullptr)
        return shadowMap;
    Camera& camera = *cull.camera;
    GfxDevice& device = GetGfxDevice();
    // Reorders the caller's own list, largest sortDistance first: 30, 10, 20 becomes 30, 20, 10.
    // The stable sort keeps receivers at equal distances in the order they came in.
    std::stable_sort(receivers.begin(), receivers.end(),
                     [](const ShadowReceiverDraw& a, const ShadowReceiverDraw& b) {
                         return a.sortDistance > b.sortDistance;
                     });

    RenderTexture* target = camera.GetCurrentTarget();
    // The target has to exist before it is asked for its depth surface on the next line.
    if (target != nullptr && !target->IsCreated())
        target->Create();
    // When the camera's target has a depth surface, the receivers are drawn against that one and
    // the temporary buffer is requested without depth.
    const bool sharedDepth = target != nullptr && target->GetDepthSurfaceHandle() != nullptr;
    const Rectf pixels = camera.ComputePixelRect();
    // Adding 0.5 rounds to the nearest pixel, so a width of 1279.6 gives 1280 where plain
    // truncation would give 1279.
    RenderTexture* screen = buffers->GetTempBuffer(int(pixels.width + 0.5f), int(pixels.height + 0.5f),
                                                   sharedDepth ? kDepthFormatNone : kDepthFormat24,
                                                   kRTFormatARGB32, 0, kTempBufferLinear);
    if (screen == nullptr)
        return shadowMap;
    if (!screen->IsCreated())
        screen->Create();
    if (sharedDepth)
    {
        RenderSurfaceHandle colour = screen->GetColorSurfaceHandle();
        RenderTexture::SetRenderBuffers(1, &colour, target->GetDepthSurfaceHandle(), screen, screen->GetWidth(),
                                        screen->GetHeight(), -1, 0);
    }
    else
        RenderTexture::SetActive(screen);
    const float clear[4] = {1, 1, 1, 0};
    // Shared depth belongs to the camera's target, so only colour is cleared then; clearing
    // everything would wipe the depth already stored there. Pixels that no receiver covers keep
    // the clear colour.
    device.Clear(sharedDepth ? kGfxClearColor : kGfxClearAll, clear, 1.0f, 0);

    camera.PrepareRenderState(0);
    // The map, matrices, fade, cascade and light parameters must all be in place before the loop
    // below, whose draws sample the map through them.
    SetupShadowReceiverParams(light.GetShadowSettings().m_Strength, camera, shadowMap, matrices,
                              dualLightmapsInForward);
    SetCascadedShadowShaderParams(matrices, cascades.splitDistances, cascades.splitSpheres);
    light.SetPropsToShaders(1.0f);

    device.LoadViewMatrix(camera.GetWorldToCameraMatrix());
    for (const ShadowReceiverDraw& receiver : receivers)
    {
        // A receiver whose shader has no collector pass is left out and adds nothing to the screen
        // buffer. The material is dereferenced further down, so it must be set for every receiver
        // that gets past this test.
        if (receiver.shader == nullptr || receiver.shader->GetShadowCollectorPass() == nullptr)
            continue;
        SetLodFadeParams(device, receiver.lodFade, receiver.inverseScale);
        const ChannelBinding* channels = receiver.shader->ApplyShadowCollectorPass(&receiver.material->GetProperties());
        // Without channel bindings there is nothing to draw the mesh with, so the receiver is
        // skipped.
        if (channels == nullptr)
            continue;
        device.SetWorldMatrixWithFlags(receiver.visible->transform.worldMatrix,
                                       receiver.visible->transform.transformKind);
        receiver.visible->renderer->Render(receiver.subsetIndex, *channels);
    }

    // Released after the last receiver has sampled it. The buffer manager may hand it out again
    // from here on, so the caller must not keep using the pointer it had.
    buffers->ReleaseTempBuffer(shadowMap);
    // Blurring needs both the caller's consent and a light set to soft shadows. The blur's result
    // replaces the screen buffer as the returned texture.
    if (softShadows && light.GetShadows() == kShadowsSoft)
        screen = BlurScreenShadowMap(screen, camera.GetFar(), light.GetShadowSettings().m_Softness,
                                     light.GetShadowSettings().m_SoftnessFade);
    return screen;
}

void SetupShadowReceiverParams(float strength, const Camera& camera, RenderTexture* map,
                               const Matrix4x4f matrices[4], bool noShadowFade)
{
    int world2Shadow = -1;
    // Only the first matrix goes into this parameter. For cascades, CollectScreenSpaceShadows
    // passes the whole array on separately.
    if (FindBuiltinMatrixParam("_World2Shadow", world2Shadow))
        GetGfxDevice().GetBuiltinParamValues().GetWritableMatrix(world2Shadow) = matrices[0];
    Lumerka::GetGlobalProperties()->SetTexture(kShadowMapTexture.index, GetShaderTexture(map));

    Vector4f data, fade;
    SetupShadowFadeParams(camera, strength, data, fade);
    SetVector("tavro_LightmapFade", data);
    Vector4f shadowData = data;
    // Zero scale and offset make the fade ramp 0 at any distance, which turns the distance fade
    // off. The change is made on a copy, after tavro_LightmapFade has received the real values.
    if (noShadowFade)
        shadowData.z = shadowData.w = 0.0f;
    SetVector("_LightShadowData", shadowData);
    SetVector("tavro_ShadowFadeCenterAndType", fade);

    Vector4f offsets[4];
    // A null map counts as one texel, so the offsets become plus and minus 0.5 and no size is read
    // through the null pointer.
    ShadowSampleOffsets(map != nullptr ? map->GetWidth() : 1, map != nullptr ? map->GetHeight() : 1, offsets);
    SetVector("_ShadowOffsets0", offsets[0]);
    SetVector("_ShadowOffsets1", offsets[1]);
    SetVector("_ShadowOffsets2", offsets[2]);
    SetVector("_ShadowOffsets3", offsets[3]);
}
