/*
 * Checks the choice of launch image name for a device and the look of the activity indicator shown
 * while loading. Both are plain calculations from their arguments, so no window or image is
 * needed. The name cases run as a table; the indicator is checked at chosen times, as its
 * animation depends on the time passed in.
 */
#include "Platform/UIKit/UISplashScreen.h"

#include <gtest/gtest.h>

namespace
{
const std::vector<std::string> kAll = {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
                                       "UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight"};
const std::vector<std::string> kLandscapeOnly = {"UIInterfaceOrientationLandscapeLeft",
                                                 "UIInterfaceOrientationLandscapeRight"};
const std::vector<std::string> kPortraitOnly = {"UIInterfaceOrientationPortrait"};
} // namespace

TEST(LaunchImage, NameFollowsIdiomScreenScaleAndOrientation)
{
    // A phone's name depends on its height and scale, not on the way it faces. A pad's follows the
    // orientation as far as the list allows: facing portrait (1) with landscape entries alone
    // gives Landscape, and facing landscape (3) with portrait alone gives Portrait. Scale 2 adds
    // @2x to either.
    struct Case
    {
        bool pad;
        float height, scale;
        std::vector<std::string> orientations;
        int orientation;
        const char* name;
    } cases[] = {
        {false, 568, 2, kAll, 1, "Default-568h@2x"},  // a 4-inch phone
        {false, 480, 2, kAll, 1, "Default@2x"},       // a 3.5-inch retina phone
        {false, 480, 1, kAll, 3, "Default"},          // an older phone, whatever it faces
        {false, 568, 1, kAll, 1, "Default-568h"},
        {true, 1024, 1, kLandscapeOnly, 1, "Default-Landscape"},
        {true, 1024, 1, kPortraitOnly, 3, "Default-Portrait"}, // no landscape entries
        {true, 1024, 1, kAll, 4, "Default-Landscape"},
        {true, 1024, 2, kAll, 2, "Default-Portrait@2x"},
        {true, 1024, 2, {}, 1, "Default-Landscape@2x"}, // an empty list allows no portrait
    };
    for (const Case& c : cases)
    {
        LaunchImageDevice device;
        device.pad = c.pad;
        device.screenHeightPoints = c.height;
        device.scale = c.scale;
        device.supportedOrientations = c.orientations;
        EXPECT_EQ(c.name, LaunchImageName(device, c.orientation)) << c.name;
    }
}

TEST(ActivityIndicator, StylesAndSpokes)
{
    ActivityIndicatorLook look;
    // Styles 0 to 2 exist, so the numbers just outside are refused.
    EXPECT_FALSE(ActivityIndicatorLookForStyle(-1, 1.0f, look));
    EXPECT_FALSE(ActivityIndicatorLookForStyle(3, 1.0f, look));
    ASSERT_TRUE(ActivityIndicatorLookForStyle(2, 2.0f, look));
    EXPECT_FLOAT_EQ(20.0f, look.radius); // 20 points across at scale 2
    EXPECT_FLOAT_EQ(0.5f, look.colour[0]);
    ASSERT_TRUE(ActivityIndicatorLookForStyle(0, 1.0f, look));
    EXPECT_FLOAT_EQ(18.5f, look.radius);

    // The brightest spoke steps round once a second, starting straight up.
    ActivityIndicatorSpoke spokes[kActivityIndicatorSpokes];
    for (int step : {0, 3, 11})
    {
        // The half step puts the time in the middle of a step, where rounding cannot tip it to a
        // neighbouring spoke.
        ActivityIndicatorSpokes(look, 100, 50, (step + 0.5) / kActivityIndicatorSpokes, spokes);
        int brightest = 0;
        // A later spoke has to be strictly brighter to win, so on a tie the first one stays.
        for (int i = 1; i < kActivityIndicatorSpokes; ++i)
            if (spokes[i].alpha > spokes[brightest].alpha)
                brightest = i;
        EXPECT_EQ(step, brightest);
        EXPECT_FLOAT_EQ(1.0f, spokes[step].alpha);
    }
    ActivityIndicatorSpokes(look, 100, 50, 0.0, spokes);
    EXPECT_NEAR(100.0f, spokes[0].x1, 1e-4f);
    // Straight up is 50 + 18.5, so y grows upwards here.
    EXPECT_NEAR(50.0f + 18.5f, spokes[0].y1, 1e-4f);
    // Spoke 3 points right, a quarter turn clockwise from spoke 0.
    EXPECT_NEAR(100.0f + 18.5f, spokes[3].x1, 1e-4f);
}
