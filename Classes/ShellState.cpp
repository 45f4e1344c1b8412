/*
 * Static storage zeroes the one ShellState, which GetShellState returns writable.
 */
#include "Classes/ShellState.h"

namespace
{
ShellState gState;
} // namespace

ShellState& GetShellState()
{
    return gState;
}
