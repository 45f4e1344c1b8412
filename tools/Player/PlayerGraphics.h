#pragma once

// The player executable's graphics surface: a headless GL ES context with
// the platform's graphics device, or none in the build without GL (the one
// the start-up benchmark times, which loads no GL or window libraries).

// False, after a log line, when no device can be made.
bool CreatePlayerGraphics(int width, int height);
void PresentPlayerGraphics();
void DestroyPlayerGraphics();
