/*
 * Samples a clip either whole or one curve at a time, from its streamed data when it has any and
 * otherwise from its dense samples. Streamed reads first go through SeekStreamedClip, which moves
 * the key cache in ClipMemory to the requested time; going forward reads only the new frames,
 * while going back rereads from the start. That cache belongs to one clip and one playback,
 * whereas dense sampling keeps no state. The stored sizes are expected to have passed IsClipValid.
 */
#include "Runtime/kinetrel/animation/ClipEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kinetrel
{
namespace animation
{
namespace
{
bool IsStreamed(const Clip* clip)
{
    return clip->m_StreamedClip.dataSize != 0 && !clip->m_StreamedClip.data.IsNull();
}

// Copies the bits, because reading the integer words through a float pointer would break the
// aliasing rules.
float ReadFloat(const UInt32* words, UInt32 index)
{
    float value;
    std::memcpy(&value, words + index, 4);
    return value;
}

// The polynomial runs on the time since the key, not on clip time. A key at time 1 with a = b = 0,
// c = 2 and d = 5 gives 0.5 * 2 + 5 = 6 at x = 1.5.
inline float Cubic(const StreamedCacheKey& key, float x)
{
    float t = x - key.time;
    return ((key.a * t + key.b) * t + key.c) * t + key.d;
}
} // namespace

ClipMemory* CreateClipMemory(const Clip* clip, memory::Allocator& allocator)
{
    ClipMemory* memory = memory::Construct<ClipMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    UInt32 streamed = clip->m_StreamedClip.curveCount;
    UInt32 pairs = streamed + clip->m_DenseClip.m_CurveCount;
    memory->m_CurveIndexPairArray = memory::AllocateArray<SInt32>(allocator, (size_t)pairs * 2, 4);
    // The pair count stays 0 unless the array exists, so the count never promises entries that are
    // not there.
    if (memory->m_CurveIndexPairArray != nullptr)
    {
        memory->m_CurveIndexPairCount = pairs;
        for (UInt32 i = 0; i < pairs * 2; i++)
            memory->m_CurveIndexPairArray[i] = -1;
    }
    StreamedClipCache& cache = memory->m_StreamedClipCache;
    cache.m_KeyArray = memory::AllocateArray<StreamedCacheKey>(allocator, streamed, 4);
    cache.m_CurveCount = cache.m_KeyArray != nullptr ? streamed : 0;
    // Keys not yet read evaluate to 0 instead of reading stale memory.
    for (UInt32 i = 0; i < cache.m_CurveCount; i++)
        cache.m_KeyArray[i] = StreamedCacheKey{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Any finite time is later than this, so the first seek reads from the start. With the default
    // of 0, a first sample at time 0 would match the cached time and return before any key was
    // read.
    cache.m_Time = -std::numeric_limits<float>::infinity();
    cache.m_ReadOffset = 0;
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    allocator.Deallocate(memory->m_CurveIndexPairArray);
    allocator.Deallocate(memory->m_StreamedClipCache.m_KeyArray);
    allocator.Deallocate(memory);
}

// The values are shaped by the clip's binding, which is why IsClipValid requires a binding to have
// a value for each curve.
ClipOutput* CreateClipOutput(const Clip* clip, memory::Allocator& allocator)
{
    ClipOutput* output = memory::Construct<ClipOutput>(allocator);
    if (output != nullptr)
        output->m_Values = CreateValueArray(clip->m_Binding.Get(), allocator);
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->m_Values, allocator);
    allocator.Deallocate(output);
}

// A frame is a time word, a key count word and five words per key: the curve index, then a, b, c
// and d. A frame with 2 keys therefore takes 12 words, or 48 bytes.
void SeekStreamedClip(const StreamedClip& clip, StreamedClipCache& cache, float time)
{
    if (time == cache.m_Time)
        return;
    // Consumed frames cannot be undone, so a step back restarts at the first frame.
    if (time < cache.m_Time)
    {
        cache.m_Time = -std::numeric_limits<float>::infinity();
        cache.m_ReadOffset = 0;
    }
    const UInt32* words = clip.data.Get();
    UInt32 wordCount = clip.data.IsNull() ? 0 : clip.dataSize;
    UInt32 at = cache.m_ReadOffset / 4;
    while (at + 2 <= wordCount)
    {
        float frameTime = ReadFloat(words, at);
        // A frame exactly at the requested time is not consumed: with frames at 0, 1 and 2,
        // seeking to 1 reads only the first, and its cubic is evaluated at its far end. The
        // negated test also stops at a NaN time.
        if (!(frameTime < time))
            break;
        // The count is compared by division so that a huge value cannot overflow a multiplication
        // by 5. The loop condition keeps the subtraction from going below zero.
        UInt32 keys = words[at + 1];
        // A frame whose keys run past the data ends the stream.
        if (keys > (wordCount - at - 2) / 5)
            break;
        const UInt32* key = words + at + 2;
        for (UInt32 k = 0; k < keys; k++, key += 5)
        {
            UInt32 curve = key[0];
            // A key of a curve the cache does not hold is skipped.
            if (curve >= cache.m_CurveCount)
                continue;
            StreamedCacheKey& entry = cache.m_KeyArray[curve];
            entry.time = frameTime;
            // Fills a, b, c and d in one copy, so these four fields must stay adjacent and in this
            // order.
            std::memcpy(&entry.a, key + 1, 16);
        }
        at += 2 + keys * 5;
    }
    // Saved in bytes after a normal stop or an early one, so the next forward seek resumes at the
    // frame that was not consumed.
    cache.m_ReadOffset = at * 4;
    cache.m_Time = time;
}

void SampleStreamedClip(const StreamedClip& clip, StreamedClipCache& cache, float time, float* output,
                        UInt32 outputCount)
{
    SeekStreamedClip(clip, cache, time);
    // Output entries past the smaller count are left untouched. The loop below takes groups of
    // four and the last one the rest: 10 curves make two groups and two single steps.
    UInt32 count = std::min(cache.m_CurveCount, outputCount);
    const StreamedCacheKey* keys = cache.m_KeyArray;
    UInt32 i = 0;
    for (; i + 4 <= count; i += 4)
    {
        float r0 = Cubic(keys[i], time), r1 = Cubic(keys[i + 1], time);
        float r2 = Cubic(keys[i + 2], time), r3 = Cubic(keys[i + 3], time);
        output[i] = r0;
        output[i + 1] = r1;
        output[i + 2] = r2;
        output[i + 3] = r3;
    }
    for (; i < count; i++)
        output[i] = Cubic(keys[i], time);
}

float SampleStreamedClipCurve(const StreamedClip& clip, StreamedClipCache& cache, float time, UInt32 curveIndex)
{
    SeekStreamedClip(clip, cache, time);
    return curveIndex < cache.m_CurveCount ? Cubic(cache.m_KeyArray[curveIndex], time) : 0.0f;
}

// With begin time 0, rate 30 and 10 frames, time 0.25 gives f = 7.5: frames 7 and 8, fraction 0.5.
void GetDenseClipFrames(const DenseClip& clip, float time, int& first, int& second, float& fraction)
{
    float f = (time - clip.m_BeginTime) * clip.m_SampleRate;
    int last = std::max(clip.m_FrameCount - 1, 0);
    // An infinite time or stored rate would give a NaN fraction (and so NaN
    // samples): it samples an end frame instead.
    if (!std::isfinite(f))
        f = std::isnan(f) ? 0.0f : (f > 0.0f ? (float)last + 1.0f : -1.0f);
    float whole = std::trunc(f);
    fraction = f - whole;
    // Clamped in double first, so a far-off time cannot overflow; a NaN time
    // (converted to int it was undefined) takes the first frame, and a frame
    // count near the int range no longer rounds its bound up past it.
    double clamped = whole == whole ? std::min(std::max((double)whole, -1.0), (double)last + 1.0) : 0.0;
    // Past the end both frames are the last one, and a full frame or more before the start both
    // are frame 0. The fraction then has no effect, because the two samples are equal.
    int i = (int)clamped;
    first = std::min(std::max(i, 0), last);
    second = i < last ? std::max(i + 1, 0) : last;
}

namespace
{
// The product is taken in 64 bits so that large counts cannot wrap to a small number and pass the
// size check.
bool DenseReady(const DenseClip& clip)
{
    return clip.m_FrameCount > 0 && !clip.m_SampleArray.IsNull() &&
           (UInt64)clip.m_FrameCount * clip.m_CurveCount <= clip.m_SampleArraySize;
}
} // namespace

// A clip without usable samples leaves the output as it was, whereas SampleDenseClipCurve returns
// 0 for it.
void SampleDenseClip(const DenseClip& clip, float time, float* output, UInt32 outputCount)
{
    if (!DenseReady(clip))
        return;
    int first, second;
    float fraction;
    GetDenseClipFrames(clip, time, first, second, fraction);
    // Samples are stored frame by frame, with the curves side by side: with 3 curves, frame 7
    // starts at index 21.
    const float* a = clip.m_SampleArray.Get() + (size_t)first * clip.m_CurveCount;
    const float* b = clip.m_SampleArray.Get() + (size_t)second * clip.m_CurveCount;
    UInt32 count = std::min(clip.m_CurveCount, outputCount);
    for (UInt32 c = 0; c < count; c++)
        output[c] = a[c] + (b[c] - a[c]) * fraction;
}

float SampleDenseClipCurve(const DenseClip& clip, float time, UInt32 curveIndex)
{
    if (!DenseReady(clip) || curveIndex >= clip.m_CurveCount)
        return 0.0f;
    int first, second;
    float fraction;
    GetDenseClipFrames(clip, time, first, second, fraction);
    float a = clip.m_SampleArray[(size_t)first * clip.m_CurveCount + curveIndex];
    float b = clip.m_SampleArray[(size_t)second * clip.m_CurveCount + curveIndex];
    return a + (b - a) * fraction;
}

void EvaluateClip(const Clip* clip, const float* time, ClipMemory* memory, ValueArray* output)
{
    float* values = output->m_FloatValues.Get();
    // Without a float array the count is 0 and neither sampler writes a value, though a streamed
    // clip still advances its cache.
    UInt32 count = output->m_FloatValues.IsNull() ? 0 : output->m_FloatCount;
    if (IsStreamed(clip))
        SampleStreamedClip(clip->m_StreamedClip, memory->m_StreamedClipCache, *time, values, count);
    else
        SampleDenseClip(clip->m_DenseClip, *time, values, count);
}

// On a streamed clip this moves the cache for every curve, not just the one asked for. Alternating
// between a later and an earlier time therefore rereads the stream at each step back.
float EvaluateClipCurve(const Clip* clip, const float* time, ClipMemory* memory, UInt32 curveIndex)
{
    if (IsStreamed(clip))
        return SampleStreamedClipCurve(clip->m_StreamedClip, memory->m_StreamedClipCache, *time, curveIndex);
    return SampleDenseClipCurve(clip->m_DenseClip, *time, curveIndex);
}

bool IsClipValid(const Clip* clip)
{
    if (clip == nullptr)
        return true;
    const DenseClip& dense = clip->m_DenseClip;
    // The negative count is rejected first, since the cast would turn it into a huge unsigned
    // number.
    if (dense.m_FrameCount < 0 || (UInt64)dense.m_FrameCount * dense.m_CurveCount > dense.m_SampleArraySize)
        return false;
    // Each curve has its value in the binding. A streamed count is checked
    // against nothing else, and the animator allocates its key cache and
    // channel pairs by it: a damaged count asked for gigabytes.
    const ValueArrayConstant* binding = clip->m_Binding.Get();
    if (binding != nullptr && (UInt64)clip->m_StreamedClip.curveCount + dense.m_CurveCount > binding->m_Count)
        return false;
    return IsValueArrayConstantValid(binding);
}

} // namespace animation
} // namespace kinetrel
