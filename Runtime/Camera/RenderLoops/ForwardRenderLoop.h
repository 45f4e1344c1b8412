#pragma once

// The forward loop: for every draw record the forward sub-shader (or the
// vertex-lit one as a fallback), the object's lights, one pass record per
// usable pass, sorted by the phase's order and drawn, consecutive draws of
// equal state merged by the batcher. Additive passes draw once per pixel
// light inside the light's scissor rectangle.

#include <vector>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Shadows/ForwardShadows.h"

enum
{
    kForwardPassFirstBit = 1u << 24,
    kForwardPassMultiBit = 1u << 25,
};

namespace Lumerka
{
class SubShader;
}

struct ForwardObjectData
{
    float inverseScale;
    float lodFade;
    SInt32 lightsIndex;
    SInt32 subShader;
};

class ForwardRenderLoop
{
public:
    ForwardRenderLoop();

    void Prepare(RenderLoopState& state, std::vector<RenderObjectEntry>& objects, bool opaque,
                 bool disableDynamicBatching, bool linear);

    // For tests and tools: the sorted pass list and per-object data of the
    // last Prepare.
    const std::vector<PassEntry>& GetPasses() const { return m_Passes; }
    const std::vector<ForwardObjectData>& GetObjectData() const { return m_ObjectData; }
    const ForwardLightStorage& GetLightStorage() const { return m_Lights; }
    // The shadows of the last Prepare: the main shadowed light, its
    // receivers' bounds and the additional shadowed lights.
    Tavro::Light* GetMainShadowLight() const { return m_MainShadowLight; }
    const MinMaxAABB& GetMainShadowReceiverBounds() const { return m_MainShadowReceiverBounds; }
    const std::vector<ShadowedLightEntry>& GetShadowedLights() const { return m_ShadowedLights; }
    const std::vector<ShadowReceiverDraw>& GetShadowReceivers() const { return m_ShadowReceivers; }

private:
    void RenderQueue(bool disableDynamicBatching, bool srgbWrite);
    void CollectShadowReceiver(const RenderObjectEntry& entry, const Lumerka::SubShader& sub,
                               const ForwardObjectData& data, float shadowDistance);
    void RenderShadowMapsForQueue(bool softShadows, Matrix4x4f mainMatrices[4], RenderTexture*& mainMap);

    RenderLoopState* m_State = nullptr;
    std::vector<RenderObjectEntry>* m_Objects = nullptr;
    std::vector<ForwardObjectData> m_ObjectData;
    ForwardLightStorage m_Lights;
    std::vector<LightScoreEntry> m_Scratch;
    std::vector<PassEntry> m_Passes;
    std::vector<ShadowedLightEntry> m_ShadowedLights;
    MinMaxAABB m_MainShadowReceiverBounds;
    std::vector<ShadowReceiverDraw> m_ShadowReceivers;
    Tavro::Light* m_MainShadowLight = nullptr;
    bool m_ShadowsWanted = false;
    BatchRenderer m_Batcher;
};

bool ShouldUseForwardPass(int supportedOptions, int passOptions, int lightMode, bool hasLightmap,
                          bool useRgbmLightmaps, bool vertexLitFallback, bool hasAdditionalLights);

// The phases' orders over pass records of one object list.
struct ForwardOpaqueLess
{
    const RenderObjectEntry* objects;
    bool operator()(const PassEntry& a, const PassEntry& b) const;
};
struct ForwardTransparentLess
{
    const RenderObjectEntry* objects;
    bool operator()(const PassEntry& a, const PassEntry& b) const;
};

// The state a draw joins a batch on.
struct ForwardBatchKey
{
    int rendererKind = -1;
    int transformKind = -1;
    float inverseScale = 0.0f;
    float lodFade = 0.0f;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    int lightMode = 10;
    int pass = -1;
    const ForwardObjectLights* lights = nullptr;
    Tavro::Light* const* lightList = nullptr;
    int receiveShadows = -1;
    int lightmapIndex = -1;
    Vector4f lightmapST = Vector4f(1, 1, 0, 0);
};
bool ForwardBatchKeyEquals(const ForwardBatchKey& a, const ForwardBatchKey& b);
