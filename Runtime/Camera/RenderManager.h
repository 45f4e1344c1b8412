#pragma once

// The global manager that knows every active camera and drives their work
// each frame: two depth-sorted camera lists (cameras drawing into a render
// texture, cameras drawing to the screen) whose changes during a camera
// pass wait until the pass ends, the output window rectangle, the camera
// being culled or rendered, the objects drawn at a render-queue position,
// and the script behaviours that get OnRenderObject after each camera.

#include <map>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/LinkedList.h"

namespace Tavro
{
class Camera;
}

// An object drawn by the render loops at its render-queue position.
class Renderable
{
public:
    virtual ~Renderable() {}
    virtual void RenderAtQueue(Tavro::Camera& camera) = 0;
};

// A script behaviour whose script has OnRenderObject; it links itself while
// it is added to the managers.
class RenderObjectReceiver
{
public:
    RenderObjectReceiver() : m_RenderObjectNode(this) {}
    virtual ~RenderObjectReceiver() {}
    virtual void CallOnRenderObject() = 0;
    LinkedListElement<RenderObjectReceiver>& GetRenderObjectNode() { return m_RenderObjectNode; }

private:
    LinkedListElement<RenderObjectReceiver> m_RenderObjectNode;
};

class RenderManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(RenderManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(RenderManager)
public:
    typedef std::vector<InstanceID> CameraList;
    typedef std::multimap<int, Renderable*> QueueRenderables;

    RenderManager(MemLabelId label, ObjectCreationMode mode);
    ~RenderManager() override;

    void RegisterCamera(Tavro::Camera* camera);
    void UnregisterCamera(Tavro::Camera* camera);
    void RenderTargetTextureCameras();
    void RenderScreenCameras();
    void SetWindowRect(const Rectf& rect);
    const Rectf& GetWindowRect() const { return m_WindowRect; }

    Tavro::Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    void SetCurrentCamera(Tavro::Camera* camera) { m_CurrentCamera = camera; }
    const int* GetCameraViewport() const { return m_CameraViewport; }
    void SetCameraViewport(int x, int y, int width, int height);

    void RegisterQueueRenderable(Renderable* renderable, int queue);
    void UnregisterQueueRenderable(Renderable* renderable);
    const QueueRenderables& GetQueueRenderables() const { return m_QueueRenderables; }

    void AddRenderObjectReceiver(RenderObjectReceiver& receiver);
    void CallRenderObjectBehaviours();

    const CameraList& GetScreenCameras() const { return m_ScreenCameras; }
    const CameraList& GetTargetTextureCameras() const { return m_TargetTextureCameras; }
    bool IsInCameraPass() const { return m_InCameraPass != 0; }

private:
    void ApplyPendingCameraChanges();
    // Culls and renders one camera of a pass; false when the camera is gone
    // (destroyed by its own scripts) or was disabled before it rendered.
    void CullAndRenderCamera(Tavro::Camera& camera);

    Tavro::Camera* m_CurrentCamera = nullptr;
    CameraList m_ScreenCameras;
    CameraList m_TargetTextureCameras;
    CameraList m_PendingCameraAdds;
    CameraList m_PendingCameraRemovals;
    UInt8 m_InCameraPass = 0;
    Rectf m_WindowRect = Rectf(0, 0, 128, 128);
    int m_CameraViewport[4] = {0, 0, 128, 128};
    QueueRenderables m_QueueRenderables;
    LinkedList<RenderObjectReceiver> m_RenderObjectBehaviours;
};

RenderManager& GetRenderManager();
RenderManager* GetRenderManagerPtr();

// Brings renderers with pending updates up to date; the frame loop runs it
// before the render step, and every script-driven camera render first.
void FlushPendingRendererUpdates();
// The wait for the particle systems' update jobs of this frame, set by the
// particle systems' class set-up (null: none). The flush waits first: a
// camera rendered from a late update would otherwise cull the systems'
// renderers with the bounds of the frame before.
void SetParticleJobsSync(void (*sync)());

// A renderer whose data must be brought up to date before cameras render
// (trail points, skinned bounds); it links itself and is unlinked when
// flushed.
class PendingRendererUpdate
{
public:
    PendingRendererUpdate() : m_PendingNode(this) {}
    virtual ~PendingRendererUpdate() {}
    virtual void UpdatePendingRenderer() = 0;
    // Links at the front: the latest queued is updated first. Linking a
    // queued one again does nothing.
    void SetPendingUpdate();
    // Links for the flush after the one running now (a renderer that
    // updates every frame queues itself again from its own update).
    void SetPendingUpdateNextFlush();
    void ClearPendingUpdate() { m_PendingNode.RemoveFromList(); }
    bool IsPendingUpdate() const { return m_PendingNode.IsInList(); }

private:
    LinkedListElement<PendingRendererUpdate> m_PendingNode;
    friend void FlushPendingRendererUpdates();
};
