#pragma once
// What the player settings and the quality level ask of the GL surface: the
// colour depth, the depth buffer, the multisample count and the rendering
// size that the "targetResolution" option picks for a device generation.

#include "Platform/GL/GLContext.h"

// Device generations the resolution table names; every other one (and this
// machine, which is none of them) renders at the factors of the last row.
enum
{
    kDeviceGenerationUnknown = 0,
    kDeviceGenerationIPad1 = 7,
    kDeviceGenerationIPhone4 = 8,
};

// The device generation the shell runs as; an ordinary desktop is none of
// the table's devices.
int GetSurfaceDeviceGeneration();

// The rendering size for the "targetResolution" option (3 and 4 scale the
// system size, 5 to 7 are fixed sizes, anything else keeps the system size).
void ChooseTargetResolution(int targetResolution, int generation, int systemWidth, int systemHeight,
                            int& outWidth, int& outHeight);

// A quality level's anti-aliasing as a sample count the surface builds: 0 to 4.
int ClampAntiAliasingSamples(int antiAliasing);
// The default until the first level is loaded, then the current quality
// level's anti-aliasing clamped.
int GetAntiAliasingSamples(int defaultSamples);

// The surface format for the player settings ("use32BitDisplayBuffer", the
// API of SettingsGlesVersion; the depth buffer is always 16-bit) and a
// sample count.
GLSurfaceFormat SurfaceFormatForSettings(int samples);
// "use32BitDisplayBuffer"; 32-bit when there are no player settings.
bool SettingsUse32BitColor();
// "targetResolution"; 0 (the system size) without player settings.
int SettingsTargetResolution();
// The OpenGL ES version the surface is made for: 1 (ES 1.1) with the shell's
// "--gles1" or a "targetGlesGraphics" of 0, else 2 (ES 2.0).
int SettingsGlesVersion();
