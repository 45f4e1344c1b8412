/*
 * Reads and writes of a clip's samples at a frame offset are tested here, and so are the free
 * functions that convert between floats and stored sample formats. The clip tests start the
 * fixture's kit, make an eight-frame clip from the ramp, and check results through GetData or in
 * the locked sound memory. The conversion tests call the functions directly and need no kit.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Audio/Utilities/Conversion.h"
#include "Runtime/Audio/Tests/AudioTestFixture.h"

namespace
{
// Eight mono frames of k/8 (exact in 16 bits).
std::vector<float> Ramp()
{
    std::vector<float> ramp;
    for (int k = 0; k < 8; ++k)
        ramp.push_back(float(k) / 8.0f);
    return ramp;
}
} // namespace

TEST_F(AudioTest, GetDataWrapsPastTheEndAndClampsLongArrays)
{
    StartAudio();
    AudioClip* clip = MakeClip(Ramp(), 44100, 1);
    ASSERT_EQ(8u, clip->GetSampleCount());
    float out[4] = {};
    // The offset is frame 6, so the four reads visit frames 6, 7, 0 and 1.
    clip->GetData(out, 4, 6);
    EXPECT_EQ(6.0f / 8.0f, out[0]);
    EXPECT_EQ(7.0f / 8.0f, out[1]);
    EXPECT_EQ(0.0f, out[2]) << "past the end: from the start";
    EXPECT_EQ(1.0f / 8.0f, out[3]);
    // The -5 filler shows where copying stops: 12 frames are asked of an 8-frame clip, so index 7
    // is written and index 8 keeps the filler.
    std::vector<float> longer(12, -5.0f);
    {
        ConsoleCapture console;
        clip->GetData(longer.data(), 12, 0);
        EXPECT_NE(std::string::npos, console.Text().find("Data longer than the AudioClip")) << console.Text();
        EXPECT_NE(std::string::npos, console.Text().find("8 sample(s) copied"));
    }
    EXPECT_EQ(7.0f / 8.0f, longer[7]);
    EXPECT_EQ(-5.0f, longer[8]) << "nothing past the clip's frames";
    float untouched[2] = {9.0f, 9.0f};
    {
        // Both calls must be refused: 9.0 survives in the buffer, and frame 0 of the clip still
        // reads 0.
        ConsoleCapture console;
        clip->GetData(untouched, 2, -1);
        clip->SetData(untouched, 2, -3);
        EXPECT_NE(std::string::npos, console.Text().find("negative sample offset"));
    }
    EXPECT_EQ(9.0f, untouched[0]);
    clip->GetData(out, 1, 0);
    EXPECT_EQ(0.0f, out[0]) << "a negative offset writes nothing";
}

TEST_F(AudioTest, SetDataWritesTheClipsFormatAndWraps)
{
    StartAudio();
    AudioClip* clip = MakeClip(Ramp(), 44100, 1);
    const float values[3] = {0.5f, -0.25f, 1.0f};
    // Writing starts at the last frame: 0.5 goes to frame 7, then -0.25 to frame 0 and 1.0 to
    // frame 1. Frame 2 keeps its ramp value.
    clip->SetData(values, 3, 7);
    void* first = nullptr;
    void* second = nullptr;
    UInt32 firstLength = 0, secondLength = 0;
    // 16 bytes are the eight mono 16-bit frames. They are copied out before Unlock, as the
    // pointers belong to the lock.
    ASSERT_EQ(AudioKit::kOk, clip->GetSound()->Lock(0, 16, first, second, firstLength, secondLength));
    std::vector<SInt16> stored(8);
    memcpy(stored.data(), first, 16);
    clip->GetSound()->Unlock(first, second, firstLength, secondLength);
    EXPECT_EQ(16384, stored[7]) << "0.5 as 16 bits";
    EXPECT_EQ(-8192, stored[0]);
    EXPECT_EQ(-32768, stored[1]) << "1.0 keeps the low 16 bits of 32768";
    EXPECT_EQ(2 * 32768 / 8, stored[2]);
    float read[1] = {};
    clip->GetData(read, 1, 7);
    EXPECT_EQ(0.5f, read[0]);
}

TEST(AudioConversion, FormatsAndTheirEdges)
{
    struct Case
    {
        int format;
        float value;
        std::vector<UInt8> bytes;
    };
    const Case cases[] = {
        {1, 1.0f, {0x80}},                    // the low byte of 128
        {1, -1.0f, {0x80}},
        {2, 0.5f, {0x00, 0x40}},              // 16384
        {4, 1.0f, {0xFF, 0xFF, 0xFF, 0x7F}},  // saturated
        {4, -1.0f, {0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases)
    {
        std::vector<UInt8> out(c.bytes.size());
        ASSERT_TRUE(ConvertFloatToSamples(c.format, &c.value, 1, out.data())) << c.format;
        EXPECT_EQ(c.bytes, out) << c.format << " " << c.value;
    }
    float value = 0.0f;
    const UInt8 minus128 = 0x80;
    ASSERT_TRUE(ConvertSamplesToFloat(1, &minus128, 1, &value));
    EXPECT_EQ(-1.0f, value);
    // The third argument counts bytes here: three little-endian bytes make 0x400000, and divided
    // by 0x800000 that is 0.5.
    const UInt8 half24[3] = {0x00, 0x00, 0x40};
    ASSERT_TRUE(ConvertSamplesToFloat(3, half24, 3, &value));
    EXPECT_EQ(0.5f, value);
    UInt8 none[4] = {1, 2, 3, 4};
    EXPECT_FALSE(ConvertFloatToSamples(3, &value, 1, none)) << "24-bit is not written";
    EXPECT_EQ(1, none[0]);
    ConsoleCapture console;
    value = 7.0f;
    EXPECT_FALSE(ConvertSamplesToFloat(6, none, 4, &value));
    EXPECT_EQ(7.0f, value);
    EXPECT_NE(std::string::npos, console.Text().find("Conversion from this format NOT supported"));
}
