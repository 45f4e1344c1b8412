#pragma once

// The frame rate scripts ask for (Application.targetFrameRate); -1 until they
// set one. The host's pacing reads it each frame; a host with a display link
// installs a callback that retimes the link whenever the rate is set.

int GetTargetFrameRate();
void SetTargetFrameRate(int rate);

typedef void (*TargetFrameRateChangedFunction)(int rate);
void SetTargetFrameRateChangedFunction(TargetFrameRateChangedFunction function);
