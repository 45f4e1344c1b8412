#pragma once

// The vertex-lit loop: every object is lit by up to eight fixed-function
// device lights and drawn with the passes of its shader's vertex-lit
// sub-shader; no pixel lights, spherical harmonics or shadows. Consecutive
// draws of equal state are merged by the batcher.

#include <vector>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"

enum
{
    kVertexPassFirstBit = 1u << 16,
    kVertexPassMultiBit = 1u << 17,
};

class VertexLitRenderLoop
{
public:
    VertexLitRenderLoop();

    void Prepare(RenderLoopState& state, std::vector<RenderObjectEntry>& objects, bool opaque, bool linear);

    const std::vector<PassEntry>& GetPasses() const { return m_Passes; }

private:
    void Render(bool srgbWrite);

    RenderLoopState* m_State = nullptr;
    std::vector<RenderObjectEntry>* m_Objects = nullptr;
    std::vector<ForwardObjectData> m_ObjectData;
    VertexLightStorage m_Lights;
    std::vector<LightScoreEntry> m_Scratch;
    std::vector<PassEntry> m_Passes;
    BatchRenderer m_Batcher;
};

bool ShouldUseVertexLitPass(int supportedOptions, int passOptions, int lightMode, bool hasLightmap,
                            bool useRgbmLightmaps);

struct VertexLitOpaqueLess
{
    const RenderObjectEntry* objects;
    bool operator()(const PassEntry& a, const PassEntry& b) const;
};
struct VertexLitTransparentLess
{
    const RenderObjectEntry* objects;
    bool operator()(const PassEntry& a, const PassEntry& b) const;
};

struct VertexBatchKey
{
    int rendererKind = -1;
    int transformKind = -1;
    float inverseScale = 0.0f;
    float lodFade = 0.0f;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    int pass = -1;
    const VertexObjectLights* lights = nullptr;
    Tavro::Light* const* lightList = nullptr;
    int lightmapIndex = -1;
    Vector4f lightmapST = Vector4f(1, 1, 0, 0);
};
bool VertexBatchKeyEquals(const VertexBatchKey& a, const VertexBatchKey& b);
