/*
 * Chooses the graphics device by the version of the current GL context and fills that API's table
 * before building the device, or installs recording tables so that a device can run without a
 * context.
 */
#include "Platform/GL/PlatformGfxDevice.h"

#include "Platform/GL/GLContext.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

GfxDevice* CreatePlatformGfxDevice()
{
    SetGLProcResolver(&GetEGLProcAddress);
    int major = 0, minor = 0;
    GetGLVersion(major, minor);
    // A major version other than 1, such as 3 from an ES 3.2 context, takes the ES 2.0 path.
    if (major == 1)
    {
        if (!InitializeGLESApi())
            return nullptr;
        return CreateGfxDeviceGLES();
    }
    if (!InitializeGLES20Api())
        return nullptr;
    return CreateGfxDeviceGLES20();
}

GfxDevice* CreatePlatformGfxDeviceWithoutGL(int clientVersion)
{
    if (clientVersion == 1)
    {
        InstallRecordingGLESApi(nullptr, false);
        return new GfxDeviceGLES();
    }
    InstallRecordingGLES20Api(nullptr, false);
    return new GfxDeviceGLES20();
}

void EndPlatformGfxDeviceWithoutGL()
{
    // Which API was chosen is not kept, so both are uninstalled.
    UninstallRecordingGLESApi();
    UninstallRecordingGLES20Api();
}
