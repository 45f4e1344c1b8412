#pragma once

// SDL2 opened when first needed instead of at start-up. SDL pulls in the
// display servers' libraries (X11, Wayland), the sound servers' and the
// input ones, three dozen in all; linked into the player, the dynamic loader
// mapped and relocated all of them before main, for a headless run that
// uses none. Its users call it through the table below.

#include "Runtime/Utilities/SystemLibrary.h"

#include <SDL.h>

#include <mutex>
#include <string>

#define TAVRO_SDL_FUNCTIONS(X) \
    X(SDL_CloseAudioDevice) \
    X(SDL_CreateWindow) \
    X(SDL_DestroyWindow) \
    X(SDL_DisableScreenSaver) \
    X(SDL_EnableScreenSaver) \
    X(SDL_GL_CreateContext) \
    X(SDL_GL_DeleteContext) \
    X(SDL_GL_GetDrawableSize) \
    X(SDL_GL_GetProcAddress) \
    X(SDL_GL_MakeCurrent) \
    X(SDL_GL_SetAttribute) \
    X(SDL_GL_SwapWindow) \
    X(SDL_GetAudioDeviceName) \
    X(SDL_GetDisplayDPI) \
    X(SDL_GetError) \
    X(SDL_GetKeyboardFocus) \
    X(SDL_GetMouseFocus) \
    X(SDL_GetNumAudioDevices) \
    X(SDL_GetWindowSize) \
    X(SDL_InitSubSystem) \
    X(SDL_OpenAudioDevice) \
    X(SDL_PauseAudioDevice) \
    X(SDL_PollEvent) \
    X(SDL_PushEvent) \
    X(SDL_QueueAudio) \
    X(SDL_QuitSubSystem) \
    X(SDL_SetWindowSize) \
    X(SDL_StartTextInput) \
    X(SDL_StopTextInput) \
    X(SDL_WasInit)

struct SDLApi
{
    TAVRO_SDL_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};

// Opens SDL2 once, from any thread: the table, or null when the library or
// one of its functions is missing (the first failure is logged as an error,
// `error` says why at each call). The first answer holds for the process.
const SDLApi* LoadSDL(std::string& error);
const SDLApi* LoadSDL();

// Held around SDL_InitSubSystem and SDL_QuitSubSystem: SDL counts its
// subsystems' users without a lock, and the audio output starts SDL's audio
// on a thread of its own while the main thread may start the video (both
// start SDL's events).
std::mutex& SDLSubSystemLock();

// The table when SDL2 has been opened and the subsystems in `flags` are
// started; null otherwise. Never opens the library: a run that has not
// needed SDL yet (a headless one) asks this at no cost.
const SDLApi* StartedSDL(Uint32 flags);
