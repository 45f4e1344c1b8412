/*
 * Turns the keys of a curve into values by reducing the segment around a time to cubic
 * coefficients and keeping them for later queries. Evaluate answers float curves with their wrap
 * modes through m_Cache, while the clamped path used by all three value types fills m_ClampCache
 * and ignores the wrap modes. A miss goes through FindSegment and BuildSegmentCache, or through
 * SetClampCache outside the keys, and the index of the last segment serves as the next search
 * hint. Because the caches hold results derived from keys and wrap modes, each function here that
 * changes either ends in InvalidateCache. Stored curves are the raw keys followed by the two wrap
 * modes.
 */
#include "Runtime/Animation/AnimationCurve.h"

#include <cmath>

#include "Runtime/Animation/AnimationCurveValue.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

// Every mode other than loop and ping-pong becomes clamp, so the mapping loses information: a mode
// that ended as clamp comes back from CurveWrapToWrapMode as kWrapModeClampForever, whatever it
// was before.
CurveWrap WrapModeToCurveWrap(int wrapMode)
{
    if (wrapMode == kWrapModeLoop)
        return kCurveWrapRepeat;
    if (wrapMode == kWrapModePingPong)
        return kCurveWrapPingPong;
    return kCurveWrapClamp;
}

int CurveWrapToWrapMode(int curveWrap)
{
    if (curveWrap == kCurveWrapRepeat)
        return kWrapModeLoop;
    if (curveWrap == kCurveWrapPingPong)
        return kWrapModePingPong;
    return kWrapModeClampForever;
}

namespace
{
// The interval is half open, so a time exactly on a shared key belongs to the segment that starts
// there. A start of infinity matches no time, which is how an empty cache is marked, and a NaN
// time never matches.
bool InCache(float time, float from, float to)
{
    return from <= time && time < to;
}
} // namespace

template<class T>
CurveCache<T>::CurveCache() : index(0), time(CurveInfinity()), timeEnd(0.0f), coeff()
{
}

template<class T>
AnimationCurveTpl<T>::AnimationCurveTpl() : m_PreInfinity(kCurveWrapClamp), m_PostInfinity(kCurveWrapClamp)
{
}

template<class T>
AnimationCurveTpl<T>::AnimationCurveTpl(MemLabelId keyLabel)
    : m_Curve(keyLabel), m_PreInfinity(kCurveWrapClamp), m_PostInfinity(kCurveWrapClamp)
{
}

// Must run after any change to the keys or wrap modes, since the coefficients and the constant
// stretches outside the keys are computed from them. Only the start time needs to be infinite to
// make an interval miss; timeEnd can stay. The indices return to 0 because they are also search
// hints.
template<class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.index = 0;
    m_Cache.time = CurveInfinity();
    m_ClampCache.index = 0;
    m_ClampCache.time = CurveInfinity();
    m_ClampSample.timeBits = CurveSample<T>::kNoSampleTime;
}

// An empty curve gives an inverted range, first above last, so merging it into other ranges with
// min and max leaves them unchanged.
template<class T>
void AnimationCurveTpl<T>::GetTimeRange(float& first, float& last) const
{
    if (m_Curve.empty())
    {
        first = CurveInfinity();
        last = -CurveInfinity();
        return;
    }
    first = m_Curve.front().time;
    last = m_Curve.back().time;
}

