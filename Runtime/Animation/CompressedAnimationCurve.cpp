/*
 * Turns a rotation curve into three packed arrays and back. CompressRotationCurve packs times,
 * values and slopes in one shared key order, and ExpandRotationCurve reads them back by index. No
 * key count is stored on its own: the number of packed times serves as the count, so the other two
 * arrays are checked against it before anything is unpacked. Path and wrap modes pass through
 * unchanged.
 */
#include "Runtime/Animation/CompressedAnimationCurve.h"

#include <vector>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// (time - base) * 100 truncated, as an unsigned number; times that are not
// numbers or do not fit give 0 or the largest value instead of an undefined
// conversion.
UInt32 HundredthsOf(float time, float base)
{
    float hundredths = (time - base) * 100.0f;
    // The test is negated so that NaN, for which every ordered comparison is false, also returns 0
    // here.
    if (!(hundredths > 0.0f))
        return 0;
    // 4294967296 is 2^32, the first value too large for the result, and a float holds it exactly,
    // which 0xFFFFFFFF would not be.
    if (hundredths >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return (UInt32)hundredths;
}

bool SlopesDiffer(const Quaternionf& a, const Quaternionf& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w;
}
} // namespace

void CompressedAnimationCurve::PackTimes(const AnimationCurveQuat::KeyframeContainer& keys)
{
    // Only the first key decides the shift, and the shift is not stored. Keys at -0.5 and 1 become
    // 0 and 150, and expand to 0 and 1.5.
    float base = !keys.empty() && keys.front().time < 0.0f ? keys.front().time : 0.0f;
    std::vector<UInt32> deltas(keys.size());
    UInt32 previous = 0;
    for (size_t i = 0; i < keys.size(); i++)
    {
        // Times 0, 1 and 2.5 give 0, 100 and 250, stored as the differences 0, 100 and 150.
        UInt32 hundredths = HundredthsOf(keys[i].time, base);
        // Keys out of order wrap around, as unsigned differences do; they
        // come back in their stored order.
        deltas[i] = hundredths - previous;
        previous = hundredths;
    }
    m_Times.PackInts(deltas.data(), (int)deltas.size());
}

void CompressedAnimationCurve::UnpackTimes(AnimationCurveQuat::KeyframeContainer& keys) const
{
    // The buffer follows the stored count while the loop follows keys, so the caller must have
    // sized keys to that same count.
    std::vector<UInt32> deltas(m_Times.m_NumItems);
    m_Times.UnpackInts(deltas.data());
    UInt32 sum = 0;
    for (size_t i = 0; i < keys.size(); i++)
    {
        // The sum wraps just as the differences did: after 200, a stored 2^32 - 100 leads back to
        // 100.
        sum += deltas[i];
        keys[i].time = (float)(0.01 * (double)sum);
    }
}

void CompressedAnimationCurve::CompressRotationCurve(const QuaternionCurve& source)
{
    const AnimationCurveQuat::KeyframeContainer& keys = source.curve.GetKeys();
    size_t n = keys.size();
    PackTimes(keys);

    std::vector<Quaternionf> values(n);
    bool brokenTangents = false;
    for (size_t i = 0; i < n; i++)
    {
        values[i] = keys[i].value;
        // One differing component in one key is enough to store out-slopes for the whole curve.
        brokenTangents = brokenTangents || SlopesDiffer(keys[i].inSlope, keys[i].outSlope);
    }
    m_Values.Pack(values.data(), (int)n);

    // All in-slopes, then all out-slopes when some key has a broken tangent.
    std::vector<float> slopes;
    slopes.reserve(n * (brokenTangents ? 8 : 4));
    for (size_t i = 0; i < n; i++)
        slopes.insert(slopes.end(), keys[i].inSlope.GetPtr(), keys[i].inSlope.GetPtr() + 4);
    if (brokenTangents)
        for (size_t i = 0; i < n; i++)
            slopes.insert(slopes.end(), keys[i].outSlope.GetPtr(), keys[i].outSlope.GetPtr() + 4);
    // The item count, 4 or 8 per key, is the only record of whether out-slopes were stored.
    m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), (int)slopes.size(), 6);

    m_PreInfinity = source.curve.GetPreInfinity();
    m_PostInfinity = source.curve.GetPostInfinity();
    m_Path = source.path;
}

bool CompressedAnimationCurve::ExpandRotationCurve(QuaternionCurve& curve) const
{
    curve.path = m_Path;
    AnimationCurveQuat::KeyframeContainer& keys = curve.curve.GetKeysForEditing();
    keys.clear();

    // A 64-bit count keeps 4 * n and 8 * n from wrapping in the comparisons below.
    UInt64 n = m_Times.m_NumItems;
    bool valid = m_Values.m_NumItems == n && (m_Slopes.m_NumItems == 4 * n || m_Slopes.m_NumItems == 8 * n) &&
                 m_Times.HoldsItems() && m_Values.HoldsItems() && m_Slopes.HoldsItems();
    if (!valid)
    {
        ErrorString(FormatToString("The compressed rotation curve '%s' is damaged (%u times, %u values, %u slopes "
                                   "of %u and %u bits, %zu, %zu and %zu bytes); it is read without keys.",
                                   m_Path.c_str(), m_Times.m_NumItems, m_Values.m_NumItems, m_Slopes.m_NumItems,
                                   (unsigned)m_Times.m_BitSize, (unsigned)m_Slopes.m_BitSize, m_Times.m_Data.size(),
                                   m_Values.m_Data.size(), m_Slopes.m_Data.size()));
        curve.curve.SetPreInfinity(m_PreInfinity);
        curve.curve.SetPostInfinity(m_PostInfinity);
        return false;
    }

    // UnpackTimes writes into existing keys, so they are made first.
    keys.resize((size_t)n);
    UnpackTimes(keys);

    std::vector<Quaternionf> values((size_t)n);
    m_Values.Unpack(values.data());
    std::vector<float> slopes(m_Slopes.m_NumItems);
    m_Slopes.UnpackFloats(slopes.data(), 1, sizeof(float));
    bool outSlopesStored = m_Slopes.m_NumItems == 8 * n;
    for (size_t i = 0; i < (size_t)n; i++)
    {
        keys[i].value = values[i];
        // With 3 keys, key 1 has its in-slope at float 4 and its out-slope at (3 + 1) * 4 = 16.
        const float* in = &slopes[i * 4];
        const float* out = outSlopesStored ? &slopes[((size_t)n + i) * 4] : in;
        keys[i].inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
        keys[i].outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
    }
    curve.curve.SetPreInfinity(m_PreInfinity);
    curve.curve.SetPostInfinity(m_PostInfinity);
    return true;
}
