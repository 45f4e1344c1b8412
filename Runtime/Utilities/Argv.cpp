/*
 * Keeps the caller's argument array by pointer, answers flag lookups by scanning it, and caches
 * two flags at setup, so SetupCommandLine must run first and the array must outlive its use.
 */
#include "Runtime/Utilities/Argv.h"

#include "Runtime/Utilities/Word.h"

namespace
{
int s_Argc = 0;
const char** s_Argv = nullptr;
bool s_IsBatchmode = false;
bool s_IsAutomated = false;

bool IsFlag(const char* argument, const char* name)
{
    return argument != nullptr && argument[0] == '-' && CompareCaseInsensitiveAscii(argument + 1, name) == 0;
}
} // namespace

void SetupCommandLine(int argc, const char** argv)
{
    // A null array counts as no arguments. The count and array must be stored before HasArgument
    // scans them.
    s_Argc = argv != nullptr && argc > 0 ? argc : 0;
    s_Argv = argv;
    s_IsBatchmode = HasArgument("batchmode");
    s_IsAutomated = HasArgument("automated");
}

int GetArgc()
{
    return s_Argc;
}

const char** GetArgv()
{
    return s_Argv;
}

bool HasArgument(const char* name)
{
    for (int i = 0; i < s_Argc; ++i)
        if (IsFlag(s_Argv[i], name))
            return true;
    return false;
}

const char* GetArgumentValue(const char* name)
{
    // Stops one short of the end, since a flag in last place has no value after it.
    for (int i = 0; i + 1 < s_Argc; ++i)
        if (IsFlag(s_Argv[i], name))
            return s_Argv[i + 1];
    return nullptr;
}

bool IsBatchmode()
{
    return s_IsBatchmode;
}

bool IsAutomated()
{
    return s_IsAutomated;
}

bool IsInteractiveRun()
{
    return !s_IsBatchmode && !s_IsAutomated;
}
