#pragma once

// The engine's keyframed curve: keys sorted by time, joined by cubic Hermite
// segments, with a wrap rule for each side of the key range. One template
// over the value type: float (animated properties, the scripting API's
// curves, audio and particle curves), Vector3f (positions and scales of
// clips) and Quaternionf (rotations of clips, interpolated per component and
// left unnormalised).
//
// Two segment caches keep repeated queries inside one segment at one cubic
// polynomial: m_Cache for Evaluate, m_ClampCache for SampleClamped, so a
// curve evaluated generally and sampled by a clip player keeps one each. A
// curve must not be evaluated from two threads at once.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

class BinaryTransferReader;
class BinaryTransferWriter;
class PointerRemapTransfer;
class TypeTreeTransfer;

// What m_PreInfinity and m_PostInfinity store, and files too.
enum CurveWrap
{
    kCurveWrapPingPong = 0,
    kCurveWrapRepeat = 1,
    kCurveWrapClamp = 2,
};

// The scripting API's wrap numbers (TavroEngine.WrapMode).
enum ScriptWrapMode
{
    kWrapModeDefault = 0,
    kWrapModeOnce = 1,
    kWrapModeLoop = 2,
    kWrapModePingPong = 4,
    kWrapModeClampForever = 8,
};

// 2 gives Repeat, 4 PingPong, every other number Clamp; and back Repeat 2,
// PingPong 4, anything else 8. So 0 and 1 read back as 8.
CurveWrap WrapModeToCurveWrap(int wrapMode);
int CurveWrapToWrapMode(int curveWrap);

template<class T>
struct KeyframeTpl
{
    float time;
    T value;
    // A slope component of +infinity steps the segment on that side.
    T inSlope;
    T outSlope;

    KeyframeTpl() : time(0.0f), value(), inSlope(), outSlope() {}
    KeyframeTpl(float time, const T& value) : time(time), value(value), inSlope(), outSlope() {}

    DECLARE_SERIALIZE_NO_PPTR(Keyframe)
};

template<class T>
template<class TransferFunction>
void KeyframeTpl<T>::Transfer(TransferFunction& transfer)
{
    TRANSFER(time);
    TRANSFER(value);
    TRANSFER(inSlope);
    TRANSFER(outSlope);
}

// The cubic of one segment in powers of x = t - time, valid for
// time <= t < timeEnd. An empty cache has time +infinity.
template<class T>
struct CurveCache
{
    int index;
    float time;
    float timeEnd;
    T coeff[4];

    CurveCache();

    // The cubic at t, component by component.
    T Evaluate(float t) const
    {
        const float x = t - time;
        return ((coeff[0] * x + coeff[1]) * x + coeff[2]) * x + coeff[3];
    }
};

// A value that clamped sampling answered, with the bits of the time it was
// sampled at; kNoSampleTime (the bits of a NaN) while there is none.
template<class T>
struct CurveSample
{
    enum : UInt32 { kNoSampleTime = 0xFFFFFFFFu };
    T value;
    UInt32 timeBits;

    CurveSample() : value(), timeBits(kNoSampleTime) {}
};

