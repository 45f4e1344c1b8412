#include "Platform/GL/PlatformGfxDevice.h"

#include "Platform/GL/GLContext.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

GfxDevice* CreatePlatformGfxDevice()
{
    SetGLProcResolver(&GetEGLProcAddress);
    if (!InitializeGLES20Api())
        return nullptr;
    return CreateGfxDeviceGLES20();
}

GfxDevice* CreatePlatformGfxDeviceWithoutGL()
{
    InstallRecordingGLES20Api(nullptr, false);
    return new GfxDeviceGLES20();
}

void EndPlatformGfxDeviceWithoutGL()
{
    UninstallRecordingGLES20Api();
}
