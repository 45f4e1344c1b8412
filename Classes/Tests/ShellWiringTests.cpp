#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/ShellWiring.h"
#include "PlatformDependent/iPhonePlayer/ShellAccessors.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/Tests/RegisteredCall.h"
#include "Runtime/Misc/Player/EngineWiring.h"
#include "Runtime/Misc/Player/PlayerBindings.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// The assemblies the player ships, as the build writes them.
std::vector<std::string> ShippedAssemblies(const std::string& folder)
{
    std::vector<std::string> paths;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
                paths.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}
} // namespace

// The shell's start-up registers the engine's bindings areas (as the runtime
// starts, and the areas above the script host as the engine's services are
// installed), then the player's and the device layer's: no name is claimed
// by two areas, and every internal call that the shipped assemblies declare
// has its native function, so that none fails only when a script first
// calls it.
TEST(ShellWiring, EveryInternalCallOfTheShippedAssembliesIsRegisteredOnce)
{
    std::string managed = std::string(TAVRO_DATA_DIR) + "/Managed";
    ConsoleCapture capture;
    ASSERT_TRUE(InitializeScriptRuntime({managed}, managed));
    InstallEngineServices();
    RegisterShellInternalCalls();
    EXPECT_EQ(0u, capture.Count("(Filename: ")) << capture.Text();
    EXPECT_EQ(std::vector<std::string>(), GetInternalCallsBoundAgain());

    std::vector<std::string> assemblies = ShippedAssemblies(managed);
    for (const char* needed : {"/TavroEngine.dll", "/TavroGame.dll", "/ClientSocket.dll"})
        EXPECT_NE(assemblies.end(), std::find(assemblies.begin(), assemblies.end(), managed + needed)) << needed;
    size_t declared = 0;
    for (const std::string& path : assemblies)
    {
        std::vector<std::string> calls;
        ASSERT_TRUE(ListInternalCallsOfAssembly(path.c_str(), calls)) << path;
        declared += calls.size();
        for (const std::string& call : calls)
            EXPECT_NE(nullptr, FindRegisteredInternalCall(call.c_str())) << call << " of " << path << " has no native function";
    }
    EXPECT_GT(declared, 1000u);

    // The record sees a name claimed twice: the player's area once more.
    RegisterPlayerBindings();
    const std::vector<std::string>& again = GetInternalCallsBoundAgain();
    EXPECT_NE(again.end(), std::find(again.begin(), again.end(), "TavroEngine.Application::Quit"));
    UninstallEngineServices();
    CleanupScriptRuntime();
}

// Whether the device vibrates is the device layer's answer, and the one the
// scripts' SystemInfo hears: a phone's model vibrates.
TEST(ShellWiring, TheScriptsHearThatAPhoneVibrates)
{
    // The model is read once for the process: this test owns its first read.
    setenv("TAVRO_DEVICE_MODEL", "iPhone5,2", 1);
    std::string managed = std::string(TAVRO_DATA_DIR) + "/Managed";
    ASSERT_TRUE(InitializeScriptRuntime({managed}, managed));
    InstallEngineServices();
    RegisterShellInternalCalls();
    EXPECT_TRUE(GetSupportsVibration());
    auto supportsVibration = Registered<ScriptingBool (*)()>("TavroEngine.SystemInfo::get_supportsVibration");
    ASSERT_NE(nullptr, supportsVibration);
    EXPECT_NE(0, supportsVibration() & 0xFF);
    UninstallEngineServices();
    CleanupScriptRuntime();
    unsetenv("TAVRO_DEVICE_MODEL");
}
