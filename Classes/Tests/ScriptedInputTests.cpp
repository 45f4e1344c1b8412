#include <gtest/gtest.h>

#include "Classes/ScriptedInput.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

TEST(ScriptedInput, LinesOfTheEventsFile)
{
    struct Case
    {
        const char* line;
        bool ok;
        long frame;
        int phase, x, y;
    } cases[] = {
        {"5 down 100 60\n", true, 5, 0, 100, 60},
        {"6 move 120 80\n", true, 6, 1, 120, 80},
        {"8 up 120 80", true, 8, 3, 120, 80},
        {"4 pause 5\n", true, 4, kScriptedPause, 5, 0},
        {"3 resize 48 64\n", true, 3, kScriptedResize, 48, 64},
        {"# frame phase x y\n", false, 0, 0, 0, 0},
        {"\n", false, 0, 0, 0, 0},
        {"4 pause 0\n", false, 0, 0, 0, 0},
        {"4 pause\n", false, 0, 0, 0, 0},
        {"4 pause 3 7\n", false, 0, 0, 0, 0},
        {"5 down 100\n", false, 0, 0, 0, 0},
        {"5 click 1 2\n", false, 0, 0, 0, 0},
        {"3 resize 48\n", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        ScriptedEvent event = {};
        ASSERT_EQ(c.ok, ParseScriptedEvent(c.line, event)) << c.line;
        if (!c.ok)
            continue;
        EXPECT_EQ(c.frame, event.frame) << c.line;
        EXPECT_EQ(c.phase, event.phase) << c.line;
        EXPECT_EQ(c.x, event.x) << c.line;
        EXPECT_EQ(c.y, event.y) << c.line;
    }
}

TEST(ScriptedInput, UnreadableFileIsAnErrorAndNoEvents)
{
    ConsoleCapture console;
    ScriptedInput scripted;
    scripted.Load("/nonexistent/events.txt");
    EXPECT_TRUE(console.Contains("Cannot read the input events '/nonexistent/events.txt'")) << console.Text();
    // Nothing to replay and no pause to serve.
    scripted.PushEvents(1000);
    EXPECT_FALSE(scripted.ServePauseTurn());
}
