#include "Runtime/Mono/TestHost/ClockHostProbes.h"

#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
double gHeldTime = 0.0;
bool gHeld = false;

double HeldClock()
{
    return gHeldTime;
}

// Holds the clock at the current system time, so it never jumps backwards.
void ClockHost_Hold()
{
    if (gHeld)
        return;
    gHeldTime = GetSystemTimeSinceStartup();
    gHeld = true;
    SetTimeSinceStartupFunction(&HeldClock);
}

// Negative steps are allowed: they show how the clock's readers cope with a
// clock that goes backwards.
void ClockHost_Advance(double seconds)
{
    ClockHost_Hold();
    gHeldTime += seconds;
}

void ClockHost_Release()
{
    if (!gHeld)
        return;
    gHeld = false;
    SetTimeSinceStartupFunction(nullptr);
}
} // namespace

void RegisterClockHostProbes()
{
    static const InternalCallEntry kProbes[] = {
        {"TavroTest.ClockHost::Hold", (const void*)&ClockHost_Hold},
        {"TavroTest.ClockHost::Advance", (const void*)&ClockHost_Advance},
        {"TavroTest.ClockHost::Release", (const void*)&ClockHost_Release},
    };
    RegisterInternalCalls(kProbes);
}

void CleanupClockHostProbes()
{
    ClockHost_Release();
}
