/*
 * Checks that SDL2 opens on demand, once for all threads, and that StartedSDL follows the
 * subsystems' state. The loaded table lasts for the whole process, so the first test holds only if
 * it runs before the others.
 */
#include "Platform/SDL/SDLLibrary.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
TEST(SDLLibrary, NothingIsStartedBeforeTheLibraryIsOpened)
{
    // The first test of the program: no one has opened SDL yet, and asking
    // what is started must not open it.
    EXPECT_EQ(nullptr, StartedSDL(SDL_INIT_VIDEO));
    EXPECT_EQ(nullptr, StartedSDL(SDL_INIT_AUDIO));
}

TEST(SDLLibrary, ThreadsOpeningItTogetherGetOneTable)
{
    std::vector<const SDLApi*> seen(4, nullptr);
    std::vector<std::thread> threads;
    // Each thread writes its own element of a vector already at full size, so the results need no
    // lock.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = LoadSDL(); });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(nullptr, seen[0]);
    for (const SDLApi* table : seen)
        EXPECT_EQ(seen[0], table);
}

TEST(SDLLibrary, StartedAnswersForTheSubsystemsRunning)
{
    const SDLApi* sdl = LoadSDL();
    ASSERT_NE(nullptr, sdl);
    ASSERT_EQ(0, sdl->SDL_InitSubSystem(SDL_INIT_VIDEO)) << sdl->SDL_GetError();
    EXPECT_EQ(sdl, StartedSDL(SDL_INIT_VIDEO));
    // Video alone does not cover both requested flags, so a partial match gives null.
    EXPECT_EQ(nullptr, StartedSDL(SDL_INIT_VIDEO | SDL_INIT_AUDIO));
    sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(nullptr, StartedSDL(SDL_INIT_VIDEO));
}
} // namespace
