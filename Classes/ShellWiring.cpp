#include "Classes/ShellWiring.h"

#include "Classes/ShellState.h"
#include "PlatformDependent/iPhonePlayer/ApplicationShellBindings.h"
#include "PlatformDependent/iPhonePlayer/InputBindings.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefsBindings.h"
#include "PlatformDependent/iPhonePlayer/ProtectedStoreBindings.h"
#include "PlatformDependent/iPhonePlayer/ScreenBindings.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/SettingsServices.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/Player/PlayerBindings.h"

namespace
{
void ScreenshotRect(int rect[4])
{
    const ScreenRect& window = GetRenderWindowRect();
    rect[0] = window.x;
    rect[1] = window.y;
    rect[2] = window.width;
    rect[3] = window.height;
}

// A new quality level's anti-aliasing or sync count takes effect with the
// render targets rebuilt after the next present.
void RequestRenderTargetRebuild()
{
    GetShellState().surfaceSizeChanged = true;
}
} // namespace

void InstallShellServices()
{
    SetScreenshotRectFunction(&ScreenshotRect);
    InstallQualitySettingsServices(&RequestRenderTargetRebuild);
}

void RegisterShellInternalCalls()
{
    RegisterPlayerInternalCalls();
    RegisterApplicationShellBindings();
    RegisterInputBindings();
    RegisterPlayerPrefsBindings();
    RegisterProtectedStoreBindings();
    RegisterScreenBindings();
}
