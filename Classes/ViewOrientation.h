#pragma once
// Orientation upkeep of the views (engine orientations 1-4, 5 automatic; the
// rules themselves are Classes/OrientationRules.h), on the screen manager,
// the window and views, the surface and the shell's state.

class PlayerSettings;
class UIViewController;

// Start-up: the player settings' four "allowed autorotate to" switches
// become the screen manager's allowed-orientation bits, and
// "defaultScreenOrientation" its requested orientation.
void ApplyOrientationSettings(const PlayerSettings& settings);

// The starting orientation: the current one and the screen manager's, and
// the surface turned to match (the requested orientation stays the
// settings').
void StartOrientation(int orientation);
void MarkOrientationMaskChanged();
void SetPendingOrientation(int orientation);
// The screen manager's requested orientation; 0 without a screen manager.
int GetRequestedOrientation();
// Turns the screen: the screen manager's orientation and size, the
// rendering view, the status bar and the surface's bounds (the window or the
// headless framebuffer) to match.
void ApplyOrientation(int orientation);
// The per-frame orientation step after the engine frame.
void UpdateOrientation();
// The controller's interface orientation becomes the shell's: the screen
// manager takes it, and any orientation but portrait is applied to the
// view and the surface.
void SyncOrientationWithController(const UIViewController& controller);

// The view's size: the system surface's as the shell last saw it. Start-up
// sets it without asking for a rebuild.
void SetViewSize(int width, int height);
int GetViewWidth();
int GetViewHeight();
// A new system surface size (the window was resized): the screen follows it
// with the next frame's rebuild.
void SurfaceResized(int width, int height);
// Without an orientation on the command line the window's aspect decides,
// and a resized window turns the screen with it.
void SetOrientationFollowsWindow(bool follows);
// After the screen took the view's new size: a window turned by its user is
// the device turned, which the root view controller follows under automatic
// rotation to an allowed orientation (SupportedOrientationMask and
// ShouldAutorotateTo), telling its observers before and after. Over a
// playing movie the movie's controller takes the turn and the game's screen
// follows in its next frame (SetPendingOrientation).
void TurnScreenWithView();
