// Internal calls of TavroEngine.Screen over the screen manager. Resolution
// requests wait for the next frame's ApplyRequests.
#include "PlatformDependent/iPhonePlayer/ScreenBindings.h"

#include <cstring>
#include <vector>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
int Screen_get_width() { return GetScreenManager().GetWidth(); }
int Screen_get_height() { return GetScreenManager().GetHeight(); }
float Screen_get_dpi() { return GetScreenManager().GetDPI(); }

// Returned by value: three ints come back in registers.
ScreenResolution Screen_get_currentResolution() { return GetScreenManager().GetCurrentResolution(); }

// Always an array, empty when the manager lists no modes.
ScriptingArrayPtr Screen_get_resolutions()
{
    ScriptingManager* scripting = GetScriptingManagerPtr();
    ScriptingClassPtr klass = scripting != nullptr ? scripting->GetCommonClasses().resolution : nullptr;
    if (klass == nullptr)
    {
        RaiseNullReferenceExceptionFormat("The engine API has no Resolution type.");
        return nullptr;
    }
    std::vector<ScreenResolution> all = GetScreenManager().GetResolutions();
    ScriptingArrayPtr array = NewScriptingArray(klass, all.size());
    if (array != nullptr && !all.empty())
        std::memcpy(GetScriptingArrayStart(array, sizeof(ScreenResolution)), all.data(),
                    all.size() * sizeof(ScreenResolution));
    return array;
}

void Screen_SetResolution(int width, int height, bool fullscreen, int refreshRate)
{
    GetScreenManager().RequestResolution(width, height, fullscreen, refreshRate);
}

bool Screen_get_fullScreen() { return GetScreenManager().IsFullScreen(); }
// Asking for the state the screen is already in leaves nothing pending.
void Screen_set_fullScreen(bool fullscreen)
{
    if (fullscreen != GetScreenManager().IsFullScreen())
        GetScreenManager().RequestFullscreen(fullscreen);
}
bool Screen_get_showCursor() { return GetScreenManager().GetShowCursor(); }
void Screen_set_showCursor(bool show) { GetScreenManager().SetShowCursor(show); }
bool Screen_get_lockCursor() { return GetScreenManager().GetLockCursor(); }
void Screen_set_lockCursor(bool lock) { GetScreenManager().SetLockCursor(lock); }
int Screen_get_orientation() { return GetScreenManager().GetScreenOrientation(); }

void Screen_set_orientation(int orientation)
{
    GetScreenManager().SetRequestedOrientation(orientation);
}

bool Screen_get_autorotateToPortrait() { return GetScreenManager().IsOrientationAllowed(kAutorotateToPortrait); }
void Screen_set_autorotateToPortrait(bool allowed) { GetScreenManager().SetAutorotateBit(kAutorotateToPortrait, allowed); }
bool Screen_get_autorotateToPortraitUpsideDown()
{
    return GetScreenManager().IsOrientationAllowed(kAutorotateToPortraitUpsideDown);
}
void Screen_set_autorotateToPortraitUpsideDown(bool allowed)
{
    GetScreenManager().SetAutorotateBit(kAutorotateToPortraitUpsideDown, allowed);
}
bool Screen_get_autorotateToLandscapeLeft()
{
    return GetScreenManager().IsOrientationAllowed(kAutorotateToLandscapeLeft);
}
void Screen_set_autorotateToLandscapeLeft(bool allowed)
{
    GetScreenManager().SetAutorotateBit(kAutorotateToLandscapeLeft, allowed);
}
bool Screen_get_autorotateToLandscapeRight()
{
    return GetScreenManager().IsOrientationAllowed(kAutorotateToLandscapeRight);
}
void Screen_set_autorotateToLandscapeRight(bool allowed)
{
    GetScreenManager().SetAutorotateBit(kAutorotateToLandscapeRight, allowed);
}
int Screen_get_sleepTimeout() { return GetScreenManager().GetSleepTimeout(); }
void Screen_set_sleepTimeout(int timeout) { GetScreenManager().SetSleepTimeout(timeout); }
} // namespace

void RegisterScreenBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Screen::get_width", (const void*)&Screen_get_width},
        {"TavroEngine.Screen::get_height", (const void*)&Screen_get_height},
        {"TavroEngine.Screen::get_dpi", (const void*)&Screen_get_dpi},
        {"TavroEngine.Screen::get_currentResolution", (const void*)&Screen_get_currentResolution},
        {"TavroEngine.Screen::get_resolutions", (const void*)&Screen_get_resolutions},
        {"TavroEngine.Screen::SetResolution", (const void*)&Screen_SetResolution},
        {"TavroEngine.Screen::get_fullScreen", (const void*)&Screen_get_fullScreen},
        {"TavroEngine.Screen::set_fullScreen", (const void*)&Screen_set_fullScreen},
        {"TavroEngine.Screen::get_showCursor", (const void*)&Screen_get_showCursor},
        {"TavroEngine.Screen::set_showCursor", (const void*)&Screen_set_showCursor},
        {"TavroEngine.Screen::get_lockCursor", (const void*)&Screen_get_lockCursor},
        {"TavroEngine.Screen::set_lockCursor", (const void*)&Screen_set_lockCursor},
        {"TavroEngine.Screen::get_orientation", (const void*)&Screen_get_orientation},
        {"TavroEngine.Screen::set_orientation", (const void*)&Screen_set_orientation},
        {"TavroEngine.Screen::get_autorotateToPortrait", (const void*)&Screen_get_autorotateToPortrait},
        {"TavroEngine.Screen::set_autorotateToPortrait", (const void*)&Screen_set_autorotateToPortrait},
        {"TavroEngine.Screen::get_autorotateToPortraitUpsideDown",
         (const void*)&Screen_get_autorotateToPortraitUpsideDown},
        {"TavroEngine.Screen::set_autorotateToPortraitUpsideDown",
         (const void*)&Screen_set_autorotateToPortraitUpsideDown},
        {"TavroEngine.Screen::get_autorotateToLandscapeLeft", (const void*)&Screen_get_autorotateToLandscapeLeft},
        {"TavroEngine.Screen::set_autorotateToLandscapeLeft", (const void*)&Screen_set_autorotateToLandscapeLeft},
        {"TavroEngine.Screen::get_autorotateToLandscapeRight", (const void*)&Screen_get_autorotateToLandscapeRight},
        {"TavroEngine.Screen::set_autorotateToLandscapeRight", (const void*)&Screen_set_autorotateToLandscapeRight},
        {"TavroEngine.Screen::get_sleepTimeout", (const void*)&Screen_get_sleepTimeout},
        {"TavroEngine.Screen::set_sleepTimeout", (const void*)&Screen_set_sleepTimeout},
    };
    RegisterInternalCalls(kCalls);
}
