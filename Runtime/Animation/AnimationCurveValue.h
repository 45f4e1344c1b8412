#pragma once

// Per-component access to the value types of curves, for the code of
// AnimationCurve.cpp and AnimationCurve_Editing.cpp only.

#include <limits>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

template<class T>
struct CurveValue;

template<>
struct CurveValue<float>
{
    static const int kCount = 1;
    // A stepped slope holds every component, not only its own.
    static const bool kStepsPerComponent = false;
    static float* Components(float& value) { return &value; }
    static const float* Components(const float& value) { return &value; }
};

template<>
struct CurveValue<Vector3f>
{
    static const int kCount = 3;
    static const bool kStepsPerComponent = true;
    static float* Components(Vector3f& value) { return value.GetPtr(); }
    static const float* Components(const Vector3f& value) { return value.GetPtr(); }
};

template<>
struct CurveValue<Quaternionf>
{
    static const int kCount = 4;
    static const bool kStepsPerComponent = false;
    static float* Components(Quaternionf& value) { return value.GetPtr(); }
    static const float* Components(const Quaternionf& value) { return value.GetPtr(); }
};

inline float CurveInfinity()
{
    return std::numeric_limits<float>::infinity();
}

// Whether a slope component steps: only +infinity does.
inline bool IsSteppedSlope(float slope)
{
    return slope == std::numeric_limits<float>::infinity();
}

// Whether any component of either slope steps.
template<class T>
bool AnySteppedSlope(const T& outSlope, const T& inSlope)
{
    const float* a = CurveValue<T>::Components(outSlope);
    const float* b = CurveValue<T>::Components(inSlope);
    for (int i = 0; i < CurveValue<T>::kCount; i++)
        if (IsSteppedSlope(a[i]) || IsSteppedSlope(b[i]))
            return true;
    return false;
}
