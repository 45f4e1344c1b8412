#include "tools/Player/PlayerGraphics.h"

#include <GLES2/gl2.h>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/CaptureScreenshot.h"

namespace
{
GLContext* gContext = nullptr;
int gWidth = 0, gHeight = 0;

// Screenshots read the whole frame.
void FrameRect(int rect[4])
{
    rect[0] = rect[1] = 0;
    rect[2] = gWidth;
    rect[3] = gHeight;
}
} // namespace

bool CreatePlayerGraphics(int width, int height, int glesVersion)
{
    GLSurfaceFormat format;
    format.clientVersion = glesVersion;
    gContext = GLContext::CreateHeadless(width, height, format);
    gWidth = width;
    gHeight = height;
    SetScreenshotRectFunction(&FrameRect);
    SetGfxDeviceFactory(CreatePlatformGfxDevice);
    return gContext != nullptr && gContext->MakeCurrent() && InitializeGfxDevice();
}

void PresentPlayerGraphics()
{
    if (gContext == nullptr)
        return;
    // A requested screenshot reads the finished frame before it is shown.
    UpdateCaptureScreenshot();
    // Headless, presenting is a flush, and the device's present at the end
    // of the player loop has flushed the frame already; a second flush only
    // walks the driver's flush path again with nothing queued.
    if (gContext->GetKind() == GLContext::kWindowed)
        gContext->Present();
}

void FinishPlayerGraphics()
{
    if (gContext == nullptr)
        return;
    // One pixel read back waits for the frames before it.
    unsigned char pixel[4];
    gContext->BindMainFramebuffer();
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

void DestroyPlayerGraphics()
{
    SetScreenshotRectFunction(nullptr);
    DestroyGfxDevice();
    delete gContext;
    gContext = nullptr;
}
