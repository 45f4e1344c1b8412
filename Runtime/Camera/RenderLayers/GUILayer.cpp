/*
 * Draws the enabled GUI elements for a camera and answers which of them lies under a screen point.
 * The class callbacks create the element registry and install the function through which a camera
 * reaches its layer. Each drawing pass first applies the registry's queued changes, then sorts the
 * elements by depth and renders those the camera's culling mask admits. Hit-testing walks the same
 * registry but leaves the queue alone, and prefers the greatest depth, which is what was drawn
 * last.
 */
#include "Runtime/Camera/RenderLayers/GUILayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace Tavro
{

IMPLEMENT_CLASS(GUILayer, kGUILayerClassID)
IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

namespace
{
// Layer 2, "Ignore Raycast": drawn, never hit.
const UInt32 kIgnoreRaycastLayerBit = 1u << 2;

Camera* LayerCamera(GUILayer& layer)
{
    GameObject* go = layer.GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    // The downcast relies on the lookup by exact class.
    return static_cast<Camera*>(go->FindComponentOfExactClass(kCameraClassID));
}

UInt32 ElementLayerBit(GUIElement& element)
{
    GameObject* go = element.GetGameObjectPtr();
    // An element without a game object gets an empty mask, so it is neither drawn nor hit.
    return go != nullptr ? go->GetLayerMask() : 0;
}

// The camera step: the enabled GUI layer of the camera's game object draws.
void DrawCameraGUILayer(Camera& camera)
{
    GameObject* go = camera.GetGameObjectPtr();
    // Classes derived from GUILayer are accepted too, and a null result passes through the cast to
    // the check below.
    Component* component = go != nullptr ? go->FindComponentDerivedFrom(kGUILayerClassID) : nullptr;
    GUILayer* layer = static_cast<GUILayer*>(component);
    if (layer != nullptr && layer->GetEnabled())
        layer->RenderGUILayer();
}
} // namespace

GUILayer::GUILayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

// The registry is made before the drawing step that uses it is installed; CleanupClass undoes the
// two in reverse order.
void GUILayer::InitializeClass()
{
    CreateGUIElementRegistry();
    SetCameraGUILayerRenderer(DrawCameraGUILayer);
}

void GUILayer::CleanupClass()
{
    SetCameraGUILayerRenderer(nullptr);
    DestroyGUIElementRegistry();
    // The GUI texts' built-in font goes with the layer's other state.
    GUIText::ForgetDefaultFont();
}

void GUILayer::RenderGUILayer()
{
    GUIElementRegistry* registry = GetGUIElementRegistry();
    if (registry == nullptr)
        return;
    // The first layer to draw applies the changes for all; later layers find the queue empty. This
    // happens even if this layer turns out to have no camera.
    registry->ApplyPendingChanges();
    if (registry->GetElements().empty())
        return;
    std::vector<GUIElement*> elements;
    elements.reserve(registry->GetElements().size());
    // IDs that no longer resolve to an element are skipped but stay in the registry.
    for (InstanceID id : registry->GetElements())
        if (GUIElement* element = ResolveGUIElement(id))
            elements.push_back(element);
    // A script may set a NaN local z: it sorts as the lowest depth, since a
    // NaN in the comparison breaks the sort's ordering (undefined, and it can
    // run off the array).
    auto depth = [](GUIElement& element) {
        const float z = GetGUIElementDepth(element);
        return std::isnan(z) ? -std::numeric_limits<float>::infinity() : z;
    };
    // Lowest first, so depths -1, 0 and 5 are painted in that order and 5 ends up on top. The sort
    // is not stable: elements of equal depth have no guaranteed order.
    std::sort(elements.begin(), elements.end(),
              [&depth](GUIElement* a, GUIElement* b) { return depth(*a) < depth(*b); });
    Camera* camera = LayerCamera(*this);
    if (camera == nullptr)
        return;
    const UInt32 mask = camera->GetCullingMask();
    const Rectf cameraRect = camera->ComputePixelRect(true);
    for (GUIElement* element : elements)
        if ((ElementLayerBit(*element) & mask) != 0)
            element->RenderElement(cameraRect);
}

GUIElement* GUILayer::HitTest(const Vector3f& screenPosition)
{
    GUIElementRegistry* registry = GetGUIElementRegistry();
    Camera* camera = LayerCamera(*this);
    if (registry == nullptr || camera == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(screenPosition);
    // The negated form also rejects NaN, which fails every comparison. The right and top edges, at
    // exactly 1, are outside.
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    const Rectf cameraRect = camera->ComputePixelRect(true);
    const Rectf& window = GetRenderManager().GetWindowRect();
    // Scaled by the window's size, as GUIText::GetScreenRect does: viewport (0.5, 0.25) in an 800
    // by 600 window gives (400, 150).
    const Vector2f point(viewport.x * window.width, viewport.y * window.height);
    // Taking the bit out of the mask leaves such elements unhittable even when the camera draws
    // them.
    const UInt32 mask = camera->GetCullingMask() & ~kIgnoreRaycastLayerBit;
    GUIElement* best = nullptr;
    float bestDepth = -std::numeric_limits<float>::infinity();
    // Changes since the last drawing pass are not candidates yet.
    for (InstanceID id : registry->GetElements())
    {
        GUIElement* element = ResolveGUIElement(id);
        if (element == nullptr || (ElementLayerBit(*element) & mask) == 0)
            continue;
        if (!element->HitTest(point, cameraRect))
            continue;
        const float depth = GetGUIElementDepth(*element);
        // Strictly greater, so among equal depths the lowest instance ID wins. A NaN depth never
        // passes and cannot become the best.
        if (depth > bestDepth)
        {
            best = element;
            bestDepth = depth;
        }
    }
    return best;
}

template<class TransferFunction>
void GUILayer::Transfer(TransferFunction& transfer)
{
    // The layer has no fields of its own to store; only the base class's data is transferred.
    Super::Transfer(transfer);
}

} // namespace Tavro

// The layer's callbacks carry the registry's lifetime for all elements. GUIText registers no
// cleanup of its own because GUILayer::CleanupClass drops its default font.
void RegisterGUILayerClasses()
{
    using namespace Tavro;
    Object::RegisterClassCallbacks(kGUIElementClassID, GUIElement::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kGUILayerClassID, GUILayer::RegisterClass, GUILayer::InitializeClass, nullptr,
                                   GUILayer::CleanupClass);
    Object::RegisterClassCallbacks(kGUITextureClassID, GUITexture::RegisterClass, EmptyClassCallback, nullptr,
                                   GUITexture::CleanupClass);
    Object::RegisterClassCallbacks(kGUITextClassID, GUIText::RegisterClass, nullptr, nullptr, nullptr);
}
