/*
 * Checks the exact console text, type and level that reports give, and when the log callback runs.
 * ConsoleCapture holds what reaches the console, while the two callbacks write to g_Record; a test
 * that sets a callback resets the record first and unsets the callback before it ends, so that
 * later tests start without it.
 */
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

namespace
{

struct CallbackRecord
{
    int calls = 0;
    std::string message;
    int type = -1;
};
CallbackRecord g_Record;

void RecordingCallback(const std::string& message, const std::string&, int type)
{
    g_Record.calls++;
    g_Record.message = message;
    g_Record.type = type;
}

void ReentrantCallback(const std::string& message, const std::string&, int)
{
    g_Record.calls++;
    // Were this report let through, it would call this callback again without end.
    ReportMessage(("nested " + message).c_str(), 0, "Nested", 1, kError, 0);
}
} // namespace

TEST(LogAssert, ReportMessageUsesLineFeedFormWithoutErrorNumber)
{
    ConsoleCapture capture;
    ReportMessage("Something failed", 0, "Runtime/Utilities/Foo.cpp", 42, kError, 0);
    // The line between text and location holds a single space, and a blank line closes the entry.
    EXPECT_EQ("Something failed\n \n(Filename: Runtime/Utilities/Foo Line: 42)\n\n", capture.Text());
}

