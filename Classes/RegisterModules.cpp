#include "Classes/RegisterModules.h"

#include "Classes/ShellState.h"

void RegisterModules()
{
    GetShellState().gyroscopeAtStartup = false;
    // The purchase bridge's native symbol would be registered here for the
    // scripts' platform-invoke import; this player has no store, so the
    // import fails in the runtime with its own message when called.
}
