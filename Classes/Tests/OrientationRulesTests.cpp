/*
 * Checks the orientation rules through direct calls with literal arguments: platform values turned
 * into engine orientations and bits, the mask a request supports, the bounds and angle of a turned
 * screen, and the orientation to start in. The tests share no state, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include "Classes/OrientationRules.h"

TEST(OrientationRules, PlatformValuesBecomeEngineOrientations)
{
    struct Case
    {
        // Platform values outside 1 to 4 (here 0, 5 and -7) fall back to orientation 1 with bit 1.
        int platform, orientation, bit;
    } cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 4}, {4, 4, 8}, {0, 1, 1}, {5, 1, 1}, {-7, 1, 1}};
    for (const Case& c : cases)
    {
        // No case expects 0, so a call that left the bit unwritten would fail.
        int bit = 0;
        EXPECT_EQ(c.orientation, ToEngineOrientation(c.platform, &bit)) << c.platform;
        EXPECT_EQ(c.bit, bit) << c.platform;
    }
    EXPECT_EQ(1, ToStatusBarOrientation(0));
    EXPECT_EQ(4, ToStatusBarOrientation(4));
    EXPECT_EQ(1, ToStatusBarOrientation(5));
}

TEST(OrientationRules, SupportedMasks)
{
    // Automatic rotation with only portrait allowed.
    EXPECT_EQ(2, SupportedOrientationMask(5, 1));
    // In the result orientation n is bit 1 << n, one place above its allowed bit: 15 becomes 30.
    EXPECT_EQ(2 + 4 + 8 + 16, SupportedOrientationMask(5, 15));
    // A fixed request ignores the allowed bits: 3 with none allowed still gives 1 << 3.
    EXPECT_EQ(8, SupportedOrientationMask(3, 0));
    EXPECT_EQ(16, SupportedOrientationMask(4, 0));
    // Requests 0 and 9 give portrait alone, even with everything allowed.
    EXPECT_EQ(2, SupportedOrientationMask(0, 15));
    EXPECT_EQ(2, SupportedOrientationMask(9, 15));
    EXPECT_TRUE(ShouldAutorotateTo(3, 3, 0));
    EXPECT_FALSE(ShouldAutorotateTo(4, 3, 0));
    // Under automatic rotation the allowed bits decide: 8 admits orientation 4 and refuses 3.
    EXPECT_TRUE(ShouldAutorotateTo(4, 5, 8));
    EXPECT_FALSE(ShouldAutorotateTo(3, 5, 8));
}

TEST(OrientationRules, LandscapeSwapsTheBounds)
{
    OrientedBounds screen = {0, 0, 640, 960};
    OrientedBounds landscape = OrientedScreenBounds(3, screen);
    EXPECT_EQ(960, landscape.width);
    EXPECT_EQ(640, landscape.height);
    EXPECT_EQ(640, OrientedScreenBounds(2, screen).width);
    EXPECT_FLOAT_EQ(3.14159265f / 2, RotationForOrientation(3));
    EXPECT_FLOAT_EQ(-3.14159265f / 2, RotationForOrientation(4));
    EXPECT_FLOAT_EQ(0.0f, RotationForOrientation(7));
}

// Bits 1, 2, 4, 8 allow orientations 1 to 4.
TEST(OrientationRules, TheStartingOrientationFollowsTheRequestAndTheAllowedOnes)
{
    struct Case
    {
        // When the held orientation is not allowed, the lowest allowed one is expected: 4 | 8 with
        // 1 held gives 3.
        int requested, held, allowed, expected;
    } cases[] = {
        {1, 3, 15, 1}, // a fixed request wins over the device
        {4, 1, 0, 4},
        {5, 3, 15, 3}, // automatic rotation follows the device
        {5, 2, 1 | 4 | 8, 1}, // unless that orientation is not allowed
        {5, 1, 4 | 8, 3},
        {5, 3, 0, 3}, // nothing allowed: the device's
        {0, 4, 0, 4}, // no request: the device's
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, StartingOrientation(c.requested, c.held, c.allowed))
            << c.requested << " held " << c.held << " allowed " << c.allowed;
}
