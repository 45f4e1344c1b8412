#pragma once

// The lossy stored form of a rotation curve in a clip written compressed:
// key times in hundredths of a second (rounded down, moved so that no key
// lies before 0), key values as 32-bit unit quaternions, and slopes in 6
// bits over the range of all slopes of the curve. Clips compress while they
// are written and expand while they are read; in memory they always hold
// full rotation curves.

#include <string>

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Filters/Mesh/CompressedMesh.h"

class CompressedAnimationCurve
{
public:
    std::string m_Path;
    PackedBitVector m_Times;
    QuatBitVector m_Values;
    PackedBitVector m_Slopes;
    int m_PreInfinity = kCurveWrapClamp;
    int m_PostInfinity = kCurveWrapClamp;

    void CompressRotationCurve(const QuaternionCurve& source);
    // Fills curve with the keys, wrap modes and path. A record whose stored
    // sizes disagree (damaged data) is reported and gives a curve without
    // keys; false then.
    bool ExpandRotationCurve(QuaternionCurve& curve) const;

    DECLARE_SERIALIZE_NO_PPTR(CompressedAnimationCurve)

private:
    void PackTimes(const AnimationCurveQuat::KeyframeContainer& keys);
    void UnpackTimes(AnimationCurveQuat::KeyframeContainer& keys) const;
};

template<class TransferFunction>
void CompressedAnimationCurve::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Path);
    PackedIntegers times(m_Times);
    transfer.Transfer(times, "m_Times");
    TRANSFER(m_Values);
    TRANSFER(m_Slopes);
    transfer.TransferWithTypeString(m_PreInfinity, "m_PreInfinity", "int");
    transfer.TransferWithTypeString(m_PostInfinity, "m_PostInfinity", "int");
}
