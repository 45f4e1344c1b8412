#pragma once
// The platform code scripts read from Application.platform: 8 (the device
// player) unless start-up chose another, so that tests and desktop runs can
// take the web-player or desktop paths of the game.

const int kRuntimePlatformDevice = 8;
// The largest code the scripting API's platform enumeration has.
const int kRuntimePlatformLast = 32;

// False (and nothing changes) for a code outside 0..kRuntimePlatformLast.
bool SetRuntimePlatform(int platform);
int GetRuntimePlatform();

// Reads the value of a "--platform N" option; false when it is no number
// in range.
bool ParseRuntimePlatformOption(const char* text, int& platform);
