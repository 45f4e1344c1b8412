#include "Classes/ViewOrientation.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UIKit/UIDevice.h"

#include <algorithm>

#include "Classes/OrientationRules.h"
#include "Classes/ShellState.h"
#include "Classes/WindowAndViews.h"
#include "Classes/iPhone_GlesSupport.h"
#include "PlatformDependent/iPhonePlayer/MoviePlayer.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/PlayerSettings.h"

namespace
{
int gSurfaceWidth = 0, gSurfaceHeight = 0;
bool gOrientationFromWindow = true;
} // namespace

void ApplyOrientationSettings(const PlayerSettings& settings)
{
    ScreenManager& screen = GetScreenManager();
    // Settings indices 0-3: portrait, upside down, landscape right, left.
    const int bits[4] = {kAutorotateToPortrait, kAutorotateToPortraitUpsideDown, kAutorotateToLandscapeRight,
                         kAutorotateToLandscapeLeft};
    for (int index = 0; index < 4; index++)
        screen.SetAutorotateBit(bits[index], settings.GetAutorotationAllowed(index));
    screen.SetRequestedOrientation(RequestedOrientationForSetting(settings.defaultScreenOrientation));
}

void StartOrientation(int orientation)
{
    ShellState& state = GetShellState();
    state.currentOrientation = orientation;
    state.pendingOrientation = 0;
    ApplyOrientation(orientation);
}

void MarkOrientationMaskChanged()
{
    GetShellState().orientationMaskChanged = true;
}

void SetPendingOrientation(int orientation)
{
    GetShellState().pendingOrientation = orientation;
}

int GetRequestedOrientation()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetRequestedOrientation() : 0;
}

void ApplyOrientation(int orientation)
{
    ShellState& state = GetShellState();
    if (state.runLoopPrepared && IsGfxDevice())
        GetGfxDevice().GLFinish();
    BeforeKeyboardRotation();
    ScreenManager& screen = GetScreenManager();
    // The root view controller tells its observers (the ad banners) around
    // each interface rotation.
    const bool rotates = screen.GetScreenOrientation() != orientation;
    if (rotates)
        NotificationCenterPost(kTavroViewWillRotate);
    // The base keeps the value as it is; the device's screen manager reshapes
    // its size, which SetScreenOrientation skips when the value is the same.
    if (screen.GetScreenOrientation() == orientation)
        screen.SetResolutionImmediate(screen.GetWidth(), screen.GetHeight(), screen.IsFullScreen(), 60);
    else
        screen.SetScreenOrientation(orientation);
    if (EAGLView* view = GetRenderingView())
        ApplyViewOrientation(*view, orientation);
    if (UIWindow* window = GetWindow())
        window->SetInterfaceOrientation(ToStatusBarOrientation(orientation));
    // The display turns with the screen: the system surface takes the
    // oriented bounds, so the frame is not squeezed into the old shape.
    if (orientation >= 1 && orientation <= 4 && gSurfaceWidth != gSurfaceHeight)
    {
        int big = std::max(gSurfaceWidth, gSurfaceHeight), small = std::min(gSurfaceWidth, gSurfaceHeight);
        OrientedBounds bounds = OrientedScreenBounds(orientation, OrientedBounds{0, 0, small, big});
        if ((bounds.width != gSurfaceWidth || bounds.height != gSurfaceHeight) &&
            ResizeSystemSurface(bounds.width, bounds.height))
            SurfaceResized(GetSurfaceWidth(), GetSurfaceHeight());
    }
    state.currentOrientation = orientation;
    AfterKeyboardRotation();
    if (rotates)
        NotificationCenterPost(kTavroViewDidRotate);
}

void UpdateOrientation()
{
    ShellState& state = GetShellState();
    int requested = GetRequestedOrientation();
    if (requested == 5)
    {
        // Nothing turns this machine; a change of the allowed set moves the
        // screen to an allowed orientation when the current one left it.
        if (state.orientationMaskChanged)
        {
            ScreenManager& screen = GetScreenManager();
            static const int kBits[5] = {0, 1, 2, 4, 8};
            int current = state.currentOrientation;
            if (current >= 1 && current <= 4 && !screen.IsOrientationAllowed(kBits[current]))
            {
                for (int o = 1; o <= 4; o++)
                {
                    if (screen.IsOrientationAllowed(kBits[o]))
                    {
                        state.pendingOrientation = o;
                        break;
                    }
                }
            }
        }
        state.orientationMaskChanged = false;
    }
    if (state.pendingOrientation != 0)
    {
        if (state.pendingOrientation != state.currentOrientation)
            ApplyOrientation(state.pendingOrientation);
        state.pendingOrientation = 0;
        return;
    }
    // 0 is "no request": applying it would leave the screen without an
    // orientation that any size or input compensation knows.
    if (requested >= 1 && requested <= 4 && requested != state.currentOrientation)
        ApplyOrientation(requested);
}

void SyncOrientationWithController(const UIViewController& controller)
{
    ShellState& state = GetShellState();
    const int orientation = ToEngineOrientation(controller.interfaceOrientation, nullptr);
    if (orientation == state.currentOrientation)
        return;
    state.currentOrientation = orientation;
    GetScreenManager().SetScreenOrientation(orientation);
    if (orientation != 1)
        ApplyOrientation(orientation);
}

void SetViewSize(int width, int height)
{
    gSurfaceWidth = width;
    gSurfaceHeight = height;
    // The keyboard reports its frame against the view.
    UIKeyboardSetViewSize((float)width, (float)height);
}

int GetViewWidth()
{
    return gSurfaceWidth;
}

int GetViewHeight()
{
    return gSurfaceHeight;
}

void SurfaceResized(int width, int height)
{
    if (width == gSurfaceWidth && height == gSurfaceHeight)
        return;
    gSurfaceWidth = width;
    gSurfaceHeight = height;
    // The rendering view takes the new bounds; its layout pass asks for the
    // rebuild.
    if (EAGLView* view = GetRenderingView())
    {
        UIFrame bounds = view->bounds;
        bounds.width = float(width) / GetScreenScale();
        bounds.height = float(height) / GetScreenScale();
        view->SetBounds(bounds);
    }
    else
        GetShellState().surfaceSizeChanged = true;
}

void SetOrientationFollowsWindow(bool follows)
{
    gOrientationFromWindow = follows;
}

void TurnScreenWithView()
{
    ShellState& state = GetShellState();
    ScreenManager& screen = GetScreenManager();
    int orientation = OrientationForWindow(gSurfaceWidth, gSurfaceHeight);
    if (!gOrientationFromWindow)
        return;
    // The device is held as the window now stands, whether or not the screen
    // turns with it (the numbers are the same: the interface's landscape
    // right is the device held landscape left).
    UIDeviceSetHeldOrientation(orientation);
    if (orientation == state.currentOrientation)
        return;
    // Over a playing movie its own controller takes the turn, by the same
    // rules as the root view controller's (the orientation among its
    // supported ones, and it agrees to turn); the game follows in the next
    // frame that runs.
    if (IsMoviePlaying())
    {
        const int requested = screen.GetRequestedOrientation();
        const int allowed = screen.GetAllowedAutorotateMask();
        const bool supported = (SupportedOrientationMask(requested, allowed) & (1 << orientation)) != 0;
        if (supported && ShouldAutorotateTo(orientation, requested, allowed))
            SetPendingOrientation(orientation);
        return;
    }
    // Otherwise the window offers the turn to its root view controller: the
    // launch screen's while it shows, then the rendering view's.
    if (UIWindow* window = GetWindow())
        window->OfferRotation(orientation, state.osAtLeast60);
}
