/*
 * Tracks which GUI elements are enabled and supplies the geometry helpers that drawing and
 * hit-testing share. Enabling or disabling an element only queues a change in the registry; the
 * set itself moves when ApplyPendingChanges runs, so toggling an element does not disturb a walk
 * over the set. The registry stores instance IDs, not pointers, and users resolve them when
 * needed.
 */
#include "Runtime/Camera/RenderLayers/GUIElement.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Misc/Transform.h"

namespace Tavro
{

IMPLEMENT_ABSTRACT_CLASS(GUIElement, kGUIElementClassID)

namespace
{
GUIElementRegistry* gRegistry = nullptr;
}

GUIElement::GUIElement(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf r = GetScreenRect(cameraRect);
    // Written so that a NaN on either side compares false.
    return point.x >= r.x && point.x < r.x + r.width && point.y >= r.y && point.y < r.y + r.height;
}

void GUIElement::AddToManager()
{
    // Elements can be enabled or disabled while no registry exists; the change is then dropped.
    if (gRegistry != nullptr)
        gRegistry->Add(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    if (gRegistry != nullptr)
        gRegistry->Remove(GetInstanceID());
}

// Adding and then removing element 7 leaves one entry, a removal: the index map finds the first
// entry and only its flag is rewritten.
void GUIElementRegistry::Queue(InstanceID element, bool add)
{
    auto found = m_PendingIndex.find(element);
    if (found != m_PendingIndex.end())
    {
        m_Pending[found->second].add = add;
        return;
    }
    // The size is read before the push, so it is the position the new entry is about to take.
    m_PendingIndex.emplace(element, m_Pending.size());
    m_Pending.push_back(PendingChange{add, element});
}

void GUIElementRegistry::ApplyPendingChanges()
{
    for (const PendingChange& change : m_Pending)
    {
        // Inserting a present ID or erasing an absent one does nothing, so a redundant change is
        // harmless.
        if (change.add)
            m_Elements.insert(change.element);
        else
            m_Elements.erase(change.element);
    }
    m_Pending.clear();
    // Must be emptied together with the list, or Queue would write through positions that no
    // longer exist.
    m_PendingIndex.clear();
}

GUIElementRegistry* GetGUIElementRegistry()
{
    return gRegistry;
}

void CreateGUIElementRegistry()
{
    if (gRegistry == nullptr)
        gRegistry = new GUIElementRegistry();
}

void DestroyGUIElementRegistry()
{
    delete gRegistry;
    // Cleared so that later Add and Remove calls are skipped and a new registry can be created.
    gRegistry = nullptr;
}

GUIElement* ResolveGUIElement(InstanceID element)
{
    return ResolveObjectReference<GUIElement>(element);
}

Rectf GetScreenViewportRect(const Camera* camera)
{
    if (camera != nullptr)
        return camera->ComputePixelRect(true);
    const Rectf& window = GetRenderManager().GetWindowRect();
    return Rectf(0.0f, 0.0f, window.width, window.height);
}

GUIElementPlacement GetGUIElementPlacement(GUIElement& element)
{
    GUIElementPlacement placement = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
    Tavro::GameObject* go = element.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    if (transform != nullptr)
    {
        placement.position = transform->GetPosition();
        placement.scale = transform->GetWorldScaleLossy();
    }
    return placement;
}

float GetGUIElementDepth(GUIElement& element)
{
    Tavro::GameObject* go = element.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    // Local z, not world z: moving a parent in depth does not reorder its children.
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

} // namespace Tavro
