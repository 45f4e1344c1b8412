#pragma once

// The camera half of the render view services: the render manager's current
// camera gives the pixel rectangle and the world-to-camera matrix. Each
// installer (the shell, the test host) adds the window rectangle it knows.

#include "Runtime/Graphics/RenderViewServices.h"

class CameraRenderView : public RenderViewServices
{
public:
    bool GetCurrentCameraPixelRect(CameraPixelRect& out) override;
    bool GetCurrentCameraWorldToCamera(Matrix4x4f& out) override;
};
