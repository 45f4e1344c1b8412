#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Utilities/File.h"

namespace
{
// A store in a folder of its own, removed with everything in it when the
// test ends; the store is pointed away from it first, so nothing writes
// there again.
class TempStore
{
public:
    TempStore()
    {
        char folder[] = "/tmp/tavro-prefs-XXXXXX";
        EXPECT_NE(nullptr, mkdtemp(folder));
        m_Folder = folder;
    }
    ~TempStore()
    {
        PlayerPrefs::SetStoragePath("");
        DeletePathRecursive(m_Folder);
    }
    std::string Path() const { return m_Folder + "/sub/prefs"; }

private:
    std::string m_Folder;
};

void WriteFile(const std::string& path, const std::string& text)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}
} // namespace

TEST(PlayerPrefs, KindsAreNeverConverted)
{
    TempStore store;
    PlayerPrefs::SetStoragePath(store.Path());
    PlayerPrefs::SetInt("a@b", 5);
    PlayerPrefs::SetFloat("f", 1.5f);
    PlayerPrefs::SetInt("i", 3);
    EXPECT_EQ(5, PlayerPrefs::GetInt("a_b", 0));
    EXPECT_EQ(7, PlayerPrefs::GetInt("f", 7));
    EXPECT_FLOAT_EQ(1.5f, PlayerPrefs::GetFloat("f", 0));
    EXPECT_FLOAT_EQ(-2, PlayerPrefs::GetFloat("i", -2));
    EXPECT_EQ("d", PlayerPrefs::GetString("i", "d"));
    EXPECT_FALSE(PlayerPrefs::HasKey("never"));
    EXPECT_EQ("x", PlayerPrefs::GetString("never", "x"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a_b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("f"));
}

TEST(PlayerPrefs, ValuesSurviveARestart)
{
    TempStore store;
    std::string path = store.Path();
    PlayerPrefs::SetStoragePath(path);
    PlayerPrefs::SetString("name\twith\nbreaks", "\xE6\x94\xAF\xE4\xBB\x98 100%");
    PlayerPrefs::SetInt("min", INT32_MIN);
    PlayerPrefs::SetFloat("third", 1.0f / 3.0f);
    ASSERT_TRUE(PlayerPrefs::Sync());
    PlayerPrefs::SetInt("unsaved", 1);

    PlayerPrefs::SetStoragePath(path);
    EXPECT_EQ("\xE6\x94\xAF\xE4\xBB\x98 100%", PlayerPrefs::GetString("name\twith\nbreaks"));
    EXPECT_EQ(INT32_MIN, PlayerPrefs::GetInt("min", 0));
    EXPECT_EQ(1.0f / 3.0f, PlayerPrefs::GetFloat("third", 0));
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
}

// A process killed while or between saving leaves the last complete store:
// the new file is only renamed over it when fully written.
TEST(PlayerPrefs, KillBetweenSavesKeepsLastCompleteStore)
{
    TempStore store;
    std::string path = store.Path();
    PlayerPrefs::SetStoragePath(path);
    PlayerPrefs::SetInt("round", 1);
    ASSERT_TRUE(PlayerPrefs::Sync());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        PlayerPrefs::SetInt("round", 2);
        PlayerPrefs::Sync();
        PlayerPrefs::SetInt("round", 3);
        // Killed before the next save, with a half-written temporary left.
        WriteFile(path + ".tmp", "i\tround\t");
        _exit(9);
    }
    int status = 0;
    waitpid(child, &status, 0);
    PlayerPrefs::SetStoragePath(path);
    EXPECT_EQ(2, PlayerPrefs::GetInt("round", 0));
    PlayerPrefs::SetInt("round", 4);
    ASSERT_TRUE(PlayerPrefs::Sync());
    PlayerPrefs::SetStoragePath(path);
    EXPECT_EQ(4, PlayerPrefs::GetInt("round", 0));
}

TEST(PlayerPrefs, MalformedLinesAreSkipped)
{
    TempStore store;
    std::string path = store.Path();
    PlayerPrefs::SetStoragePath(path);
    PlayerPrefs::SetInt("seed", 1);
    ASSERT_TRUE(PlayerPrefs::Sync());
    WriteFile(path, "i\tgood\t12\ni\tbad\t12x\nz\tkind\t1\ns\tesc\t%zz\ni\thuge\t99999999999\nf\tok\t2.5\ntruncated");
    PlayerPrefs::SetStoragePath(path);
    EXPECT_EQ(12, PlayerPrefs::GetInt("good", 0));
    EXPECT_FLOAT_EQ(2.5f, PlayerPrefs::GetFloat("ok", 0));
    for (const char* key : {"bad", "kind", "esc", "huge", "truncated"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}
