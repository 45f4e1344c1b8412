// Internal calls of TavroEngine.SystemInfo that the host system answers; the
// graphics facts belong to the graphics device's capability record. The
// device's model, name, unique identifier and whether it vibrates are the
// platform layer's: its device bindings register those four, beside
// iPhoneSettings' own, so both classes tell one device.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <string>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/SystemInformation.h"

namespace
{
// The same facts the shell's accessors report.
ScriptingStringPtr SystemInfo_get_operatingSystem() { return ScriptingStringFromStdString(GetOperatingSystemName()); }
ScriptingStringPtr SystemInfo_get_processorType() { return ScriptingStringFromStdString(GetProcessorTypeName()); }
int SystemInfo_get_processorCount() { return GetProcessorCount(); }
int SystemInfo_get_systemMemorySize() { return GetSystemMemoryMB(); }

int SystemInfo_get_graphicsPixelFillrate() { return -1; }
ScriptingBool SystemInfo_get_supportsAccelerometer() { return true; }
ScriptingBool SystemInfo_get_supportsLocationService() { return true; }
int SystemInfo_get_deviceType() { return 1; }

// A desktop has no gyroscope; the shell's motion kit may give one.
ScriptingBool SystemInfo_get_supportsGyroscope() { return GetDeviceHasGyroscope(); }

// Render textures count as available when the device can render to a
// texture and scripts have not switched them off (RenderTexture.enabled).
bool RenderTexturesEnabled() { return RenderTexture::IsEnabled(); }

int SystemInfo_get_graphicsMemorySize() { return int(DeviceCaps.videoMemoryMB); }
ScriptingStringPtr SystemInfo_get_graphicsDeviceName()
{
    return ScriptingStringFromStdString(DeviceCaps.rendererString);
}
ScriptingStringPtr SystemInfo_get_graphicsDeviceVendor()
{
    return ScriptingStringFromStdString(DeviceCaps.vendorString);
}
ScriptingStringPtr SystemInfo_get_graphicsDeviceVersion()
{
    return ScriptingStringFromStdString(DeviceCaps.versionString);
}
int SystemInfo_get_graphicsDeviceID() { return DeviceCaps.deviceID; }
int SystemInfo_get_graphicsDeviceVendorID() { return DeviceCaps.vendorID; }
int SystemInfo_get_graphicsShaderLevel() { return DeviceCaps.shaderCaps; }

bool RenderTextureFormatSupported(int format)
{
    return format >= 0 && format < kRTFormatCount && DeviceCaps.supportsRenderTextureFormat[format];
}

ScriptingBool SystemInfo_get_supportsShadows()
{
    return RenderTexturesEnabled() && DeviceCaps.hasShadows && RenderTextureFormatSupported(1);
}
ScriptingBool SystemInfo_get_supportsRenderTextures() { return RenderTexturesEnabled(); }
ScriptingBool SystemInfo_get_supportsImageEffects()
{
    return RenderTexturesEnabled() && DeviceCaps.CountImageEffectRenderTextureFormats() > 0;
}
ScriptingBool SystemInfo_get_supports3DTextures() { return DeviceCaps.has3DTextures; }
ScriptingBool SystemInfo_get_supportsComputeShaders() { return DeviceCaps.hasComputeShaders; }
ScriptingBool SystemInfo_get_supportsInstancing() { return DeviceCaps.hasInstancing; }
ScriptingBool SystemInfo_get_supportsVertexPrograms() { return DeviceCaps.hasVertexPrograms; }
int SystemInfo_get_supportedRenderTargetCount() { return RenderTexturesEnabled() ? DeviceCaps.maxMRTs : 0; }
// A format outside the table is not supported, never a read past it.
ScriptingBool SystemInfo_SupportsRenderTextureFormat(int format)
{
    return RenderTexturesEnabled() && RenderTextureFormatSupported(format);
}
} // namespace

void RegisterSystemInfoBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.SystemInfo::get_operatingSystem", (const void*)&SystemInfo_get_operatingSystem},
        {"TavroEngine.SystemInfo::get_processorType", (const void*)&SystemInfo_get_processorType},
        {"TavroEngine.SystemInfo::get_processorCount", (const void*)&SystemInfo_get_processorCount},
        {"TavroEngine.SystemInfo::get_systemMemorySize", (const void*)&SystemInfo_get_systemMemorySize},
        {"TavroEngine.SystemInfo::get_graphicsPixelFillrate", (const void*)&SystemInfo_get_graphicsPixelFillrate},
        {"TavroEngine.SystemInfo::get_supportsAccelerometer", (const void*)&SystemInfo_get_supportsAccelerometer},
        {"TavroEngine.SystemInfo::get_supportsLocationService",
         (const void*)&SystemInfo_get_supportsLocationService},
        {"TavroEngine.SystemInfo::get_deviceType", (const void*)&SystemInfo_get_deviceType},
        {"TavroEngine.SystemInfo::get_supportsGyroscope", (const void*)&SystemInfo_get_supportsGyroscope},
        {"TavroEngine.SystemInfo::get_graphicsMemorySize", (const void*)&SystemInfo_get_graphicsMemorySize},
        {"TavroEngine.SystemInfo::get_graphicsDeviceName", (const void*)&SystemInfo_get_graphicsDeviceName},
        {"TavroEngine.SystemInfo::get_graphicsDeviceVendor", (const void*)&SystemInfo_get_graphicsDeviceVendor},
        {"TavroEngine.SystemInfo::get_graphicsDeviceVersion", (const void*)&SystemInfo_get_graphicsDeviceVersion},
        {"TavroEngine.SystemInfo::get_graphicsDeviceID", (const void*)&SystemInfo_get_graphicsDeviceID},
        {"TavroEngine.SystemInfo::get_graphicsDeviceVendorID", (const void*)&SystemInfo_get_graphicsDeviceVendorID},
        {"TavroEngine.SystemInfo::get_graphicsShaderLevel", (const void*)&SystemInfo_get_graphicsShaderLevel},
        {"TavroEngine.SystemInfo::get_supportsShadows", (const void*)&SystemInfo_get_supportsShadows},
        {"TavroEngine.SystemInfo::get_supportsRenderTextures", (const void*)&SystemInfo_get_supportsRenderTextures},
        {"TavroEngine.SystemInfo::get_supportsImageEffects", (const void*)&SystemInfo_get_supportsImageEffects},
        {"TavroEngine.SystemInfo::get_supports3DTextures", (const void*)&SystemInfo_get_supports3DTextures},
        {"TavroEngine.SystemInfo::get_supportsComputeShaders", (const void*)&SystemInfo_get_supportsComputeShaders},
        {"TavroEngine.SystemInfo::get_supportsInstancing", (const void*)&SystemInfo_get_supportsInstancing},
        {"TavroEngine.SystemInfo::get_supportsVertexPrograms", (const void*)&SystemInfo_get_supportsVertexPrograms},
        {"TavroEngine.SystemInfo::get_supportedRenderTargetCount", (const void*)&SystemInfo_get_supportedRenderTargetCount},
        {"TavroEngine.SystemInfo::SupportsRenderTextureFormat", (const void*)&SystemInfo_SupportsRenderTextureFormat},
    };
    RegisterInternalCalls(kCalls);
}
