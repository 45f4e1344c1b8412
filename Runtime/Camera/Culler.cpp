/*
 * Runs a camera's visibility cull and keeps its result list valid while scripts interfere. Cull
 * hands AddVisible to the renderer scene, which appends an entry per visible renderer; then the
 * will-render messages go out, erased renderers are dropped and moved ones are snapshotted again.
 * The culler keeps its pointer to the caller's list after Cull returns, so Flush and
 * ForgetRenderer can still edit it. A registry of live cullers and a render depth counter are
 * shared by all instances.
 */
#include "Runtime/Camera/Culler.h"

#include "Runtime/Camera/LODGroupManager.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/CullQuery.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// A function-local static is built on first use, so a Culler constructed during static
// initialisation still finds the set ready.
std::set<Culler*>& AllCullers()
{
    static std::set<Culler*> cullers;
    return cullers;
}
int gCullRenderDepth = 0;
} // namespace

int GetCullRenderDepth()
{
    return gCullRenderDepth;
}

void RaiseCullRenderDepth()
{
    gCullRenderDepth++;
}

void LowerCullRenderDepth()
{
    gCullRenderDepth--;
}

Culler::Culler()
{
    AllCullers().insert(this);
}

Culler::~Culler()
{
    // Flush clears the caller's list through m_Output, so that list must still exist here unless
    // Release has set the pointer to null.
    Flush();
    AllCullers().erase(this);
}

// Scene callback; userData is the Culler that Cull passed in. One-frame renderers get the invalid
// handle, which later exempts them from the pending-erase filter, and they are not queued for the
// will-render message.
bool Culler::AddVisible(void* userData, const RendererSceneEntry& entry, const AABB&)
{
    Culler& culler = *static_cast<Culler*>(userData);
    const SceneHandle handle = entry.isIntermediate ? kInvalidSceneHandle : entry.renderer->GetSceneHandle();
    if (!entry.isIntermediate && entry.wantsWillRender)
    {
        culler.m_WillRender.push_back(entry.renderer);
        culler.m_WillRenderHandles.push_back(handle);
    }
    // The snapshot as it stands; renderers that scripts move before the cull
    // ends are taken again then. A renderer outside LOD groups does not fade.
    entry.renderer->RefreshTransformInfoIfDirty();
    float fade = 0.999f;
    if (entry.lodMask != 0)
        if (LODGroupManager* lods = GetLODGroupManagerPtr())
            fade = lods->CalculateLODFade(entry.lodGroupIndex, entry.lodMask);
    culler.m_Output->push_back(VisibleEntry{entry.renderer->GetTransformInfo(), entry.renderer, fade, handle});
    return true;
}

// Entries are appended and output is not emptied first, so whatever the caller left in it stays
// ahead of the new results.
void Culler::Cull(CullQuery& query, const IntermediateRendererList* cameraRenderers, VisibleList& output)
{
    ScopedCullRenderDepth depth;
    if (m_InProgress)
    {
        ErrorString("Recursive culling with the same camera is not possible");
        return;
    }
    m_InProgress = 1;
    m_Output = &output;
    m_WillRender.clear();
    m_WillRenderHandles.clear();

    RendererScene& scene = GetRendererScene();
    if (query.cullingMask != 0)
        scene.CullForView(query, AddVisible, this, cameraRenderers);

    if (!m_WillRender.empty())
    {
        // Scripts may disable or destroy renderers while the loop runs. The lock keeps erased
        // entries in their slots, so the handles collected by AddVisible go on naming the same
        // renderers.
        scene.SetEraseLock(true);
        for (size_t i = 0; i < m_WillRender.size() && !m_Released; i++)
        {
            // A renderer an earlier script erased is still in memory while
            // the lock holds (its slot waits), but is not drawn any more.
            const SceneHandle handle = m_WillRenderHandles[i];
            if (handle < 0 || handle >= scene.GetEntryCount() || scene.GetEntry(handle).pendingErase)
                continue;
            Tavro::Renderer* renderer = static_cast<Tavro::Renderer*>(m_WillRender[i]);
            if (Tavro::GameObject* go = renderer->GetGameObjectPtr())
            {
                MessageData data;
                go->SendMessageToComponents(kOnWillRenderObject, data);
            }
        }
        scene.SetEraseLock(false);
        if (m_Released)
        {
            // The camera, and with it the output list, is gone.
            m_InProgress = 0;
            // No member may be touched after this. The destructor's Flush leaves the list alone
            // because Release set m_Output to null, and the depth guard is a local that uses only
            // the global counter.
            delete this;
            return;
        }
        // Renderers destroyed by those scripts already left the results
        // (ForgetRenderer); those only disabled wait in their slots until the
        // scene applies the erasures, and are not drawn.
        output.erase(std::remove_if(output.begin(), output.end(),
                                    [&scene](const VisibleEntry& entry) {
                                        return entry.sceneHandle >= 0 &&
                                               (entry.sceneHandle >= scene.GetEntryCount() ||
                                                scene.GetEntry(entry.sceneHandle).pendingErase);
                                    }),
                     output.end());
    }

    // Scripts can have run only if this list has entries; otherwise the snapshots taken in
    // AddVisible still hold.
    if (!m_WillRender.empty())
    {
        for (VisibleEntry& entry : output)
        {
            if (!entry.renderer->IsTransformDirty() && !entry.renderer->IsBoundsDirty())
                continue;
            entry.renderer->RefreshTransformInfoIfDirty();
            entry.transform = entry.renderer->GetTransformInfo();
        }
    }
    m_WillRender.clear();
    m_WillRenderHandles.clear();
    m_InProgress = 0;
}

void Culler::Release()
{
    if (!m_InProgress)
    {
        delete this;
        return;
    }
    m_Released = 1;
    m_Output = nullptr;
}

void Culler::Flush()
{
    if (gCullRenderDepth > 0 && m_Output != nullptr && !m_Output->empty())
        ErrorString("Flushing Culler but we havent completed rendering. Are you setting material.shader inside of a Render call?");
    if (m_Output != nullptr)
        m_Output->clear();
}

void Culler::ForgetRenderer(BaseRenderer* renderer)
{
    for (Culler* culler : AllCullers())
    {
        if (culler->m_Output != nullptr)
            culler->m_Output->erase(std::remove_if(culler->m_Output->begin(), culler->m_Output->end(),
                                                   [renderer](const VisibleEntry& e) { return e.renderer == renderer; }),
                                    culler->m_Output->end());
        // The handle is invalidated and the element kept, because Cull may be walking these arrays
        // by index; its test for a negative handle then skips the renderer.
        for (size_t i = 0; i < culler->m_WillRender.size(); i++)
            if (culler->m_WillRender[i] == renderer)
                culler->m_WillRenderHandles[i] = kInvalidSceneHandle;
    }
}

// Clears the lists directly instead of through Flush, so a render in progress reports the error
// once and not once per culler.
void FlushAllCullers()
{
    if (gCullRenderDepth > 0)
        ErrorString("Flushing Culler but we havent completed rendering. Are you setting material.shader inside of a Render call?");
    for (Culler* culler : AllCullers())
        if (culler->m_Output != nullptr)
            culler->m_Output->clear();
    if (RendererScene* scene = GetRendererScenePtr())
    {
        scene->EndFrameVisibility();
        scene->ResetVisibility();
    }
}
