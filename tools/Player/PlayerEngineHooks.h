#pragma once

// What the desktop player adds to the engine before starting it, as the
// application shell does: the device's classes (the camera texture), the
// once-a-frame delivery of native code's messages to the scripts, and the
// quit's platform step (the touch slots are emptied; this player keeps no
// saved settings).
void InstallPlayerEngineHooks();
