#include "tools/Player/PlayerGraphics.h"

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
GLContext* gContext = nullptr;
}

bool CreatePlayerGraphics(int width, int height, int glesVersion)
{
    GLSurfaceFormat format;
    format.clientVersion = glesVersion;
    gContext = GLContext::CreateHeadless(width, height, format);
    SetGfxDeviceFactory(CreatePlatformGfxDevice);
    return gContext != nullptr && gContext->MakeCurrent() && InitializeGfxDevice();
}

void PresentPlayerGraphics()
{
    if (gContext != nullptr)
        gContext->Present();
}

void DestroyPlayerGraphics()
{
    DestroyGfxDevice();
    delete gContext;
    gContext = nullptr;
}
