#pragma once

// Screen-space GUI elements: components drawn straight in a camera's pixel
// space (a texture, a text), placed by their game object's transform read
// in viewport units. A camera's GUI layer draws and hit-tests them; the
// registry below holds the enabled ones by instance ID.
//
// Ownership: the registry is made by the GUI layer class's initialise
// callback and destroyed by its cleanup callback (GUILayer.cpp).

#include <set>
#include <unordered_map>
#include <vector>

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

namespace Tavro
{
class Camera;

class GUIElement : public Behaviour
{
    REGISTER_DERIVED_CLASS(GUIElement, Behaviour)
public:
    GUIElement(MemLabelId label, ObjectCreationMode mode);

    // Draws the element for a camera whose pixel rectangle (zero origin) is
    // cameraRect; the device's matrices are what the caller left.
    virtual void RenderElement(const Rectf& cameraRect) = 0;
    // The element's rectangle in pixels, y up, for that camera rectangle.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    // Half-open on the right and top edges; NaN is never inside.
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
};

// The enabled elements, in ascending instance ID, and the changes made
// since the last GUI layer drew.
class GUIElementRegistry
{
public:
    typedef std::set<InstanceID> ElementSet;

    void Add(InstanceID element) { Queue(element, true); }
    void Remove(InstanceID element) { Queue(element, false); }
    // Applies the queued changes in the order they came, then forgets them.
    void ApplyPendingChanges();

    const ElementSet& GetElements() const { return m_Elements; }
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    struct PendingChange
    {
        bool add;
        InstanceID element;
    };
    // Only the last change of an element is kept: applying it alone gives
    // the set that applying all of them in order would, and the queue no
    // longer grows while no layer draws and scripts toggle elements.
    void Queue(InstanceID element, bool add);

    ElementSet m_Elements;
    std::vector<PendingChange> m_Pending;
    std::unordered_map<InstanceID, size_t> m_PendingIndex;
};

// Null outside the GUI layer class's lifetime.
GUIElementRegistry* GetGUIElementRegistry();
void CreateGUIElementRegistry();
void DestroyGUIElementRegistry();

// The element of an instance ID: from the object registry, else loaded;
// null when it is none (or no element).
GUIElement* ResolveGUIElement(InstanceID element);

// The camera's pixel rectangle with a zero origin, or for no camera the
// render manager's window as (0, 0, width, height).
Rectf GetScreenViewportRect(const Camera* camera);

// Position and lossy scale of an element's transform, and the local z that
// orders elements; zeros without a transform.
struct GUIElementPlacement
{
    Vector3f position;
    Vector3f scale;
};
GUIElementPlacement GetGUIElementPlacement(GUIElement& element);
float GetGUIElementDepth(GUIElement& element);

} // namespace Tavro
