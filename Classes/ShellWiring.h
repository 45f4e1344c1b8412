#pragma once
// The shell's part of the wiring: what the engine needs of the shell, and
// the internal calls of the player and of the device layer, appended to the
// engine's. The engine's own services are installed by its start-up
// (Runtime/Misc/Player/EngineWiring.h).

// The screenshot rectangle and the quality settings' saved level and
// render-target rebuild; before the global managers are read, so the saved
// level is the one the first frame uses.
void InstallShellServices();

// After the script runtime has started.
void RegisterShellInternalCalls();
