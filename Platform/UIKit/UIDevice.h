#pragma once
// The device itself, as the application kit knows it: how it is held and
// whether it tells about turns. Device orientations are the platform's: 0
// unknown, 1 portrait, 2 portrait upside down, 3 landscape left, 4
// landscape right, 5 face up, 6 face down. A desktop senses nothing: the
// shell says how its device is held (the command line, or the shape of the
// window its user turned). Main thread only.

// The orientation the device is held in while it generates orientation
// notifications; 0 (unknown) otherwise.
int UIDeviceOrientation();
bool UIDeviceIsGeneratingOrientationNotifications();
void UIDeviceBeginGeneratingOrientationNotifications();
void UIDeviceEndGeneratingOrientationNotifications();

// The shell's stand-in for the sensors: the device is now held in that
// orientation (1-6; other values are unknown).
void UIDeviceSetHeldOrientation(int orientation);
