#pragma once

// The frame rate scripts ask for (Application.targetFrameRate); -1 until they
// set one. The host's pacing reads it each frame.

int GetTargetFrameRate();
void SetTargetFrameRate(int rate);
