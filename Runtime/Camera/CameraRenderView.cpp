/*
 * Answers render view queries by asking the render manager for its current camera on each call, so
 * nothing is cached between calls and a change of camera shows at once.
 */
#include "Runtime/Camera/CameraRenderView.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"

namespace
{
Tavro::Camera* CurrentCamera()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}
} // namespace

bool CameraRenderView::GetCurrentCameraPixelRect(CameraPixelRect& out)
{
    Tavro::Camera* camera = CurrentCamera();
    // Without a manager or current camera, out stays as the caller left it.
    if (camera == nullptr)
        return false;
    const Rectf r = camera->ComputePixelRect(true);
    out = CameraPixelRect{r.x, r.y, r.width, r.height};
    return true;
}

bool CameraRenderView::GetCurrentCameraWorldToCamera(Matrix4x4f& out)
{
    Tavro::Camera* camera = CurrentCamera();
    if (camera == nullptr)
        return false;
    out = camera->GetWorldToCameraMatrix();
    return true;
}
