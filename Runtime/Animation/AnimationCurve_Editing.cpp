// The operations that change a curve's keys while keeping them sorted by
// time. Each ends with both caches emptied.

#include <cmath>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationCurveValue.h"

namespace
{
// The first key whose time is not less than time.
template<class Key>
int LowerBound(const Key* keys, int n, float time)
{
    // Keys before low are earlier than time and keys from high on are not, so the loop ends on the
    // boundary. Key times 0, 1, 2 give 1 for time 1, and 3, one past the last key, for time 5. The
    // keys must be sorted.
    int low = 0, high = n;
    while (low < high)
    {
        int middle = low + (high - low) / 2;
        if (keys[middle].time < time)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int ClampIndex(int index, int low, int high)
{
    return index < low ? low : (index > high ? high : index);
}

// The slope from a to b over dt, or 0 when the keys are too close in time.
template<class T>
T GuardedSlope(const T& a, const T& b, float dt)
{
    T slope;
    float* out = CurveValue<T>::Components(slope);
    // Dividing by a tiny gap would give a huge slope, or an infinity that the evaluation reads as
    // a step.
    bool apart = std::fabs(dt) > 1e-5f;
    for (int i = 0; i < CurveValue<T>::kCount; i++)
        out[i] = apart ? (CurveValue<T>::Components(b)[i] - CurveValue<T>::Components(a)[i]) / dt : 0.0f;
    return slope;
}

// The caller must pass a dt other than 0. SmoothKeyTangents uses it for the two end keys, which
// have one neighbour each.
template<class T>
T UnguardedSlope(const T& a, const T& b, float dt)
{
    T slope;
    float* out = CurveValue<T>::Components(slope);
    for (int i = 0; i < CurveValue<T>::kCount; i++)
        out[i] = (CurveValue<T>::Components(b)[i] - CurveValue<T>::Components(a)[i]) / dt;
    return slope;
}

// s1 (1 + bias) / 2 + s2 (1 - bias) / 2.
template<class T>
T BiasedSlope(const T& s1, const T& s2, float bias)
{
    // A bias of 0 averages the two slopes, so 2 and 4 give 3; a bias of 1 keeps s1 alone and -1
    // keeps s2 alone.
    T slope;
    float* out = CurveValue<T>::Components(slope);
    for (int i = 0; i < CurveValue<T>::kCount; i++)
        out[i] = CurveValue<T>::Components(s1)[i] * (1.0f + bias) * 0.5f +
                 CurveValue<T>::Components(s2)[i] * (1.0f - bias) * 0.5f;
    return slope;
}

// The value of the source curve at time, with its slopes.
void SampleSourceComponent(const AnimationCurve& source, int& hint, float time, float& value, float& inSlope,
                           float& outSlope)
{
    int n = source.GetKeyCount();
    value = inSlope = outSlope = 0.0f;
    if (n == 0)
        return;
    // FindSegmentHinted needs two keys, so a single key is answered here as a constant with flat
    // slopes.
    if (n == 1)
    {
        value = source.GetKey(0).value;
        return;
    }
    int segment = source.FindSegmentHinted(hint, time);
    const Keyframe& left = source.GetKey(segment);
    const Keyframe& right = source.GetKey(segment + 1);
    // On a key, within 2e-6, the key itself is taken: InterpolateKey returns one slope for both
    // sides and would lose a key whose inSlope and outSlope differ. Outside the source's range it
    // holds the end value with slopes of 0.
    Keyframe key;
    if (std::fabs(time - left.time) < 2e-6f)
        key = left;
    else if (std::fabs(time - right.time) < 2e-6f)
        key = right;
    else
        key = InterpolateKey(left, right, time);
    value = key.value;
    inSlope = key.inSlope;
    outSlope = key.outSlope;
}
} // namespace

// LowerBound gives the place that keeps the keys sorted, and since it finds the first key not
// earlier than the new one, one comparison there is enough to detect an equal time. Only an
// exactly equal time is refused.
template<class T>
int AnimationCurveTpl<T>::InsertKey(const Keyframe& key)
{
    InvalidateCache();
    int index = LowerBound(m_Curve.data(), (int)m_Curve.size(), key.time);
    if (index < (int)m_Curve.size() && m_Curve[(size_t)index].time == key.time)
        return -1;
    m_Curve.insert(m_Curve.begin() + index, key);
    return index;
}

// Removes the half-open range [first, last) and returns how many keys remain: EraseKeys(1, 3) on
// five keys leaves the old keys 0, 3 and 4 and returns 3. The caller keeps 0 <= first <= last <=
// key count.
template<class T>
int AnimationCurveTpl<T>::EraseKeys(int first, int last)
{
    InvalidateCache();
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    return (int)m_Curve.size();
}

template<class T>
int AnimationCurveTpl<T>::FindInteriorSegment(float time) const
{
    int n = (int)m_Curve.size();
    if (n < 2 || time <= m_Curve.front().time || time >= m_Curve.back().time)
        return -1;
    // A time exactly on an inner key belongs to the segment that ends there: key times 0, 1, 2 and
    // time 1 give LowerBound 1 and segment 0. The clamp matters for a NaN time, which passes the
    // range test above and gets LowerBound 0.
    return ClampIndex(LowerBound(m_Curve.data(), n, time) - 1, 0, n - 2);
}

// Takes the key out and inserts it again at its new place, so the returned index can differ from
// the one passed in. With the key gone, the searches below compare the new time with the other
// keys alone, and an unchanged time is not refused as a duplicate.
template<class T>
int AnimationCurveTpl<T>::MoveKey(int index, const Keyframe& key)
{
    Keyframe original = m_Curve[(size_t)index];
    Keyframe moved = key;
    m_Curve.erase(m_Curve.begin() + index);

    int segment = FindInteriorSegment(moved.time);
    if (segment != -1)
    {
        int n = (int)m_Curve.size();
        auto near = [&](int i) { return std::fabs(m_Curve[(size_t)i].time - moved.time) < 1e-5f; };
        // Inside the range of the remaining keys, a time closer than 1e-5 to a neighbour is given
        // up for the old one, while the new value and slopes are kept. With keys at 0, 1, 2, 3,
        // moving key 1 to 2.000005 leaves it at time 1 with its new value.
        if ((segment > 0 && near(segment - 1)) || near(segment) || (segment + 1 < n && near(segment + 1)) ||
            near(n - 1))
            moved.time = original.time;
    }
    int result = InsertKey(moved);
    if (result == -1)
    {
        // A new time on the first or last remaining key is refused only
        // after the key was taken out: it goes back where it was.
        m_Curve.insert(m_Curve.begin() + index, original);
        InvalidateCache();
    }
    return result;
}

// The new key changes the neighbours' slopes too, so up to three keys are smoothed and the slopes
// they had are overwritten. Adding value 3 at time 1 between (0, 0) and (2, 2) gives the slopes 3,
// 1 and -1 in key order.
template<class T>
int AnimationCurveTpl<T>::AddKeyWithSmoothing(float time, float value)
{
    int index = InsertKey(Keyframe(time, value));
    if (index == -1)
        return -1;
    if (index > 0)
        SmoothKeyTangents(index - 1, 0.0f);
    SmoothKeyTangents(index, 0.0f);
    if (index + 1 < (int)m_Curve.size())
        SmoothKeyTangents(index + 1, 0.0f);
    return index;
}

// An end key takes the slope of its single segment, an inner key the biased mix of the slopes on
// both sides. Both slopes of the key are overwritten, so a step on either side is lost. A curve
// with fewer than two keys stays as it is.
template<class T>
void AnimationCurveTpl<T>::SmoothKeyTangents(int index, float bias)
{
    int n = (int)m_Curve.size();
    if (n < 2)
        return;
    Keyframe& key = m_Curve[(size_t)index];
    T slope;
    if (index == 0)
    {
        const Keyframe& next = m_Curve[1];
        slope = UnguardedSlope(key.value, next.value, next.time - key.time);
    }
    else if (index == n - 1)
    {
        const Keyframe& previous = m_Curve[(size_t)index - 1];
        slope = UnguardedSlope(previous.value, key.value, key.time - previous.time);
    }
    else
    {
        const Keyframe& previous = m_Curve[(size_t)index - 1];
        const Keyframe& next = m_Curve[(size_t)index + 1];
        T s1 = GuardedSlope(previous.value, key.value, key.time - previous.time);
        T s2 = GuardedSlope(key.value, next.value, next.time - key.time);
        slope = BiasedSlope(s1, s2, bias);
    }
    key.inSlope = slope;
    key.outSlope = slope;
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SmoothLoopKeyTangents(int index, float bias)
{
    int n = (int)m_Curve.size();
    if (n < 2)
        return;
    // The last key closes the loop: key 0's left neighbour is key n - 2,
    // the last key's right neighbour key 1.
    Keyframe& key = m_Curve[(size_t)index];
    const Keyframe& previous = m_Curve[(size_t)(index == 0 ? n - 2 : index - 1)];
    const Keyframe& next = m_Curve[(size_t)(index == n - 1 ? 1 : index + 1)];
    // With two keys the wrapped neighbour is the key itself, and the guard turns that time gap of
    // 0 into a slope of 0.
    T s1 = GuardedSlope(previous.value, key.value, key.time - previous.time);
    T s2 = GuardedSlope(key.value, next.value, next.time - key.time);
    T slope = BiasedSlope(s1, s2, bias);
    key.inSlope = slope;
    key.outSlope = slope;
    InvalidateCache();
}

// Closes a loop by repeating the first key's value at time, which should lie after the last key,
// because the last key is the one smoothed as the closing one. If a key already has exactly that
// time, InsertKey refuses the new one and the existing keys are still smoothed.
template<class T>
void AnimationCurveTpl<T>::AppendLoopKey(float time)
{
    if (m_Curve.size() < 2)
        return;
    Keyframe key(time, m_Curve.front().value);
    key.inSlope = m_Curve.front().outSlope;
    key.outSlope = m_Curve.front().outSlope;
    InsertKey(key);
    SmoothLoopKeyTangents(0, 0.0f);
    SmoothLoopKeyTangents((int)m_Curve.size() - 1, 0.0f);
}

template<class T>
KeyframeTpl<T> InterpolateKey(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float time)
{
    KeyframeTpl<T> key;
    key.time = time;
    float dx = right.time - left.time;
    // s runs from 0 at the left key to 1 at the right. Beyond a small tolerance the nearer key's
    // value is held and the slopes stay as constructed.
    float s = (time - left.time) / dx;
    if (s < -1e-5f)
    {
        key.value = left.value;
        return key;
    }
    if (s > 1.00001f)
    {
        key.value = right.value;
        return key;
    }
    float s2 = s * s;
    float s3 = s2 * s;
    // For float and Quaternionf one stepped component makes the whole value hold, while a Vector3f
    // component steps on its own.
    bool allStep = !CurveValue<T>::kStepsPerComponent && AnySteppedSlope(left.outSlope, right.inSlope);
    for (int i = 0; i < CurveValue<T>::kCount; i++)
    {
        float v0 = CurveValue<T>::Components(left.value)[i];
        float v1 = CurveValue<T>::Components(right.value)[i];
        float m0 = CurveValue<T>::Components(left.outSlope)[i];
        float m1 = CurveValue<T>::Components(right.inSlope)[i];
        float& value = CurveValue<T>::Components(key.value)[i];
        float& slope = CurveValue<T>::Components(key.inSlope)[i];
        bool stepped = IsSteppedSlope(m0) || IsSteppedSlope(m1);
        // The Hermite form works in s, so the slopes per unit of time are multiplied by dx. From
        // value 0 at time 0 to value 4 at time 2, both slopes 0, time 1 gives s = 0.5 and value 2;
        // the derivative in s is 6, and divided by dx it gives a slope of 3.
        value = (2.0f * s3 - 3.0f * s2 + 1.0f) * v0 + (s3 - 2.0f * s2 + s) * dx * m0 + (3.0f * s2 - 2.0f * s3) * v1 +
                (s3 - s2) * dx * m1;
        float derivative = (6.0f * s2 - 6.0f * s) * v0 + (3.0f * s2 - 4.0f * s + 1.0f) * dx * m0 +
                           (6.0f * s - 6.0f * s2) * v1 + (3.0f * s2 - 2.0f * s) * dx * m1;
        slope = dx > 1.7453293e-7f ? derivative / dx : 5729578.0f;
        // An infinite slope makes the sums above infinite or NaN, so both results are replaced.
        // The new key holds the left value and steps on both sides, so splitting a stepped segment
        // does not change its shape. Under allStep the other components keep a finite slope, as
        // one infinite component is enough to mark the segment.
        if (stepped)
            slope = CurveInfinity();
        if (stepped || allStep)
            value = v0;
    }
    key.outSlope = key.inSlope;
    return key;
}

// Compares the keys on either side of time; on a tie the earlier one wins. Without keys the result
// is -1.
template<class T>
int AnimationCurveTpl<T>::FindNearestKey(float time) const
{
    int n = (int)m_Curve.size();
    int i = LowerBound(m_Curve.data(), n, time);
    if (i == n)
        return n - 1;
    int j = i > 0 ? i - 1 : 0;
    return std::fabs(m_Curve[(size_t)i].time - time) < std::fabs(m_Curve[(size_t)j].time - time) ? i : j;
}

// Tries the three segments nearest the hint on the side where time lies, then falls back to a
// binary search. At a key's exact time the answer depends on the path: with times 0 to 4 and time
// 2, hint 1 gives segment 2, but hint -1 gives segment 1. Callers that care must therefore compare
// time with both ends of the segment. Times outside the keys give the first or last segment.
template<class T>
int AnimationCurveTpl<T>::FindSegmentHinted(int& hint, float time) const
{
    int n = (int)m_Curve.size();
    const Keyframe* keys = m_Curve.data();
    if (hint >= 0 && hint < n)
    {
        if (keys[hint].time < time)
        {
            if (hint + 3 < n)
                for (int j = 0; j < 3; j++)
                    if (keys[hint + 1 + j].time > time)
                        return hint = hint + j;
        }
        else if (hint >= 3)
        {
            for (int j = 0; j < 3; j++)
                if (keys[hint - 1 - j].time < time)
                    return hint = hint - 1 - j;
        }
    }
    return hint = ClampIndex(LowerBound(keys, n, time) - 1, 0, n - 2);
}

template<class T>
bool AnimationCurveTpl<T>::CopyRange(AnimationCurveTpl& destination, float begin, float end) const
{
    int n = (int)m_Curve.size();
    if (n < 2)
        return false;
    float first = m_Curve.front().time;
    float last = m_Curve.back().time;
    float d = begin < first ? first : (begin > last ? last : begin);
    float c = end < first ? first : (end > last ? last : end);
    // Written as a negated comparison so that a NaN begin or end is refused as well.
    if (!(std::fabs(d - c) >= 0.001f))
        return false;

    int e = FindNearestKey(d);
    int f = FindNearestKey(c);
    // The keys are gathered apart from destination, which may therefore be this same curve.
    std::vector<Keyframe> keys;
    keys.reserve((size_t)(f - e > 0 ? f - e : 0) + 3);

    // From here e becomes the first key to copy after the opening one. With keys at 0, 1, 2, 3 and
    // the range 0.5 to 2.5, e becomes 1 and f becomes 3, so keys 1 and 2 are copied between two
    // interpolated ends, giving the times 0, 0.5, 1.5 and 2.
    if (std::fabs(d - m_Curve[(size_t)e].time) < 0.001f)
    {
        keys.push_back(m_Curve[(size_t)e]);
        e++;
    }
    else
    {
        // This cannot be -1: d was clamped to the keys and is at least 0.001 from the nearest, so
        // it lies strictly inside.
        int segment = FindInteriorSegment(d);
        keys.push_back(InterpolateKey(m_Curve[(size_t)segment], m_Curve[(size_t)segment + 1], d));
        if (d > m_Curve[(size_t)e].time)
            e++;
    }

    Keyframe endKey;
    if (std::fabs(c - m_Curve[(size_t)f].time) < 0.001f)
        endKey = m_Curve[(size_t)f];
    else
    {
        int segment = FindInteriorSegment(c);
        endKey = InterpolateKey(m_Curve[(size_t)segment], m_Curve[(size_t)segment + 1], c);
        if (c > m_Curve[(size_t)f].time)
            f++;
    }
    // Key f is left out: either endKey already stands for it or it lies beyond c.
    for (int i = e; i < f; i++)
        keys.push_back(m_Curve[(size_t)i]);
    keys.push_back(endKey);

    // The shift uses begin as passed, not clamped, so a begin of -1 puts a first key at 0 to time
    // 1. A key taken in place of a nearby begin can land slightly off 0: begin 1.0004 moves a key
    // at 1 to about -0.0004.
    for (Keyframe& key : keys)
        key.time -= begin;
    // The keys are replaced but the destination's wrap modes stay as they were.
    destination.m_Curve.assign(keys.data(), keys.data() + keys.size());
    destination.InvalidateCache();
    return true;
}

// Slopes are divided by the factor so that the curve keeps its shape: stretched by 2, a slope of 3
// becomes 1.5. The factor must be positive, since 0 would collapse the times and a negative one
// would reverse their order.
template<class T>
void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    for (Keyframe& key : m_Curve)
    {
        key.time *= factor;
        key.inSlope /= factor;
        key.outSlope /= factor;
    }
    InvalidateCache();
}

// A quaternion and its negation are the same rotation, but interpolation per component between
// opposite signs would swing the long way round. Flipping a key wherever its dot product with the
// one before is negative prevents that.
template<class T>
void AnimationCurveTpl<T>::AlignQuaternionSigns()
{
    int n = (int)m_Curve.size();
    if (n < 2)
        return;
    // The first key is compared with the last, as in a loop.
    Quaternionf reference = m_Curve.back().value;
    for (Keyframe& key : m_Curve)
    {
        if (Dot(reference, key.value) < 0.0f)
            key.value = -key.value;
        reference = key.value;
    }
    // A second pass, because a key's slope depends on the next key's value, whose sign must be
    // final by then.
    for (int i = 0; i < n; i++)
        SmoothKeyTangents(i, 0.0f);
}

template<class T>
void AnimationCurveTpl<T>::AlignLoopKeySign()
{
    int n = (int)m_Curve.size();
    if (n < 2)
        return;
    Keyframe& last = m_Curve[(size_t)n - 1];
    if (Dot(m_Curve[(size_t)n - 2].value, last.value) < 0.0f)
        last.value = -last.value;
    SmoothLoopKeyTangents(n - 1, 0.0f);
}

// Meant to be called once per component on the same target, which gathers the union of the key
// times. The wrap modes come from component 0's source alone.
template<class T>
void MergeComponentCurve(const AnimationCurve& source, int component, AnimationCurveTpl<T>& target)
{
    typedef KeyframeTpl<T> Key;
    if (component == 0)
    {
        target.SetPreWrapMode(source.GetPreWrapMode());
        target.SetPostWrapMode(source.GetPostWrapMode());
    }
    if (target.GetKeyCount() == 0)
    {
        std::vector<Key> keys((size_t)source.GetKeyCount());
        for (size_t i = 0; i < keys.size(); i++)
        {
            const Keyframe& from = source.GetKey((int)i);
            keys[i].time = from.time;
            CurveValue<T>::Components(keys[i].value)[component] = from.value;
            CurveValue<T>::Components(keys[i].inSlope)[component] = from.inSlope;
            CurveValue<T>::Components(keys[i].outSlope)[component] = from.outSlope;
        }
        target.Assign(keys.data(), keys.data() + keys.size());
        return;
    }

    // The target's key times become a superset of the source's.
    int hint = -1;
    for (int i = 0; i < source.GetKeyCount(); i++)
    {
        float time = source.GetKey(i).time;
        if (target.GetKeyCount() < 2)
        {
            // A single key is a constant, so repeating it at the new time leaves the components
            // merged earlier unchanged and gives the search below its two keys. InsertKey refuses
            // the copy if the time is the same.
            Key copy = target.GetKey(0);
            copy.time = time;
            target.InsertKey(copy);
            hint = -1;
            continue;
        }
        int segment = target.FindSegmentHinted(hint, time);
        const Key& left = target.GetKey(segment);
        const Key& right = target.GetKey(segment + 1);
        if (std::fabs(time - left.time) < 2e-6f || std::fabs(time - right.time) < 2e-6f)
            continue;
        // InterpolateKey returns a new key by value before the insertion moves the array that left
        // and right refer to. The insertion also shifts later indices, so the hint is dropped.
        target.InsertKey(InterpolateKey(left, right, time));
        hint = -1;
    }

    // Now the component is written into every target key, including those at times the source
    // lacks, which get a sample of the source. An empty source writes zeros.
    int sourceHint = -1;
    for (Key& key : target.GetKeysForEditing())
    {
        float value, inSlope, outSlope;
        SampleSourceComponent(source, sourceHint, key.time, value, inSlope, outSlope);
        CurveValue<T>::Components(key.value)[component] = value;
        CurveValue<T>::Components(key.inSlope)[component] = inSlope;
        CurveValue<T>::Components(key.outSlope)[component] = outSlope;
    }
    // The loop wrote through GetKeysForEditing, which leaves the caches to the caller.
    target.InvalidateCache();
}

// The template bodies live in this file, so other files can link only to what is instantiated
// here. A method used with a further value type needs its own line.
#define INSTANTIATE_CURVE_EDITING(T)                                                              \
    template int AnimationCurveTpl<T>::InsertKey(const Keyframe&);                                \
    template int AnimationCurveTpl<T>::FindNearestKey(float) const;                               \
    template int AnimationCurveTpl<T>::FindInteriorSegment(float) const;                          \
    template int AnimationCurveTpl<T>::FindSegmentHinted(int&, float) const;                      \
    template void AnimationCurveTpl<T>::SmoothLoopKeyTangents(int, float);                        \
    template void AnimationCurveTpl<T>::AppendLoopKey(float);                                     \
    template bool AnimationCurveTpl<T>::CopyRange(AnimationCurveTpl&, float, float) const;        \
    template KeyframeTpl<T> InterpolateKey(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float);

INSTANTIATE_CURVE_EDITING(float)
INSTANTIATE_CURVE_EDITING(Vector3f)
INSTANTIATE_CURVE_EDITING(Quaternionf)
#undef INSTANTIATE_CURVE_EDITING

template int AnimationCurveTpl<float>::EraseKeys(int, int);
template int AnimationCurveTpl<float>::MoveKey(int, const Keyframe&);
template int AnimationCurveTpl<float>::AddKeyWithSmoothing(float, float);
template void AnimationCurveTpl<float>::ScaleTime(float);
template void AnimationCurveTpl<float>::SmoothKeyTangents(int, float);
template void AnimationCurveTpl<Quaternionf>::SmoothKeyTangents(int, float);
template void AnimationCurveTpl<Quaternionf>::AlignQuaternionSigns();
template void AnimationCurveTpl<Quaternionf>::AlignLoopKeySign();
template void MergeComponentCurve(const AnimationCurve&, int, AnimationCurveVec3&);
template void MergeComponentCurve(const AnimationCurve&, int, AnimationCurveQuat&);
