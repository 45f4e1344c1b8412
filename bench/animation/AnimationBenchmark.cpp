// Curve evaluation: 10,000 evaluations walking along a 30-key curve, through
// the curve's segment cache and through a plain Hermite evaluation that
// binary-searches the keys every time, side by side.
// Clip reading: a clip of about 2 MB of curves read back from its bytes,
// beside a memcpy of the same bytes.
//   animation_bench --benchmark_filter=Curve
//   animation_bench --benchmark_filter=Clip

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/CacheWriter.h"

namespace
{
// Measures two independent pairs. Both curve benchmarks sample the curve from MakeCurve at the
// same rising times, so they differ only in how a value is found. Both clip benchmarks use the
// bytes that StoredClip makes once. Building those bytes also registers the classes, so Clip_Read
// has to call StoredClip before it produces a clip of its own.
const int kCurveKeys = 30;
const int kEvaluations = 10000;

AnimationCurve MakeCurve()
{
    std::vector<Keyframe> keys;
    for (int i = 0; i < kCurveKeys; i++)
    {
        // Key i sits at time i / 2, so 30 keys span 0 to 14.5. Equal in and out slopes keep the
        // tangent continuous across each key.
        Keyframe key((float)i * 0.5f, std::sin((float)i));
        key.inSlope = key.outSlope = std::cos((float)i);
        keys.push_back(key);
    }
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

// The textbook evaluation: find the segment by binary search, then the
// Hermite basis, with nothing kept between calls.
float PlainHermite(const std::vector<Keyframe>& keys, float time)
{
    // Times outside the keys take the end values. These two returns also keep the search result
    // between 1 and size - 1, so both right - 1 and right are valid indices. The keys must be
    // sorted by time and not empty.
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // The first key later than time ends the segment. With keys half a second apart, time 0.75
    // gives right = 2, a segment from 0.5 to 1.0 and s = 0.5. A time exactly on a key starts the
    // segment to its right with s = 0.
    size_t right = (size_t)(std::upper_bound(keys.begin(), keys.end(), time,
                                             [](float t, const Keyframe& k) { return t < k.time; }) -
                            keys.begin());
    const Keyframe& l = keys[right - 1];
    const Keyframe& r = keys[right];
    float dx = r.time - l.time;
    float s = (time - l.time) / dx;
    float s2 = s * s, s3 = s2 * s;
    // Slopes are per unit of time while s runs from 0 to 1, hence the factor dx. At s = 0.5 the
    // four weights are 0.5, 0.125, 0.5 and -0.125.
    return (2 * s3 - 3 * s2 + 1) * l.value + (s3 - 2 * s2 + s) * dx * l.outSlope + (-2 * s3 + 3 * s2) * r.value +
           (s3 - s2) * dx * r.inSlope;
}

void Curve_CachedEvaluate(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    // The time of the last key, 29 * 0.5 = 14.5. Samples are 0.00145 apart, so about 345 in a row
    // fall in the same segment.
    float length = (kCurveKeys - 1) * 0.5f;
    for (auto _ : state)
    {
        float sum = 0;
        for (int i = 0; i < kEvaluations; i++)
            sum += curve.Evaluate(length * (float)i / kEvaluations);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(Curve_CachedEvaluate);

void Curve_PlainHermiteBinarySearch(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    std::vector<Keyframe> keys(curve.GetKeys().begin(), curve.GetKeys().end());
    float length = (kCurveKeys - 1) * 0.5f;
    for (auto _ : state)
    {
        float sum = 0;
        for (int i = 0; i < kEvaluations; i++)
            sum += PlainHermite(keys, length * (float)i / kEvaluations);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(Curve_PlainHermiteBinarySearch);

// A clip of 23 bones, each with a rotation, position and scale curve of
// 600 keys and a float curve: about 2 MB stored.
struct ClipBytes
{
    ClipBytes()
    {
        // Registration comes before InitializeAllClasses, and Produce after both. The static in
        // StoredClip makes this happen once per process.
        RegisterMaximumClassID(kLargestEditorClassID);
        RegisterObjectModelClasses();
        RegisterAnimationClasses();
        Object::InitializeAllClasses();
        AnimationClip* clip = Object::Produce<AnimationClip>();
        std::vector<Keyframe> keys;
        // Keys at 30 a second, so the last one lies at 599 / 30, just under 20 seconds.
        for (int i = 0; i < 600; i++)
            keys.push_back(Keyframe((float)i / 30.0f, std::sin((float)i * 0.1f)));
        AnimationCurve curve;
        curve.Assign(keys.data(), keys.data() + keys.size());
        for (int bone = 0; bone < 23; bone++)
        {
            std::string path = "Root/Bone" + std::to_string(bone);
            // With the float curve below, each bone makes five SetCurve calls, 115 in all, every
            // one passing the same 600 keys.
            for (const char* property : {"m_LocalRotation.x", "m_LocalRotation.w", "m_LocalPosition.y",
                                         "m_LocalScale.z"})
                clip->SetCurve(path, kTransformClassID, property, PPtr<Object>(), &curve);
            clip->SetCurve(path, 23, "m_Enabled", PPtr<Object>(), &curve);
        }
        MemoryCacheWriter memory(bytes);
        BinaryTransferWriter writer;
        writer.InitWrite(memory, 0);
        clip->TransferWrite(writer);
        writer.CompleteWriting();
        DeleteObject(clip);
    }
    std::vector<UInt8> bytes;
};

const ClipBytes& StoredClip()
{
    static ClipBytes stored;
    return stored;
}

void Clip_Read(benchmark::State& state)
{
    // Fetched before the loop so that building and writing the clip is not timed.
    const std::vector<UInt8>& bytes = StoredClip().bytes;
    for (auto _ : state)
    {
        // A new clip for each iteration, so producing and deleting the object are part of the
        // measured time, not just the reading.
        AnimationClip* clip = Object::Produce<AnimationClip>();
        MemoryCacheReader memory(bytes);
        BinaryTransferReader reader;
        reader.InitRead(memory, 0, bytes.size(), 0);
        clip->TransferRead(reader);
        reader.End();
        benchmark::DoNotOptimize(clip->GetRotationCurves().size());
        DeleteObject(clip);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)bytes.size());
    state.counters["clip_bytes"] = (double)bytes.size();
}
BENCHMARK(Clip_Read)->Unit(benchmark::kMillisecond);

void Clip_Memcpy(benchmark::State& state)
{
    const std::vector<UInt8>& bytes = StoredClip().bytes;
    std::vector<UInt8> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy or merge
        // repeats of it.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)bytes.size());
}
BENCHMARK(Clip_Memcpy)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
