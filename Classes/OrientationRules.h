#pragma once
// The orientation rules that the window's controllers, the launch screen's
// and the movie player's all follow: engine orientations 1 portrait, 2
// upside down, 3 and 4 landscape, 5 automatic rotation; their
// allowed-orientation bits 1, 2, 4, 8 and the platform's masks 2, 4, 8, 16.
// Plain functions of their arguments, below every layer that turns a view.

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
// The orientation the screen starts in, the device held in `held`: a fixed
// request (1-4) is shown whatever the device does; automatic rotation (5)
// follows the device when its orientation is allowed, else takes the first
// allowed one; no request follows the device.
int StartingOrientation(int requestedOrientation, int held, int allowedBits);
// Orientation from the window: landscape (3) when wider than tall.
int OrientationForWindow(int width, int height);
