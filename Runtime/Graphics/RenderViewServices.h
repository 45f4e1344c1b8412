#pragma once

// What render targets need of the camera and render-loop code, which sits
// above the graphics library: the render manager's window rectangle, the
// current camera's pixel rectangle and its world-to-camera matrix. The
// player installs its implementation once; without one the window is the
// screen manager's size and there is no current camera.

#include "Runtime/Math/Matrix4x4.h"

struct RenderViewRect
{
    int x, y, width, height;
};

struct CameraPixelRect
{
    float x, y, width, height;
};

class RenderViewServices
{
public:
    virtual ~RenderViewServices() {}
    // The back buffer's viewport, in the device's window coordinates.
    virtual RenderViewRect GetWindowRect() = 0;
    // False when no camera is rendering.
    virtual bool GetCurrentCameraPixelRect(CameraPixelRect& out) = 0;
    virtual bool GetCurrentCameraWorldToCamera(Matrix4x4f& out) = 0;
};

void SetRenderViewServices(RenderViewServices* services);
RenderViewServices& GetRenderViewServices();
