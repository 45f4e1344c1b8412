#pragma once

// Colour over time: up to eight colour keys and, independently, up to eight
// alpha keys, each timed in 16 bits (0 = start, 65535 = end). Colour key i
// lives in bytes r, g, b of m_Keys[i]; alpha key i in byte a of the same slot.

#include <cstdint>

#include "Runtime/Math/Color.h"

struct GradientColorKey
{
    ColorRGBAf color; // a is ignored
    float time;
};

struct GradientAlphaKey
{
    float alpha;
    float time;
};

class Gradient
{
public:
    static constexpr int kMaxNumKeys = 8;

    ColorRGBA32 m_Keys[kMaxNumKeys];
    uint16_t m_ColorTimes[kMaxNumKeys];
    uint16_t m_AlphaTimes[kMaxNumKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;

    // Two white, opaque keys at 0 and 65535.
    Gradient();
    ~Gradient() {}

    // More than eight keys are cut to eight; fewer than two are repaired to two.
    void SetColorKeys(const GradientColorKey* keys, int count);
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);
    void SetKeys(const GradientColorKey* colorKeys, int numColorKeys, const GradientAlphaKey* alphaKeys,
                 int numAlphaKeys);

    ColorRGBA32 Evaluate(float time) const;

    // The repair a read applies: counts below two become two equal keys
    // spanning the whole range; counts above eight (never written by us)
    // are cut to eight so nothing reads past the key tables.
    void ValidateKeyCounts();

    static const char* GetTypeString() { return "GradientNEW"; }
    static bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Evaluation cache: the colour and alpha times merged into one sorted list
// with the gradient's colour at each, and 2^24 / delta per segment for
// 8.8 fixed-point interpolation.
struct OptimizedGradient
{
    uint32_t colors[16];
    uint32_t times[16];
    uint32_t inverseDeltas[16];
    uint32_t count;

    static void Generate(const Gradient& gradient, OptimizedGradient& out);
};

// A float clamped to [0, 1] as a 16-bit time (NaN gives 0).
uint16_t NormalizedToWord(float v);

template <class TransferFunction> void Gradient::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[kMaxNumKeys] = {"key0", "key1", "key2", "key3",
                                                       "key4", "key5", "key6", "key7"};
    static const char* const kColorTimeNames[kMaxNumKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                             "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimeNames[kMaxNumKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                             "atime4", "atime5", "atime6", "atime7"};
    const int kHideInEditor = 1;
    for (int i = 0; i < kMaxNumKeys; ++i)
        transfer.Transfer(m_Keys[i], kKeyNames[i], kHideInEditor);
    for (int i = 0; i < kMaxNumKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], kHideInEditor);
    for (int i = 0; i < kMaxNumKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], kHideInEditor);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", kHideInEditor);
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", kHideInEditor);
    transfer.Align();
    if (transfer.IsReading())
        ValidateKeyCounts();
}
