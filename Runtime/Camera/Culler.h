#pragma once

// The per-camera culler: runs the renderer scene's cull into the camera's
// visible list, sends "OnWillRenderObject" to the renderers that want it and
// snapshots each visible renderer's placement, so the render loops never
// touch a renderer's transform. A global depth counter tells caches flushed
// in the middle of a render.

#include <set>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RendererScene.h"

struct CullQuery;
namespace Tavro
{
class Camera;
}

struct VisibleEntry
{
    TransformSnapshot transform;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.999f;
    // The renderer's scene entry, -1 for one-frame renderers.
    SceneHandle sceneHandle = kInvalidSceneHandle;
};

typedef std::vector<VisibleEntry> VisibleList;

class Culler
{
public:
    Culler();
    ~Culler();

    void Cull(CullQuery& query, const IntermediateRendererList* cameraRenderers, VisibleList& output);
    void Flush();
    bool IsInProgress() const { return m_InProgress != 0; }
    // The owning camera is going away: deletes the culler, or, when a script
    // inside its cull destroyed the camera, lets the cull end early and
    // delete it then.
    void Release();

    static bool AddVisible(void* culler, const RendererSceneEntry& entry, const AABB& worldBox);

    // Drops a renderer that is going away from every culler's results.
    static void ForgetRenderer(BaseRenderer* renderer);

private:
    friend void FlushAllCullers();

    VisibleList* m_Output = nullptr;
    std::vector<BaseRenderer*> m_WillRender;
    std::vector<SceneHandle> m_WillRenderHandles;
    uint8_t m_InProgress = 0;
    uint8_t m_Released = 0;
};

Culler& GetOrCreateCuller(Tavro::Camera& camera);
// Flushes every culler and resets the scene's visibility; level destruction.
void FlushAllCullers();

// Raised while a cull or a camera render is in progress.
int GetCullRenderDepth();
void RaiseCullRenderDepth();
void LowerCullRenderDepth();

class ScopedCullRenderDepth
{
public:
    ScopedCullRenderDepth() { RaiseCullRenderDepth(); }
    ~ScopedCullRenderDepth() { LowerCullRenderDepth(); }
};
