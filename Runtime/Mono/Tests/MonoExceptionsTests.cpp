/*
 * Checks how the text of a stack trace yields a file and line, and how managed exceptions are
 * created and logged. The parsing tests feed hand-written traces to the frame parser and to the
 * extraction that picks one frame from several. The other tests create exceptions through the
 * runtime and read back the log entry or the class. Manager() comes first wherever the runtime or
 * its data folder is used.
 */
#include "Runtime/Mono/MonoExceptions.h"

#include <gtest/gtest.h>

#include <climits>

#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/Tests/ScriptingTestRuntime.h"

using namespace ScriptingTest;

TEST(MonoExceptions, FrameLocationsAreParsedInOrder)
{
    std::string trace = "A:B () (at Game/Board:12)\nC:D () (at Lib\\Tile.cs:7)\nE:F ()\n";
    // The position carries the scan from call to call, so the third call sees only the E:F frame,
    // which has no location, and fails.
    size_t position = 0;
    int line = 0;
    std::string file;
    ASSERT_TRUE(ParseNextStackFrameLocation(trace, position, line, file));
    EXPECT_EQ("Game/Board", file);
    EXPECT_EQ(12, line);
    ASSERT_TRUE(ParseNextStackFrameLocation(trace, position, line, file));
    EXPECT_EQ("Lib/Tile.cs", file);
    EXPECT_EQ(7, line);
    EXPECT_FALSE(ParseNextStackFrameLocation(trace, position, line, file));
}

TEST(MonoExceptions, FileAndLineComeFromTheFirstProjectFrame)
{
    Manager();
    const std::string data = GetScriptingDataFolder();
    struct Case
    {
        std::string trace;
        bool result;
        std::string file;
        // The result is true where the first frame's path is absolute and outside the data folder,
        // false otherwise, even when a file is found. Row two passes over Lib.cs:3 for
        // Game/Table.cs:40; row three has no project frame, so its first frame stands. Line
        // numbers beyond an int end at its limits.
        int line;
    } cases[] = {
        {"X:Y () (at Game/Board:12)\n", false, "Game/Board", 12},
        {"X:Y () (at /usr/lib/mono/Lib.cs:3)\nX:Z () (at Game/Table.cs:40)\n", true, "Game/Table.cs", 40},
        {"X:Y () (at /usr/lib/mono/Lib.cs:3)\nX:Z () (at /other/B.cs:9)\n", true, "/usr/lib/mono/Lib.cs", 3},
        {"X:Y () (at " + data + "/Scripts/A.cs:5)\nX:Z () (at Game/Table.cs:40)\n", false, data + "/Scripts/A.cs", 5},
        {"X:Y () (at Game\\Win.cs:8)\n", false, "Game/Win.cs", 8},
        {"X:Y ()\n", false, "", -1},
        {"X:Y () (at Game/Big.cs:99999999999999999999)\n", false, "Game/Big.cs", INT_MAX},
        {"X:Y () (at Game/Big.cs:-99999999999999999999)\n", false, "Game/Big.cs", INT_MIN},
    };
    for (const Case& c : cases)
    {
        std::string file;
        int line = -1;
        EXPECT_EQ(c.result, ExtractFileAndLineFromStacktrace(c.trace, line, file)) << c.trace;
        EXPECT_EQ(c.file, file) << c.trace;
        EXPECT_EQ(c.line, line) << c.trace;
    }
}

TEST(MonoExceptions, LoggedExceptionCarriesPrefixAndContext)
{
    Manager();
    ScriptingExceptionPtr exception =
        CreateManagedException(mono_get_corlib(), "System", "ArgumentException", "bad argument");
    ASSERT_NE(nullptr, exception);
    ConsoleCapture capture;
    LogScriptingException(exception, 0, "abc");
    // Never thrown, the exception has no frames of its own, but the utility
    // still gives a trace (the line feed before the current frames): the
    // entry takes the form of an entry with a trace, with no file or line.
    const std::string text = capture.Text();
    EXPECT_EQ(0u, text.find("abcArgumentException: bad argument\n")) << text;
    const std::string end = " \n(Filename:  Line: -1)\n\n";
    // Checked before the substr below, since the unsigned subtraction would wrap on a text shorter
    // than the ending.
    ASSERT_GE(text.size(), end.size()) << text;
    EXPECT_EQ(end, text.substr(text.size() - end.size())) << text;
}

TEST(MonoExceptions, ExceptionObjectsNeedAnExistingClass)
{
    Manager();
    EXPECT_EQ(nullptr, CreateManagedException(nullptr, "System", "ArgumentException", "x"));
    EXPECT_EQ(nullptr, CreateManagedException(mono_get_corlib(), "System", "NoSuchException", "x"));
    ScriptingExceptionPtr engine =
        CreateManagedException(Manager().GetEngineImage(), "TavroEngine", "TavroException", "engine");
    ASSERT_NE(nullptr, engine);
    EXPECT_STREQ("TavroException", mono_class_get_name(mono_object_get_class(engine)));
}
