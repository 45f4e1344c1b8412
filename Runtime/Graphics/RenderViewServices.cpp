/*
 * Hands out the installed view services or, with none set, a fallback that knows only the screen
 * size. The installed object is not owned.
 */
#include "Runtime/Graphics/RenderViewServices.h"

#include "Runtime/Graphics/ScreenManager.h"

namespace
{
class ScreenOnlyViewServices : public RenderViewServices
{
public:
    RenderViewRect GetWindowRect() override
    {
        // The pointer getter avoids creating a manager; the zero size makes SetRenderBuffers leave
        // the viewport alone.
        ScreenManager* screen = GetScreenManagerPtr();
        return RenderViewRect{0, 0, screen != nullptr ? screen->GetWidth() : 0,
                              screen != nullptr ? screen->GetHeight() : 0};
    }
    bool GetCurrentCameraPixelRect(CameraPixelRect&) override { return false; }
    bool GetCurrentCameraWorldToCamera(Matrix4x4f&) override { return false; }
};

ScreenOnlyViewServices gScreenOnly;
RenderViewServices* gServices = nullptr;
} // namespace

void SetRenderViewServices(RenderViewServices* services)
{
    gServices = services;
}

RenderViewServices& GetRenderViewServices()
{
    return gServices != nullptr ? *gServices : gScreenOnly;
}
