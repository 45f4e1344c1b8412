/*
 * Answers any request to open the console file with a logged error.
 */
#include "Runtime/Misc/DeveloperConsole.h"

#include "Runtime/Utilities/LogAssert.h"

void OpenConsoleFile()
{
    ErrorString("Opening Console File is not supported on this platform.");
}
