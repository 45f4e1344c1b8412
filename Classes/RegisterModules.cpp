#include "Classes/RegisterModules.h"

#include "Classes/ShellState.h"

void RegisterModules()
{
    GetShellState().gyroscopeAtStartup = false;
    // The purchase bridge's native symbol needs no registration: the
    // executable exports "_iosIapManager" (PurchaseExport.cpp) and the
    // scripts' "__Internal" import resolves against it.
}
