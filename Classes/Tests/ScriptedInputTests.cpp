/*
 * Feeds single lines to the event parser and compares the fields it fills, then loads a path that
 * cannot be read and checks that this leaves an error message and nothing to replay.
 */
#include <gtest/gtest.h>

#include "Classes/ScriptedInput.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

TEST(ScriptedInput, LinesOfTheEventsFile)
{
    struct Case
    {
        const char* line;
        // Where this is false the remaining columns are placeholders and are not compared.
        bool ok;
        long frame;
        // A pause carries its count in x and leaves y at 0, a resize fills both, and typed text
        // leaves both at 0.
        int phase, x, y;
        const char* text;
    } cases[] = {
        {"5 down 100 60\n", true, 5, 0, 100, 60, nullptr},
        {"6 move 120 80\n", true, 6, 1, 120, 80, nullptr},
        {"8 up 120 80", true, 8, 3, 120, 80, nullptr},
        {"4 pause 5\n", true, 4, kScriptedPause, 5, 0, nullptr},
        {"3 resize 48 64\n", true, 3, kScriptedResize, 48, 64, nullptr},
        {"7 type 13800138000\n", true, 7, kScriptedType, 0, 0, "13800138000"},
        {"9 type 密码 a b\r\n", true, 9, kScriptedType, 0, 0, "密码 a b"},
        {"7 type\n", false, 0, 0, 0, 0, nullptr},
        {"7 type \n", false, 0, 0, 0, 0, nullptr},
        {"# frame phase x y\n", false, 0, 0, 0, 0, nullptr},
        {"\n", false, 0, 0, 0, 0, nullptr},
        {"4 pause 0\n", false, 0, 0, 0, 0, nullptr},
        {"4 pause\n", false, 0, 0, 0, 0, nullptr},
        {"4 pause 3 7\n", false, 0, 0, 0, 0, nullptr},
        {"5 down 100\n", false, 0, 0, 0, 0, nullptr},
        {"5 click 1 2\n", false, 0, 0, 0, 0, nullptr},
        {"3 resize 48\n", false, 0, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        // Zeroed for each line, so nothing carries over from the previous case.
        ScriptedEvent event = {};
        ASSERT_EQ(c.ok, ParseScriptedEvent(c.line, event)) << c.line;
        if (!c.ok)
            continue;
        EXPECT_EQ(c.frame, event.frame) << c.line;
        EXPECT_EQ(c.phase, event.phase) << c.line;
        EXPECT_EQ(c.x, event.x) << c.line;
        EXPECT_EQ(c.y, event.y) << c.line;
        // Typed text keeps its inner spaces but loses the line ending, \r included; a null
        // expectation means empty text.
        EXPECT_EQ(c.text != nullptr ? c.text : "", event.text) << c.line;
    }
}

TEST(ScriptedInput, UnreadableFileIsAnErrorAndNoEvents)
{
    // Created before Load so that the message is captured.
    ConsoleCapture console;
    ScriptedInput scripted;
    scripted.Load("/nonexistent/events.txt");
    EXPECT_TRUE(console.Contains("Cannot read the input events '/nonexistent/events.txt'")) << console.Text();
    // Nothing to replay and no pause to serve.
    scripted.PushEvents(1000);
    EXPECT_FALSE(scripted.ServePauseTurn());
}
