#pragma once
// The shell's part of the wiring: what the engine needs of the shell, and
// the internal calls of the player and of the device layer, appended to the
// engine's. The engine's own services are installed by its start-up
// (Runtime/Misc/Player/EngineWiring.h).

// The screenshot rectangle and the quality settings' saved level and
// render-target rebuild; before the global managers are read, so the saved
// level is the one the first frame uses. Installs the shell's layers too.
void InstallShellServices();

// The shell's own layers call one way, from the delegate down to the
// surface; what a lower one needs of a higher one is installed here: the
// window's launch screen and the orientation it takes from its root view
// controller, the overlays forgetting a lost context's textures, the
// scripted input's pauses, the internal calls the delegate binds at
// start-up and the present of a frame the graphics device has finished.
void InstallShellLayers();

// After the script runtime has started.
void RegisterShellInternalCalls();
