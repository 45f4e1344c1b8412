/*
 * Checks how build, player and quality settings are stored, how they are corrected after a read
 * and how values out of range are clamped. Expected bytes are put together by hand or a written
 * buffer is patched, and a second object is read from them, so a mistake shared by writer and
 * reader still shows. The quality tests put fake services in place that note calls in globals, and
 * these must be reset before they are counted. TearDown removes the services and the rendering
 * query again, while each test deletes the objects it made.
 */
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

#include <cstring>
#include <map>

namespace
{
class SettingsManagers : public ClassRegistryFixture
{
protected:
    void SetUp() override
    {
        // The registry is built with these three settings classes, which Make needs in order to
        // create them by class ID.
        InitializeClassRegistryForTests([] {
            PlayerSettings::RegisterClass();
            BuildSettings::RegisterClass();
            QualitySettings::RegisterClass();
        });
    }
    void TearDown() override
    {
        // Both hooks are global and would otherwise reach into the next test; they go before the
        // registry is taken down.
        SetQualitySettingsServices(nullptr);
        PlayerSettings::SetLinearRenderingQuery(nullptr);
        ClassRegistryFixture::TearDown();
    }

    // The cast is not checked at run time, but the class ID comes from T itself, so the object
    // created is of that type.
    template<class T>
    T* Make()
    {
        return static_cast<T*>(Object::CreateByClassID(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread));
    }
};

// Copies the value in the machine's own byte order.
void PutInt(std::vector<UInt8>& out, SInt32 value)
{
    UInt8 bytes[4];
    memcpy(bytes, &value, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

// Stores the length without padding, then the characters, then zeros up to a multiple of four.
// "2.1.3" takes 4 + 5 = 9 bytes and is padded to 12. The padding is counted from the start of the
// buffer, which must therefore be aligned when the string begins.
void PutString(std::vector<UInt8>& out, const std::string& text)
{
    PutInt(out, SInt32(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    while (out.size() % 4)
        out.push_back(0);
}

// Quality levels and saved preference as the fakes of the other areas see them.
std::map<std::string, int> gSaved;
int gRefreshes = 0;
float gLODBias = -1;
int gMaximumLOD = -1;
int GetSaved(const char* key, int defaultValue)
{
    // Uses find and not the index operator, which would add an entry; a test checks that reading
    // the preference leaves the map empty.
    auto it = gSaved.find(key);
    return it == gSaved.end() ? defaultValue : it->second;
}
void Save(const char* key, int value)
{
    gSaved[key] = value;
}
void Refresh()
{
    ++gRefreshes;
}
bool SetLOD(float bias, int maximum)
{
    gLODBias = bias;
    gMaximumLOD = maximum;
    return true;
}
// Filled by position, so the order must follow the struct. The first two services stay null.
const QualitySettingsServices kFakeServices = {nullptr, nullptr, SetLOD, Refresh, GetSaved, Save};
} // namespace

// Build settings

TEST_F(SettingsManagers, BuildSettingsStoredFormAndLevelNames)
{
    BuildSettings* settings = Make<BuildSettings>();
    EXPECT_EQ(int(VersionStringToNumVersion("1.6.0")), settings->GetNumericVersion());
    // The first and last level have the same name apart from case, which the lookup of "lobby"
    // below relies on.
    settings->levels = {"Assets/Scenes/Lobby.tavro", "Assets/Table.tavro", "Assets/lobby.tavro"};
    settings->runtimeClassHashes = {{1, 0x11}, {4, 0x44}};
    settings->m_Version = "2.1.3";

    std::vector<UInt8> expected;
    PutInt(expected, 3);
    for (const std::string& level : settings->levels)
        PutString(expected, level);
    // Twelve one-byte flags, the last three set. Twelve is already a multiple of four, so no
    // padding follows.
    UInt8 flags[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
    expected.insert(expected.end(), flags, flags + sizeof(flags));
    PutString(expected, "2.1.3");
    PutString(expected, "");
    // The number of hashes, then class ID and hash for each in rising order of ID.
    PutInt(expected, 2);
    PutInt(expected, 1);
    PutInt(expected, 0x11);
    PutInt(expected, 4);
    PutInt(expected, 0x44);
    std::vector<UInt8> bytes = WriteObjectBytes(*settings);
    EXPECT_EQ(expected, bytes);

    BuildSettings* copy = Make<BuildSettings>();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    copy->OnAwake(1);
    EXPECT_EQ(3, copy->GetLevelCount());
    // Level 0 is "mainData" and level n is "level" followed by n - 1, so index 2 gives "level1".
    // An index outside the list gives an empty name.
    EXPECT_EQ("mainData", copy->GetLevelFileName(0));
    EXPECT_EQ("level0", copy->GetLevelFileName(1));
    EXPECT_EQ("level1", copy->GetLevelFileName(2));
    EXPECT_EQ("", copy->GetLevelFileName(3));
    EXPECT_EQ("", copy->GetLevelFileName(-1));
    EXPECT_EQ("Table", copy->GetLevelNameAt(1));
    EXPECT_EQ(1, copy->FindLevelIndex("TABLE"));
    EXPECT_EQ(0, copy->FindLevelIndex("lobby")); // the lower of two equal names
    // Only the bare name matches, in any case; with an extension or a folder the search returns
    // -1.
    EXPECT_EQ(-1, copy->FindLevelIndex("Table.tavro"));
    EXPECT_EQ(-1, copy->FindLevelIndex("Assets/Table"));
    EXPECT_EQ(0x44u, copy->LookupRuntimeClassHash(4));
    // A class without a stored hash gives 0, also when its ID is far above those stored.
    EXPECT_EQ(0u, copy->LookupRuntimeClassHash(2));
    EXPECT_EQ(0u, copy->LookupRuntimeClassHash(400));
    EXPECT_EQ(int(VersionStringToNumVersion("2.1.3")), copy->GetNumericVersion());
    DeleteObject(copy);
    DeleteObject(settings);
}

// With no levels stored, the count is still 1 after the awake and index 0 has its file name, but
// its level name is empty.
TEST_F(SettingsManagers, BuildWithoutLevelsStillHasLevelZero)
{
    BuildSettings* settings = Make<BuildSettings>();
    settings->OnAwake(0);
    EXPECT_EQ(1, settings->GetLevelCount());
    EXPECT_EQ("", settings->GetLevelNameAt(0));
    EXPECT_EQ("mainData", settings->GetLevelFileName(0));
    EXPECT_EQ("", settings->GetLevelFileName(1));
    DeleteObject(settings);
}

TEST_F(SettingsManagers, HostileLevelCountFailsTheReadInsteadOfAllocating)
{
    std::vector<UInt8> bytes;
    // The buffer claims 2147483647 levels and then ends.
    PutInt(bytes, 0x7FFFFFFF);
    BuildSettings* settings = Make<BuildSettings>();
    EXPECT_FALSE(ReadObjectBytes(*settings, bytes));
    DeleteObject(settings);
}

// Player settings

TEST_F(SettingsManagers, PlayerSettingsRoundTripWithResolutionFixUp)
{
    PlayerSettings* settings = Make<PlayerSettings>();
    settings->companyName = "Tiles";
    settings->cursorHotspot = Vector2f(3, 4);
    settings->wiiLoadingScreenRect = Rectf(1, 2, 3, 4);
    // Set against its default, so reading it back as false shows that it came from the file.
    settings->m_SupportedAspectRatios.others = false;
    settings->runInBackground = true;
    std::vector<UInt8> bytes = WriteObjectBytes(*settings);
    // Every bool run is padded to four bytes, strings too.
    EXPECT_EQ(0u, bytes.size() % 4);

    // Each pair is the stored number and the one expected after the read: 1 becomes 6, 2 becomes 0
    // and 3 stays.
    for (std::pair<int, int> stored : {std::make_pair(1, 6), std::make_pair(2, 0), std::make_pair(3, 3)})
    {
        // targetResolution is the fourth int after the first padded bool.
        SInt32 value = stored.first;
        // Overwrites bytes 16 to 19 in place. The buffer keeps its length, so the fields checked
        // below must still be read from their old positions.
        memcpy(&bytes[4 + 3 * 4], &value, 4);
        PlayerSettings* copy = Make<PlayerSettings>();
        ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
        EXPECT_EQ(stored.second, copy->targetResolution);
        EXPECT_EQ("Tiles", copy->companyName);
        EXPECT_EQ(4.0f, copy->cursorHotspot.y);
        EXPECT_EQ(4.0f, copy->wiiLoadingScreenRect.height);
        EXPECT_TRUE(copy->runInBackground);
        EXPECT_FALSE(copy->m_SupportedAspectRatios.others);
        EXPECT_TRUE(copy->m_SupportedAspectRatios.ratio16x9);
        EXPECT_EQ(1000, copy->wiiLoadingScreenPeriod);
        EXPECT_EQ(bytes.size(), WriteObjectBytes(*copy).size());
        DeleteObject(copy);
    }
    DeleteObject(settings);
}

TEST_F(SettingsManagers, PlayerSettingsChecksAndColourSpace)
{
    // Has to run first, as it registers the two renames asked about next.
    PlayerSettings::InitializeClass();
    EXPECT_TRUE(IsAllowedFieldRename("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb"));
    EXPECT_TRUE(IsAllowedFieldRename("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb"));

    PlayerSettings* settings = Make<PlayerSettings>();
    // Values above the range drop to its top, 5 to 2 and 7 to 1, and the negative one below rises
    // to 0.
    settings->m_RenderingPath = 5;
    settings->m_ActiveColorSpace = 7;
    settings->CheckConsistency();
    EXPECT_EQ(2, settings->m_RenderingPath);
    EXPECT_EQ(1, settings->m_ActiveColorSpace);
    settings->m_RenderingPath = -3;
    settings->CheckConsistency();
    EXPECT_EQ(0, settings->m_RenderingPath);

    // A device without linear rendering: desired linear, active gamma.
    EXPECT_EQ(1, settings->GetDesiredColorSpace());
    EXPECT_EQ(0, settings->GetValidatedColorSpace());
    PlayerSettings::SetLinearRenderingQuery([] { return true; });
    EXPECT_EQ(1, settings->GetValidatedColorSpace());

    // Starts from the undecided state, so the first awake chooses the colour space; the awake of a
    // second object then leaves it at 1.
    SetActiveColorSpace(kActiveColorSpaceUndecided);
    settings->OnAwake(1);
    EXPECT_EQ(1, GetActiveColorSpace());
    PlayerSettings* second = Make<PlayerSettings>();
    second->OnAwake(1);
    EXPECT_EQ(1, GetActiveColorSpace());
    // The active colour space is global, so it is put back for later tests.
    SetActiveColorSpace(kActiveColorSpaceUndecided);

    ConsoleCapture console;
    settings->allowedAutorotateToLandscapeLeft = false;
    // Orientation 3 follows the landscape-left switch. The numbers 4 and -1 are refused with a
    // message each, which makes the count 2; 3 and 0 log nothing.
    EXPECT_FALSE(settings->GetAutorotationAllowed(3));
    EXPECT_TRUE(settings->GetAutorotationAllowed(0));
    EXPECT_FALSE(settings->GetAutorotationAllowed(4));
    EXPECT_FALSE(settings->GetAutorotationAllowed(-1));
    EXPECT_EQ(2u, console.Count("orientation out of range"));
    DeleteObject(second);
    DeleteObject(settings);
}

// Quality settings

TEST_F(SettingsManagers, QualityDefaultsAndStoredForm)
{
    QualitySettings* settings = Make<QualitySettings>();
    settings->Reset();
    ASSERT_EQ(6, settings->GetLevelCount());
    EXPECT_EQ(3, settings->GetCurrentIndex());
    EXPECT_EQ((std::vector<std::string>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}),
              settings->GetLevelNames());
    const QualitySetting& fastest = settings->GetLevels()[0];
    EXPECT_EQ(1, fastest.textureQuality);
    EXPECT_EQ(0.3f, fastest.lodBias);
    EXPECT_EQ(4, fastest.particleRaycastBudget);
    const QualitySetting& fantastic = settings->GetLevels()[5];
    EXPECT_EQ(4, fantastic.shadowCascades);
    EXPECT_EQ(150.0f, fantastic.shadowDistance);
    EXPECT_EQ(1, fantastic.shadowProjection);

    // With its length, "Fastest" takes 4 + 7 = 11 bytes, padded to 12, and "Beautiful" 13, padded
    // to 16. The six names make 72, so the whole is 8 + 72 + 360 + 4 = 444 bytes.
    std::vector<UInt8> bytes = WriteObjectBytes(*settings);
    // Current index, count, six records (the padded name, then 60 bytes of
    // fields with the two bools padded to four), the stripped LOD level.
    EXPECT_EQ(size_t(4 + 4 + (12 + 8 + 12 + 8 + 16 + 16) + 6 * 60 + 4), bytes.size());
    QualitySettings* copy = Make<QualitySettings>();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    ASSERT_EQ(6, copy->GetLevelCount());
    EXPECT_EQ("Beautiful", copy->GetLevels()[4].name);
    EXPECT_TRUE(copy->GetLevels()[4].softParticles);
    EXPECT_EQ(1024, copy->GetLevels()[4].particleRaycastBudget);
    DeleteObject(copy);
    DeleteObject(settings);
}

TEST_F(SettingsManagers, QualityConsistencyClamps)
{
    QualitySettings* settings = Make<QualitySettings>();
    // A new object has no levels yet; the check gives it a single one named "Good", with the
    // current index at 0.
    settings->CheckConsistency();
    ASSERT_EQ(1, settings->GetLevelCount());
    EXPECT_EQ("Good", settings->GetCurrent().name);
    EXPECT_EQ(0, settings->GetCurrentIndex());

    struct Case
    {
        int antiAliasing, expectedAntiAliasing, cascades, expectedCascades, weights, expectedWeights;
    };
    // Values between the allowed steps go down to the next lower one: anti-aliasing 3 becomes 2, 5
    // becomes 4 and 1 becomes 0. Those below the lowest step are raised, such as 0 cascades to 1,
    // and those above the highest are cut, such as 7 weights to 4.
    const Case cases[] = {{3, 2, 3, 2, 0, 1}, {5, 4, 0, 1, 3, 2}, {16, 8, 9, 4, 7, 4}, {1, 0, 2, 2, 2, 2}};
    for (const Case& c : cases)
    {
        // The reference is read again after CheckConsistency, which works as long as that call
        // does not reallocate the levels.
        QualitySetting& level = settings->GetLevels()[0];
        level.antiAliasing = c.antiAliasing;
        level.shadowCascades = c.cascades;
        level.blendWeights = c.weights;
        level.maximumLODLevel = 9;
        level.lodBias = -1;
        settings->CheckConsistency();
        EXPECT_EQ(c.expectedAntiAliasing, level.antiAliasing);
        EXPECT_EQ(c.expectedCascades, level.shadowCascades);
        EXPECT_EQ(c.expectedWeights, level.blendWeights);
        EXPECT_EQ(7, level.maximumLODLevel);
        EXPECT_EQ(0.0f, level.lodBias);
    }
    DeleteObject(settings);
}

TEST_F(SettingsManagers, QualityLevelSelectionAndSavedPreference)
{
    SetQualitySettingsServices(&kFakeServices);
    QualitySettings* settings = Make<QualitySettings>();
    settings->Reset();

    gSaved.clear();
    // Without a saved preference the awake keeps the default level and must not write one.
    settings->OnAwake(1);
    EXPECT_EQ(3, settings->GetCurrentIndex());
    EXPECT_TRUE(gSaved.empty());
    // A saved level is limited to the six that exist: 9 becomes 5 and -2 becomes 0.
    for (std::pair<int, int> saved : {std::make_pair(9, 5), std::make_pair(-2, 0), std::make_pair(2, 2)})
    {
        gSaved["TavroGraphicsQuality"] = saved.first;
        settings->OnAwake(1);
        EXPECT_EQ(saved.second, settings->GetCurrentIndex());
    }

    // The preference stored is the clamped index, not the number passed in.
    settings->SetCurrentIndex(-1, false);
    EXPECT_EQ(0, settings->GetCurrentIndex());
    EXPECT_EQ(0, gSaved["TavroGraphicsQuality"]);
    settings->SetCurrentIndex(100, false);
    EXPECT_EQ(5, settings->GetCurrentIndex());
    EXPECT_EQ(5, gSaved["TavroGraphicsQuality"]);

    // Resolution is requested again only when the switch changes
    // anti-aliasing or sync, and only with the expensive-changes flag.
    settings->SetCurrentIndex(3, false);
    // Counts from here. Going from 3 to 4 requests one refresh; from 4 to 5 adds none even with
    // the flag, since those levels agree in both values; going back to 3 without the flag adds
    // none either.
    gRefreshes = 0;
    settings->SetCurrentIndex(4, true);
    EXPECT_EQ(1, gRefreshes);
    settings->SetCurrentIndex(5, true);
    EXPECT_EQ(1, gRefreshes);
    settings->SetCurrentIndex(3, false);
    EXPECT_EQ(1, gRefreshes);

    // Setting the value already in use requests nothing. The 5 below is first lowered to 4, which
    // differs from the current level, so the count rises to 2.
    settings->SetAntiAliasing(settings->GetCurrent().antiAliasing);
    EXPECT_EQ(1, gRefreshes);
    settings->SetAntiAliasing(5);
    EXPECT_EQ(4, settings->GetCurrent().antiAliasing);
    EXPECT_EQ(2, gRefreshes);

    // The limit set here reaches the service together with the bias in the next call, so both
    // values arrive through SetLOD.
    settings->SetStrippedMaximumLODLevel(2);
    settings->SetLODBias(1.25f);
    EXPECT_EQ(1.25f, gLODBias);
    EXPECT_EQ(2, gMaximumLOD);
    settings->SetShadowCascades(3);
    EXPECT_EQ(2, settings->GetCurrent().shadowCascades);
    settings->SetShadowDistance(-4);
    EXPECT_EQ(0.0f, settings->GetShadowDistance());
    DeleteObject(settings);
}

TEST_F(SettingsManagers, QualityWithoutStoredLevelsAwakesOnOneLevel)
{
    std::vector<UInt8> bytes;
    // The stored form by hand: current index 4, no levels, and 0 for the stripped LOD level. The
    // read succeeds; the awake then adds one level and brings the index from 4 to 0.
    PutInt(bytes, 4);
    PutInt(bytes, 0);
    PutInt(bytes, 0);
    QualitySettings* settings = Make<QualitySettings>();
    ASSERT_TRUE(ReadObjectBytes(*settings, bytes));
    settings->OnAwake(1);
    ASSERT_EQ(1, settings->GetLevelCount());
    EXPECT_EQ(0, settings->GetCurrentIndex());
    EXPECT_EQ("Good", settings->GetCurrent().name);
    DeleteObject(settings);
}
