#pragma once

// The shell's device factory: the ES 2.0 device for the current GL context,
// with extension entry points resolved through EGL.

class GfxDevice;

GfxDevice* CreatePlatformGfxDevice();

// The same device with its GL calls stopped at a recording table, no context
// behind it (the device's own CPU cost). The caller fills DeviceCaps first,
// and ends with EndPlatformGfxDeviceWithoutGL after destroying the device.
GfxDevice* CreatePlatformGfxDeviceWithoutGL();
// Puts back the GL table that was installed before.
void EndPlatformGfxDeviceWithoutGL();
