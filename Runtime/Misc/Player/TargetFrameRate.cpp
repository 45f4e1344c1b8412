/*
 * Keeps the requested rate in one global and passes each set on to at most one callback.
 */
#include "Runtime/Misc/Player/TargetFrameRate.h"

namespace
{
int gTargetFrameRate = -1;
TargetFrameRateChangedFunction gRateChanged = nullptr;
}

int GetTargetFrameRate()
{
    return gTargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    // Stored first, so a callback that reads the rate back gets the new one.
    gTargetFrameRate = rate;
    if (gRateChanged != nullptr)
        gRateChanged(rate);
}

void SetTargetFrameRateChangedFunction(TargetFrameRateChangedFunction function)
{
    // Replaces any earlier callback, null removes it; a rate already set is not reported.
    gRateChanged = function;
}
