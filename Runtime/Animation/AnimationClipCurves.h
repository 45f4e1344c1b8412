#pragma once

// The curve records of an animation clip: a rotation, position or scale
// curve of the transform at a hierarchy path, or a float curve of one
// property of a component there. cachedHash belongs to the Animation
// component's curve binding; it is copied with the record and never stored.

#include <string>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/BaseObject.h"

struct QuaternionCurve
{
    std::string path;
    AnimationCurveQuat curve;
    int cachedHash = 0;

    DECLARE_SERIALIZE_NO_PPTR(QuaternionCurve)
};

struct Vector3Curve
{
    std::string path;
    AnimationCurveVec3 curve;
    int cachedHash = 0;

    DECLARE_SERIALIZE_NO_PPTR(Vector3Curve)
};

struct FloatCurve
{
    std::string path;
    // The property's name, as the component serializes it.
    std::string attribute;
    // The class of the animated component.
    int classID = 0;
    // The MonoScript, when the component is a script behaviour.
    PPtr<Object> script;
    AnimationCurve curve;
    int cachedHash = 0;

    DECLARE_SERIALIZE(FloatCurve)
};

template<class TransferFunction>
void QuaternionCurve::Transfer(TransferFunction& transfer)
{
    TRANSFER(curve);
    TRANSFER(path);
}

template<class TransferFunction>
void Vector3Curve::Transfer(TransferFunction& transfer)
{
    TRANSFER(curve);
    TRANSFER(path);
}

template<class TransferFunction>
void FloatCurve::Transfer(TransferFunction& transfer)
{
    TRANSFER(curve);
    TRANSFER(attribute);
    TRANSFER(path);
    transfer.TransferWithTypeString(classID, "classID", "int");
    transfer.TransferWithTypeString(script, "script", "PPtr<MonoScript>");
}
