/*
 * Builds the shell's window, rendering view and root controller, hands the window from the launch
 * screen to the rendering view, and releases them all. The three objects are owned through
 * pointers in the shared ShellState, which the getters return and which are null while no window
 * exists. The launch screen and the orientation upkeep are reached through two installed hooks, so
 * this layer works without either. The controllers answer rotation questions from the screen
 * manager and write accepted turns back to it.
 */
#include "Classes/WindowAndViews.h"

#include <algorithm>

#include "Classes/OrientationRules.h"
#include "Classes/ShellState.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/PlayerSettings.h"

namespace
{
// Both hooks are optional and not owned: they are tested for null before use and never deleted
// here.
WindowLaunchScreen* gLaunchScreen = nullptr;
RootControllerOrientationFunction* gTakeControllerOrientation = nullptr;

// Runs at the hand-over and again at destruction, so an implementation's Remove must accept a call
// when its screen is already gone.
void RemoveLaunchScreen()
{
    if (gLaunchScreen != nullptr)
        gLaunchScreen->Remove();
}
} // namespace

void SetWindowLaunchScreen(WindowLaunchScreen* launchScreen)
{
    gLaunchScreen = launchScreen;
}

void SetRootControllerOrientationFunction(RootControllerOrientationFunction* takeOrientation)
{
    gTakeControllerOrientation = takeOrientation;
}

// surfaceSize starts at the frame's size, so a first layout pass at that size asks for no rebuild.
EAGLView::EAGLView(const UIFrame& frame) : UIView(frame)
{
    multipleTouchEnabled = true;
    exclusiveTouch = true;
    surfaceSize[0] = frame.width;
    surfaceSize[1] = frame.height;
}

void EAGLView::LayoutSubviews()
{
    if (bounds.width == surfaceSize[0] && bounds.height == surfaceSize[1])
        return;
    // The request is a flag for the shell to act on later. Recording the size right after it keeps
    // further passes at the same size from asking again.
    GetShellState().surfaceSizeChanged = true;
    surfaceSize[0] = bounds.width;
    surfaceSize[1] = bounds.height;
}

// The result is a bit mask in which orientation n is tested as 1 << n.
int EngineOrientationController::SupportedInterfaceOrientations() const
{
    const ScreenManager& screen = GetScreenManager();
    return SupportedOrientationMask(screen.GetRequestedOrientation(), screen.GetAllowedAutorotateMask());
}

// 5 is automatic rotation; with a fixed request of 1-4 the answer is no, whatever the autorotate
// mask allows.
bool EngineOrientationController::ShouldAutorotate() const
{
    return GetScreenManager().GetRequestedOrientation() == 5;
}

bool TavroViewController::ShouldAutorotateToInterfaceOrientation(int orientation) const
{
    // Systems from 6.0 on ask ShouldAutorotate; the older rule is only
    // installed below 6.0.
    if (GetShellState().osAtLeast60)
        return true;
    const ScreenManager& screen = GetScreenManager();
    return ShouldAutorotateTo(orientation, screen.GetRequestedOrientation(), screen.GetAllowedAutorotateMask());
}

void TavroViewController::WillRotateToInterfaceOrientation(int orientation)
{
    const int engineOrientation = ToEngineOrientation(orientation, nullptr);
    // The shell state and the screen manager change before the notice goes out, so observers that
    // read either one see the new orientation.
    GetShellState().currentOrientation = engineOrientation;
    GetScreenManager().SetScreenOrientation(engineOrientation);
    NotificationCenterPost(kTavroViewWillRotate);
}

void TavroViewController::DidRotateFromInterfaceOrientation(int)
{
    NotificationCenterPost(kTavroViewDidRotate);
}

UIFrame MainScreenBounds()
{
    const float scale = GetScreenScale();
    const int width = GetSurfaceWidth(), height = GetSurfaceHeight();
    UIFrame bounds;
    // Taking the shorter side as the width makes the result independent of how the surface is
    // turned: 960 x 640 and 640 x 960 at scale 2 both give 320 x 480.
    bounds.width = float(std::min(width, height)) / scale;
    bounds.height = float(std::max(width, height)) / scale;
    return bounds;
}

void CreateWindowAndViews(const std::string& resourceFolder)
{
    ShellState& state = GetShellState();
    // A second call replaces the existing window and views instead of leaking them.
    if (state.window != nullptr)
        DestroyWindowAndViews();
    const UIFrame bounds = MainScreenBounds();
    state.window = new UIWindow(bounds);
    // The window shows the orientation the shell started in.
    state.window->SetInterfaceOrientation(state.currentOrientation >= 1 && state.currentOrientation <= 4
                                              ? state.currentOrientation
                                              : 1);
    state.window->MakeKeyAndVisible();
    // The surface was made for the orientation the shell started in: the
    // view starts with that orientation's transform and bounds.
    state.view = new EAGLView(OrientedMainScreenBounds(state.window->GetInterfaceOrientation()));
    state.view->rotation = RotationForOrientation(state.window->GetInterfaceOrientation());
    state.view->contentScaleFactor = GetScreenScale();
    state.viewController = new TavroViewController();
    state.viewController->wantsFullScreenLayout = true;
    state.viewController->view = state.view;
    // Animations stay off until InstallRenderingView sets them from the player settings.
    UIViewSetAnimationsEnabled(false);
    if (gLaunchScreen != nullptr)
        gLaunchScreen->Show(*state.window, resourceFolder);
}

void InstallRenderingView()
{
    ShellState& state = GetShellState();
    // The launch screen goes first, even when there is no window for the rendering view to enter.
    RemoveLaunchScreen();
    if (state.window == nullptr)
        return;
    state.window->AddSubview(state.view);
    state.window->SetRootViewController(state.viewController);
    state.window->BringSubviewToFront(state.view);
    // The orientation is taken once the view is in the window under its controller, so a turn made
    // by the hook reaches a view that is on screen.
    if (gTakeControllerOrientation != nullptr)
        gTakeControllerOrientation(*state.viewController);
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Without player settings the animations remain off.
    UIViewSetAnimationsEnabled(settings != nullptr && settings->useOSAutorotation);
}

void DestroyWindowAndViews()
{
    ShellState& state = GetShellState();
    // The launch screen stands on the window, so it is removed before the window is deleted.
    // Clearing each pointer after its delete makes a repeated call harmless and lets the getters
    // report null.
    RemoveLaunchScreen();
    delete state.viewController;
    state.viewController = nullptr;
    delete state.view;
    state.view = nullptr;
    delete state.window;
    state.window = nullptr;
}

UIWindow* GetWindow()
{
    return GetShellState().window;
}

TavroViewController* GetViewController()
{
    return GetShellState().viewController;
}

EAGLView* GetRenderingView()
{
    return GetShellState().view;
}

int GetCurrentOrientation()
{
    return GetShellState().currentOrientation;
}

// With a 320 x 480 screen, portrait returns those bounds unchanged and landscape returns 480 x
// 320.
UIFrame OrientedMainScreenBounds(int orientation)
{
    UIFrame bounds = MainScreenBounds();
    if (IsLandscapeOrientation(orientation))
    {
        std::swap(bounds.x, bounds.y);
        std::swap(bounds.width, bounds.height);
    }
    return bounds;
}

// For an EAGLView the new bounds can lead to a surface rebuild: a turn from portrait to landscape
// swaps the sides and sets surfaceSizeChanged, while one from portrait to upside down keeps the
// size and does not.
void ApplyViewOrientation(UIView& view, int orientation)
{
    view.rotation = RotationForOrientation(orientation);
    view.SetBounds(OrientedMainScreenBounds(orientation));
}
