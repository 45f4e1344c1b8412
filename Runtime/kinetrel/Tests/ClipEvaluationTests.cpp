/*
 * Checks clip sampling for streamed curves, stored as frames of keys, and dense curves, stored as
 * evenly spaced samples. Streamed tests assemble a word buffer, copy it into a clip and evaluate
 * it with a clip memory whose cache remembers the read position between calls. Dense tests check
 * the choice of frames first, then a sampled value and the validity check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"
#include "Runtime/kinetrel/animation/ClipEvaluation.h"

using namespace kinetrel;
using namespace kinetrel::animation;
using kinetrel::test::Builder;
using kinetrel::test::CountingAllocator;

namespace
{
// Copies the bits instead of casting the pointer, which would break the aliasing rules. Floats and
// integers can then share one word buffer.
UInt32 Bits(float f)
{
    UInt32 u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Builds the streamed layout: a frame is its time and key count, then five words per key, the
// curve index and four coefficients. Each key passed in needs all five numbers. The last three
// coefficients are the square, linear and constant terms in the time since the key.
struct Stream
{
    std::vector<UInt32> words;
    Stream& Frame(float time, std::vector<std::vector<float>> keys)
    {
        words.push_back(Bits(time));
        words.push_back((UInt32)keys.size());
        for (auto& k : keys)
        {
            words.push_back((UInt32)k[0]);
            for (int i = 1; i < 5; i++)
                words.push_back(Bits(k[i]));
        }
        return *this;
    }
};

// Two curves: frames at 0, 1, 2 and a last one at plus infinity.
Clip* StreamedFixture(Builder& b, const Stream& stream, UInt32 curves)
{
    Clip* clip = b.New<Clip>();
    UInt32* data = memory::AllocateArray<UInt32>(b.blob, stream.words.size());
    std::memcpy(data, stream.words.data(), stream.words.size() * 4);
    clip->m_StreamedClip.data = data;
    // The size is counted in words, not bytes.
    clip->m_StreamedClip.dataSize = (UInt32)stream.words.size();
    clip->m_StreamedClip.curveCount = curves;
    clip->m_Binding = b.Values({{1, kFloatType}, {2, kFloatType}});
    return clip;
}

// A curve keeps its last key until it gets a new one: curve 0 changes at time 1, curve 1 at time
// 2. No finite time reaches the infinite frame, so it ends the reading.
Stream TwoCurves()
{
    Stream s;
    s.Frame(0, {{0, 0, 0, 1, 0}, {1, 0, 0, 0, 5}})
        .Frame(1, {{0, 0, 0, 2, 1}})
        .Frame(2, {{1, 0, 1, 0, 5}})
        .Frame(std::numeric_limits<float>::infinity(), {});
    return s;
}
} // namespace

TEST(KinetrelClipSampling, StreamedCurvesAreReadForwardThroughTheCache)
{
    Builder b;
    CountingAllocator allocator;
    Clip* clip = StreamedFixture(b, TwoCurves(), 2);
    ClipMemory* memory = CreateClipMemory(clip, allocator);
    ClipOutput* output = CreateClipOutput(clip, allocator);
    // Before the first evaluation the curve entries hold -1, as no key has been read yet.
    EXPECT_EQ(-1, memory->m_CurveIndexPairArray[3]);
    // At 1.5 curve 0 gives 2 * 0.5 + 1 = 2, and at 2.5 its key of time 1 still holds: 2 * 1.5 + 1
    // = 4. Curve 1 then gives 0.5 * 0.5 + 5 = 5.25. The times rise and then drop back to 0.5, so
    // the cache must also recover from a backward step.
    struct Case
    {
        float time, a, b;
    } cases[] = {{0.5f, 0.5f, 5.0f}, {1.0f, 1.0f, 5.0f}, {1.5f, 2.0f, 5.0f}, {2.5f, 4.0f, 5.25f}, {0.5f, 0.5f, 5.0f}};
    for (const Case& c : cases)
    {
        EvaluateClip(clip, &c.time, memory, output->m_Values);
        EXPECT_FLOAT_EQ(c.a, output->m_Values->m_FloatValues[0]) << c.time;
        EXPECT_FLOAT_EQ(c.b, output->m_Values->m_FloatValues[1]) << c.time;
        EXPECT_FLOAT_EQ(c.b, EvaluateClipCurve(clip, &c.time, memory, 1));
    }
    // The same time again reads nothing.
    UInt32 offset = memory->m_StreamedClipCache.m_ReadOffset;
    float again = 0.5f;
    EvaluateClip(clip, &again, memory, output->m_Values);
    EXPECT_EQ(offset, memory->m_StreamedClipCache.m_ReadOffset);
    DestroyClipMemory(memory, allocator);
    DestroyClipOutput(output, allocator);
    // Destroying a null memory is allowed.
    DestroyClipMemory(nullptr, allocator);
}

TEST(KinetrelClipSampling, DamagedStreamsNeverReadOrWritePastTheirData)
{
    Builder b;
    CountingAllocator allocator;
    // A key of curve 7 in a two-curve clip, then a frame whose key count
    // runs past the data.
    Stream s;
    s.Frame(0, {{7, 0, 0, 0, 99}, {0, 0, 0, 0, 3}});
    s.words.push_back(Bits(0.5f));
    s.words.push_back(1000);
    s.words.push_back(1);
    Clip* clip = StreamedFixture(b, s, 2);
    // The output has room for one float only.
    clip->m_Binding = b.Values({{1, kFloatType}});
    ClipMemory* memory = CreateClipMemory(clip, allocator);
    ClipOutput* output = CreateClipOutput(clip, allocator);
    // This time lies past both frames, so the reader does try the broken one.
    float time = 10.0f;
    EvaluateClip(clip, &time, memory, output->m_Values);
    // The key of curve 7 is dropped, while the key after it in the same frame still reaches curve
    // 0.
    EXPECT_FLOAT_EQ(3.0f, output->m_Values->m_FloatValues[0]);
    // The offset is in bytes: 8 for the frame header and 2 * 20 for its keys. It stops before the
    // broken frame. A curve index out of range evaluates to 0.
    EXPECT_EQ(8u + 40u, memory->m_StreamedClipCache.m_ReadOffset);
    EXPECT_EQ(0.0f, EvaluateClipCurve(clip, &time, memory, 9));
    DestroyClipMemory(memory, allocator);
    DestroyClipOutput(output, allocator);
}

TEST(KinetrelClipSampling, DenseFramesAreClampedAndInterpolated)
{
    Builder b;
    DenseClip dense;
    dense.m_FrameCount = 10;
    dense.m_CurveCount = 1;
    dense.m_SampleRate = 30.0f;
    // Time times rate gives the position: 0.05 * 30 = 1.5 lies halfway between frames 1 and 2, and
    // 1.0 * 30 = 30 is clamped to the last frame, 9. Just before the start, -0.3 keeps frames 0
    // and 1 with a negative fraction.
    struct Case
    {
        float time;
        int first, second;
        float fraction;
    } cases[] = {{0.05f, 1, 2, 0.5f},
                 {1.0f, 9, 9, 0.0f},
                 {-0.01f, 0, 1, -0.3f},
                 // Infinite times sample an end frame with no NaN fraction.
                 {std::numeric_limits<float>::infinity(), 9, 9, 0.0f},
                 {-std::numeric_limits<float>::infinity(), 0, 0, 0.0f}};
    for (const Case& c : cases)
    {
        int first, second;
        float fraction;
        GetDenseClipFrames(dense, c.time, first, second, fraction);
        EXPECT_EQ(c.first, first) << c.time;
        EXPECT_EQ(c.second, second) << c.time;
        EXPECT_NEAR(c.fraction, fraction, 1e-4f) << c.time;
    }
    // Times and frame counts a file or a script gives: a NaN time and a frame
    // count at the end of the int range stay inside the frames.
    const int most = std::numeric_limits<int>::max();
    // The position must be clamped before it becomes an int, since 1e30 does not fit one. The last
    // frame of the largest count must also come out exactly, though a float cannot hold that
    // number.
    struct Far
    {
        int frameCount;
        float time;
        int first, second;
    } far[] = {{10, std::nanf(""), 0, 1}, {10, 1e30f, 9, 9}, {10, -1e30f, 0, 0},
               {most, 1e30f, most - 1, most - 1}, {most, std::nanf(""), 0, 1}};
    for (const Far& c : far)
    {
        DenseClip wide = dense;
        wide.m_FrameCount = c.frameCount;
        int first, second;
        float fraction;
        GetDenseClipFrames(wide, c.time, first, second, fraction);
        EXPECT_EQ(c.first, first) << c.frameCount << " at " << c.time;
        EXPECT_EQ(c.second, second) << c.frameCount << " at " << c.time;
    }
    Clip* clip = b.New<Clip>();
    clip->m_DenseClip = dense;
    float* samples = memory::AllocateArray<float>(b.blob, 10);
    for (int i = 0; i < 10; i++)
        samples[i] = (float)i * 2.0f;
    clip->m_DenseClip.m_SampleArray = samples;
    clip->m_DenseClip.m_SampleArraySize = 10;
    EXPECT_TRUE(IsClipValid(clip));
    float time = 0.05f;
    // Sample i is 2 * i, so halfway between frames 1 and 2 the value is (2 + 4) / 2 = 3. A dense
    // curve needs no clip memory, hence the null.
    EXPECT_NEAR(3.0f, EvaluateClipCurve(clip, &time, nullptr, 0), 1e-4f);
    // A sample array shorter than frames x curves is refused.
    clip->m_DenseClip.m_CurveCount = 2;
    // Ten frames of two curves need 20 samples, and the array has 10.
    EXPECT_FALSE(IsClipValid(clip));
}
