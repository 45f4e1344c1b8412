/*
 * Holds the installed shell as a plain pointer; replacing it deletes nothing.
 */
#include "Runtime/GfxDevice/MainFramebuffer.h"

namespace
{
MainFramebufferShell* gShell = nullptr;
}

void SetMainFramebufferShell(MainFramebufferShell* shell)
{
    gShell = shell;
}

MainFramebufferShell* GetMainFramebufferShell()
{
    return gShell;
}
