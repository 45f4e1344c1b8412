#include "Runtime/Audio/Tests/AudioTestFixture.h"

#include "Platform/WebRequest/WWW.h"

namespace
{
// A download the test feeds by hand; its bytes may be read only while they
// are locked, as the transfer thread may move them.
class HandFedDownload : public WWW
{
public:
    HandFedDownload(const std::string& url, std::vector<uint8_t> whole)
        : WWW(false, 0, 0), m_Url(url), m_Whole(std::move(whole))
    {
    }
    void Arrive(size_t bytes) { m_Arrived.assign(m_Whole.begin(), m_Whole.begin() + std::min(bytes, m_Whole.size())); }
    const uint8_t* GetPartialData() override
    {
        EXPECT_TRUE(m_Locked) << "read outside LockPartialData";
        ++m_Reads;
        return m_Arrived.data();
    }
    size_t GetPartialSize() override
    {
        EXPECT_TRUE(m_Locked) << "size read outside LockPartialData";
        return m_Arrived.size();
    }
    void LockPartialData() override { m_Locked = true; }
    void UnlockPartialData() override { m_Locked = false; }
    bool IsDone() override { return m_Arrived.size() == m_Whole.size(); }
    float GetProgress() override { return float(double(m_Arrived.size()) / double(m_Whole.size())); }
    const char* GetError() override { return nullptr; }
    const char* GetUrl() override { return m_Url.c_str(); }
    void WaitUntilDone() override {}
    int GetKind() const override { return kWWWTypePlatform; }
    int m_Reads = 0;

private:
    std::string m_Url;
    std::vector<uint8_t> m_Whole;
    std::vector<uint8_t> m_Arrived;
    bool m_Locked = false;
};

AudioClip* NewClip(std::vector<InstanceID>& objects)
{
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce<AudioClip>());
    clip->Reset();
    objects.push_back(clip->GetInstanceID());
    return clip;
}
} // namespace

TEST_F(AudioTest, AWebClipReadsTheDownloadOnlyWhileItIsLocked)
{
    StartAudio();
    std::vector<uint8_t> wav = AudioKitTest::EncodeWav(AudioKitTest::Tone(440.0f, 8000, 1, 1.0f), 8000, 1);
    HandFedDownload* download = new HandFedDownload("http://host/sounds/CLIP.WAV?x=1", wav);
    AudioClip* streamed = NewClip(objects);
    AudioClip* whole = NewClip(objects);
    ASSERT_TRUE(streamed->InitStream(download, true, 0));
    ASSERT_TRUE(whole->InitStream(download, false, 0));
    EXPECT_EQ(AudioKit::kSoundTypeWAV, streamed->GetType()) << "the extension, lower-cased";
    EXPECT_FALSE(streamed->ReadyToPlay()) << "nothing has arrived";
    download->Arrive(44 + 4000);
    EXPECT_TRUE(streamed->ReadyToPlay()) << "a streaming clip plays from the first bytes";
    EXPECT_EQ(2000u, streamed->GetSampleCount());
    EXPECT_FALSE(whole->ReadyToPlay()) << "the other waits for the whole download";
    download->Arrive(wav.size());
    Frames(2);
    EXPECT_EQ(8000u, streamed->GetSampleCount()) << "grown with the download";
    EXPECT_TRUE(whole->ReadyToPlay());
    EXPECT_EQ(8000u, whole->GetSampleCount());
    EXPECT_GT(download->m_Reads, 0);
    // A web clip's sound: rolloff by the source, a 3D software sound (the
    // clip's default), tags not searched for (not MPEG), a stream or a whole
    // sample; looping is left to the channels.
    const UInt32 common = AudioKit::kMode3DCustomRolloff | AudioKit::kModeSoftware | AudioKit::kMode3D |
                          AudioKit::kModeIgnoreTags | AudioKit::kModeLoopOff;
    for (AudioClip* clip : {streamed, whole})
    {
        ASSERT_NE(nullptr, clip->GetSound());
        uint32_t mode = 0;
        clip->GetSound()->GetMode(mode);
        EXPECT_EQ(common | (clip == streamed ? AudioKit::kModeCreateStream : AudioKit::kModeCreateSample), mode);
    }
    // The clips hold the download until they go.
    download->Release();
}

