#pragma once

// The player executable's graphics surface: a headless GL ES context with
// the platform's graphics device, or none in the build without GL (the one
// the start-up benchmark times, which loads no GL or window libraries).

// False, after a log line, when no device can be made. glesVersion 1 makes
// an OpenGL ES 1.1 context (the fixed-function device), 2 an ES 2.0 one.
bool CreatePlayerGraphics(int width, int height, int glesVersion);
void PresentPlayerGraphics();
// Waits until every frame handed to the device has been drawn.
void FinishPlayerGraphics();
void DestroyPlayerGraphics();
