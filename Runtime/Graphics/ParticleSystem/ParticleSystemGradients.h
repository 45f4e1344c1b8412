#pragma once

// The animated colour of particle parameters: a colour, a gradient, a random
// colour between two, or a random colour between two gradients. Note that
// modes 2 and 3 are ordered differently from MinMaxCurve's.

#include <cstdint>

#include "Runtime/Geometry/Gradient.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeTraits.h"

enum MinMaxGradientState
{
    kMinMaxGradientColor = 0,
    kMinMaxGradientGradient = 1,
    kMinMaxGradientTwoColors = 2,
    kMinMaxGradientTwoGradients = 3,
};

// a + floor((b - a) f / 256) per channel, two channels per 32-bit word.
ColorRGBA32 LerpColor32(ColorRGBA32 a, ColorRGBA32 b, uint32_t f);

// A gradient's colour and alpha keys on one list of times, evaluated with
// integer arithmetic only.
struct MergedKeyGradient
{
    OptimizedGradient keys;

    MergedKeyGradient() { keys.count = 0; }
    void Build(const Gradient& gradient) { OptimizedGradient::Generate(gradient, keys); }
    ColorRGBA32 Evaluate(float t) const;
};

class MinMaxGradient
{
public:
    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    SInt16 minMaxState;

    MinMaxGradient();

    ColorRGBA32 Evaluate(float t, uint32_t f) const;
    // merged[0] from maxGradient; merged[1] from minGradient in mode 3 only.
    void BuildMergedKeyGradients(MergedKeyGradient merged[2]) const;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

template<class TransferFunction>
void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxGradient, "maxGradient");
    transfer.Transfer(minGradient, "minGradient");
    transfer.Transfer(minColor, "minColor");
    transfer.Transfer(maxColor, "maxColor");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
}
