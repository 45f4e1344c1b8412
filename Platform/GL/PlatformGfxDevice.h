#pragma once

// The shell's device factory: the ES 2.0 device for the current GL context,
// with extension entry points resolved through EGL.

class GfxDevice;

GfxDevice* CreatePlatformGfxDevice();
