/*
 * These tests run the built-in filters, the reverb zone and the listener in the kit and judge them
 * by the WAV file it writes, by the parameters the kit holds, or by the values the component
 * stores. A typical playback test starts the audio, builds objects with MakeObject, changes
 * settings between runs of Frames, then calls Finish and measures windows of the mix. Block counts
 * matter: one update adds 1024 frames, and the windows are placed to match the steps. Kit units
 * have to be inspected before Finish, which releases them.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/Tests/AudioTestFixture.h"
#include "Runtime/Input/InputClassRegistration.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
// Root mean square of a sine with peak 0.5, about 0.354: the level an unfiltered test tone should
// show.
const float kToneRms = 0.5f / std::sqrt(2.0f);

// The list is taken by value because it is edited: Transform goes in front and a null at the end,
// since the creation function gets a bare pointer without a count. The new object's ID joins the
// fixture's list so that TearDown destroys it.
GameObject* MakeObject(std::vector<InstanceID>& objects, const char* name, std::vector<const char*> components)
{
    components.insert(components.begin(), "Transform");
    components.push_back(nullptr);
    GameObject* go = CreateGameObjectWithComponents(name, components.data());
    objects.push_back(go->GetInstanceID());
    return go;
}

// The samples the kit decodes from a clip's bytes, to hand the same signal to sox.
std::vector<float> Decoded(const std::vector<float>& samples)
{
    AudioKitTest::WavSystem kit("decoded");
    AudioKit::Sound* sound = kit.MakeSound(AudioKitTest::EncodeWav(samples, 44100, 1));
    return std::vector<float>(sound->Frames(), sound->Frames() + sound->FrameCount());
}

// Takes the first channel of the interleaved output, with two channels samples 0, 2, 4 and so on,
// so that it lines up with a mono reference signal.
std::vector<float> Left(const AudioKitTest::WavFrames& out)
{
    std::vector<float> left(out.Frames());
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = out.samples[i * size_t(out.channels)];
    return left;
}
} // namespace

// A source's filters run on its signal in component order, the same as the
// sox effects in that order.
TEST_F(AudioTest, SourceFiltersChainInComponentOrder)
{
    StartAudio();
    std::vector<float> tone = AudioKitTest::Tone(700.0f, 44100, 1, 1.0f, 0.4f);
    GameObject* go = MakeObject(objects, "Fx", {"AudioSource", "AudioDistortionFilter", "AudioLowPassFilter"});
    AudioLowPassFilter* lowpass = go->QueryComponent<AudioLowPassFilter>();
    lowpass->SetCutoffFrequency(1000.0f);
    AudioSource* source = go->QueryComponent<AudioSource>();
    source->SetAudioClip(MakeClip(tone, 44100, 1));
    source->Play();
    Frames(30);
    std::vector<float> ours = Left(Finish());
    std::vector<float> reference =
        AudioKitTest::RunSox(Decoded(tone), 44100, 1, "overdrive 10 0 lowpass -2 1000 1q");
    // Playback starts with the first update's block.
    EXPECT_LT(AudioKitTest::RelativeError(ours, reference, 0, 40000), 1e-3f);
    // The swapped chain must differ by more than 2 %, or the close match above would prove nothing
    // about the order.
    std::vector<float> reversed =
        AudioKitTest::RunSox(Decoded(tone), 44100, 1, "lowpass -2 1000 1q overdrive 10 0");
    EXPECT_GT(AudioKitTest::RelativeError(ours, reversed, 0, 40000), 0.02f);
}

TEST_F(AudioTest, DisabledFilterIsBypassedAndReenablingAppliesItsValues)
{
    StartAudio();
    GameObject* go = MakeObject(objects, "Muffled", {"AudioSource", "AudioLowPassFilter"});
    AudioLowPassFilter* lowpass = go->QueryComponent<AudioLowPassFilter>();
    lowpass->SetCutoffFrequency(300.0f);
    AudioSource* source = go->QueryComponent<AudioSource>();
    source->SetAudioClip(MakeClip(AudioKitTest::Tone(5000.0f, 44100, 1, 3.0f), 44100, 1));
    source->Play();
    // Three phases of ten blocks follow: filtered, bypassed, filtered again. The windows below
    // start two blocks into their phase, at blocks 2, 12 and 22, and their 6000 frames end before
    // the next switch, so the change itself stays out of the measurement.
    Frames(10);
    lowpass->SetEnabled(false);
    Frames(10);
    lowpass->SetCutoffFrequency(200.0f);
    lowpass->SetEnabled(true);
    Frames(10);
    EXPECT_NE(nullptr, lowpass->GetExistingDSP());
    AudioKitTest::WavFrames out = Finish();
    EXPECT_EQ(nullptr, lowpass->GetExistingDSP()) << "released with the kit";
    EXPECT_LT(out.Rms(0, 2048, 6000), kToneRms * 0.01f) << "5 kHz through a 300 Hz low-pass";
    EXPECT_NEAR(kToneRms, out.Rms(0, 12 * 1024, 6000), 0.005f) << "bypassed while disabled";
    EXPECT_LT(out.Rms(0, 22 * 1024, 6000), kToneRms * 0.01f);
}

// The listener's filters act on the whole mix through the master group.
TEST_F(AudioTest, ListenerEchoRepeatsTheMixAfterItsDelay)
{
    StartAudio();
    GameObject* ears = MakeObject(objects, "Ears", {"AudioListener"});
    // Adding the filter to the listener's object chains it on the master group.
    std::string error;
    AudioEchoFilter* echo = static_cast<AudioEchoFilter*>(AddComponentByName(*ears, "AudioEchoFilter", &error));
    ASSERT_NE(nullptr, echo) << error;
    echo->SetDelay(100);
    echo->SetWetMix(0.5f);
    std::vector<float> click(2048, 0.0f);
    // A single sample makes the echoes easy to find. The 10240 frames mixed leave room for the
    // repeats 4410 and 8820 frames behind it.
    click[10] = 0.5f;
    AudioSource* source = MakeSource("Click", MakeClip(click, 44100, 1));
    source->Play();
    Frames(10);
    AudioKitTest::WavFrames out = Finish();
    long first = out.FirstSound(0);
    ASSERT_GE(first, 0);
    // Twice the frame number is the left sample of a stereo frame. 100 ms at 44100 Hz is 4410
    // frames, and each repeat halves the level: peak, peak / 2, peak / 4.
    const float peak = out.samples[size_t(first) * 2];
    EXPECT_NEAR(peak * 0.5f, out.samples[size_t(first + 4410) * 2], 1e-5f) << "100 ms later at half level";
    EXPECT_NEAR(peak * 0.25f, out.samples[size_t(first + 8820) * 2], 1e-5f);
}

// The audio world with the time manager's frame time.
class AudioTimeTest : public AudioTest
{
protected:
    // The base SetUp calls this before it initializes the classes, so TimeManager can be produced
    // as soon as it returns.
    void RegisterTestClasses() override { RegisterInputClasses(); }
    void SetUp() override
    {
        AudioTest::SetUp();
        time = Object::Produce<TimeManager>();
        time->Reset();
        SetContextManager(ManagerContext::kTimeManager, time);
    }
    void TearDown() override
    {
        // The manager is unregistered before it is deleted, so no lookup can reach the freed
        // object. The base goes last because it cleans up the classes.
        SetContextManager(ManagerContext::kTimeManager, nullptr);
        DeleteObject(time);
        AudioTest::TearDown();
    }
    TimeManager* time = nullptr;
};

// The kit's listener moves with its object: a still listener has velocity 0,
// one that moves 1 unit in a frame of 0.02 s 50 units per second along it.
TEST_F(AudioTimeTest, TheListenerReportsItsPlaceAndVelocityToTheKit)
{
    AudioManager& audio = StartAudio();
    GameObject* ears = MakeObject(objects, "Ears", {"AudioListener"});
    ears->QueryComponent<AudioListener>()->SetVelocityUpdateMode(2);
    Transform* transform = ears->QueryComponent<Transform>();
    struct Step
    {
        Vector3f position, velocity;
    };
    // The first two steps settle the listener at the origin. In the last one x rests while z falls
    // by 1, so the velocity has to come from the latest move alone and drop the earlier 50 on x.
    for (const Step& step : {Step{Vector3f(0, 0, 0), Vector3f(0, 0, 0)}, Step{Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
                             Step{Vector3f(1, 0, 0), Vector3f(50, 0, 0)}, Step{Vector3f(1, 0, -1), Vector3f(0, 0, -50)}})
    {
        transform->SetPosition(step.position);
        // Time advances before the audio update, since the velocity is the move divided by this
        // frame's length.
        time->NextFrame(0.02f);
        Frames(1);
        AudioKit::Vector position = {}, velocity = {};
        ASSERT_EQ(AudioKit::kOk, audio.GetSystem()->Get3DListenerAttributes(0, &position, &velocity, nullptr, nullptr));
        EXPECT_FLOAT_EQ(step.position.x, position.x);
        EXPECT_FLOAT_EQ(step.position.z, position.z);
        EXPECT_NEAR(step.velocity.x, velocity.x, 1e-3f);
        EXPECT_NEAR(step.velocity.z, velocity.z, 1e-3f);
    }
}

TEST_F(AudioTest, LowpassCutoffFollowsTheDistanceCurve)
{
    StartAudio();
    MakeObject(objects, "Ears", {"AudioListener"});
    GameObject* go = MakeObject(objects, "Far", {"AudioSource", "AudioLowPassFilter"});
    AudioLowPassFilter* lowpass = go->QueryComponent<AudioLowPassFilter>();
    EXPECT_EQ(1, lowpass->GetCustomLowpassLevelCurve().GetKeyCount());
    // This is 17/22, or (22000 - 5000) / 22000: the default cutoff of 5000 Hz expressed as a curve
    // level.
    EXPECT_FLOAT_EQ(0.77272725f, lowpass->GetCustomLowpassLevelCurve().GetKey(0).value);
    AudioSource* source = go->QueryComponent<AudioSource>();
    source->SetAudioClip(MakeClip(AudioKitTest::Tone(441.0f, 44100, 1, 2.0f), 44100, 1, true));
    source->SetMaxDistance(20.0f);
    source->SetVelocityUpdateMode(2);
    source->Play();
    Frames(2);
    EXPECT_EQ(5000.0f, lowpass->GetCutoffFrequency()) << "a single key leaves the cutoff to the component";
    // With keys at (0, 0) and (1, 1) the level grows with distance over maximum distance, and the
    // cutoff falls from 22000 to 10 Hz. At 10 of 20 units it is 22000 - 0.5 * 21990 = 11005.
    Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    lowpass->GetCustomLowpassLevelCurve().Assign(keys, keys + 2);
    struct Case
    {
        float maxDistance, distance, cutoff;
    };
    // With a maximum distance of 0 any distance is past the last key; only
    // the listener's own place reads the first.
    for (const Case& c : {Case{20.0f, 0.0f, 22000.0f}, Case{20.0f, 10.0f, 11005.0f}, Case{20.0f, 20.0f, 10.0f},
                          Case{20.0f, 50.0f, 10.0f}, Case{0.0f, 0.5f, 10.0f}, Case{0.0f, 30.0f, 10.0f},
                          Case{0.0f, 0.0f, 22000.0f}})
    {
        // The minimum is lowered first so that a maximum of 0 does not lie below it. The assertion
        // makes sure the maximum was stored as given.
        source->SetMinDistance(std::min(1.0f, c.maxDistance));
        source->SetMaxDistance(c.maxDistance);
        ASSERT_EQ(c.maxDistance, source->GetMaxDistance());
        go->QueryComponent<Transform>()->SetPosition(Vector3f(c.distance, 0.0f, 0.0f));
        Frames(1);
        EXPECT_NEAR(c.cutoff, lowpass->GetCutoffFrequency(), 1.0f) << c.maxDistance << " " << c.distance;
        float kitCutoff = 0.0f;
        lowpass->GetExistingDSP()->GetParameter(0, kitCutoff);
        EXPECT_EQ(lowpass->GetCutoffFrequency(), kitCutoff);
    }
}

TEST_F(AudioTest, FilterRangesDefaultsAndPresets)
{
    StartAudio();
    GameObject* go = MakeObject(objects, "Fx", {"AudioSource", "AudioEchoFilter", "AudioReverbFilter", "AudioChorusFilter"});
    go->QueryComponent<AudioSource>()->SetPlayOnAwake(false);
    AudioEchoFilter* echo = go->QueryComponent<AudioEchoFilter>();
    ASSERT_NE(nullptr, echo->GetExistingDSP()) << "awake enabled: a unit at once";
    echo->SetDelay(7);
    // CheckConsistency applies the range limits: 7 is raised to 10 here, and the chorus delay of
    // 500 below is cut to 100.
    echo->CheckConsistency();
    EXPECT_EQ(10u, echo->GetDelay());
    AudioChorusFilter* chorus = go->QueryComponent<AudioChorusFilter>();
    chorus->SetDelay(500.0f);
    EXPECT_EQ(500.0f, chorus->GetDelay()) << "stored unchanged; the kit refuses it";
    chorus->CheckConsistency();
    EXPECT_EQ(100.0f, chorus->GetDelay());

    AudioReverbFilter* reverb = go->QueryComponent<AudioReverbFilter>();
    // Preset 27 leaves the values to the component. Under preset 1 a room of -500 is overwritten
    // with the table's -1000, so the filter's own values hold only after the preset is back at 27.
    EXPECT_EQ(27, reverb->GetReverbPreset());
    reverb->CheckConsistency();
    EXPECT_EQ(10.0f, reverb->GetRoomRolloff());
    reverb->SetReverbPreset(1);
    reverb->SetRoom(-500.0f);
    EXPECT_EQ(-1000.0f, reverb->GetRoom()) << "the push re-applies the preset";
    reverb->SetReverbPreset(27);
    reverb->SetRoom(-500.0f);
    EXPECT_EQ(-500.0f, reverb->GetRoom());
    float room = 0.0f;
    reverb->GetExistingDSP()->GetParameter(1, room);
    EXPECT_EQ(-500.0f, room);
    // A negative preset counts as the filter's own values.
    reverb->SetReverbPreset(-3);
    reverb->SetRoom(-700.0f);
    EXPECT_EQ(-700.0f, reverb->GetRoom());
}

TEST_F(AudioTest, ReverbZoneDefaultsClampsAndPresets)
{
    StartAudio();
    GameObject* go = MakeObject(objects, "Hall", {"AudioReverbZone"});
    AudioReverbZone* zone = go->QueryComponent<AudioReverbZone>();
    EXPECT_EQ(1, zone->m_ReverbPreset);
    EXPECT_EQ(10.0f, zone->m_MinDistance);
    EXPECT_EQ(15.0f, zone->m_MaxDistance);
    EXPECT_EQ(-1000, zone->m_Room);
    EXPECT_FLOAT_EQ(1.49f, zone->m_DecayTime);
    EXPECT_FLOAT_EQ(0.007f, zone->m_ReflectionsDelay);
    EXPECT_EQ(0.0f, zone->m_RoomRolloffFactor);
    ASSERT_NE(nullptr, zone->GetKitReverb());
    zone->SetMaxDistance(5.0f);
    EXPECT_EQ(10.0f, zone->m_MaxDistance);
    zone->SetMinDistance(-3.0f);
    EXPECT_EQ(0.0f, zone->m_MinDistance);
    zone->m_HFReference = 500.0f;
    zone->VerifyValues();
    EXPECT_EQ(1000.0f, zone->m_HFReference);

    // Writing the field directly sends nothing to the kit; UpdateReverb does. While the default
    // table preset is active it sends the table's -1000, and the field keeps its -500.
    zone->m_Room = -500;
    zone->VerifyValues();
    zone->UpdateReverb();
    AudioKit::ReverbProperties sent;
    zone->GetKitReverb()->GetProperties(sent);
    EXPECT_EQ(-1000, sent.room) << "a table preset sends the table";
    zone->SetReverbPreset(1);
    EXPECT_EQ(-500, zone->m_Room) << "the same preset again overwrites nothing";
    zone->SetReverbPreset(27);
    zone->UpdateReverb();
    zone->GetKitReverb()->GetProperties(sent);
    EXPECT_EQ(-500, sent.room);
    EXPECT_EQ(0x33Fu, sent.flags);
    // Numbers outside the presets leave the fields alone, and the properties returned for them
    // carry environment -1 as the mark of no preset.
    for (int preset : {-1, -100000, 28})
    {
        zone->SetReverbPreset(preset);
        EXPECT_EQ(-500, zone->m_Room) << preset;
        EXPECT_EQ(-1, zone->GetReverbProperties(preset).environment) << preset;
    }
    EXPECT_EQ(nullptr, ReverbPresetTable::Get(-1));
    EXPECT_EQ(nullptr, ReverbPresetTable::Get(27));
    ASSERT_NE(nullptr, ReverbPresetTable::Get(26));
    EXPECT_FLOAT_EQ(7.56f, ReverbPresetTable::Get(26)->decayTime);
    zone->m_RoomRolloffFactor = 5.0f;
    zone->SetReverbPreset(3);
    EXPECT_EQ(0.0f, zone->m_RoomRolloffFactor);
}

// The zone's reverb follows its game object; a listener inside hears a tail,
// one outside none; a disabled zone is silent but keeps its reverb.
TEST_F(AudioTest, ReverbZoneFollowsItsObjectAndIsHeardInside)
{
    struct Case
    {
        float listenerX;
        bool enabled;
        bool tail;
    };
    // The zone ends up at x = 3 with its default distances of 10 and 15. A listener at 0 is 3 away
    // and inside; one at 40 is 37 away and outside.
    for (const Case& c : {Case{0.0f, true, true}, Case{40.0f, true, false}, Case{0.0f, false, false}})
    {
        StartAudio();
        MakeObject(objects, "Ears", {"AudioListener"})
            ->QueryComponent<Transform>()
            ->SetPosition(Vector3f(c.listenerX, 0.0f, 0.0f));
        GameObject* hall = MakeObject(objects, "Hall", {"AudioReverbZone"});
        AudioReverbZone* zone = hall->QueryComponent<AudioReverbZone>();
        zone->SetReverbPreset(9); // a cave
        zone->UpdateReverb();
        // The move comes after UpdateReverb, so the kit has the old place until a manager update
        // passes on the new one. That does not happen for a disabled zone, which leaves x at 0.
        hall->QueryComponent<Transform>()->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
        zone->SetEnabled(c.enabled);
        std::vector<float> click(1024, 0.0f);
        click[0] = 0.5f;
        AudioSource* source = MakeSource("Click", MakeClip(click, 44100, 1));
        source->Play();
        Frames(40);
        AudioKit::Vector at;
        float minimum = 0.0f, maximum = 0.0f;
        ASSERT_NE(nullptr, zone->GetKitReverb()) << "a disabled zone keeps its reverb";
        zone->GetKitReverb()->Get3DAttributes(at, minimum, maximum);
        EXPECT_EQ(c.enabled ? 3.0f : 0.0f, at.x) << "moved with its object by the manager's update while enabled";
        AudioKitTest::WavFrames out = Finish();
        // The click clip is 1024 frames long, so what sounds after frame 4096 is the reverb and
        // not the clip.
        float tail = out.Rms(0, 4096, 20000);
        if (c.tail)
            EXPECT_GT(tail, 1e-4f) << c.listenerX;
        else
            EXPECT_LT(tail, 1e-7f) << c.listenerX << " " << c.enabled;
        // Each case needs a fresh kit and file, so the fixture is torn down and set up by hand.
        // TearDown leaves the manager pointer and the object list as they were; both are cleared
        // so that the framework's own final TearDown does not free the manager a second time.
        TearDown();
        manager = nullptr;
        objects.clear();
        SetUp();
    }
}

// A filter added to a playing source acts from the next block, without a new
// play; stopping takes the source's filters out of its chain.
TEST_F(AudioTest, AFilterAddedToAPlayingSourceIsHeardAtOnceAndStopUnchainsIt)
{
    StartAudio();
    GameObject* go = MakeObject(objects, "Later", {"AudioSource"});
    AudioSource* source = go->QueryComponent<AudioSource>();
    source->SetAudioClip(MakeClip(AudioKitTest::Tone(5000.0f, 44100, 1, 3.0f), 44100, 1));
    source->SetLoop(true);
    // Blocks 0 to 9 are unfiltered, 10 to 19 filtered, and 20 to 29 filtered again after a stop
    // and a new play. The source loops, so it does not end by itself during the test.
    source->Play();
    Frames(10);
    std::string error;
    AudioLowPassFilter* lowpass =
        static_cast<AudioLowPassFilter*>(AddComponentByName(*go, "AudioLowPassFilter", &error));
    ASSERT_NE(nullptr, lowpass) << error;
    lowpass->SetCutoffFrequency(300.0f);
    Frames(10);
    ASSERT_NE(nullptr, lowpass->GetExistingDSP());
    EXPECT_NE(nullptr, lowpass->GetExistingDSP()->GetGroup()) << "chained while playing";
    // Stopping takes the unit out of its group but keeps the unit itself, so the next play can
    // chain the same filter again.
    source->Stop();
    EXPECT_EQ(nullptr, lowpass->GetExistingDSP()->GetGroup()) << "out of the chain once stopped";
    source->Play();
    EXPECT_NE(nullptr, lowpass->GetExistingDSP()->GetGroup()) << "chained again by the next play";
    Frames(10);
    AudioKitTest::WavFrames out = Finish();
    EXPECT_NEAR(kToneRms, out.Rms(0, 2048, 6000), 0.005f) << "unfiltered before the filter came";
    EXPECT_LT(out.Rms(0, 13 * 1024, 6000), kToneRms * 0.01f) << "5 kHz through the added 300 Hz low-pass";
    EXPECT_LT(out.Rms(0, 23 * 1024, 6000), kToneRms * 0.01f) << "and after playing again";
}

// Without a clip only a script filter can be the signal.
TEST_F(AudioTest, PlayingWithoutAClipBehindABuiltInFilterWarnsAndPlaysNothing)
{
    StartAudio();
    GameObject* go = MakeObject(objects, "Silent", {"AudioSource", "AudioEchoFilter"});
    AudioSource* source = go->QueryComponent<AudioSource>();
    ConsoleCapture console;
    source->Play();
    EXPECT_TRUE(console.Contains("Only custom filters can be played. Please add a custom filter or an audioclip to the "
                                 "audiosource (Silent)."))
        << console.Text();
    EXPECT_FALSE(source->IsPlaying());

    GameObject* bare = MakeObject(objects, "Bare", {"AudioSource"});
    ConsoleCapture quiet;
    bare->QueryComponent<AudioSource>()->Play();
    EXPECT_EQ("", quiet.Text()) << "no filter at all plays nothing, without a word";
}
