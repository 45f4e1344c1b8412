#pragma once

// The component on a camera's game object that draws the enabled GUI
// elements for that camera, lowest local z first, and finds the topmost
// element under a screen point. The camera calls the drawing pass after its
// scene (installed as the camera's GUI layer step by this class).

#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Math/Vector3.h"

namespace Tavro
{

class GUILayer : public Behaviour
{
    REGISTER_DERIVED_CLASS(GUILayer, Behaviour)
    DECLARE_OBJECT_SERIALIZE(GUILayer)
public:
    GUILayer(MemLabelId label, ObjectCreationMode mode);

    // The registry lives from here to CleanupClass.
    static void InitializeClass();
    static void CleanupClass();

    void RenderGUILayer();
    // The element under a screen position (x and y used), or null.
    GUIElement* HitTest(const Vector3f& screenPosition);

protected:
    // A camera finds its layer by component lookup every frame.
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

} // namespace Tavro

// The GUI layer, its elements, GUI textures and GUI texts.
void RegisterGUILayerClasses();
