#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/ProtectedStore.h"
#include "Runtime/Utilities/File.h"

namespace
{
// Saved settings (and so the protected store) in a folder of their own,
// removed when the test ends after both stores were pointed away from it.
class TempStores
{
public:
    TempStores()
    {
        char folder[] = "/tmp/tavro-protected-XXXXXX";
        EXPECT_NE(nullptr, mkdtemp(folder));
        m_Folder = folder;
        PlayerPrefs::SetStoragePath(PrefsPath());
    }
    ~TempStores()
    {
        PlayerPrefs::SetStoragePath("");
        DeletePathRecursive(m_Folder);
    }
    std::string PrefsPath() const { return m_Folder + "/sub/prefs"; }
    std::string SubFolder() const { return m_Folder + "/sub"; }

private:
    std::string m_Folder;
};

std::string ReadFile(const std::string& path)
{
    std::string text;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return text;
    char buffer[256];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, got);
    fclose(file);
    return text;
}

int Mode(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}
} // namespace

TEST(ProtectedStore, LivesBesideTheSavedSettingsReadableByTheUserAlone)
{
    TempStores stores;
    ASSERT_EQ(stores.PrefsPath() + ".protected", ProtectedStore::GetStoragePath());
    PlayerPrefs::SetString("account", "someone");
    ASSERT_TRUE(ProtectedStore::SetString("secret0", "pa\tss\nword%"));
    ASSERT_TRUE(PlayerPrefs::Sync());

    EXPECT_EQ(0600, Mode(ProtectedStore::GetStoragePath()));
    EXPECT_EQ(0700, Mode(stores.SubFolder()));
    EXPECT_EQ(std::string::npos, ReadFile(stores.PrefsPath()).find("pa"));
    EXPECT_NE(std::string::npos, ReadFile(ProtectedStore::GetStoragePath()).find("secret0"));
    EXPECT_NE(0, access((ProtectedStore::GetStoragePath() + ".tmp").c_str(), F_OK));
}

TEST(ProtectedStore, AnExistingFolderIsNarrowedToTheUserAlone)
{
    TempStores stores;
    // The folder was made by someone else first (the saved settings, an
    // installer, a umask of 022), open to everyone.
    ASSERT_EQ(0, mkdir(stores.SubFolder().c_str(), 0755));
    ASSERT_EQ(0, chmod(stores.SubFolder().c_str(), 0755));
    ASSERT_TRUE(ProtectedStore::SetString("secret", "words"));
    EXPECT_EQ(0700, Mode(stores.SubFolder()));
    EXPECT_EQ(0600, Mode(ProtectedStore::GetStoragePath()));
}

TEST(ProtectedStore, ASharedFolderGetsNoSecret)
{
    TempStores stores;
    ASSERT_EQ(0, mkdir(stores.SubFolder().c_str(), 0777));
    ASSERT_EQ(0, chmod(stores.SubFolder().c_str(), 01777));
    EXPECT_FALSE(ProtectedStore::SetString("secret", "words"));
    EXPECT_FALSE(ProtectedStore::HasKey("secret"));
    EXPECT_NE(0, access(ProtectedStore::GetStoragePath().c_str(), F_OK));
    EXPECT_EQ(0777, Mode(stores.SubFolder())) << "a shared folder is left as it was";
}

TEST(ProtectedStore, ValuesSurviveARestartAndDeletesToo)
{
    TempStores stores;
    ASSERT_TRUE(ProtectedStore::SetString("a", "first\tline\nsecond"));
    ASSERT_TRUE(ProtectedStore::SetString("b", ""));
    ASSERT_TRUE(ProtectedStore::SetString("c", "gone soon"));
    ASSERT_TRUE(ProtectedStore::DeleteKey("c"));
    ASSERT_TRUE(ProtectedStore::DeleteKey("never there"));

    PlayerPrefs::SetStoragePath("");
    EXPECT_FALSE(ProtectedStore::HasKey("a"));
    PlayerPrefs::SetStoragePath(stores.PrefsPath());
    EXPECT_EQ("first\tline\nsecond", ProtectedStore::GetString("a"));
    EXPECT_TRUE(ProtectedStore::HasKey("b"));
    EXPECT_EQ("", ProtectedStore::GetString("b"));
    EXPECT_FALSE(ProtectedStore::HasKey("c"));
    EXPECT_EQ("", ProtectedStore::GetString("c"));
}

TEST(ProtectedStore, AWriteTheDiskRefusesKeepsThePreviousValue)
{
    TempStores stores;
    ASSERT_TRUE(ProtectedStore::SetString("secret", "old"));
    // A folder where the temporary file goes: no file can be made there, root or not.
    std::string temp = ProtectedStore::GetStoragePath() + ".tmp";
    ASSERT_EQ(0, mkdir(temp.c_str(), 0700));
    EXPECT_FALSE(ProtectedStore::SetString("secret", "new"));
    EXPECT_EQ("old", ProtectedStore::GetString("secret"));
    EXPECT_FALSE(ProtectedStore::DeleteKey("secret"));
    EXPECT_TRUE(ProtectedStore::HasKey("secret"));
    ASSERT_EQ(0, rmdir(temp.c_str()));
    PlayerPrefs::SetStoragePath("");
    PlayerPrefs::SetStoragePath(stores.PrefsPath());
    EXPECT_EQ("old", ProtectedStore::GetString("secret"));
}

TEST(ProtectedStore, WithoutSavedSettingsNothingIsWritten)
{
    PlayerPrefs::SetStoragePath("");
    EXPECT_EQ("", ProtectedStore::GetStoragePath());
    EXPECT_TRUE(ProtectedStore::SetString("k", "v"));
    EXPECT_EQ("v", ProtectedStore::GetString("k"));
    EXPECT_TRUE(ProtectedStore::DeleteKey("k"));
}
