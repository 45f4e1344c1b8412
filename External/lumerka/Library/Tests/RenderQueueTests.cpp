/*
 * Checks that a queue tag value is parsed as a name in either case plus an optional offset, with
 * the result held inside the int range.
 */
#include <gtest/gtest.h>

#include <climits>

#include "External/lumerka/Library/RenderQueue.h"

using namespace Lumerka;

TEST(RenderQueue, NamesAndOffsetsGiveTheirQueue)
{
    struct Case
    {
        const char* value;
        bool named;
        int queue;
    } cases[] = {
        {"Transparent+1", true, 3001},      {"Geometry-100", true, 1900},        {"overlay", true, 4000},
        {"BACKGROUND", true, 1000},         {"AlphaTest", true, 2450},           {"Geometry +5x", true, 2005},
        {"Geometry+99999999999", true, INT_MAX}, {"Geometry-99999999999", true, INT_MIN},
        {"Geometry+" "99999999999999999999999999999", true, INT_MAX},
        {"Geometryish", false, 0},          {"Foo", false, 0},                   {"", false, 0},
        {"Geometry+", false, 0},
    };
    // Transparent+1 is 3000 + 1 and the x after +5 is ignored, while a sign without digits makes
    // the value unnamed.
    for (const Case& c : cases)
    {
        int queue = 0;
        EXPECT_EQ(ParseRenderQueue(c.value, queue), c.named) << c.value;
        EXPECT_EQ(queue, c.queue) << c.value;
    }
}
