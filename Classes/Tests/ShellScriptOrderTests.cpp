// Runs the shell headless on the probe's data folder, whose level holds an
// inactive game object with behaviours of three execution orders (-100, 0,
// 50) stored in none of those orders: activating it and cloning it awake
// them by execution order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}
} // namespace

TEST(ShellScriptOrder, ActivationAndCloningAwakeBehavioursInExecutionOrder)
{
#if !defined(TAVRO_SHELL_PATH) || !defined(TAVRO_SHELL_PROBE_DATA)
    GTEST_SKIP() << "built without the managed compiler: no probe data";
#else
    char pattern[] = "/tmp/shellorderXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    std::string folder = pattern;
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + folder +
                          "' timeout -k 5 60 '" TAVRO_SHELL_PATH "' --data '" TAVRO_SHELL_PROBE_DATA
                          "' --headless --unpaced --frames 3 --size 64x48 > '" + folder + "/log' 2>&1";
    int status = system(command.c_str());
    std::string log = ReadText(folder + "/log");
    EXPECT_EQ(0, system(("rm -rf '" + folder + "'").c_str()));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;

    std::vector<std::string> expected = {"activating",          "early awake",         "middle awake",
                                         "late awake",          "cloning",             "early awake (clone)",
                                         "middle awake (clone)", "late awake (clone)", "done"};
    EXPECT_EQ(expected, LinesStartingWith(log, "ScriptOrder: ")) << log;
#endif
}
