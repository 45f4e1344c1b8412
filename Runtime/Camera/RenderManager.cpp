/*
 * Keeps the registered cameras in depth order and runs the two passes that cull and render them:
 * cameras with a target texture, and cameras drawing to the screen. The camera lists hold instance
 * ids, resolved to pointers at each use, because scripts run by a camera can destroy cameras.
 * While a pass runs, registrations and removals go to pending lists, and the end of the pass
 * applies them. The queue renderables and OnRenderObject receivers kept alongside are linked, not
 * owned. The flush of pending renderer updates works apart from the manager, on two lists shared
 * by the whole program.
 */
#include "Runtime/Camera/RenderManager.h"

#include <algorithm>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(RenderManager, kRenderManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(RenderManager)

namespace
{
LinkedList<PendingRendererUpdate>& PendingRendererUpdates()
{
    static LinkedList<PendingRendererUpdate> list;
    return list;
}

// Kept apart from the current list so that a renderer queuing itself from its own update is not
// met again by the loop that is still draining.
LinkedList<PendingRendererUpdate>& NextFlushRendererUpdates()
{
    static LinkedList<PendingRendererUpdate> list;
    return list;
}

void (*s_ParticleJobsSync)() = nullptr;

// Looks among the loaded objects first, then tries to load the object. Id 0, an id that finds
// nothing and an object that is not a camera all give null, so callers test the result.
Tavro::Camera* ResolveCamera(InstanceID id)
{
    if (id == 0)
        return nullptr;
    Object* object = LookUpObjectInIDMap(id);
    if (object == nullptr)
        object = LoadPersistentObject(id);
    return object != nullptr && object->IsDerivedFrom(kCameraClassID) ? static_cast<Tavro::Camera*>(object) : nullptr;
}

void RemoveID(RenderManager::CameraList& list, InstanceID id)
{
    // Drops each occurrence and keeps the order of the rest, so a depth-sorted list stays sorted.
    // An absent id changes nothing.
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

// The walk keeps a copy of the list: registrations during the pass only
// touch the pending lists, but a camera's scripts may still reach the
// manager in other ways.
RenderManager::CameraList Snapshot(const RenderManager::CameraList& list)
{
    return list;
}
} // namespace

void PendingRendererUpdate::SetPendingUpdate()
{
    if (!m_PendingNode.IsInList())
        PendingRendererUpdates().push_front(m_PendingNode);
}

void PendingRendererUpdate::SetPendingUpdateNextFlush()
{
    // One node serves both lists, so a renderer already queued for the current flush stays there
    // and is not moved to the next.
    if (!m_PendingNode.IsInList())
        NextFlushRendererUpdates().push_front(m_PendingNode);
}

void SetParticleJobsSync(void (*sync)())
{
    s_ParticleJobsSync = sync;
}

void FlushPendingRendererUpdates()
{
    if (s_ParticleJobsSync != nullptr)
        s_ParticleJobsSync();
    LinkedList<PendingRendererUpdate>& list = PendingRendererUpdates();
    while (!list.empty())
    {
        PendingRendererUpdate& renderer = *list.front();
        // Unlinked before the update, so the update can queue the renderer again. It must use
        // SetPendingUpdateNextFlush for that: with SetPendingUpdate on each update, this loop
        // would never run dry.
        renderer.m_PendingNode.RemoveFromList();
        renderer.UpdatePendingRenderer();
    }
    list.append(NextFlushRendererUpdates());
}

RenderManager& GetRenderManager()
{
    return *GetRenderManagerPtr();
}

RenderManager* GetRenderManagerPtr()
{
    return static_cast<RenderManager*>(GetContextManager(ManagerContext::kRenderManager));
}

RenderManager::RenderManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

RenderManager::~RenderManager()
{
    m_ScreenCameras.clear();
    m_TargetTextureCameras.clear();
    m_PendingCameraAdds.clear();
    m_PendingCameraRemovals.clear();
    m_QueueRenderables.clear();
    while (!m_RenderObjectBehaviours.empty())
        m_RenderObjectBehaviours.front().RemoveFromList();
    m_CurrentCamera = nullptr;
}

template<class TransferFunction>
void RenderManager::Transfer(TransferFunction& transfer)
{
    // No field of this class is transferred. Cameras come back by registering, and the window
    // rectangle and viewport start from their defaults in the header.
    Super::Transfer(transfer);
}

void RenderManager::SetCameraViewport(int x, int y, int width, int height)
{
    m_CameraViewport[0] = x;
    m_CameraViewport[1] = y;
    m_CameraViewport[2] = width;
    m_CameraViewport[3] = height;
}

void RenderManager::RegisterCamera(Tavro::Camera* camera)
{
    const InstanceID id = camera != nullptr ? camera->GetInstanceID() : 0;
    if (m_InCameraPass)
    {
        // An id is taken out of both pending lists before it joins one, so the last request made
        // in a pass wins: unregister then register leaves just the add.
        RemoveID(m_PendingCameraRemovals, id);
        RemoveID(m_PendingCameraAdds, id);
        m_PendingCameraAdds.push_back(id);
        return;
    }
    // Registering again is how a camera moves. Its old place goes first, so it is listed once even
    // when its depth or its target texture has changed.
    RemoveID(m_PendingCameraAdds, id);
    RemoveID(m_PendingCameraRemovals, id);
    RemoveID(m_ScreenCameras, id);
    RemoveID(m_TargetTextureCameras, id);
    if (camera == nullptr)
        return;
    CameraList& list = camera->GetTargetTexture() != nullptr ? m_TargetTextureCameras : m_ScreenCameras;
    const float depth = camera->GetDepth();
    // Inserts before the first camera of greater depth, so equal depths keep their registration
    // order: with depths -1, 0, 5, a new 0 lands between the old 0 and the 5. Ids that do not
    // resolve are passed over, and with no deeper camera the new one goes last.
    CameraList::iterator position = list.end();
    for (CameraList::iterator i = list.begin(); i != list.end(); ++i)
    {
        Tavro::Camera* other = ResolveCamera(*i);
        if (other != nullptr && other->GetDepth() > depth)
        {
            position = i;
            break;
        }
    }
    list.insert(position, id);
}

void RenderManager::UnregisterCamera(Tavro::Camera* camera)
{
    const InstanceID id = camera != nullptr ? camera->GetInstanceID() : 0;
    RemoveID(m_PendingCameraAdds, id);
    RemoveID(m_PendingCameraRemovals, id);
    if (m_InCameraPass)
    {
        m_PendingCameraRemovals.push_back(id);
    }
    else
    {
        RemoveID(m_ScreenCameras, id);
        RemoveID(m_TargetTextureCameras, id);
    }
    if (camera != nullptr && camera == m_CurrentCamera)
    {
        // The camera may be on its way out: never leave it current.
        m_CurrentCamera = nullptr;
        for (InstanceID screen : m_ScreenCameras)
        {
            // During a pass the removal is only queued, so the id can still be in the list here.
            if (screen == id)
                continue;
            m_CurrentCamera = ResolveCamera(screen);
            break;
        }
    }
}

void RenderManager::ApplyPendingCameraChanges()
{
    CameraList removals;
    // Swapped into a local because UnregisterCamera edits the pending list, which would invalidate
    // the iterators of a walk over it.
    removals.swap(m_PendingCameraRemovals);
    for (InstanceID id : removals)
    {
        if (Tavro::Camera* camera = ResolveCamera(id))
            UnregisterCamera(camera);
        else
        {
            // The camera no longer resolves, so there is no pointer to pass on and only its id is
            // dropped.
            RemoveID(m_ScreenCameras, id);
            RemoveID(m_TargetTextureCameras, id);
        }
    }
    CameraList adds;
    adds.swap(m_PendingCameraAdds);
    for (InstanceID id : adds)
        if (Tavro::Camera* camera = ResolveCamera(id))
            RegisterCamera(camera);
}

void RenderManager::CullAndRenderCamera(Tavro::Camera& camera)
{
    if (!IsGfxDevice())
        return;
    // Taken before the cull, since the reference may no longer be valid after it. The id is then
    // resolved afresh.
    const InstanceID id = camera.GetInstanceID();
    camera.CullScene();
    // Scripts in the cull may have destroyed or disabled the camera.
    Tavro::Camera* alive = ResolveCamera(id);
    if (alive == nullptr || !alive->GetEnabled())
        return;
    alive->Render(kRenderFlagSetTarget, nullptr, std::string());
}

void RenderManager::RenderTargetTextureCameras()
{
    m_InCameraPass = 1;
    int savedViewport[4];
    std::copy(m_CameraViewport, m_CameraViewport + 4, savedViewport);
    const CameraList cameras = Snapshot(m_TargetTextureCameras);
    for (InstanceID id : cameras)
    {
        Tavro::Camera* camera = ResolveCamera(id);
        m_CurrentCamera = camera;
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        CullAndRenderCamera(*camera);
    }
    // The cameras' rendering may change the viewport, so the values from before the pass are put
    // back.
    std::copy(savedViewport, savedViewport + 4, m_CameraViewport);
    m_InCameraPass = 0;
    ApplyPendingCameraChanges();
}

void RenderManager::RenderScreenCameras()
{
    m_InCameraPass = 1;
    RendererScene& scene = GetRendererScene();
    const CameraList cameras = Snapshot(m_ScreenCameras);
    for (InstanceID id : cameras)
    {
        Tavro::Camera* camera = ResolveCamera(id);
        scene.BeginCameraUpdate();
        m_CurrentCamera = camera;
        if (camera != nullptr && camera->GetEnabled())
            CullAndRenderCamera(*camera);
        // Erasures requested while the scene's erase lock was up only marked their entries. They
        // are carried out here, between cameras, when no cull is walking the entries.
        scene.ApplyDeferredErasures();
    }
    // A camera destroyed during its pass must not stay current.
    if (m_CurrentCamera != nullptr && ResolveCamera(m_CurrentCamera->GetInstanceID()) != m_CurrentCamera)
        m_CurrentCamera = nullptr;
    // Lowered before the changes are applied. With the flag still up, RegisterCamera and
    // UnregisterCamera would queue them again.
    m_InCameraPass = 0;
    ApplyPendingCameraChanges();
}

void RenderManager::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    // Only screen cameras follow the window, and only those whose aspect was not set explicitly.
    for (InstanceID id : m_ScreenCameras)
        if (Tavro::Camera* camera = ResolveCamera(id))
            if (camera->IsImplicitAspect())
                camera->ResetAspect();
}