TEST(LogAssert, SourcePathIsRelativeToTheSourceRootWithoutExtension)
{
    // Leading "../" steps go, and so does an extension, but in the last component only: the dot in
    // "Misc.d" stays.
    const struct
    {
        const char* file;
        const char* expected;
    } cases[] = {
        {"Runtime/Threads/Semaphore.cpp", "Runtime/Threads/Semaphore"},
        {"../Runtime/Threads/Semaphore.cpp", "Runtime/Threads/Semaphore"},
        {"../../Runtime/Misc/Player/Player.cpp", "Runtime/Misc/Player/Player"},
        {"Runtime/Misc.d/File", "Runtime/Misc.d/File"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ReportSourcePath(c.file)) << c.file;
    EXPECT_EQ("", ReportSourcePath(nullptr));
}

TEST(LogAssert, ReportMessageWithErrorNumberPrintsItBeforeTheFile)
{
    ConsoleCapture capture;
    ReportMessage("Bad", 7, "X.cpp", 3, kError, 0);
    EXPECT_EQ("Bad\n \n(Error: 7 Filename: X Line: 3)\n\n", capture.Text());
}

TEST(LogAssert, OutputWithoutStackTraceUsesSingleLineForms)
{
    ConsoleCapture capture;
    OutputLogMessage("one line", nullptr, nullptr, 0, "F", 1, kLog, 0, 0);
    OutputLogMessage("one line", nullptr, nullptr, 5, "F", 1, kLog, 0, 0);
    // A line break in the message moves the location to its own line and adds a blank line after
    // it.
    OutputLogMessage("two\nlines", nullptr, nullptr, 0, "F", 1, kLog, 0, 0);
    EXPECT_EQ("one line (Filename: F Line: 1)\n"
              "one line (Error: 5 Filename: F Line: 1)\n"
              "two\nlines \n(Filename: F Line: 1)\n\n",
              capture.Text());
}

TEST(LogAssert, ModeToTypeAndLevel)
{
    // The modes are raw bits here. 0x20104 contains 0x4 and shares its level 3, though its type is
    // exception and not log.
    struct Case
    {
        int mode;
        LogType type;
        int level;
    } cases[] = {
        {0x20104, kLogTypeException, 3}, {0x8011, kLogTypeError, 0}, {0x200, kLogTypeWarning, 2},
        {0x4, kLogTypeLog, 3},           {0x2, kLogTypeAssert, 1},   {0, kLogTypeLog, 0},
        {0x1000, kLogTypeWarning, 0},    {0x1, kLogTypeError, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.type, LogTypeFromMode(c.mode)) << std::hex << c.mode;
        EXPECT_EQ(c.level, ConsoleLevelFromMode(c.mode)) << std::hex << c.mode;
    }
}

TEST(LogAssert, CallbackGetsMessageAndTypeOnMainThreadOnlyUnlessThreaded)
{
    ConsoleCapture capture;
    g_Record = CallbackRecord();
    SetLogCallback(RecordingCallback, false);
    ReportMessage("hello", 0, "F", 1, kScriptingWarning, 0);
    EXPECT_EQ(1, g_Record.calls);
    EXPECT_EQ("hello", g_Record.message);
    EXPECT_EQ(kLogTypeWarning, g_Record.type);

    // With false as the second argument, a report from another thread still reaches the console
    // but not the callback.
    std::thread worker([] { ReportMessage("from worker", 0, "F", 1, kError, 0); });
    worker.join();
    EXPECT_EQ(1, g_Record.calls);
    EXPECT_NE(std::string::npos, capture.Text().find("from worker"));

    // With true, reports from other threads reach the callback too: the count goes from 1 to 2.
    SetLogCallback(RecordingCallback, true);
    std::thread threaded([] { ReportMessage("threaded", 0, "F", 1, kError, 0); });
    threaded.join();
    EXPECT_EQ(2, g_Record.calls);
    SetLogCallback(nullptr, false);
}

TEST(LogAssert, ReportFromInsideCallbackIsDropped)
{
    ConsoleCapture capture;
    g_Record = CallbackRecord();
    SetLogCallback(ReentrantCallback, false);
    ReportMessage("outer", 0, "F", 1, kError, 0);
    SetLogCallback(nullptr, false);
    // One call only, for the outer report; the nested one reaches neither the callback nor the
    // console.
    EXPECT_EQ(1, g_Record.calls);
    EXPECT_EQ(std::string::npos, capture.Text().find("nested"));
}

TEST(LogAssert, ConsolePrintLinesSkipsRunsOfLineBreaks)
{
    ConsoleCapture capture;
    // Breaks at the start give no empty line, two in a row count as one, and the last line gets
    // its line feed added.
    ConsolePrintLines("\r\nfirst\n\nsecond");
    EXPECT_EQ("first\nsecond\n", capture.Text());
}

TEST(LogAssert, ModesGiveTypeAndConsoleLevel)
{
    // Combined modes show the order: for the type, error beats assert and assert beats warning,
    // while the level is the higher of the two parts', as 1 for kAssert with kError. Warnings
    // differ in level: kScriptingWarning gives 2, kScriptCompileWarning 0.
    struct Case
    {
        int mode;
        LogType type;
        int level;
    } cases[] = {
        {kScriptExceptionMode, kLogTypeException, 3}, {kOutOfMemoryMode, kLogTypeError, 0},
        {kScriptingWarning, kLogTypeWarning, 2},      {kLog, kLogTypeLog, 3},
        {kAssert, kLogTypeAssert, 1},                 {0, kLogTypeLog, 0},
        {kError, kLogTypeError, 0},                   {kAssetImportWarning, kLogTypeWarning, 2},
        {kScriptCompileWarning, kLogTypeWarning, 0},  {kAssert | kError, kLogTypeError, 1},
        {kGraphCompileError, kLogTypeError, 0},       {kScriptingLog, kLogTypeLog, 3},
        {kAssert | kScriptingWarning, kLogTypeAssert, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.type, LogTypeFromMode(c.mode)) << std::hex << c.mode;
        EXPECT_EQ(c.level, ConsoleLevelFromMode(c.mode)) << std::hex << c.mode;
    }
}

TEST(LogAssert, LongMessagesReachTheConsoleWhole)
{
    ConsoleCapture capture;
    // The whole text is compared, so a message cut short or split before its 15000 characters
    // would fail.
    std::string message(15000, 'm');
    ReportMessage(message.c_str(), 0, "Runtime/Utilities/Foo.cpp", 1, kLog, 0);
    EXPECT_EQ(message + "\n \n(Filename: Runtime/Utilities/Foo Line: 1)\n\n", capture.Text());
}