template<class T>
void AnimationCurveTpl<T>::Assign(const Keyframe* begin, const Keyframe* end)
{
    m_Curve.assign(begin, end);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPreWrapMode(int wrapMode)
{
    m_PreInfinity = WrapModeToCurveWrap(wrapMode);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostWrapMode(int wrapMode)
{
    m_PostInfinity = WrapModeToCurveWrap(wrapMode);
    InvalidateCache();
}

// Takes a CurveWrap value and stores it unconverted, unlike SetPreWrapMode, which takes a wrap
// mode and maps it.
template<class T>
void AnimationCurveTpl<T>::SetPreInfinity(int curveWrap)
{
    m_PreInfinity = curveWrap;
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostInfinity(int curveWrap)
{
    m_PostInfinity = curveWrap;
    InvalidateCache();
}

// Finds the keys on both sides of a time, trying up to three segments near the hint before a
// binary search over all keys. Steady playback therefore rarely needs the search. Needs at least
// one key: without keys it still answers 0 and 0, which callers would use as indices.
template<class T>
void AnimationCurveTpl<T>::FindSegment(int hint, float time, int& left, int& right) const
{
    const int n = (int)m_Curve.size();
    const Keyframe* keys = m_Curve.data();
    // The hint comes from a cache, which may have been copied along with
    // keys of another count; one outside the keys is no hint.
    if (hint >= 0 && hint < n)
    {
        if (keys[hint].time < time)
        {
            // Looks for the first later key among the three after the hint. With key times 0, 1,
            // 2, 3, hint 0 and time 1.5, key 1 is not later but key 2 is, so left is 1 and right
            // is 2.
            for (int j = 0; j < 3; j++)
            {
                int k = hint + j + 1;
                if (k < n && time < keys[k].time)
                {
                    left = hint + j;
                    right = k < n - 1 ? k : n - 1;
                    return;
                }
            }
        }
        else
        {
            // The time is at or before the hinted key, so this walks back from the hint itself to
            // the first key that is not later. A NaN time matches nothing here and falls through
            // to the binary search.
            for (int j = 0; j < 3; j++)
            {
                int i = hint - j;
                if (i >= 0 && keys[i].time <= time)
                {
                    left = i;
                    right = i + 1 < n - 1 ? i + 1 : n - 1;
                    return;
                }
            }
        }
    }
    // The first key later than time; a NaN time finds none.
    int low = 0, high = n;
    while (low < high)
    {
        int middle = low + (high - low) / 2;
        if (time < keys[middle].time)
            high = middle;
        else
            low = middle + 1;
    }
    // Rounding in the wrap formulas can put a time just before the first
    // key; it still gets the first segment.
    if (low == 0)
    {
        left = 0;
        right = n > 1 ? 1 : 0;
        return;
    }
    // For a time at or past the last key low equals n, so left and right are both the last key and
    // the segment has no length.
    left = low - 1;
    right = low < n - 1 ? low : n - 1;
}

// Writes each component as a cubic in the time since the left key, from coeff[0] for the cube to
// coeff[3] for the constant. Keys (0, 0) and (2, 4) with zero slopes give dx = 2, dv = 4, a = -1,
// b = 3, c = 0, d = 0; one second in, that is -1 + 3 = 2. timeOffset moves only the interval, not
// the shape.
template<class T>
void AnimationCurveTpl<T>::BuildSegmentCache(CurveCache<T>& cache, int left, int right, float timeOffset) const
{
    const Keyframe& l = m_Curve[(size_t)left];
    const Keyframe& r = m_Curve[(size_t)right];
    cache.index = left;
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;

    // The floor keeps the division finite when the two keys share a time.
    float dx = r.time - l.time;
    // Written as a negated comparison so that a NaN difference also takes the floor.
    if (!(dx > 0.0001f))
        dx = 0.0001f;
    float dx2 = dx * dx;
    float dx3 = dx2 * dx;
    // For types that do not step per component, one stepped slope in any component holds the whole
    // value; otherwise each component decides for itself in the loop.
    bool allStep = !CurveValue<T>::kStepsPerComponent && AnySteppedSlope(l.outSlope, r.inSlope);
    for (int i = 0; i < CurveValue<T>::kCount; i++)
    {
        float m1 = CurveValue<T>::Components(l.outSlope)[i];
        float m2 = CurveValue<T>::Components(r.inSlope)[i];
        float v1 = CurveValue<T>::Components(l.value)[i];
        float v2 = CurveValue<T>::Components(r.value)[i];
        float* a = CurveValue<T>::Components(cache.coeff[0]) + i;
        float* b = CurveValue<T>::Components(cache.coeff[1]) + i;
        float* c = CurveValue<T>::Components(cache.coeff[2]) + i;
        float* d = CurveValue<T>::Components(cache.coeff[3]) + i;
        // A stepped slope on either side of the segment holds the left key's value until the next
        // key. The slope must not reach the formulas below as a number.
        if (allStep || IsSteppedSlope(m1) || IsSteppedSlope(m2))
        {
            *a = *b = *c = 0.0f;
            *d = v1;
            continue;
        }
        float dv = v2 - v1;
        *a = (m1 * dx + m2 * dx - 2.0f * dv) / dx3;
        *b = (3.0f * dv - 2.0f * m1 * dx - m2 * dx) / dx2;
        *c = m1;
        *d = v1;
    }
}

// Makes the cache answer with one key's value over the whole interval, by filling only the
// constant term. The index must be that of an existing key, and it becomes the next search hint.
template<class T>
void AnimationCurveTpl<T>::SetClampCache(CurveCache<T>& cache, int index, float from, float to) const
{
    cache.index = index;
    cache.time = from;
    cache.timeEnd = to;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = T();
    cache.coeff[3] = m_Curve[(size_t)index].value;
}

template<class T>
T AnimationCurveTpl<T>::SampleClampedMiss(float time)
{
    // Forgotten before the empty check, so that the early return leaves no remembered sample
    // either.
    m_ClampSample.timeBits = CurveSample<T>::kNoSampleTime;
    // Clips may hold a curve without keys; it answers as Evaluate does.
    if (m_Curve.empty())
        return T();
    int last = (int)m_Curve.size() - 1;
    // The comparison is strict, so a time exactly on the last key goes to the segment search.
    // Before the first key the constant interval reaches back from the query: with a first key at
    // 2 and a query at 1 it covers -999 up to 2.
    if (time > m_Curve[(size_t)last].time)
        SetClampCache(m_ClampCache, last, m_Curve[(size_t)last].time, CurveInfinity());
    else if (time < m_Curve.front().time)
        SetClampCache(m_ClampCache, 0, time - 1000.0f, m_Curve.front().time);
    else
    {
        int left, right;
        FindSegment(m_ClampCache.index, time, left, right);
        BuildSegmentCache(m_ClampCache, left, right, 0.0f);
    }
    return m_ClampCache.Evaluate(time);
}

// Runs the miss for its effect on m_ClampCache and drops the value. The result points into the
// curve itself, so the next clamped miss overwrites it; it is null only for a curve without keys.
template<class T>
const CurveCache<T>* AnimationCurveTpl<T>::ClampedSegmentMiss(float time)
{
    if (m_Curve.empty())
        return nullptr;
    SampleClampedMiss(time);
    return &m_ClampCache;
}

// Maps a time outside the keys into their range; times within it, both ends included, and NaN come
// back unchanged. Needs at least one key.
template<class T>
float AnimationCurveTpl<T>::WrapCurveTime(float time) const
{
    float first = m_Curve.front().time;
    float last = m_Curve.back().time;
    int mode;
    if (time < first)
        mode = m_PreInfinity;
    else if (time > last)
        mode = m_PostInfinity;
    else
        return time;
    float x = time - first;
    float length = last - first;
    if (mode == kCurveWrapClamp)
        return time < first ? first : last;
    // Keys that all share one time have no range to repeat or mirror: the
    // formulas divided by a length of 0 and answered NaN.
    if (!(length > 0.0f))
        return first;
    if (mode == kCurveWrapPingPong)
    {
        // Distance from the middle of a double-length period gives the mirrored time. With keys
        // from 0 to 2, time 3 gives q = 0, e = 1 and the result 1; time 5 gives q = 1, e = 1 and
        // again 1.
        float q = std::floor(x / (2.0f * length));
        float e = std::fabs(x - 2.0f * length * q - length);
        return first + length - e;
    }
    // Floor rather than truncation keeps times before the first key in range: with keys from 0 to
    // 2, time -0.5 gives -0.5 + 2 = 1.5.
    return first + x - length * std::floor(x / length);
}

// Evaluates without filling a cache, reading m_Cache only for its hint. It blends values and
// slopes with the Hermite basis over s from 0 to 1, so the slopes are scaled by dx first. Keys
// sharing a time leave s at 0, which yields the left value.
template<class T>
float AnimationCurveTpl<T>::EvaluateHermite(float time) const
{
    float wrapped = WrapCurveTime(time);
    int left, right;
    FindSegment(m_Cache.index, wrapped, left, right);
    const Keyframe& l = m_Curve[(size_t)left];
    const Keyframe& r = m_Curve[(size_t)right];
    if (IsSteppedSlope(l.outSlope) || IsSteppedSlope(r.inSlope))
        return l.value;
    float dx = r.time - l.time;
    float s = 0.0f, m0 = 0.0f, m1 = 0.0f;
    if (dx != 0.0f)
    {
        s = (wrapped - l.time) / dx;
        m0 = l.outSlope * dx;
        m1 = r.inSlope * dx;
    }
    float s2 = s * s;
    float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * l.value + (s3 - 2.0f * s2 + s) * m0 + (-2.0f * s3 + 3.0f * s2) * r.value +
           (s3 - s2) * m1;
}

template<class T>
float AnimationCurveTpl<T>::Evaluate(float time)
{
    // Can come before the check for keys because the cache is filled only from a curve with at
    // least two keys and is dropped on each change.
    if (InCache(time, m_Cache.time, m_Cache.timeEnd))
        return m_Cache.Evaluate(time);
    size_t n = m_Curve.size();
    if (n == 0)
        return 0.0f;
    if (n == 1)
        return m_Curve.front().value;
    float first = m_Curve.front().time;
    float last = m_Curve.back().time;

    int mode = -1;
    // The last key's time already counts as after the curve. With repeat it therefore wraps to the
    // first key and gives that key's value, whereas WrapCurveTime leaves the same time unwrapped.
    // NaN is named because it fails both comparisons and would otherwise enter the segment branch.
    if (time >= last || std::isnan(time))
    {
        if (m_PostInfinity == kCurveWrapClamp)
        {
            SetClampCache(m_Cache, (int)n - 1, last, CurveInfinity());
            return m_Cache.Evaluate(time);
        }
        mode = m_PostInfinity;
    }
    else if (time < first)
    {
        // Later queries down to 1000 seconds before are answered from here.
        if (m_PreInfinity == kCurveWrapClamp)
        {
            SetClampCache(m_Cache, 0, time - 1000.0f, first);
            return m_Cache.Evaluate(time);
        }
        mode = m_PreInfinity;
    }
    else
    {
        int left, right;
        FindSegment(m_Cache.index, time, left, right);
        BuildSegmentCache(m_Cache, left, right, 0.0f);
        return m_Cache.Evaluate(time);
    }

    // Keys that all share one time leave no range to repeat (the formula
    // below divided by 0 and cached NaN); they take the uncached path.
    if (mode != kCurveWrapRepeat || !(last - first > 0.0f))
        return EvaluateHermite(time);
    // The cache interval moves with the repetition, so the rest of this
    // repetition hits the cache directly.
    float length = last - first;
    // With keys from 1 to 3 and time 6, wrapped is 1 + 5 - 2 * 2 = 2. The offset is then 4, so a
    // single segment from 1 to 3 is cached as 5 to 7.
    float wrapped = first + (time - first) - length * std::floor((time - first) / length);
    int left, right;
    FindSegment(m_Cache.index, wrapped, left, right);
    BuildSegmentCache(m_Cache, left, right, time - wrapped);
    return m_Cache.Evaluate(time);
}

template<class T>
void AnimationCurveTpl<T>::TransferWrite(BinaryTransferWriter& transfer)
{
    // The keys are written as one block of memory, so Keyframe may hold only floats without
    // padding, and changing its members or their order changes the stored form.
    static_assert(sizeof(Keyframe) == sizeof(float) * (1 + 3 * CurveValue<T>::kCount), "keys are stored as they lie");
    SInt32 count = (SInt32)m_Curve.size();
    transfer.TransferBasicData(count);
    if (count > 0)
        transfer.GetCachedWriter().WriteDirect(m_Curve.data(), (size_t)count * sizeof(Keyframe));
    transfer.TransferBasicData(m_PreInfinity);
    transfer.TransferBasicData(m_PostInfinity);
}

// Reads the keys either from a resource image, where the record holds just a count and an offset,
// or inline after their count. The wrap modes follow in both cases, so they are read even when the
// keys could not be.
template<class T>
void AnimationCurveTpl<T>::TransferRead(BinaryTransferReader& transfer)
{
    CacheWrapReader& cache = transfer.GetCachedReader();
    if (cache.IsResourceImageActive())
    {
        UInt32 count = 0, offset = 0;
        cache.ReadValue(count);
        cache.ReadValue(offset);
        // Keys are floats: an image offset off a 4-byte boundary is copied,
        // not mapped.
        UInt8* bytes = cache.FetchResourceImage(offset, (size_t)count * sizeof(Keyframe));
        // Cleared before the result is looked at, so a failed fetch does not leave the image
        // active for the reads that follow.
        cache.ClearActiveResourceImage();
        if (bytes == nullptr)
            m_Curve.clear();
        else if (reinterpret_cast<uintptr_t>(bytes) % alignof(Keyframe) == 0)
            m_Curve.assign_external(reinterpret_cast<Keyframe*>(bytes), reinterpret_cast<Keyframe*>(bytes) + count);
        else
        {
            m_Curve.resize_uninitialized(count);
            if (count > 0)
                std::memcpy(static_cast<void*>(m_Curve.data()), bytes, (size_t)count * sizeof(Keyframe));
        }
    }
    else
    {
        SInt32 count = 0;
        // A refused count leaves an empty curve instead of failing the read. The keys are sized
        // without initialisation because the direct read below overwrites all of them.
        if (!transfer.ReadElementCount(count, sizeof(Keyframe)))
            count = 0;
        m_Curve.resize_uninitialized((size_t)count);
        if (count > 0)
            cache.ReadDirect(m_Curve.data(), (size_t)count * sizeof(Keyframe));
    }
    transfer.TransferBasicData(m_PreInfinity);
    transfer.TransferBasicData(m_PostInfinity);
    // Reading replaces keys and wrap modes without going through Assign or the setters, so the
    // caches have to be dropped here.
    InvalidateCache();
}

// Describes the layout that TransferWrite produces, so the order of fields must stay the same in
// both. One local key stands for the array's element type; the curve's own keys are not visited.
template<class T>
void AnimationCurveTpl<T>::TransferTypeTreeKeys(TypeTreeTransfer& transfer)
{
    transfer.SetVersion(2);
    transfer.BeginField("m_Curve", "vector", &m_Curve, kHideInEditorMask);
    transfer.BeginArray("Array", "Array", nullptr, kNoTransferFlags);
    Keyframe key;
    transfer.Transfer(key, "data");
    transfer.EndArray();
    transfer.EndField();
    transfer.TransferWithTypeString(m_PreInfinity, "m_PreInfinity", "int", kHideInEditorMask);
    transfer.TransferWithTypeString(m_PostInfinity, "m_PostInfinity", "int", kHideInEditorMask);
}

// The template bodies are visible only in this source file, so other files can link only to what
// is instantiated here. A new member that they call needs its own line, here or below.
#define INSTANTIATE_CURVE_COMMON(T)                                                                   \
    template struct CurveCache<T>;                                                                    \
    template AnimationCurveTpl<T>::AnimationCurveTpl();                                               \
    template AnimationCurveTpl<T>::AnimationCurveTpl(MemLabelId);                                     \
    template void AnimationCurveTpl<T>::InvalidateCache();                                            \
    template void AnimationCurveTpl<T>::GetTimeRange(float&, float&) const;                           \
    template void AnimationCurveTpl<T>::Assign(const Keyframe*, const Keyframe*);                     \
    template void AnimationCurveTpl<T>::SetPreWrapMode(int);                                          \
    template void AnimationCurveTpl<T>::SetPostWrapMode(int);                                         \
    template void AnimationCurveTpl<T>::SetPreInfinity(int);                                          \
    template void AnimationCurveTpl<T>::SetPostInfinity(int);                                         \
    template void AnimationCurveTpl<T>::FindSegment(int, float, int&, int&) const;                    \
    template void AnimationCurveTpl<T>::BuildSegmentCache(CurveCache<T>&, int, int, float) const;     \
    template T AnimationCurveTpl<T>::SampleClampedMiss(float);                                        \
    template const CurveCache<T>* AnimationCurveTpl<T>::ClampedSegmentMiss(float);                    \
    template void AnimationCurveTpl<T>::TransferWrite(BinaryTransferWriter&);                         \
    template void AnimationCurveTpl<T>::TransferRead(BinaryTransferReader&);                          \
    template void AnimationCurveTpl<T>::TransferTypeTreeKeys(TypeTreeTransfer&);

INSTANTIATE_CURVE_COMMON(float)
INSTANTIATE_CURVE_COMMON(Vector3f)
INSTANTIATE_CURVE_COMMON(Quaternionf)
#undef INSTANTIATE_CURVE_COMMON

template float AnimationCurveTpl<float>::Evaluate(float);
// Wrapped evaluation exists for float alone: the Hermite path tests a whole slope as one number
// and returns a float. Vector and quaternion curves are sampled through the clamped functions.
template float AnimationCurveTpl<float>::EvaluateHermite(float) const;
template float AnimationCurveTpl<float>::WrapCurveTime(float) const;
