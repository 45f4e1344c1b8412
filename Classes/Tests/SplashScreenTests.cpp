#include <gtest/gtest.h>

#include "Classes/SplashScreen.h"

TEST(SplashScreen, TheImageTurnsWithTheSplashViewNotWithTheSurface)
{
    const struct
    {
        bool pad;
        int splashOrientation, surfaceOrientation, turns;
    } cases[] = {
        // A phone's view stays portrait whatever the surface shows.
        {false, 1, 1, 0},
        {false, 3, 3, 3},
        {false, 4, 4, 1},
        {false, 1, 2, 2},
        // A tablet's view turns to the splash orientation.
        {true, 3, 3, 0},
        {true, 4, 4, 0},
        {true, 2, 2, 0},
        {true, 1, 3, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.turns, SplashImageQuarterTurns(c.pad, c.splashOrientation, c.surfaceOrientation))
            << c.pad << " " << c.splashOrientation << " " << c.surfaceOrientation;
}

TEST(SplashScreen, ImageCoordinatesFollowTheTurn)
{
    const struct
    {
        int turns;
        float x, y, u, v;
    } cases[] = {
        // v counts from the image's bottom row: the decoder stores the
        // file's top row last.
        // Upright: the image's top row at the surface's top.
        {0, -1, -1, 0, 0},
        {0, 1, 1, 1, 1},
        // One turn against the clock: the image's top is at the surface's left.
        {3, -1, 0, 0.5f, 1},
        {3, 1, 1, 1, 0},
        // One turn with the clock: its top at the right.
        {1, 1, 0, 0.5f, 1},
        {1, -1, 1, 0, 0},
        {2, -1, -1, 1, 1},
    };
    for (const auto& c : cases)
    {
        float u = -1, v = -1;
        SplashImageCoordinates(c.turns, c.x, c.y, u, v);
        EXPECT_FLOAT_EQ(c.u, u) << c.turns << " at " << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(c.v, v) << c.turns << " at " << c.x << "," << c.y;
    }
}

TEST(SplashScreen, TheInitialOrientationIsTheFixedRequestElseTheControllers)
{
    const int cases[][3] = {
        // requested, controller, splash orientation
        {3, 1, 3}, {4, 3, 4}, {1, 4, 1}, {2, 1, 2}, {5, 4, 4}, {5, 2, 2}, {5, 1, 1}, {0, 0, 1}, {5, 7, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c[2], InitialSplashOrientation(c[0], c[1])) << c[0] << " " << c[1];
}
