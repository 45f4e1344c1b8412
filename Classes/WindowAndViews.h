#pragma once
// The shell's one full-screen window, its rendering view and the root view
// controller (Platform/UIKit's window layer; the pixels are the GL
// context's). The launch screen's own view and controller hold the window
// until the frame loop starts; then the rendering view and its controller
// take it.

#include <string>

#include "Platform/UIKit/UIWindow.h"

// The view the game renders into. `surfaceSize` is the bounds size (in
// points) the surface was last built for: a layout pass with another size
// asks for a rebuild (the shell's surfaceSizeChanged).
class EAGLView : public UIView
{
public:
    explicit EAGLView(const UIFrame& frame);
    void LayoutSubviews() override;

    float surfaceSize[2];
};

// The rotations the engine's requested orientation and autorotate mask
// allow; the rendering view's and the launch screen's controllers share them.
class EngineOrientationController : public UIViewController
{
public:
    int SupportedInterfaceOrientations() const override;
    bool ShouldAutorotate() const override;
};

// The root view controller of the rendering view: it accepts the rotations
// the engine's requested orientation allows and turns the screen with them,
// telling its observers ("kTavroViewWillRotate", "kTavroViewDidRotate").
class TavroViewController : public EngineOrientationController
{
public:
    bool ShouldAutorotateToInterfaceOrientation(int orientation) const override;
    void WillRotateToInterfaceOrientation(int orientation) override;
    void DidRotateFromInterfaceOrientation(int previous) override;
};

// What stands on the window above this layer: the launch screen
// (Classes/SplashScreen), which holds the window from its creation until the
// rendering view takes it. The shell's wiring installs it once; without one
// the window starts empty.
class WindowLaunchScreen
{
public:
    virtual ~WindowLaunchScreen() {}
    // Puts the launch screen on the new window, its image from
    // `resourceFolder`.
    virtual void Show(UIWindow& window, const std::string& resourceFolder) = 0;
    // Hides the loading indicator and removes the launch screen.
    virtual void Remove() = 0;
};
void SetWindowLaunchScreen(WindowLaunchScreen* launchScreen);

// The shell takes the orientation of the root view controller the rendering
// view brings to the window: the orientation upkeep (Classes/ViewOrientation)
// does it, installed by the shell's wiring; without one the orientation
// stays as it is.
typedef void RootControllerOrientationFunction(const UIViewController& controller);
void SetRootControllerOrientationFunction(RootControllerOrientationFunction* takeOrientation);

// The main screen's bounds in points, portrait (the surface's short side is
// the width).
UIFrame MainScreenBounds();

// Creates the window at the main screen's bounds (key and visible), the
// rendering view at the same frame with the screen scale, and its
// controller; turns view animations off; shows the launch screen (its
// image from `resourceFolder`) on the window.
void CreateWindowAndViews(const std::string& resourceFolder);
// The frame loop starts: the launch screen and its indicator go, the
// rendering view enters the window in front under its controller, the
// screen takes the controller's orientation, and view animations follow the
// player setting "useOSAutorotation".
void InstallRenderingView();
// Hides the indicator, removes the launch screen and releases the
// controller, the view and the window.
void DestroyWindowAndViews();

UIWindow* GetWindow();
TavroViewController* GetViewController();
EAGLView* GetRenderingView();
int GetCurrentOrientation();

// The main screen's bounds seen in an orientation: landscape swaps the axes.
UIFrame OrientedMainScreenBounds(int orientation);
// A view's transform and bounds for an orientation: the rotation of
// RotationForOrientation and the oriented main screen bounds.
void ApplyViewOrientation(UIView& view, int orientation);
