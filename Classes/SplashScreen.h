#pragma once
// The launch screen: the application's launch image for this device, shown
// from the moment the surface exists until the first frame, with the
// activity indicator over it when the player settings ask for one. The
// scripts can later spin the same indicator over the rendering view
// (Handheld.StartActivityIndicator).

#include <string>

#include "Platform/UIKit/UISplashScreen.h"
#include "Classes/WindowAndViews.h"
#include "Platform/UIKit/UIWindow.h"

// The device facts the launch image is chosen by: the idiom and scale
// options, the surface height in points and the information list's
// orientations.
LaunchImageDevice GetLaunchImageDevice();

// The orientation the launch image is chosen for: a fixed requested
// orientation (1-4), else the controller's when it is 2, 3 or 4, else 1.
int InitialSplashOrientation(int requestedOrientation, int controllerOrientation);
// How many clockwise quarter turns (on screen) the launch image is drawn at
// against the surface: a phone's splash view stays portrait, a tablet's
// turns to the splash orientation.
int SplashImageQuarterTurns(bool pad, int splashOrientation, int surfaceOrientation);
// The image coordinates (0-1, v from the image's bottom row up, as the
// decoder lays the rows out) drawn at the surface point (x, y) in clip space
// (-1 to 1, y up) for an image turned by `quarterTurns`.
void SplashImageCoordinates(int quarterTurns, float x, float y, float& u, float& v);

// The same for a view turned by `viewRotation` (radians).
int ViewQuarterTurnsOnSurface(float viewRotation, int surfaceOrientation);

// The launch screen's view: it shows the launch image of the orientation
// it was last updated for (`splashImageOrient`, 0 before the first).
class SplashScreen : public UIView
{
public:
    explicit SplashScreen(const UIFrame& frame);
    ~SplashScreen() override;
    // Loads "<name>.png" from the application's resources for the
    // orientation; a missing image leaves the view empty (black).
    void UpdateOrientation(int orientation);
    void UnloadImage();

    int splashImageOrient = 0;
};

// The launch screen's controller: the same rotation rules as the rendering
// view's; a turn changes the splash orientation, and a tablet's view and
// image follow it while a phone's stay portrait.
class SplashScreenController : public EngineOrientationController
{
public:
    bool ShouldAutorotateToInterfaceOrientation(int orientation) const override;
    void WillRotateToInterfaceOrientation(int orientation) override;
    void DidRotateFromInterfaceOrientation(int previous) override;
};

// Puts the launch screen's view in front on the window under its
// controller, picks the splash orientation and loads its image from the
// application's resources (the data folder).
void CreateSplashScreen(UIWindow& window, const std::string& resourceFolder);
void DestroySplashScreen();
SplashScreen* GetSplashScreen();
SplashScreenController* GetSplashScreenController();
int GetSplashOrientation();
bool IsSplashScreenShown();
// The name of the image the splash shows ("" for none).
const std::string& GetSplashImageName();
// The shell takes the splash controller's orientation, then the indicator
// is shown over the splash and one frame of both is presented.
void ShowSplashProgress();

// The indicator: shown at most once, over the splash or the rendering
// view; a negative style setting shows none.
void ShowActivityIndicator(bool overRenderingView);
void HideActivityIndicator();
bool IsActivityIndicatorShown();
void StartActivityIndicatorOnRenderingView();
void StopActivityIndicatorOnRenderingView();
// The player setting "iosShowActivityIndicatorOnLoading".
int GetActivityIndicatorStyle();
void SetActivityIndicatorStyle(int style);

// Draws the indicator over the frame just rendered, when it spins over the
// rendering view; the shell calls it before presenting.
void DrawActivityIndicatorOverFrame();