TEST_F(AudioTest, AWebClipOfOggVorbisOrOfNoKnownTypeIsRefused)
{
    StartAudio();
    struct Case
    {
        const char* url;
        const char* message;
    };
    const Case cases[] = {
        {"http://host/music/theme.OGG", "Streaming of 'ogg' on this platform is not supported"},
        {"http://host/music.d/theme",
         "Unable to determine the audio type from the URL (http://host/music.d/theme) . Please specify the type."},
    };
    for (const Case& c : cases)
    {
        HandFedDownload* download = new HandFedDownload(c.url, std::vector<uint8_t>(100, 0));
        AudioClip* clip = NewClip(objects);
        ConsoleCapture console;
        EXPECT_FALSE(clip->InitStream(download, false, 0)) << c.url;
        EXPECT_NE(std::string::npos, console.Text().find(c.message)) << console.Text();
        EXPECT_EQ(nullptr, clip->GetWebRequest()) << "no request kept";
        download->Release();
    }
}

// Every playback of a web stream opens its own stream over the download; a
// whole web clip is one sample, played through the clip's pool of streams.
TEST_F(AudioTest, AWebStreamIsOpenedAnewForEachPlaybackAndAWholeWebClipIsPooled)
{
    StartAudio();
    std::vector<uint8_t> wav = AudioKitTest::EncodeWav(AudioKitTest::Tone(440.0f, 8000, 1, 1.0f), 8000, 1);
    HandFedDownload* download = new HandFedDownload("http://host/sounds/clip.wav", wav);
    download->Arrive(wav.size());
    AudioClip* streamed = NewClip(objects);
    AudioClip* whole = NewClip(objects);
    ASSERT_TRUE(streamed->InitStream(download, true, 0));
    ASSERT_TRUE(whole->InitStream(download, false, 0));
    ASSERT_TRUE(streamed->ReadyToPlay());
    ASSERT_TRUE(whole->ReadyToPlay());
    for (AudioClip* clip : {streamed, whole})
        EXPECT_NE(0u, clip->GetKitMode() & AudioKit::kModeCreateStream) << "an external clip's mode streams";
    EXPECT_EQ(0u, streamed->GetStreamInstanceCount());
    EXPECT_EQ(1u, whole->GetStreamInstanceCount());
    EXPECT_EQ(8000u, whole->GetSampleCount());

    AudioKit::Channel first = streamed->CreateChannel();
    ASSERT_TRUE(first);
    const int readsBefore = download->m_Reads;
    AudioKit::Channel second = streamed->CreateChannel();
    ASSERT_TRUE(second);
    EXPECT_GT(download->m_Reads, readsBefore) << "a new stream over the download for the second playback";
    EXPECT_EQ(0u, streamed->GetStreamInstanceCount());

    AudioKit::Channel one = whole->CreateChannel();
    AudioKit::Channel two = whole->CreateChannel();
    ASSERT_TRUE(one);
    ASSERT_TRUE(two);
    EXPECT_EQ(2u, whole->GetStreamInstanceCount()) << "two playbacks at once, two pooled sounds";
    download->Release();
}

// A web stream whose download decodes to more than a clip holds plays the
// clip's first ten minutes, and the log says so once, in the kit's words
// for such a sound.
TEST_F(AudioTest, AWebStreamLongerThanAClipHoldsKeepsAClipsWorthAndIsLoggedOnce)
{
    StartAudio();
    // At 1 kHz ten minutes are 600000 frames of 16-bit WAV: 1.2 MB.
    const int rate = 1000;
    std::vector<uint8_t> wav = AudioKitTest::EncodeWav(AudioKitTest::Tone(50.0f, rate, 1, 700.0f), rate, 1);
    HandFedDownload* download = new HandFedDownload("http://host/music/theme.wav", wav);
    download->Arrive(44 + 2 * 100 * size_t(rate));
    AudioClip* clip = NewClip(objects);
    clip->SetName("theme");
    ASSERT_TRUE(clip->InitStream(download, true, 0));
    ASSERT_TRUE(clip->ReadyToPlay());
    EXPECT_EQ(100000u, clip->GetSampleCount());
    ConsoleCapture console;
    download->Arrive(wav.size());
    Frames(3);
    EXPECT_EQ(1u, console.Count(std::string("Audio clip 'theme' streams no further than 600.0 s: ") +
                                AudioKit::ErrorText(AudioKit::kErrSoundTooLong)))
        << console.Text();
    EXPECT_EQ(600000u, clip->GetSampleCount());
    EXPECT_NEAR(600.0f, clip->GetLengthSeconds(), 0.001f);
    download->Release();
}
