/*
 * Refuses creation, so main returns 1 for a graphics run, and makes its unconditional destroy call
 * harmless.
 */
#include "tools/Player/PlayerGraphics.h"

#include "Runtime/Utilities/LogAssert.h"

bool CreatePlayerGraphics(int, int, int)
{
    ConsolePrintf("This player is built without graphics; TavroPlayerGL renders\n");
    return false;
}

void PresentPlayerGraphics()
{
}

void FinishPlayerGraphics()
{
}

void DestroyPlayerGraphics()
{
}
