/*
 * Exercises microphone recording through the audio manager, using test record drivers in place of
 * real devices. Drivers go into the output choice before StartAudio, and their position in that
 * list is the device index the tests pass to StartRecord. Permission lives in the shared
 * UserAuthorizationManager, so each test sets the state it needs first. Clips that were recorded
 * are noted by instance ID in the fixture's objects list.
 */
#include "Runtime/Audio/Tests/AudioTestFixture.h"

#include "Runtime/Misc/UserAuthorizationManager.h"

namespace
{
// Raises the request and answers it in the same call, so the tests need not wait for a reply. Does
// nothing when the permission is already held.
void GrantMicrophone()
{
    UserAuthorizationManager& authorization = GetUserAuthorizationManager();
    if (!authorization.HasUserAuthorization(2))
    {
        AsyncOperation* request = authorization.RequestUserAuthorization(2);
        authorization.ReplyToUserAuthorizationRequest(true);
        request->Release();
    }
}
} // namespace

TEST_F(AudioTest, WithoutTheUsersPermissionNothingIsListedOrRecorded)
{
    AudioOutputChoice choice = GetAudioOutputChoice();
    choice.recordTestDrivers.assign(1, AudioKit::RecordTestDriver());
    SetAudioOutputChoice(choice);
    StartAudio();
    UserAuthorizationManager& authorization = GetUserAuthorizationManager();
    const int granted = authorization.GetAuthorized();
    // Clears one bit and leaves the other permissions alone: a granted value of 3 becomes 1 here,
    // and the later OR with 2 makes it 3 again.
    authorization.SetAuthorized(granted & ~2);
    ConsoleCapture console;
    EXPECT_TRUE(manager->GetMicrophoneDevices().empty());
    EXPECT_EQ(nullptr, manager->StartRecord(0, false, 1, 8000));
    EXPECT_FALSE(manager->IsRecording(0));
    EXPECT_EQ("", console.Text()) << "refused without a message";
    authorization.SetAuthorized(granted | 2);
    EXPECT_EQ(1u, manager->GetMicrophoneDevices().size());
    AudioClip* clip = manager->StartRecord(0, false, 1, 8000);
    ASSERT_NE(nullptr, clip);
    objects.push_back(clip->GetInstanceID());
    // Puts back the word read at the start, so a permission that was absent before is absent
    // again.
    authorization.SetAuthorized(granted);
}

TEST_F(AudioTest, RecordingQueriesBeforeTheKitExistsAnswerNothing)
{
    // Granted first, so that the empty answers below come from the missing kit and not from a
    // refused permission.
    GrantMicrophone();
    manager = static_cast<AudioManager*>(Object::Produce<AudioManager>());
    EXPECT_EQ(0, manager->GetRecordPosition(0));
    EXPECT_FALSE(manager->IsRecording(0));
    EXPECT_FALSE(manager->EndRecord(0));
    EXPECT_EQ(nullptr, manager->StartRecord(0, false, 1, 8000));
    EXPECT_TRUE(manager->GetMicrophoneDevices().empty());
}

// The sample format follows the first capability bit in the order PCM16,
// PCM8, PCM24, PCM32, float; the sound holds frequency x seconds x width.
TEST_F(AudioTest, TheRecordingFormatFollowsTheDriversCapabilities)
{
    GrantMicrophone();
    struct Case
    {
        UInt32 caps;
        int format;
        int bytes;
    };
    // The first three rows set two bits each to show which one wins; the last sets none and falls
    // back to PCM16.
    const Case cases[] = {
        {AudioKit::kCapsPCM16 | AudioKit::kCapsPCM8, AudioKit::kFormatPCM16, 2},
        {AudioKit::kCapsPCM8 | AudioKit::kCapsPCMFloat, AudioKit::kFormatPCM8, 1},
        {AudioKit::kCapsPCM24 | AudioKit::kCapsPCM32, AudioKit::kFormatPCM24, 3},
        {AudioKit::kCapsPCM32, AudioKit::kFormatPCM32, 4},
        {AudioKit::kCapsPCMFloat, AudioKit::kFormatPCMFloat, 4},
        {0, AudioKit::kFormatPCM16, 2},
    };
    AudioOutputChoice choice = GetAudioOutputChoice();
    // Driver i gets the capabilities of row i, so one index picks both the device and its expected
    // result.
    for (const Case& c : cases)
    {
        AudioKit::RecordTestDriver driver;
        driver.caps = c.caps;
        choice.recordTestDrivers.push_back(driver);
    }
    SetAudioOutputChoice(choice);
    StartAudio();
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        AudioClip* clip = manager->StartRecord(int(i), false, 2, 11025);
        ASSERT_NE(nullptr, clip) << i;
        objects.push_back(clip->GetInstanceID());
        EXPECT_EQ(cases[i].format, clip->GetFormat()) << i;
        UInt32 bytes = 0;
        clip->GetSound()->GetLength(bytes, AudioKit::kTimeUnitPCMBytes);
        // For the PCM24 row this is 11025 * 2 * 3 = 66150 bytes, which holds for a single channel.
        EXPECT_EQ(UInt32(11025 * 2 * cases[i].bytes), bytes) << i;
        EXPECT_EQ(std::string("Microphone"), clip->GetName());
        EXPECT_TRUE(manager->IsRecording(int(i)));
    }
}
