#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/ShellAccessors.h"

TEST(ShellAccessors, GyroscopeRecordStartsAtRest)
{
    ResetGyroscopeRecord();
    Quaternionf attitude = GetGyroAttitude();
    EXPECT_EQ(0.0f, attitude.x);
    EXPECT_EQ(0.0f, attitude.y);
    EXPECT_EQ(0.0f, attitude.z);
    EXPECT_EQ(1.0f, attitude.w);
    for (Vector3f v : {GetGyroRotationRate(), GetGyroRotationRateUnbiased(), GetGyroGravity(), GetGyroUserAcceleration()})
    {
        EXPECT_EQ(0.0f, v.x);
        EXPECT_EQ(0.0f, v.y);
        EXPECT_EQ(0.0f, v.z);
    }
    SetGyroGravity(Vector3f(0, -1, 0));
    EXPECT_EQ(-1.0f, GetGyroGravity().y);
    EXPECT_EQ(0, GetMainGyroIndex());
    ResetGyroscopeRecord();
}

TEST(ShellAccessors, CopyBufferStaysInTheProcess)
{
    EXPECT_EQ("", GetCopyBuffer());
    SetCopyBuffer("tile 27");
    EXPECT_EQ("tile 27", GetCopyBuffer());
    SetCopyBuffer("");
}

TEST(ShellAccessors, SystemFacts)
{
    EXPECT_EQ("ARMv7", GetProcessorTypeName());
    EXPECT_GE(GetProcessorCount(), 1);
    // A failed query counts no processors (a scheduler then has no workers).
    const long answers[][2] = {{4, 4}, {1, 1}, {0, 0}, {-1, 0}};
    for (const long* a : answers)
        EXPECT_EQ(a[1], ProcessorCountFromQuery(a[0])) << a[0];
    EXPECT_GT(GetSystemMemoryMB(), 0);
    EXPECT_EQ(GetSystemMemoryMB(), GetSystemMemoryMB());
    // The scripts' operatingSystem is the device's name and version as
    // iPhoneSettings reports them: the version without the release's suffix.
    const std::string version = GetSystemVersion();
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(std::string::npos, version.find_first_not_of("0123456789.")) << version;
    EXPECT_EQ(GetSystemName() + " " + version, GetOperatingSystemName());
}

TEST(ShellAccessors, UserFoldersLiveUnderTheDataHomes)
{
    char pattern[] = "/tmp/shellaccessorsXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    std::string base = pattern;
    unsetenv("TAVRO_DATA_HOME");
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
    SetUserDirectoryApplication("../escape");
    EXPECT_EQ(base + "/data/tavro/TavroPlayer/Documents", GetDocumentsDirectory());
    EXPECT_EQ(base + "/cache/tavro/TavroPlayer", GetCachesDirectory());
    struct stat info;
    EXPECT_EQ(0, stat(GetDocumentsDirectory().c_str(), &info));
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    std::string command = "rm -rf '" + base + "'";
    EXPECT_EQ(0, system(command.c_str()));
}

// A run may give the game a data folder of its own (TAVRO_DATA_HOME) and
// leave the user's XDG_DATA_HOME to the programs the shell starts: the saved
// settings and the documents follow the game's folder, a relative one is
// none (the player makes the environment's paths absolute at start-up).
TEST(ShellAccessors, TheGamesDataHomeComesBeforeTheUsers)
{
    const char* home = getenv("HOME");
    const std::string homeShare = std::string(home != nullptr && home[0] != 0 ? home : "/tmp") + "/.local/share";
    const struct
    {
        const char* game;
        const char* user;
        std::string expected;
    } cases[] = {
        {"/tmp/profile", "/tmp/user", "/tmp/profile"},
        {nullptr, "/tmp/user", "/tmp/user"},
        {"", "/tmp/user", "/tmp/user"},
        {"relative/profile", nullptr, homeShare},
        {nullptr, nullptr, homeShare},
    };
    for (const auto& c : cases)
    {
        if (c.game != nullptr)
            setenv("TAVRO_DATA_HOME", c.game, 1);
        else
            unsetenv("TAVRO_DATA_HOME");
        if (c.user != nullptr)
            setenv("XDG_DATA_HOME", c.user, 1);
        else
            unsetenv("XDG_DATA_HOME");
        const std::string what = std::string(c.game != nullptr ? c.game : "(unset)") + " over " +
                                 (c.user != nullptr ? c.user : "(unset)");
        EXPECT_EQ(c.expected, GetUserDataHome()) << what;
        EXPECT_EQ(c.expected + "/tavro/Game/prefs", DefaultPlayerPrefsPath("Game")) << what;
    }
    char pattern[] = "/tmp/shellprofileXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string base = pattern;
    setenv("TAVRO_DATA_HOME", (base + "/profile").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/user").c_str(), 1);
    SetUserDirectoryApplication("TavroPlayer");
    EXPECT_EQ(base + "/profile/tavro/TavroPlayer/Documents", GetDocumentsDirectory());
    struct stat info;
    EXPECT_NE(0, stat((base + "/user").c_str(), &info)) << "nothing of the game in the user's folder";
    unsetenv("TAVRO_DATA_HOME");
    unsetenv("XDG_DATA_HOME");
    std::string command = "rm -rf '" + base + "'";
    EXPECT_EQ(0, system(command.c_str()));
}

// Only a phone vibrates: not this machine, whose model is its architecture.
TEST(ShellAccessors, AModelThatIsNoPhoneDoesNotVibrate)
{
    unsetenv("TAVRO_DEVICE_MODEL");
    EXPECT_FALSE(GetSupportsVibration());
}
