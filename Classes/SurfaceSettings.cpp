/*
 * Turns the player settings, the shell's options and the quality level into concrete values for
 * the GL surface. The settings and quality pointers can be null, so the functions that read them
 * each have a fallback. SurfaceFormatForSettings gathers the API version and colour depth itself
 * but takes the sample count from its caller, and GetAntiAliasingSamples supplies one that depends
 * on whether a level is loaded.
 */
#include "Classes/SurfaceSettings.h"

#include "Classes/ShellOptions.h"
#include "Classes/ShellState.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"

int GetSurfaceDeviceGeneration()
{
    return kDeviceGenerationUnknown;
}

void ChooseTargetResolution(int targetResolution, int generation, int systemWidth, int systemHeight,
                            int& outWidth, int& outHeight)
{
    float factor = 1.0f;
    switch (targetResolution)
    {
    case 3:
        // A 640x960 system size becomes 384x576 on the iPhone 4 and 480x720 on an unknown device.
        factor = generation == kDeviceGenerationIPhone4 ? 0.6f : generation == kDeviceGenerationIPad1 ? 0.5f : 0.75f;
        break;
    case 4:
        factor = generation == kDeviceGenerationIPhone4 ? 0.8f : generation == kDeviceGenerationIPad1 ? 0.75f : 1.0f;
        break;
    case 5:
        outWidth = 320;
        outHeight = 480;
        return;
    case 6:
        outWidth = 640;
        outHeight = 960;
        return;
    case 7:
        outWidth = 768;
        outHeight = 1024;
        return;
    default:
        break;
    }
    // In double, so 640 x 0.6 gives 384 and not 383 from a float just below.
    outWidth = int(double(systemWidth) * double(factor) + 1e-4);
    outHeight = int(double(systemHeight) * double(factor) + 1e-4);
    // One side falling to zero puts both back: 1x1 at 0.5 gives 0x0 and so stays 1x1, which keeps
    // the aspect ratio too.
    if (outWidth < 1 || outHeight < 1)
    {
        outWidth = systemWidth;
        outHeight = systemHeight;
    }
}

int ClampAntiAliasingSamples(int antiAliasing)
{
    return antiAliasing < 0 ? 0 : antiAliasing > 4 ? 4 : antiAliasing;
}

int GetAntiAliasingSamples(int defaultSamples)
{
    if (!GetShellState().firstLevelLoaded)
        return defaultSamples;
    QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr)
        return defaultSamples;
    return ClampAntiAliasingSamples(quality->GetCurrent().antiAliasing);
}

bool SettingsUse32BitColor()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings == nullptr || settings->use32BitDisplayBuffer;
}

int SettingsTargetResolution()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->targetResolution : 0;
}

int SettingsGlesVersion()
{
    // The option is tested first, so it wins over the player setting.
    if (GetShellOptions().gles1)
        return 1;
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->targetGlesGraphics == 0 ? 1 : 2;
}

GLSurfaceFormat SurfaceFormatForSettings(int samples)
{
    GLSurfaceFormat format;
    format.clientVersion = SettingsGlesVersion();
    format.use32BitColor = SettingsUse32BitColor();
    format.depthBits = 16;
    format.samples = samples;
    return format;
}