void RenderManager::RegisterQueueRenderable(Renderable* renderable, int queue)
{
    // The upper bound places the newcomer after others of the same queue, so they keep
    // registration order: 2 added to 1, 2, 3 goes just before the 3. Duplicates are not checked.
    m_QueueRenderables.insert(m_QueueRenderables.upper_bound(queue), QueueRenderables::value_type(queue, renderable));
}

// Removes the object from each queue it was added to. The map holds plain pointers, so this must
// run before the object is destroyed.
void RenderManager::UnregisterQueueRenderable(Renderable* renderable)
{
    for (QueueRenderables::iterator i = m_QueueRenderables.begin(); i != m_QueueRenderables.end();)
    {
        if (i->second == renderable)
            i = m_QueueRenderables.erase(i);
        else
            ++i;
    }
}

void RenderManager::AddRenderObjectReceiver(RenderObjectReceiver& receiver)
{
    m_RenderObjectBehaviours.push_back(receiver.GetRenderObjectNode());
}

void RenderManager::CallRenderObjectBehaviours()
{
    // Each receiver is linked back before its call, so it may unlink itself
    // or others; receivers added during the walk wait for the next one.
    LinkedList<RenderObjectReceiver> pending;
    // Linking a node into another list takes it out of its present one, which is what empties this
    // list and ends the loop.
    while (!m_RenderObjectBehaviours.empty())
        pending.push_back(m_RenderObjectBehaviours.front());
    while (!pending.empty())
    {
        RenderObjectReceiver& receiver = *pending.front();
        // If A and B are waiting and A's call adds C, the list becomes A, C, B: C is not called
        // now, and comes before B in the next walk.
        m_RenderObjectBehaviours.push_back(pending.front());
        receiver.CallOnRenderObject();
    }
}
