/*
 * Sources, clips, listener and manager are tested here as a whole: playback timing, pausing,
 * seeking, rolloff, kit start-up and restart, stored bytes and sound creation. Tests that listen
 * to the mix follow one path: StartAudio, a clip and a source, Play, a number of Frames, then
 * Finish and a measurement of the WAV file by level, frequency or first sound. Channel state is
 * queried while the kit still runs. Tests of start-up settings and stored forms skip StartAudio,
 * produce their objects by hand and free them by hand.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/AudioKit/AudioOutput.h"
#include "Platform/AudioKit/TestSupport/AudioKitTestSupport.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

#include "Runtime/Audio/Tests/AudioTestFixture.h"

namespace
{
// Level of an unscaled test tone: a sine of peak 0.5 has the root mean square 0.5 / sqrt(2), about
// 0.354.
const float kToneRms = 0.5f / std::sqrt(2.0f);
} // namespace

TEST_F(AudioTest, SourcePlaysItsClipFromTheNextUpdateWithVolumeAndLoop)
{
    StartAudio();
    // 100 periods of 441 Hz: a loop that joins without a seam.
    AudioSource* source = MakeSource("Music", MakeClip(AudioKitTest::Tone(441.0f, 44100, 1, 10000.0f / 44100.0f), 44100, 1));
    source->SetVolume(0.5f);
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // 40 blocks are 40960 frames, a little over four passes through the 10000-frame clip.
    Frames(40);
    EXPECT_TRUE(source->IsPlaying()) << "a looping clip keeps playing past its end";
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    Frames(5);
    AudioKitTest::WavFrames out = Finish();
    EXPECT_NEAR(kToneRms * 0.5f, out.Rms(0, 1024, 38000), 0.005f);
    EXPECT_NEAR(441.0f, out.Frequency(0, 1024, 38000), 2.0f);
    // The stop came after 40 blocks. The window starts at block 41, which leaves one block for the
    // change.
    EXPECT_LT(out.Rms(0, 41 * 1024, 3 * 1024), 1e-5f) << "silent after stop";
}

TEST_F(AudioTest, PitchTwoDoublesTheFrequencyAndListenerVolumeScalesTheMix)
{
    StartAudio();
    AudioSource* source = MakeSource("Tone", MakeClip(AudioKitTest::Tone(441.0f, 44100, 1, 2.0f), 44100, 1));
    // At pitch 2 the two-second clip lasts one second, still longer than the 20 blocks mixed.
    source->SetPitch(2.0f);
    manager->SetVolume(0.25f);
    source->Play();
    Frames(20);
    AudioKitTest::WavFrames out = Finish();
    EXPECT_NEAR(882.0f, out.Frequency(0, 1024, 18000), 4.0f);
    // Channel 1 is read this time, so the mono clip is checked on the other output channel too.
    EXPECT_NEAR(kToneRms * 0.25f, out.Rms(1, 1024, 18000), 0.003f);
}

TEST_F(AudioTest, DelayedPlayStartsOnTheExactSample)
{
    StartAudio();
    // A constant level is used because a sine starts at 0 and would hide the first sample.
    std::vector<float> level(44100, 0.5f);
    AudioSource* source = MakeSource("Late", MakeClip(level, 44100, 1));
    Frames(3);
    source->Play(44100);
    // 53 blocks are 54272 frames in all, enough to reach the start at 3072 + 44100 = 47172.
    Frames(50);
    AudioKitTest::WavFrames out = Finish();
    // Scheduled at the next update's clock (3 blocks mixed) plus the delay.
    EXPECT_EQ(3 * 1024 + 44100, out.FirstSound(0));
}

TEST_F(AudioTest, PlayOneShotMixesOnTopAndIsReapedWhenDone)
{
    StartAudio();
    AudioClip* shortClip = MakeClip(AudioKitTest::Tone(441.0f, 44100, 1, 0.05f), 44100, 1);
    // The source has no clip of its own: PlayOneShot is handed one, and each call adds a separate
    // entry to the list.
    AudioSource* source = MakeSource("Effects", nullptr);
    source->PlayOneShot(*shortClip, 0.5f);
    source->PlayOneShot(*shortClip, 0.5f);
    EXPECT_EQ(2u, source->GetOneShots().size());
    // The 0.05 s clip is 2205 frames and ends in the third block, so six updates leave some to
    // notice the end and free the entries.
    Frames(6);
    EXPECT_TRUE(source->GetOneShots().empty()) << "finished one-shots are stopped and freed";
    AudioKitTest::WavFrames out = Finish();
    EXPECT_NEAR(kToneRms, out.Rms(0, 0, 2000), 0.01f) << "two halves sum to the full tone";
}

TEST_F(AudioTest, DisabledSourceRefusesToPlay)
{
    StartAudio();
    AudioSource* source = MakeSource("Off", MakeClip(AudioKitTest::Tone(441.0f, 44100, 1, 0.5f), 44100, 1));
    source->SetEnabled(false);
    ConsoleCapture capture;
    source->Play();
    EXPECT_TRUE(capture.Contains("Can not play a disabled audio source"));
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, ResumingFromThePauseVisitsEverySourceOnce)
{
    StartAudio();
    AudioClip* clip = MakeClip(AudioKitTest::Tone(441.0f, 44100, 1, 2.0f), 44100, 1);
    std::vector<AudioSource*> sources;
    for (const char* name : {"A", "B", "C", "D"})
    {
        sources.push_back(MakeSource(name, clip));
        sources.back()->SetLoop(true);
        sources.back()->Play();
    }
    Frames(1);
    manager->SetPause(true);
    manager->SetPause(true); // a second pause moves nothing twice
    EXPECT_EQ(4u, manager->GetPausedSources().size());
    for (AudioSource* source : sources)
        EXPECT_FALSE(source->IsPlaying());
    sources[2]->SetEnabled(false); // stops and unlinks itself meanwhile
    // Resuming empties the paused list while the sources start again, so a walk that lost its
    // place would skip some. The three enabled ones must play, and the disabled one must be in
    // neither list.
    manager->SetPause(false);
    EXPECT_TRUE(manager->GetPausedSources().empty()) << "none is left paused";
    for (int i : {0, 1, 3})
        EXPECT_TRUE(sources[size_t(i)]->IsPlaying()) << i;
    EXPECT_FALSE(sources[2]->IsPlaying());
    EXPECT_EQ(3u, manager->GetSources().size());
}

TEST_F(AudioTest, TimeAndTimeSamplesBeforeAndDuringPlayback)
{
    StartAudio();
    AudioSource* source = MakeSource("Seek", MakeClip(AudioKitTest::Tone(441.0f, 22050, 1, 2.0f), 22050, 1));
    // A seek before playback is kept as the start position: 0.5 s at the clip's 22050 Hz is frame
    // 11025. The clip's rate counts, not the output's 44100.
    source->SetSecOffset(0.5f);
    EXPECT_EQ(11025u, source->GetSampleOffset());
    EXPECT_FLOAT_EQ(0.5f, source->GetSecOffset());
    source->Play();
    EXPECT_EQ(11025u, source->GetSampleOffset()) << "playback starts at the start position";
    Frames(10);
    // 10 blocks of 1024 output frames at half the clip rate.
    EXPECT_EQ(11025u + 5120u, source->GetSampleOffset());
    // While playing, a seek moves the running channel, and the new position reads back without
    // waiting for an update.
    source->SetSampleOffset(100);
    EXPECT_EQ(100u, source->GetSampleOffset());
}

TEST_F(AudioTest, TimesBeyondTheSampleRangeSaturate)
{
    StartAudio();
    AudioSource* source = MakeSource("Far", MakeClip(AudioKitTest::Tone(441.0f, 22050, 1, 2.0f), 22050, 1));
    struct Case
    {
        float seconds;
        UInt32 samples;
    };
    // 194783 * 22050 is 4294965150, just below the 32-bit limit of 4294967295, and must come out
    // exact; a float product would be rounded to a multiple of 256. 1e10 seconds saturates at the
    // limit, and a negative time becomes 0.
    const Case cases[] = {{1.0e10f, 0xFFFFFFFFu}, {194783.0f, 194783u * 22050u}, {-3.0f, 0u}};
    for (const Case& c : cases)
    {
        source->SetSecOffset(c.seconds);
        EXPECT_EQ(c.samples, source->GetSampleOffset()) << c.seconds;
    }
}

TEST_F(AudioTest, DistanceRolloffModes)
{
    StartAudio();
    AudioSource* source = MakeSource("Far", nullptr);
    source->SetMinDistance(5.0f);
    source->SetMaxDistance(10.0f);
    struct Case
    {
        int mode;
        float scale, distance, gain;
    };
    // Minimum is 5, maximum 10. Mode 0 gives min / (min + scale * (d - min)), at 20 with scale 2
    // that is 5 / (5 + 30), and stays at 1 inside the minimum. Mode 1 gives (max - d) / (max -
    // min), at 7.5 that is 2.5 / 5, and stops at 0. Mode 2 reads the curve at t = d / max: for
    // 2.5, t is 0.25 and 1 - (3t^2 - 2t^3) = 0.84375.
    const Case cases[] = {
        {0, 1.0f, 4.0f, 1.0f}, {0, 1.0f, 10.0f, 0.5f}, {0, 1.0f, 20.0f, 0.25f}, {0, 2.0f, 20.0f, 5.0f / 35.0f},
        {1, 1.0f, 5.0f, 1.0f}, {1, 1.0f, 7.5f, 0.5f},   {1, 1.0f, 12.0f, 0.0f},  {2, 1.0f, 2.5f, 0.84375f}, // the default keys have flat tangents
        {2, 1.0f, 10.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        source->SetRolloffMode(c.mode);
        manager->m_RolloffScale = c.scale;
        EXPECT_NEAR(c.gain, source->CalculateRolloff(c.distance), 1e-5f) << c.mode << " " << c.distance;
    }
    source->SetRolloffMode(1);
    // With minimum and maximum both 5 the linear formula would divide by 0, so the gain must be 1
    // even at a distance of 100.
    source->SetMaxDistance(5.0f);
    EXPECT_EQ(1.0f, source->CalculateRolloff(100.0f)) << "equal distances: no attenuation";
    source->SetRolloffMode(2);
    source->SetMinDistance(0.0f);
    // The custom curve is read at distance / maximum, which has no meaning for a maximum of 0;
    // here too the gain must be 1.
    source->SetMaxDistance(0.0f);
    EXPECT_EQ(1.0f, source->CalculateRolloff(3.0f)) << "custom rolloff without a range";
}

TEST_F(AudioTest, ThreeDSourceIsAttenuatedByTheRolloffInTheMix)
{
    StartAudio();
    const char* const listenerComponents[] = {"Transform", "AudioListener", nullptr};
    GameObject* ears = CreateGameObjectWithComponents("Ears", listenerComponents);
    objects.push_back(ears->GetInstanceID());
    AudioSource* source = MakeSource("Near", MakeClip(AudioKitTest::Tone(441.0f, 44100, 1, 2.0f), 44100, 1, true));
    // The listener stays at the origin, so the source is 10 units away, twice its minimum
    // distance.
    source->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    source->SetMinDistance(5.0f);
    source->SetMaxDistance(100.0f);
    source->SetVelocityUpdateMode(2);
    // A Doppler level of 0 rules out a pitch shift, so distance changes just the level.
    source->SetDopplerLevel(0.0f);
    source->Play();
    Frames(20);
    AudioKitTest::WavFrames out = Finish();
    EXPECT_NEAR(kToneRms * 0.5f, out.Rms(0, 4096, 12000), 0.005f) << "logarithmic: 5 / 10";
}

// The audio world with the physics classes and a physics manager.
class AudioPhysicsTest : public AudioTest
{
protected:
    // The physics classes must be registered before the base SetUp initializes the classes, as the
    // manager is produced right after it.
    void RegisterTestClasses() override { RegisterDynamicsClasses(); }
    void SetUp() override
    {
        AudioTest::SetUp();
        physics = Object::Produce<PhysicsManager>();
        physics->Reset();
        SetContextManager(ManagerContext::kPhysicsManager, physics);
        // The manager is made current before OnAwake, in the same order as the audio manager in
        // StartAudio.
        physics->OnAwake(0);
    }
    void TearDown() override
    {
        // The bodies go before the physics manager that holds their scene.
        for (InstanceID id : objects)
            if (Object* object = LookUpObjectInIDMap(id))
                DestroyObjectImmediate(object, false);
        objects.clear();
        // Unregistered first, then deleted. The base comes last because it ends with the class
        // clean-up.
        SetContextManager(ManagerContext::kPhysicsManager, nullptr);
        DeleteObject(physics);
        AudioTest::TearDown();
    }
    PhysicsManager* physics = nullptr;
};

// The kit hears a source on a rigid body move at the body's velocity, not at
// the speed of its transform (which a body moved by physics between frames
// would not give).
TEST_F(AudioPhysicsTest, ASourceOnARigidBodyTakesTheBodysVelocity)
{
    StartAudio();
    const char* const listenerComponents[] = {"Transform", "AudioListener", nullptr};
    GameObject* ears = CreateGameObjectWithComponents("Ears", listenerComponents);
    objects.push_back(ears->GetInstanceID());
    struct Case
    {
        bool body;
        Vector3f expected;
    } cases[] = {{true, Vector3f(3.0f, 0.0f, -4.0f)}, {false, Vector3f(0.0f, 0.0f, 0.0f)}};
    for (const Case& c : cases)
    {
        AudioSource* source = MakeSource("Moving", MakeClip(AudioKitTest::Tone(441.0f, 44100, 1, 1.0f), 44100, 1, true));
        if (c.body)
        {
            Rigidbody* body = static_cast<Rigidbody*>(
                AddComponentChecked(source->GetGameObject(), kRigidbodyClassID, nullptr, nullptr));
            ASSERT_NE(nullptr, body);
            // Nothing steps the physics in this test, and gravity is off as well, so the velocity
            // set here is the one the audio update must find. The transform does not move, so a
            // speed taken from it would be 0, and (3, 0, -4) can come from the body alone.
            body->SetUseGravity(false);
            body->SetVelocity(c.expected);
            ASSERT_EQ(c.expected, body->GetVelocity());
        }
        source->SetVelocityUpdateMode(2);
        source->Play();
        Frames(2);
        AudioKit::Channel channel = source->GetMainChannel();
        ASSERT_TRUE(bool(channel)) << c.body;
        // Filled with -1 so that a call that wrote nothing would fail the checks, even in the case
        // that expects 0.
        AudioKit::Vector velocity = {-1.0f, -1.0f, -1.0f};
        ASSERT_EQ(AudioKit::kOk, channel.Get3DAttributes(nullptr, &velocity));
        EXPECT_FLOAT_EQ(c.expected.x, velocity.x) << c.body;
        EXPECT_FLOAT_EQ(c.expected.y, velocity.y) << c.body;
        EXPECT_FLOAT_EQ(c.expected.z, velocity.z) << c.body;
        source->Stop();
    }
}

// A clip a script fills is attenuated by its source's rolloff like any other
// clip, streamed or not.
TEST_F(AudioTest, AThreeDScriptClipFollowsItsSourcesRolloff)
{
    StartAudio();
    const char* const listenerComponents[] = {"Transform", "AudioListener", nullptr};
    GameObject* ears = CreateGameObjectWithComponents("Ears", listenerComponents);
    objects.push_back(ears->GetInstanceID());
    for (bool stream : {false, true})
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce<AudioClip>());
        // Tracked before the assertion, so TearDown destroys the clip even if its initialization
        // fails.
        objects.push_back(clip->GetInstanceID());
        ASSERT_TRUE(clip->InitScriptClip("Made", 44100, 1, 44100, true, stream));
        AudioSource* source = MakeSource("Far", clip);
        source->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 50.0f));
        source->SetMinDistance(10.0f);
        source->SetMaxDistance(100.0f);
        source->SetRolloffMode(1);
        source->SetVelocityUpdateMode(2);
        source->Play();
        Frames(2);
        float gain = -1.0f;
        // The channel is asked for its audibility instead of measuring the mix, so the result does
        // not depend on what the script clip contains. At 50, between 10 and 100, it is 50 / 90,
        // about 0.556.
        ASSERT_EQ(AudioKit::kOk, source->GetMainChannel().GetAudibility(gain)) << stream;
        EXPECT_NEAR((100.0f - 50.0f) / (100.0f - 10.0f), gain, 1e-4f) << "linear rolloff, stream " << stream;
        source->Stop();
    }
}

TEST_F(AudioTest, SpreadAndPanLevelAreSingleKeyCurves)
{
    StartAudio();
    AudioSource* source = MakeSource("Curves", nullptr);
    // Setting a plain value leaves the spread curve with one key. 400 is cut to 360, and the pan
    // level of 2 below is cut to 1.
    source->SetSpread(400.0f);
    EXPECT_EQ(1, source->GetSpreadCurve().GetKeyCount());
    EXPECT_FLOAT_EQ(360.0f, source->GetSpread());
    source->SetSpread(90.0f);
    EXPECT_FLOAT_EQ(90.0f, source->GetSpread());
    source->SetPanLevel(2.0f);
    EXPECT_FLOAT_EQ(1.0f, source->GetPanLevel());
}

TEST_F(AudioTest, ListenerVolumeBeforeTheKitChangesNothing)
{
    // OnAwake is not called, so there is no kit to take the volume and it still reads 1. This
    // manager is not the fixture's, so the test frees it.
    AudioManager* cold = static_cast<AudioManager*>(Object::Produce<AudioManager>());
    cold->SetVolume(0.3f);
    EXPECT_EQ(1.0f, cold->GetVolume());
    Object::DestroyAndFree(cold);
}

TEST_F(AudioTest, TheKitStartsWithTheDriversSpeakerModeAndTheSettingsBuffer)
{
    struct Case
    {
        int requested, dspBuffer;
        int kitMode;
        bool fallbackMessage;
    };
    // The output driver reports stereo.
    const Case cases[] = {
        {AudioKit::kSpeakerStereo, 0, AudioKit::kSpeakerStereo, false},
        {AudioKit::kSpeaker5Point1, 512, AudioKit::kSpeakerStereo, false},
        {AudioKit::kSpeakerPrologic, 0, AudioKit::kSpeakerPrologic, false},
        {-1, 1024, AudioKit::kSpeakerStereo, true},
    };
    // Filled by the first case that asks for no buffer size. A later case with 0 must get the same
    // length, even after one with its own size has run.
    uint32_t kitDefaultLength = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        AudioManager* audio = static_cast<AudioManager*>(Object::Produce<AudioManager>());
        // The settings go in before OnAwake, which starts the kit with them; hence a new manager
        // for each case.
        audio->m_DefaultSpeakerMode = c.requested;
        audio->m_DSPBufferSize = c.dspBuffer;
        ConsoleCapture console;
        audio->OnAwake(0);
        ASSERT_NE(nullptr, audio->GetSystem());
        int kitMode = -1;
        audio->GetSystem()->GetSpeakerMode(kitMode);
        EXPECT_EQ(c.kitMode, kitMode);
        // The manager reports the mode requested, even where the kit runs in stereo.
        EXPECT_EQ(c.requested, audio->GetActiveSpeakerMode());
        EXPECT_EQ(c.fallbackMessage ? 1u : 0u,
                  console.Count("FMOD could not set speaker mode to the one specified in the project settings. "
                                "Falling back to stereo."));
        uint32_t length = 0;
        int count = 0;
        audio->GetSystem()->GetDSPBufferSize(length, count);
        if (c.dspBuffer == 0)
        {
            if (kitDefaultLength == 0)
                kitDefaultLength = length;
            EXPECT_EQ(kitDefaultLength, length) << "the kit's own";
        }
        else
        {
            EXPECT_EQ(uint32_t(c.dspBuffer), length);
            EXPECT_EQ(4, count);
        }
        Object::DestroyAndFree(audio);
    }

    // A machine without an output driver runs on the silent output.
    if (!AudioKit::HostMayHaveSoundOutput())
    {
        // The default choice takes the place of the fixture's WAV writer, so the output is no
        // longer forced.
        SetAudioOutputChoice(AudioOutputChoice());
        AudioManager* audio = static_cast<AudioManager*>(Object::Produce<AudioManager>());
        audio->OnAwake(0);
        ASSERT_NE(nullptr, audio->GetSystem());
        int output = -1;
        audio->GetSystem()->GetOutput(output);
        EXPECT_EQ(AudioKit::kOutputNoSound, output);
        Object::DestroyAndFree(audio);
    }
}

TEST_F(AudioTest, StoredFormsAreByteExact)
{
    AudioManager* settings = static_cast<AudioManager*>(Object::Produce<AudioManager>());
    settings->m_Volume = 0.5f;
    settings->m_DSPBufferSize = 512;
    // The two fields set above sit at opposite ends of the record: the volume 0.5 is written first
    // and the buffer size 512 last, low byte first.
    std::vector<UInt8> bytes = WriteTransfer([&](BinaryTransferWriter& t) { settings->TransferWrite(t); });
    const UInt8 expectedManager[] = {0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F, 0, 0x80, 0xAD, 0x43,
                                     0, 0, 0x80, 0x3F, 2, 0, 0, 0,    0, 2,    0,    0};
    EXPECT_EQ(std::vector<UInt8>(expectedManager, expectedManager + sizeof(expectedManager)), bytes);
    Object::DestroyAndFree(settings);

    AudioClip* clip = static_cast<AudioClip*>(Object::Produce<AudioClip>());
    clip->SetName("Blip");
    // Five bytes do not fill a multiple of 4, so the writer adds three zero bytes. The reader must
    // consume them too, or the lengths compared below would differ.
    clip->SetAudioData({1, 2, 3, 4, 5}, AudioKit::kSoundTypeWAV, AudioClip::kCompressedInMemory, false);
    bytes = WriteTransfer([&](BinaryTransferWriter& t) { clip->TransferWrite(t); });
    const UInt8 expectedClip[] = {4, 0, 0, 0, 'B', 'l', 'i', 'p', // name
                                  0, 0, 0, 0, 20, 0, 0, 0,        // format, type
                                  0, 0, 0, 0,                     // 3D, hardware, padding
                                  1, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0};
    EXPECT_EQ(std::vector<UInt8>(expectedClip, expectedClip + sizeof(expectedClip)), bytes);
    AudioClip* copy = static_cast<AudioClip*>(Object::Produce<AudioClip>());
    EXPECT_EQ(long(bytes.size()), ReadTransfer(bytes, [&](BinaryTransferReader& t) { copy->TransferRead(t); }));
    EXPECT_EQ(clip->GetAudioData(), copy->GetAudioData());
    Object::DestroyAndFree(copy);
    Object::DestroyAndFree(clip);

    AudioSource* source = static_cast<AudioSource*>(Object::Produce<AudioSource>());
    bytes = WriteTransfer([&](BinaryTransferWriter& t) { source->TransferWrite(t); });
    AudioSource* read = static_cast<AudioSource*>(Object::Produce<AudioSource>());
    // A value other than the default, so that 1.0 afterwards proves the read replaced it.
    read->SetVolume(0.1f);
    EXPECT_EQ(long(bytes.size()), ReadTransfer(bytes, [&](BinaryTransferReader& t) { read->TransferRead(t); }));
    EXPECT_EQ(1.0f, read->GetVolume());
    EXPECT_EQ(2, read->GetRolloffCurve().GetKeyCount());
    // After the component's owner, Behaviour's enabled byte (padded) and the
    // clip reference: play-on-awake padded to 4, volume 1.0, pitch 1.0.
    const UInt8 fields[] = {1, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F};
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(std::vector<UInt8>(fields, fields + sizeof(fields)), std::vector<UInt8>(bytes.begin() + 20, bytes.begin() + 32));
    Object::DestroyAndFree(read);
    Object::DestroyAndFree(source);
}

TEST_F(AudioTest, StreamedClipsReadTheirSectionOfTheStreamingImage)
{
    // This local path hides the fixture's WAV path for the rest of the test.
    std::string path = "/tmp/tavro-clip-" + std::to_string(getpid()) + ".resS";
    {
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::vector<UInt8> filler(100, 7);
        fwrite(filler.data(), 1, filler.size(), file);
        fclose(file);
    }
    ResourceImage streaming(path, true);
    // The clip's stream number 2 picks the entry at index 2, so the streaming image sits there.
    ResourceImage* images[3] = {nullptr, nullptr, &streaming};
    // Name "Wave", format 0, type 14, 3D, no hardware, stream 2, then the
    // section as (size, offset) in place of the bytes.
    auto clipBytes = [](UInt32 size, UInt32 offset) {
        std::vector<UInt8> bytes = {4, 0, 0, 0, 'W', 'a', 'v', 'e', 0, 0, 0, 0, 14, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
        for (UInt32 value : {size, offset})
            for (int b = 0; b < 4; ++b)
                bytes.push_back(UInt8(value >> (8 * b)));
        return bytes;
    };
    // The file has 100 bytes. 40 + 60 ends exactly at its end, and an empty section may start
    // there; 40 + 61 is one byte too far. 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so a plain
    // 32-bit sum would wrongly pass as inside.
    struct Case
    {
        UInt32 size, offset;
        bool inside;
    } cases[] = {{60, 40, true}, {0, 100, true}, {61, 40, false}, {0xFFFFFFF0u, 0x20, false}};
    for (const Case& c : cases)
    {
        std::vector<UInt8> bytes = clipBytes(c.size, c.offset);
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce<AudioClip>());
        ConsoleCapture console;
        long read = ReadTransfer(bytes, [&](BinaryTransferReader& t) {
            t.GetCachedReader().SetResourceImages(images);
            clip->TransferRead(t);
        });
        // A refused section still consumes its whole record, so data that follows it would be read
        // from the right place.
        EXPECT_EQ(long(bytes.size()), read) << c.size;
        EXPECT_TRUE(clip->GetAudioData().empty());
        if (c.inside)
        {
            EXPECT_EQ(path, clip->GetStreamingPath());
            EXPECT_EQ(c.size, clip->GetStreamingSize());
            EXPECT_EQ(c.offset, clip->GetStreamingOffset());
        }
        else
        {
            EXPECT_TRUE(clip->GetStreamingPath().empty()) << c.size;
            EXPECT_TRUE(console.Contains("lies outside '" + path + "'")) << c.size;
        }
        Object::DestroyAndFree(clip);
    }

    // Without a streaming image the bytes follow inline.
    std::vector<UInt8> inline_ = {4, 0, 0, 0, 'W', 'a', 'v', 'e', 0, 0, 0, 0, 14, 0, 0, 0,
                                  1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 9, 8, 0, 0};
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce<AudioClip>());
    // No images are set on this reader, so the same place in the record now holds a length of 2,
    // the bytes 9 and 8, and two bytes of padding.
    EXPECT_EQ(long(inline_.size()), ReadTransfer(inline_, [&](BinaryTransferReader& t) { clip->TransferRead(t); }));
    EXPECT_EQ(std::vector<UInt8>({9, 8}), clip->GetAudioData());
    EXPECT_TRUE(clip->GetStreamingPath().empty());
    Object::DestroyAndFree(clip);
    unlink(path.c_str());
}

// A kit restart (a new output rate, buffer size or speaker mode) drops every
// sound; an asset clip whose encoded bytes went after decoding reads them
// back from its file and plays again.
TEST_F(AudioTest, AnAssetClipPlaysAgainAfterTheKitRestarts)
{
    // The object callbacks connect clips with the persistent manager. They are taken away again at
    // the end, before that local manager is destroyed.
    SetPersistentObjectCallbacks(&GetPersistentManagerObjectCallbacks());
    PathNamePersistentManager persistent(0, 2);
    std::string file = "/tmp/tavro-clip-reload-" + std::to_string(getpid()) + ".assets";
    StartAudio();
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce<AudioClip>());
    objects.push_back(clip->GetInstanceID());
    clip->SetAudioData(AudioKitTest::EncodeWav(AudioKitTest::Tone(441.0f, 44100, 1, 1.0f), 44100, 1),
                       AudioKit::kSoundTypeWAV, AudioClip::kDecompressOnLoad, false);
    // The file is written before OnAwake, while the clip still holds its encoded bytes. Decoding
    // drops them, and a later write would have no audio to store.
    ASSERT_TRUE(persistent.MakeObjectPersistent(clip->GetInstanceID(), file, 1));
    ASSERT_TRUE(persistent.WriteFile(file));
    clip->OnAwake(0);
    ASSERT_NE(nullptr, clip->GetSound());
    EXPECT_TRUE(clip->GetAudioData().empty()) << "the decoded sample keeps no encoded bytes";

    // A clip made at run time has no file: it is loaded again as it is.
    AudioClip* runtime = MakeClip(AudioKitTest::Tone(441.0f, 44100, 1, 1.0f), 44100, 1);

    ConsoleCapture console;
    // Both sounds are lost here. The asset clip comes back with its 44100 frames from the file,
    // while the run-time clip has neither a file nor bytes and ends without a sound, and without a
    // console message.
    manager->Reload();
    EXPECT_EQ("", console.Text());
    ASSERT_NE(nullptr, clip->GetSound()) << "read back from its file";
    EXPECT_EQ(44100u, clip->GetSampleCount());
    EXPECT_EQ(nullptr, runtime->GetSound()) << "its bytes are gone with the old kit";

    AudioSource* source = MakeSource("Reloaded", clip);
    source->Play();
    Frames(20);
    AudioKitTest::WavFrames out = Finish();
    EXPECT_NEAR(kToneRms, out.Rms(0, 2048, 10000), 0.01f) << "heard after the restart";

    // The local persistent manager is gone by the time TearDown destroys these objects, so they
    // are first turned into ordinary ones.
    for (InstanceID id : objects)
        if (Object* object = LookUpObjectInIDMap(id))
            object->SetIsPersistent(false);
    SetPersistentObjectCallbacks(nullptr);
    unlink(file.c_str());
}

TEST_F(AudioTest, AMinimumDistanceAboveTheMaximumLeavesTheMaximumStored)
{
    StartAudio();
    AudioSource* source = MakeSource("Near", MakeClip(AudioKitTest::Tone(441.0f, 44100, 1, 2.0f), 44100, 1));
    // Play creates the main channel whose distances are read below.
    source->Play();
    // minimum set -> minimum and maximum read back, and the main channel's.
    struct Case
    {
        float set, minimum, maximum, kitMinimum, kitMaximum;
    } cases[] = {{600.0f, 600.0f, 500.0f, 600.0f, 600.0f}, {-3.0f, 0.0f, 500.0f, 0.0f, 500.0f},
                 {20.0f, 20.0f, 500.0f, 20.0f, 500.0f}};
    // Raising the minimum to 600 leaves the component's maximum at 500 but lifts the channel's to
    // 600. Keeping the stored value matters for the cases after it: with a minimum of 0 or 20 the
    // channel is back at 500.
    for (const Case& c : cases)
    {
        source->SetMinDistance(c.set);
        EXPECT_EQ(c.minimum, source->GetMinDistance()) << c.set;
        EXPECT_EQ(c.maximum, source->GetMaxDistance()) << c.set;
        float minimum = -1.0f, maximum = -1.0f;
        ASSERT_EQ(AudioKit::kOk, source->GetMainChannel().Get3DMinMaxDistance(minimum, maximum));
        EXPECT_EQ(c.kitMinimum, minimum) << c.set << ": the kit takes every minimum";
        EXPECT_EQ(c.kitMaximum, maximum) << c.set;
    }
}

TEST_F(AudioTest, ChangingTheClipOfAPlayingSourceStopsItsChannelAndEveryOneShot)
{
    StartAudio();
    AudioClip* first = MakeClip(AudioKitTest::Tone(441.0f, 44100, 1, 2.0f), 44100, 1);
    AudioClip* second = MakeClip(AudioKitTest::Tone(882.0f, 44100, 1, 2.0f), 44100, 1);
    AudioSource* source = MakeSource("Switch", first);
    source->Play();
    // The one-shot plays the second clip, the same one the source changes to, and it must stop all
    // the same.
    source->PlayOneShot(*second, 0.5f);
    Frames(2);
    source->SetAudioClip(first);
    EXPECT_TRUE(source->IsPlaying()) << "the same clip again changes nothing";
    EXPECT_EQ(1u, source->GetOneShots().size());
    source->SetAudioClip(second);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->GetMainChannel());
    EXPECT_TRUE(source->GetOneShots().empty());
    EXPECT_EQ(second, source->GetAudioClip());
    // Two blocks with sound are followed by four without. The silent window covers blocks 3 to 5
    // and skips the one right after the change.
    Frames(4);
    AudioKitTest::WavFrames out = Finish();
    EXPECT_GT(out.Rms(0, 0, 2048), 0.3f);
    EXPECT_LT(out.Rms(0, 3 * 1024, 3 * 1024), 1e-5f) << "nothing plays on once the clip changed";
}

TEST_F(AudioTest, PlayResumesAPausedChannelAtOnceAndIgnoresTheDelay)
{
    StartAudio();
    std::vector<float> level(3 * 44100, 0.5f);
    AudioSource* source = MakeSource("Resume", MakeClip(level, 44100, 1));
    source->Play();
    Frames(2);
    source->Pause();
    Frames(2);
    source->Play(44100);
    EXPECT_TRUE(source->IsPlaying());
    // Blocks 0 and 1 sound, 2 and 3 are paused, 4 to 6 sound again. A delay of 44100 frames would
    // lie far beyond the 7168 frames mixed, so sound in the last window shows that it was ignored.
    Frames(3);
    AudioKitTest::WavFrames out = Finish();
    EXPECT_NEAR(0.5f, out.Rms(0, 0, 2048), 0.01f);
    EXPECT_LT(out.Rms(0, 3 * 1024, 1024), 1e-5f) << "paused";
    EXPECT_NEAR(0.5f, out.Rms(0, 5 * 1024, 2048), 0.01f) << "resumed at the next block, not a second later";
}

TEST_F(AudioTest, SoundsOpenFromNonAsciiPathsAndMpegStreamsGoToThePlatformDecoder)
{
    AudioManager& audio = StartAudio();
    // The encoded bytes live outside the loop, and sounds opened from memory are released inside
    // it, so the data outlives them.
    const std::vector<UInt8> wav = AudioKitTest::EncodeWav(AudioKitTest::Tone(441.0f, 22050, 1, 0.5f), 22050, 1);
    const std::vector<UInt8> mp3 = AudioKitTest::EncodeMp3(AudioKitTest::Tone(441.0f, 44100, 1, 0.5f), 44100, 1);
    ASSERT_FALSE(mp3.empty());
    // "e acute" and a CJK ideograph, in UTF-8.
    const std::string wide = path + "-\xC3\xA9\xE6\x9D\xB1.wav";
    const std::string missing = path + "-missing.wav";
    {
        FILE* file = fopen(wide.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        fwrite(wav.data(), 1, wav.size(), file);
        fclose(file);
    }
    const UInt32 memory = AudioKit::kModeOpenMemory, stream = AudioKit::kModeCreateStream;
    // from the path (else the bytes), mode, suggested type -> the sound's type (0: none made).
    struct Case
    {
        const char* name;
        const std::string* file;
        const std::vector<UInt8>* bytes;
        UInt32 mode;
        int hint;
        int type;
    } cases[] = {
        {"non-ASCII path", &wide, nullptr, AudioKit::kMode2D, 0, AudioKit::kSoundTypeWAV},
        {"non-ASCII path, stream", &wide, nullptr, AudioKit::kMode2D | stream, 0, AudioKit::kSoundTypeWAV},
        {"MPEG stream", nullptr, &mp3, memory | stream, AudioKit::kSoundTypeMPEG, AudioKit::kSoundTypeAudioQueue},
        {"MPEG sample", nullptr, &mp3, memory, AudioKit::kSoundTypeMPEG, AudioKit::kSoundTypeMPEG},
        {"missing path", &missing, nullptr, AudioKit::kMode2D, 0, 0},
    };
    // The same MPEG bytes give two types: opened as a stream they go to the platform decoder, as a
    // sample they keep the MPEG type.
    for (const Case& c : cases)
    {
        AudioKit::CreateSoundInfo info;
        info.suggestedSoundType = c.hint;
        const char* nameOrData = c.file != nullptr ? c.file->c_str() : nullptr;
        if (c.bytes != nullptr)
        {
            info.data = c.bytes->data();
            info.length = UInt32(c.bytes->size());
        }
        AudioKit::Sound* sound = audio.CreateSound(nameOrData, c.mode, info, false);
        if (c.type == 0)
        {
            EXPECT_EQ(nullptr, sound) << c.name;
            // A missing file gives a null sound, and the reason is left in the manager's last
            // result.
            EXPECT_EQ(AudioKit::kErrFileNotFound, audio.GetLastResult()) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, sound) << c.name << ": " << audio.GetLastErrorString();
        int type = 0, format = 0, channels = 0, bits = 0;
        sound->GetFormat(type, format, channels, bits);
        EXPECT_EQ(c.type, type) << c.name;
        EXPECT_EQ(1, channels) << c.name;
        UInt32 mode = 0;
        sound->GetMode(mode);
        EXPECT_EQ(0u, mode & AudioKit::kModeLoopNormal) << c.name << ": looping off";
        sound->Release();
    }
    remove(wide.c_str());
}

TEST_F(AudioTest, AHardwareStreamKeepsNoSoundUntilItPlays)
{
    StartAudio();
    const std::vector<UInt8> ogg = AudioKitTest::EncodeOgg(AudioKitTest::Tone(441.0f, 44100, 1, 1.0f), 44100, 1);
    // hardware flag -> the length read before playback.
    struct Case
    {
        bool hardware;
        float length;
    } cases[] = {{true, 0.0f}, {false, 1.0f}};
    // With the hardware flag no sound is kept until playback, so length and sample count read 0.
    // Without it the stream is open already and reports 1 s and 44100 frames.
    for (const Case& c : cases)
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce<AudioClip>());
        objects.push_back(clip->GetInstanceID());
        // An Ogg Vorbis clip kept compressed plays as a stream from memory.
        ASSERT_TRUE(clip->InitFromMemory(ogg.data(), ogg.size(), false, c.hardware, AudioClip::kCompressedInMemory,
                                         false, AudioKit::kSoundTypeOggVorbis, 0));
        ASSERT_NE(0u, clip->GetKitMode() & AudioKit::kModeCreateStream);
        EXPECT_NEAR(c.length, clip->GetLengthSeconds(), 0.01f) << c.hardware;
        EXPECT_EQ(c.hardware ? 0u : 44100u, clip->GetSampleCount()) << c.hardware;
        EXPECT_EQ(44100, clip->GetFrequency()) << c.hardware << ": the format was read all the same";
        EXPECT_EQ(1, clip->GetChannels()) << c.hardware;
        AudioSource* source = MakeSource(c.hardware ? "Hardware" : "Software", clip);
        source->Play();
        Frames(1);
        EXPECT_TRUE(source->IsPlaying()) << c.hardware;
        EXPECT_NEAR(1.0f, clip->GetLengthSeconds(), 0.01f) << c.hardware << ": the playing stream's";
        source->Stop();
    }
}
