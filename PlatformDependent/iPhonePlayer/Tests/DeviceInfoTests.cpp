/*
 * Checks how a device model string becomes a generation and a screen density, and how the device
 * identifier, version ranges, backup flag and vibration count behave. Most lookups are plain
 * functions tested from tables of cases. The model and the network interface can be set through
 * environment variables, which the tests remove again. The model is read once per process, so the
 * order of its first read matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"

TEST(DeviceInfo, ModelsMapToTheirGeneration)
{
    // Unlisted models of a known family give 10001, 10002 or 10003, and other names 0.
    // "iPhone1,11" must not match as "iPhone1,1". Numbers too large for an int still land on the
    // proper side: "iPad2,99999999999999999999" counts like "iPad2,5".
    const struct
    {
        const char* model;
        int generation;
    } kCases[] = {
        {"iPhone1,1", 1},     {"iPhone1,2", 2},     {"iPhone2,1", 3},     {"iPhone3,3", 8},    {"iPhone4,1", 11},
        {"iPhone5,2", 13},    {"iPod1,1", 4},       {"iPod2,1", 5},       {"iPod3,1", 6},      {"iPod4,1", 9},
        {"iPod5,1", 14},      {"iPad1,1", 7},       {"iPad2,4", 10},      {"iPad2,5", 15},     {"iPad3,3", 12},
        {"iPad3,4", 16},      {"iPhone1,11", 10001}, {"iPhone9,1", 10001}, {"iPad1,2", 10002}, {"iPod4,2", 10003},
        {"x86_64", 0},        {"", 0},              {"iPad2,99999999999999999999", 15},
        {"iPad3,-99999999999999999999", 12},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.generation, DeviceGenerationOfModel(c.model)) << c.model;
}

TEST(DeviceInfo, DensityFollowsTheFamilyAndScale)
{
    // The family's base density is multiplied by the scale: 160 * 2 = 320 for a phone, 130 * 2 =
    // 260 for a tablet. A scale of 0 still gives the base.
    const struct
    {
        const char* model;
        float scale;
        float dpi;
    } kCases[] = {
        {"iPhone3,1", 2.0f, 320.0f}, {"iPod3,1", 1.0f, 160.0f}, {"iPad1,1", 1.0f, 130.0f},
        {"iPad3,1", 2.0f, 260.0f},   {"iPad2,5", 1.0f, 167.0f}, {"iPad9,9", 1.0f, 130.0f},
        {"x86_64", 0.0f, 160.0f},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.dpi, DeviceDensityOfModel(c.model, c.scale)) << c.model;
}

TEST(DeviceInfo, TheModelSettingWinsOverTheMachine)
{
    // The model is cached for the process: this test owns its first read.
    setenv("TAVRO_DEVICE_MODEL", "iPhone4,1", 1);
    EXPECT_EQ("iPhone4,1", GetDeviceModel());
    EXPECT_TRUE(IsIPhoneModel());
    EXPECT_EQ(11, GetDeviceGeneration());
    unsetenv("TAVRO_DEVICE_MODEL");
}

TEST(DeviceInfo, IdentifierIsTheDigestOfTheAddressText)
{
    // MD5 of "00:1A:2B:3C:4D:5E".
    const unsigned char address[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    // The digest covers the 17 characters of upper-case text, not the six raw bytes.
    std::string identifier = DeviceIdentifierOfAddress(address);
    EXPECT_EQ(32u, identifier.size());
    EXPECT_EQ(identifier.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ("64ef59ed159b1cfd56057da3b82a7677", identifier);
}

TEST(DeviceInfo, AnInterfaceWithoutAddressGivesNoIdentifierAndIsAskedAgain)
{
    setenv("TAVRO_DEVICE_INTERFACE", "no-such-interface0", 1);
    LogCapture log;
    EXPECT_EQ("", GetDeviceUniqueIdentifier());
    EXPECT_TRUE(log.Contains("no network interface"));
    unsetenv("TAVRO_DEVICE_INTERFACE");
}

TEST(DeviceInfo, VersionRangeComparesNumbers)
{
    // The lower bound is included and the upper is not, so "5" is out just as "5.0" is. "4.10" is
    // in because 10 is compared with 3 as a number.
    const struct
    {
        const char* version;
        bool inRange;
    } kCases[] = {{"4.3", true}, {"4.3.5", true}, {"4.10", true}, {"4.2.9", false}, {"5.0", false}, {"5", false},
                  {"10.1", false}, {"", false}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.inRange, IsVersionInRange(c.version, "4.3", "5.0")) << c.version;
}

TEST(DeviceInfo, BackupFlagIsAnAttributeAndAFailureIsLogged)
{
    char path[] = "/tmp/tavro-backup-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // A file system may refuse the attribute, so the round trip is checked only where setting it
    // worked.
    if (SetNoBackupFlag(path))
    {
        EXPECT_TRUE(HasNoBackupFlag(path));
        EXPECT_TRUE(ClearNoBackupFlag(path));
        EXPECT_FALSE(HasNoBackupFlag(path));
        // Clearing a flag that is already gone counts as success.
        EXPECT_TRUE(ClearNoBackupFlag(path));
    }
    unlink(path);
    LogCapture log;
    EXPECT_FALSE(SetNoBackupFlag("/nonexistent/tavro/file"));
    EXPECT_TRUE(log.Contains("Could not set the backup flag of '/nonexistent/tavro/file'"));
}

TEST(DeviceInfo, VibrationIsCounted)
{
    // The count belongs to the process, so only the difference is checked.
    int before = GetVibrationCount();
    VibrateDevice();
    EXPECT_EQ(before + 1, GetVibrationCount());
}
