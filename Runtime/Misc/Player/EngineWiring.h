#pragma once

// The one place where the engine's libraries are wired together. A lower
// library declares what it needs of a higher one as a table or an interface
// (the persistent manager's loading, the transform hierarchy, the scripting
// host, the loaders' script hooks, the level loads' end); this file installs
// every one of them, once, when the engine starts (InitializeEngine), and
// takes them out again when it stops (CleanupEngine). Registering bindings
// or classes installs nothing.
//
// The shell installs its own services the same way (Classes/ShellWiring.h).

void InstallEngineServices();
// In the reverse order; each table is back to its default.
void UninstallEngineServices();
