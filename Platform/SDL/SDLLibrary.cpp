#include "Platform/SDL/SDLLibrary.h"

#include "Runtime/Utilities/LogAssert.h"

#include <atomic>

namespace
{
SDLApi gSDL;
// Set once the table is filled; read without a lock by StartedSDL.
std::atomic<bool> gLoaded{false};
} // namespace

const SDLApi* LoadSDL(std::string& error)
{
    static std::string loadError;
    // A function-local static: the first caller loads, concurrent callers
    // wait for its answer.
    static const bool loaded = [] {
        static SystemLibrary library;
        static const char* const names[] = {TAVRO_SDL_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
        if (!OpenSystemLibraryTable(library, {"libSDL2-2.0.so.0"}, names, gSDL, loadError))
        {
            loadError = "SDL2 unavailable (no window, input or sound device): " + loadError;
            ErrorString(loadError);
            return false;
        }
        gLoaded.store(true, std::memory_order_release);
        return true;
    }();
    if (!loaded)
        error = loadError;
    return loaded ? &gSDL : nullptr;
}

const SDLApi* LoadSDL()
{
    std::string error;
    return LoadSDL(error);
}

std::mutex& SDLSubSystemLock()
{
    static std::mutex lock;
    return lock;
}

const SDLApi* StartedSDL(Uint32 flags)
{
    if (!gLoaded.load(std::memory_order_acquire))
        return nullptr;
    return gSDL.SDL_WasInit(flags) == flags ? &gSDL : nullptr;
}
