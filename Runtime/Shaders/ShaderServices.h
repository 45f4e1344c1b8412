#pragma once

// The shader area's part of the player's start-up. Grab passes are served
// by the cameras (Runtime/Camera/RenderLoops/CameraFrameGrabs.h).

// Once the global managers are loaded and a device exists: every shader the
// name registry lists is found by its name, loaded from its file and built
// for the device. Returns the number found; a name that finds nothing is an
// error line.
int LoadRegisteredShaders();
