#include <gtest/gtest.h>

#include <string>

#include "Classes/ShellWiring.h"
#include "Runtime/Misc/Player/PlayerBindings.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

// The shell's start-up registers the engine's bindings areas (as the runtime
// starts), then the player's and the device layer's: no name is claimed by
// two areas, so no registration is refused.
TEST(ShellWiring, EveryInternalCallOfTheShellIsRegisteredOnce)
{
    std::string managed = std::string(TAVRO_DATA_DIR) + "/Managed";
    ConsoleCapture capture;
    ASSERT_TRUE(InitializeScriptRuntime({managed}, managed));
    RegisterShellInternalCalls();
    EXPECT_EQ(0u, capture.Count("(Filename: ")) << capture.Text();

    // The check sees a name claimed twice: the player's area once more.
    RegisterPlayerBindings();
    EXPECT_EQ(1u, capture.Count("The internal call TavroEngine.Application::Quit is registered twice"))
        << capture.Text();
    CleanupScriptRuntime();
}
