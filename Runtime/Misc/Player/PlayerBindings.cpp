/*
 * Binds the scripts' quit, cancel-quit, loaded-level and console-file calls to native functions by
 * name. The two quit calls only pass a request to the input manager and do nothing when there is
 * none.
 */
#include "Runtime/Misc/Player/PlayerBindings.h"

#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/DeveloperConsole.h"
#include "Runtime/Misc/Player/ApplicationPlayerBindings.h"
#include "Runtime/Misc/Player/Player.h"

namespace
{
void Application_Quit()
{
    if (InputManager* input = GetInputManagerPtr())
        input->QuitApplication();
}

void Application_CancelQuit()
{
    if (InputManager* input = GetInputManagerPtr())
        input->CancelQuitApplication();
}

int Application_get_loadedLevel()
{
    return GetLoadedLevelIndex();
}
} // namespace

void RegisterPlayerBindings()
{
    // The cast to const void* drops each function's signature, so the compiler can't check it
    // against the managed declaration: change both together.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.Application::Quit", (const void*)&Application_Quit},
        {"TavroEngine.Application::CancelQuit", (const void*)&Application_CancelQuit},
        {"TavroEngine.Application::get_loadedLevel", (const void*)&Application_get_loadedLevel},
        {"TavroEngine.Debug::OpenConsoleFile", (const void*)&OpenConsoleFile},
    };
    RegisterInternalCalls(entries);
}

void RegisterPlayerInternalCalls()
{
    RegisterPlayerBindings();
    RegisterApplicationPlayerBindings();
}
