/*
 * Tests opening URLs, mapping locale names to language numbers and the reachability override. The
 * URL tests replace the real launcher with one that records its arguments, and send the console to
 * a temporary file, so no browser starts and the log can be compared. The other tests change
 * process-wide state, the environment or the override, and put it back at their end.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ApplicationShellBindings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Globals, because the launcher is a plain function pointer and cannot carry a fixture.
std::vector<std::vector<std::string>> gLaunches;
int gLaunchResult = 0;

// Copies the arguments up to the closing null, since the caller's array need not outlive the call.
// The result works like errno: 0 is success.
int RecordingLauncher(const char* const* argv)
{
    std::vector<std::string> args;
    for (const char* const* arg = argv; *arg != nullptr; ++arg)
        args.push_back(*arg);
    gLaunches.push_back(args);
    return gLaunchResult;
}

class OpenURLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recordings outlive a fixture, so each test must start by clearing them.
        gLaunches.clear();
        gLaunchResult = 0;
        SetURLLauncher(&RecordingLauncher);
        log = tmpfile();
        SetConsoleStream(log);
    }
    void TearDown() override
    {
        // The console lets go of the file before it is closed, so that nothing is written to a
        // closed stream.
        SetConsoleStream(nullptr);
        fclose(log);
        SetURLLauncher(nullptr);
    }
    std::string Log()
    {
        std::string text;
        // Reads from the start to the end, which leaves the position at the end: later output is
        // appended, and the next call returns everything so far.
        rewind(log);
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), log)) > 0)
            text.append(buffer, n);
        return text;
    }
    FILE* log = nullptr;
};
} // namespace

TEST_F(OpenURLTest, WebAndMailURLsGoToXdgOpenAsOneArgument)
{
    // Spaces, ";" and "$(id)" must arrive unchanged in a single argument, as no shell may
    // interpret them. The upper-case scheme shows that case is ignored.
    const char* urls[] = {"http://example.org/a b", "HTTPS://example.org/?q=1;rm -rf ~&x=$(id)",
                          "mailto:someone@example.org"};
    for (const char* url : urls)
        EXPECT_TRUE(OpenURLWithApplication(url)) << url;
    ASSERT_EQ(3u, gLaunches.size());
    for (size_t i = 0; i < 3; ++i)
    {
        ASSERT_EQ(2u, gLaunches[i].size());
        EXPECT_EQ("xdg-open", gLaunches[i][0]);
        EXPECT_EQ(urls[i], gLaunches[i][1]);
    }
    EXPECT_EQ(std::string::npos, Log().find("OpenURL"));
}

TEST_F(OpenURLTest, OtherSchemesAndOptionLikeTextAreRefused)
{
    // Besides foreign schemes, these cover a leading dash that xdg-open could take for an option,
    // a missing or empty scheme, "http:" without slashes, and a line break.
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "--help", "-x http://a",
                             "example.org",        "http:example.org",    "http://a\nb", ":http://a"};
    for (const char* url : refused)
        EXPECT_FALSE(OpenURLWithApplication(url)) << url;
    EXPECT_TRUE(gLaunches.empty());
    std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("OpenURL: refused 'file:///etc/passwd'"));
    // Control characters are not echoed, so a URL cannot forge log lines.
    EXPECT_NE(std::string::npos, log.find("<text with control characters>"));
}

TEST_F(OpenURLTest, EmptyTextDoesNothingAndAFailedLaunchIsReported)
{
    EXPECT_FALSE(OpenURLWithApplication(""));
    EXPECT_TRUE(gLaunches.empty());
    EXPECT_EQ("", Log());

    gLaunchResult = ENOENT;
    EXPECT_FALSE(OpenURLWithApplication("https://example.org"));
    EXPECT_NE(std::string::npos, Log().find("OpenURL: could not start xdg-open"));
}

TEST(SystemLanguage, LocaleNamesMapToLanguages)
{
    struct Case
    {
        const char* locale;
        int language;
    };
    // "DE" shows that case is ignored, and the old code "iw" equals "he". 0 is a real language; 40
    // is the answer for no match, so "eng" must not pass as "en".
    const Case cases[] = {
        {"en_US.UTF-8", 10}, {"de_DE", 15},  {"DE", 15},    {"ja_JP.eucJP", 22}, {"zh_TW.UTF-8", 6}, {"iw_IL", 17},
        {"he", 17},          {"hr_HR", 31},  {"in_ID", 20}, {"vi", 39},          {"af_ZA", 0},       {"C", 40},
        {"C.UTF-8", 40},     {"POSIX", 40},  {"", 40},      {"xx_YY", 40},       {"eng", 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.language, LanguageFromLocaleName(c.locale)) << c.locale;
}

TEST(SystemLanguage, LcAllComesBeforeLang)
{
    std::string saved[3];
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Tells an unset variable from an empty one, so that the restore below can unset it again.
    bool had[3];
    for (int i = 0; i < 3; ++i)
    {
        const char* value = getenv(names[i]);
        had[i] = value != nullptr;
        saved[i] = had[i] ? value : "";
    }
    setenv("LANG", "fr_FR.UTF-8", 1);
    unsetenv("LC_MESSAGES");
    unsetenv("LC_ALL");
    EXPECT_EQ(14, GetSystemLanguage());
    setenv("LC_ALL", "sv_SE", 1);
    EXPECT_EQ(35, GetSystemLanguage());
    // An empty LC_ALL counts as unset; with LANG gone too, the answer is 40.
    setenv("LC_ALL", "", 1);
    unsetenv("LANG");
    EXPECT_EQ(40, GetSystemLanguage());
    for (int i = 0; i < 3; ++i)
    {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

TEST(InternetReachability, OverrideIsAnsweredAndOutOfRangeGoesBackToTheCheck)
{
    int checked = GetInternetReachability();
    // Either answer passes, as the test machine may be offline. 1 comes only from an override.
    EXPECT_TRUE(checked == 0 || checked == 2);
    for (int value : {0, 1, 2})
    {
        SetInternetReachabilityOverride(value);
        EXPECT_EQ(value, GetInternetReachability());
    }
    // The last override was 2, so 7 must clear it rather than be ignored.
    SetInternetReachabilityOverride(7);
    EXPECT_EQ(checked, GetInternetReachability());
    SetInternetReachabilityOverride(-1);
}
