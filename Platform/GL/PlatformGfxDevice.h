#pragma once

// The shell's device factory: the device for the current GL context (the
// ES 1.1 device on an ES 1.1 context, the ES 2.0 device otherwise), with
// extension entry points resolved through EGL.

class GfxDevice;

GfxDevice* CreatePlatformGfxDevice();

// The same device with its GL calls stopped at a recording table, no context
// behind it (the device's own CPU cost). The caller fills DeviceCaps first,
// and ends with EndPlatformGfxDeviceWithoutGL after destroying the device.
// clientVersion 1 makes the ES 1.1 device, 2 the ES 2.0 one.
GfxDevice* CreatePlatformGfxDeviceWithoutGL(int clientVersion = 2);
// Puts back the GL table that was installed before.
void EndPlatformGfxDeviceWithoutGL();
