#pragma once
// The orientation rules of the views and controllers: engine orientations
// 1 portrait, 2 upside down, 3 and 4 landscape, 5 automatic rotation; their
// allowed-orientation bits 1, 2, 4, 8 and the platform's masks 2, 4, 8, 16.

class PlayerSettings;

struct OrientedBounds
{
    int x, y, width, height;
};

// 3 stays 3 (bit 4), 4 stays 4 (bit 8), 2 stays 2 (bit 2); anything else is
// portrait (bit 1). `outBit` may be null.
int ToEngineOrientation(int platformOrientation, int* outBit);
int ToStatusBarOrientation(int orientation);
// The view's rotation in radians.
float RotationForOrientation(int orientation);
// The screen's bounds seen in an orientation: landscape swaps the axes.
OrientedBounds OrientedScreenBounds(int orientation, const OrientedBounds& screen);
// The platform masks the controllers accept for a requested orientation and
// allowed-orientation bits.
int SupportedOrientationMask(int requestedOrientation, int allowedBits);
bool ShouldAutorotateTo(int platformOrientation, int requestedOrientation, int allowedBits);
// Whether an orientation is one of the two landscape ones.
bool IsLandscapeOrientation(int orientation);
// Requested orientation for the player setting "defaultScreenOrientation".
int RequestedOrientationForSetting(int setting);
// Start-up: the player settings' four "allowed autorotate to" switches
// become the screen manager's allowed-orientation bits, and
// "defaultScreenOrientation" its requested orientation.
void ApplyOrientationSettings(const PlayerSettings& settings);
// The orientation the screen starts in, the device held in `held`: a fixed
// request (1-4) is shown whatever the device does; automatic rotation (5)
// follows the device when its orientation is allowed, else takes the first
// allowed one; no request follows the device.
int StartingOrientation(int requestedOrientation, int held, int allowedBits);
// Orientation from the window: landscape (3) when wider than tall.
int OrientationForWindow(int width, int height);

// Orientation upkeep of the views (engine orientations 1-4, 5 automatic),
// on the screen manager and the shell's state.
// The starting orientation: the current one and the screen manager's, and
// the surface turned to match (the requested orientation stays the
// settings').
void StartOrientation(int orientation);
void MarkOrientationMaskChanged();
void SetPendingOrientation(int orientation);
int GetRequestedOrientation();
// Turns the screen: the screen manager's orientation and size, and the
// surface's bounds (the window or the headless framebuffer) to match.
void ApplyOrientation(int orientation);
// The per-frame orientation step after the engine frame.
void UpdateOrientation();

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
