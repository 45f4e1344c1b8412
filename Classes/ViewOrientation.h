#pragma once
// The orientation rules of the views and controllers: engine orientations
// 1 portrait, 2 upside down, 3 and 4 landscape, 5 automatic rotation; their
// allowed-orientation bits 1, 2, 4, 8 and the platform's masks 2, 4, 8, 16.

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
