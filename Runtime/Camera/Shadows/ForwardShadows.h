#pragma once

// The forward loop's shadows: the map of one shadowed light rendered just
// before the opaque objects draw, the receiver parameters with which the
// receivers sample it, and, where the device collects shadows into screen
// space, that collection. Neither OpenGL ES device collects: receivers
// there sample the map itself.

#include <vector>

#include "Runtime/Camera/Shadows/Shadows.h"

class Material;
class Shader;
class RenderTexture;
struct VisibleEntry;

// An additional pixel light whose map this call renders.
struct ShadowedLightEntry
{
    Matrix4x4f matrices[4];
    ShadowCascadeData cascades;
    MinMaxAABB receiverBounds;
    Tavro::Light* light = nullptr;
    RenderTexture* texture = nullptr;
};

// A receiver inside the shadow distance, as screen-space collection draws it.
struct ShadowReceiverDraw
{
    Material* material;
    Shader* shader;
    const VisibleEntry* visible;
    int subsetIndex;
    float sortDistance;
    float lodFade;
    float inverseScale;
};

RenderTexture* RenderLightShadowMap(ShadowCullData& cullData, Tavro::Light& light, Matrix4x4f matrices[4],
                                    ShadowCascadeData& cascades, const MinMaxAABB& receiverBounds,
                                    std::vector<ShadowReceiverDraw>& receivers, bool softShadows,
                                    bool dualLightmapsInForward);

RenderTexture* CollectScreenSpaceShadows(ShadowCullData& cullData, RenderTexture* shadowMap, Tavro::Light& light,
                                         const Matrix4x4f matrices[4], const ShadowCascadeData& cascades,
                                         std::vector<ShadowReceiverDraw>& receivers, bool softShadows,
                                         bool dualLightmapsInForward);

void SetupShadowReceiverParams(float shadowStrength, const Tavro::Camera& camera, RenderTexture* shadowMap,
                               const Matrix4x4f matrices[4], bool noShadowFade);
