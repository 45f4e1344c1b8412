#include "Runtime/Misc/Player/TargetFrameRate.h"

namespace
{
int gTargetFrameRate = -1;
}

int GetTargetFrameRate()
{
    return gTargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    gTargetFrameRate = rate;
}
