#pragma once

// The render-loop dispatch of a camera: its visible list becomes an opaque
// and a transparent list of draw records, light culling frames the camera,
// and the loop of the camera's rendering path draws the opaque list, the
// skybox, then the transparent list. The queue renderables (projectors,
// halos) run inside the phase that holds their queue.

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/RenderLoops/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/RenderingUtility.h"
#include "Runtime/Math/Rect.h"

class Material;
class Shader;
class Renderable;
class LightmapSettings;
struct VisibleEntry;

namespace Tavro
{
class Camera;
}

struct RenderObjectEntry
{
    Material* material;
    SInt16 queue;
    UInt16 subsetIndex;
    SInt16 materialIndex;
    UInt16 lightmapIndex;
    SInt32 staticBatchIndex;
    float sortDistance;
    float viewDepth;
    VisibleEntry* visibleEntry;
    Shader* shader;
};

// An entry index and the pass word the loops pack (pass index, light mode,
// first-pass and multi-pass bits).
struct PassEntry
{
    SInt32 entryIndex;
    UInt32 word;
};

// The phases' orders over pass records, given a loop's comparison of draw
// state (negative, zero or positive): by queue, then opaque passes by state
// and near to far, transparent ones far to near and then by state; entry
// order last, so the order is total.
template<class CompareState>
bool OpaquePassOrder(const RenderObjectEntry* objects, const PassEntry& pa, const PassEntry& pb, CompareState compare)
{
    const RenderObjectEntry& a = objects[pa.entryIndex];
    const RenderObjectEntry& b = objects[pb.entryIndex];
    if (a.queue != b.queue)
        return a.queue < b.queue;
    const int state = compare(a, b, pa.word, pb.word);
    if (state != 0)
        return state < 0;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    return pa.entryIndex < pb.entryIndex;
}

template<class CompareState>
bool TransparentPassOrder(const RenderObjectEntry* objects, const PassEntry& pa, const PassEntry& pb,
                          CompareState compare)
{
    const RenderObjectEntry& a = objects[pa.entryIndex];
    const RenderObjectEntry& b = objects[pb.entryIndex];
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance < b.sortDistance;
    const int state = compare(a, b, pa.word, pb.word);
    if (state != 0)
        return state < 0;
    return pa.entryIndex < pb.entryIndex;
}

class ForwardRenderLoop;
class VertexLitRenderLoop;
class RenderTexture;

class RenderLoopState : public CameraRenderLoopState
{
public:
    explicit RenderLoopState(Tavro::Camera& camera);
    ~RenderLoopState() override;

    Tavro::Camera* camera;
    Matrix4x4f worldToCamera;
    Rectf renderRect;
    Vector3f cameraPosition;
    bool sortByViewDepth = false;
    bool skipQueueRenderables = false;
    int queueStart = 0;
    int queueEnd = 2501;
    ShadowCullData cullData;
    std::vector<RenderObjectEntry> opaque;
    std::vector<RenderObjectEntry> transparent;
    ForwardRenderLoop* forward;
    VertexLitRenderLoop* vertexLit;
    RenderTexture* tempTextures[8];
    int tempTextureCount = 0;

    void ReleaseTempTextures() override;

    ImageFilters imageFilters;
    void AddImageFilter(const ImageFilter& filter) override { imageFilters.Add(filter); }
    void RemoveImageFilter(const ImageFilter& filter) override { imageFilters.Remove(filter); }
    bool HasImageFilters() const override { return !imageFilters.IsEmpty(); }
    bool HasOpaqueImageFilterEntries() const override { return imageFilters.HasOpaqueFilters(); }
    RenderTexture* PrepareImageFilters(bool opaqueActive, bool hdr) override;
    RenderTexture* GetImageFilterTarget() const override { return imageFilters.GetFirstTemp(); }
    bool RunImageFilters(RenderTexture* target, bool opaqueOnly) override;
    void Release() override;

private:
    int m_ChainDepth = 0;
    bool m_Orphaned = false;
};

void PrepareRenderLoopState(RenderLoopState& state, bool skipQueueRenderables);
void DoRenderLoop(RenderLoopState& state, int renderingPath, VisibleList& visible, bool skipQueueRenderables);

// Runs the render manager's queue renderables of one phase in queue order,
// each once.
class QueueRenderableRunner
{
public:
    QueueRenderableRunner(const RenderLoopState& state);
    // Every renderable with queue up to `queue` not yet run.
    void RunUpTo(int queue);
    void RunRest() { RunUpTo(m_End - 1); }

private:
    typedef std::pair<int, Renderable*> Entry;
    const Entry& Pending(size_t index) const
    {
        return index < kInlineCount ? m_Inline[index] : m_Overflow[index - kInlineCount];
    }

    // Every render of every camera makes a runner, and a phase has a few
    // renderables at most (the halo manager's): those are held inline, so a
    // render allocates nothing for them.
    static const size_t kInlineCount = 4;
    Tavro::Camera* m_Camera;
    Entry m_Inline[kInlineCount];
    std::vector<Entry> m_Overflow;
    size_t m_Count = 0;
    size_t m_Next = 0;
    int m_End;
    bool m_Skip;
};

// Set while the vertex-lit loop draws: the ES 1.1 device then keeps an
// unchanged combiner set.
void SetVertexLitDrawing();
void ClearVertexLitDrawing();
bool IsVertexLitDrawing();

// Sort distances that are not numbers sort as the farthest, so the sort
// orders stay strict.
inline float SanitizeSortKey(float value)
{
    return value == value ? value : -3.402823466e+38F;
}

// The camera's render loops, installed into cameras by the engine's wiring.
CameraRenderLoops& GetRenderLoops();