template<class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef dynamic_array<Keyframe> KeyframeContainer;

    AnimationCurveTpl();
    explicit AnimationCurveTpl(MemLabelId keyLabel);

    // Evaluation. A clip player samples each curve every frame, mostly in
    // the segment of the frame before: that hit costs no call.
    T SampleClamped(float time)
    {
        if (m_ClampCache.time <= time && time < m_ClampCache.timeEnd)
            return m_ClampCache.Evaluate(time);
        return SampleClampedMiss(time);
    }
    T SampleClampedMiss(float time);
    // The segment's cubic that SampleClamped answers time from (built on a
    // miss), for callers that blend its components themselves; null for a
    // curve without keys, whose value is T().
    const CurveCache<T>* ClampedSegment(float time)
    {
        if (m_ClampCache.time <= time && time < m_ClampCache.timeEnd)
            return &m_ClampCache;
        return ClampedSegmentMiss(time);
    }
    const CurveCache<T>* ClampedSegmentMiss(float time);
    // The last clamped sample a caller left here, for callers that sample
    // one curve at one time again and again (the players of one clip in
    // step). Emptied whenever the clamp cache is emptied or rebuilt, so it
    // never outlives the keys it was sampled from.
    CurveSample<T>& GetClampedSample() { return m_ClampSample; }
    void InvalidateCache();
    // (+infinity, -infinity) without keys.
    void GetTimeRange(float& first, float& last) const;

    // Keys and wrap modes. Every change empties both caches.
    int GetKeyCount() const { return (int)m_Curve.size(); }
    const Keyframe& GetKey(int index) const { return m_Curve[(size_t)index]; }
    Keyframe& GetKey(int index) { return m_Curve[(size_t)index]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }
    // Replaces the keys, which must be sorted by time.
    void Assign(const Keyframe* begin, const Keyframe* end);
    // For bulk edits of the keys in place; the caller empties the caches.
    KeyframeContainer& GetKeysForEditing() { return m_Curve; }

    // In TavroEngine.WrapMode numbers.
    void SetPreWrapMode(int wrapMode);
    void SetPostWrapMode(int wrapMode);
    int GetPreWrapMode() const { return CurveWrapToWrapMode(m_PreInfinity); }
    int GetPostWrapMode() const { return CurveWrapToWrapMode(m_PostInfinity); }
    // In CurveWrap numbers, as stored.
    void SetPreInfinity(int curveWrap);
    void SetPostInfinity(int curveWrap);
    int GetPreInfinity() const { return m_PreInfinity; }
    int GetPostInfinity() const { return m_PostInfinity; }

    // Segment search: the left and right key of the segment holding time,
    // probing next to the hint (a key index, or -1) before searching. At or
    // past the last key the segment is (n - 1, n - 1). Needs keys.
    void FindSegment(int hint, float time, int& left, int& right) const;
    void BuildSegmentCache(CurveCache<T>& cache, int left, int right, float timeOffset) const;

    // Editing (AnimationCurve_Editing.cpp).
    // The new key's index; -1, changing nothing, when a key has that time.
    int InsertKey(const Keyframe& key);
    int FindNearestKey(float time) const;
    // The left key of the interior segment holding time; -1 at or outside
    // the key range.
    int FindInteriorSegment(float time) const;
    // A left index in [0, n - 2] (needs two keys); the hint is the caller's
    // and is set to the result.
    int FindSegmentHinted(int& hint, float time) const;
    void SmoothLoopKeyTangents(int index, float bias);
    void AppendLoopKey(float time);
    // The part of this curve between begin and end into destination, begin
    // moved to time 0. False, changing nothing, for fewer than two keys or a
    // range shorter than 0.001 once clamped to the keys.
    bool CopyRange(AnimationCurveTpl& destination, float begin, float end) const;

    // Stored form: "AnimationCurve" version 2: m_Curve, m_PreInfinity,
    // m_PostInfinity. Reading empties both caches.
    static const char* GetTypeString() { return "AnimationCurve"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void TransferWrite(BinaryTransferWriter& transfer);
    void TransferRead(BinaryTransferReader& transfer);
    void TransferTypeTreeKeys(TypeTreeTransfer& transfer);

    // Float curves only.
    float Evaluate(float time);
    float EvaluateHermite(float time) const;
    float WrapCurveTime(float time) const;
    int EraseKeys(int first, int last);
    int MoveKey(int index, const Keyframe& key);
    int AddKeyWithSmoothing(float time, float value);
    void ScaleTime(float factor);

    // Float and Quaternionf curves.
    void SmoothKeyTangents(int index, float bias);

    // Quaternionf curves.
    void AlignQuaternionSigns();
    void AlignLoopKeySign();

private:
    void SetClampCache(CurveCache<T>& cache, int index, float from, float to) const;

    CurveCache<T> m_Cache;
    CurveCache<T> m_ClampCache;
    CurveSample<T> m_ClampSample;
    KeyframeContainer m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;
};

typedef KeyframeTpl<float> Keyframe;
typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

// The key on the segment from left to right at time, with the slope there.
template<class T>
KeyframeTpl<T> InterpolateKey(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float time);

// Writes the float curve into component (0 x, 1 y, 2 z, 3 w) of target,
// adding keys to target at the source's key times.
template<class T>
void MergeComponentCurve(const AnimationCurve& source, int component, AnimationCurveTpl<T>& target);

template<class T>
template<class TransferFunction>
void AnimationCurveTpl<T>::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        TransferTypeTreeKeys(transfer);
    else if constexpr (TransferFunction::IsWriting())
        TransferWrite(transfer);
    else if constexpr (TransferFunction::IsReading())
        TransferRead(transfer);
    else
        (void)transfer;
}
