/*
 * Stores a gradient as separate colour and alpha tracks with 16-bit times, evaluates it, and bakes
 * it into one merged table. Both tracks share m_Keys: the colour track owns r, g and b of an entry
 * and the alpha track owns a, so one entry can hold parts that belong to different times. The
 * setters quantize, sort and pad the keys; evaluation relies on sorted times and bounds the counts
 * itself.
 */
#include "Runtime/Geometry/Gradient.h"

#include "Runtime/Utilities/LogAssert.h"

uint16_t NormalizedToWord(float v)
{
    if (!(v > 0.0F))
        return 0;
    if (v >= 1.0F)
        return 65535;
    return (uint16_t)(v * 65535.0F + 0.5F);
}

// Two opaque white keys at the ends; the zeroed first time already marks the start.
Gradient::Gradient()
{
    for (int i = 0; i < kMaxNumKeys; ++i)
    {
        m_Keys[i] = ColorRGBA32(0, 0, 0, 0);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

namespace
{
// Gnome sort: stable, and the key counts are at most eight.
template <class SwapKeys> void SortByTime(uint16_t* times, int count, SwapKeys swapKeys)
{
    // Steps back after a swap, since the smaller time may have to move further down. Only a
    // strictly greater time swaps, so keys with equal times keep their order.
    int j = 0;
    while (j + 1 < count)
    {
        if (times[j] > times[j + 1])
        {
            uint16_t t = times[j];
            times[j] = times[j + 1];
            times[j + 1] = t;
            swapKeys(j, j + 1);
            if (j > 0)
                --j;
        }
        else
        {
            ++j;
        }
    }
}
}

// Keys past the limit are dropped before sorting, so it is the first ones given that survive, not
// the earliest in time.
void Gradient::SetColorKeys(const GradientColorKey* keys, int count)
{
    int n = count < kMaxNumKeys ? count : kMaxNumKeys;
    if (n < 0 || keys == nullptr)
        n = 0;
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].r = NormalizedToByte(keys[i].color.r);
        m_Keys[i].g = NormalizedToByte(keys[i].color.g);
        m_Keys[i].b = NormalizedToByte(keys[i].color.b);
        m_ColorTimes[i] = NormalizedToWord(keys[i].time);
    }
    m_NumColorKeys = (uint8_t)n;
    if (n >= 2)
    {
        SortByTime(m_ColorTimes, n, [this](int a, int b) {
            // Moves r, g and b only; alpha in the same entry follows its own times.
            for (int c = 0; c < 3; ++c)
            {
                uint8_t t = m_Keys[a][c];
                m_Keys[a][c] = m_Keys[b][c];
                m_Keys[b][c] = t;
            }
        });
    }
    else
    {
        // A track needs two keys to form a segment, so a lone key is stretched over the full
        // range. With no keys, the colour already in entry 0 is used.
        m_NumColorKeys = 2;
        m_Keys[1] = m_Keys[0];
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    int n = count < kMaxNumKeys ? count : kMaxNumKeys;
    if (n < 0 || keys == nullptr)
        n = 0;
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = NormalizedToByte(keys[i].alpha);
        m_AlphaTimes[i] = NormalizedToWord(keys[i].time);
    }
    m_NumAlphaKeys = (uint8_t)n;
    if (n >= 2)
    {
        SortByTime(m_AlphaTimes, n, [this](int a, int b) {
            uint8_t t = m_Keys[a].a;
            m_Keys[a].a = m_Keys[b].a;
            m_Keys[b].a = t;
        });
    }
    else
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

void Gradient::SetKeys(const GradientColorKey* colorKeys, int numColorKeys, const GradientAlphaKey* alphaKeys,
                       int numAlphaKeys)
{
    // Colour must go first: with fewer than two colour keys it copies the whole of entry 0, alpha
    // included, into entry 1. Alpha keys set earlier would lose their second value.
    SetColorKeys(colorKeys, numColorKeys);
    SetAlphaKeys(alphaKeys, numAlphaKeys);
}

// Brings stored counts back into the range 2 to kMaxNumKeys. Excess keys are cut off the end with
// one error for both tracks; too few become a constant track without a message.
void Gradient::ValidateKeyCounts()
{
    if (m_NumColorKeys > kMaxNumKeys || m_NumAlphaKeys > kMaxNumKeys)
    {
        ErrorString(FormatToString("Gradient has %d colour and %d alpha keys; at most %d of each are kept",
                                   (int)m_NumColorKeys, (int)m_NumAlphaKeys, (int)kMaxNumKeys));
        if (m_NumColorKeys > kMaxNumKeys)
            m_NumColorKeys = kMaxNumKeys;
        if (m_NumAlphaKeys > kMaxNumKeys)
            m_NumAlphaKeys = kMaxNumKeys;
    }
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        m_Keys[1] = m_Keys[0];
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

namespace
{
// The segment holding t and the 0..256 fraction into it. The count is kept
// within the tables whatever the stored value says, so a gradient whose
// count was set past eight cannot read beyond them.
int FindSegment(const uint16_t* times, int count, uint32_t t16, uint32_t& outFraction)
{
    if (count > Gradient::kMaxNumKeys)
        count = Gradient::kMaxNumKeys;
    if (count < 2)
    {
        outFraction = 0;
        return -1;
    }
    // Holds the first and last key's value outside the keyed range.
    uint32_t t = t16;
    if (t < times[0])
        t = times[0];
    if (t > times[count - 1])
        t = times[count - 1];
    // Stops at the first segment whose end is not before t. With two keys at one time, that exact
    // time takes the earlier key and any later time starts from the second, which gives a hard
    // step.
    int i = 1;
    while (i < count - 1 && t > times[i])
        ++i;
    uint32_t lo = times[i - 1];
    // Keeps the divisor non-zero when two keys share a time.
    uint32_t delta = times[i] > lo ? (uint32_t)times[i] - lo : 1U;
    // An unsorted table can leave t below the segment start.
    uint32_t offset = t > lo ? t - lo : 0U;
    // The product fits 32 bits: 65535 * 65536 is just below 2^32. For a segment from 0 to 65535
    // and t = 32768 this gives 32768, then 128, which is half of 256.
    uint32_t f = (offset * 65536U) / delta;
    f /= 256U;
    outFraction = f > 256U ? 256U : f;
    return i;
}

// f = 0 gives a and f = 256 gives b exactly. From 20 to 10 with f = 64, -640 >> 8 is -3, so the
// result is 17.
inline uint8_t LerpByte(uint8_t a, uint8_t b, uint32_t f)
{
    // Arithmetic shift: floor for the negative differences too.
    return (uint8_t)(a + (((int)b - (int)a) * (int)f >> 8));
}
}

ColorRGBA32 Gradient::Evaluate(float time) const
{
    const uint32_t t16 = NormalizedToWord(time);
    ColorRGBA32 result(255, 255, 255, 255);

    uint32_t f;
    int i = FindSegment(m_ColorTimes, m_NumColorKeys, t16, f);
    if (i > 0)
    {
        for (int c = 0; c < 4; ++c)
            result[c] = LerpByte(m_Keys[i - 1][c], m_Keys[i][c], f);
    }
    else if (m_NumColorKeys == 1)
    {
        result = m_Keys[0];
    }

    // Alpha has its own times, so the segment is looked up again and replaces the alpha taken from
    // the colour segment.
    i = FindSegment(m_AlphaTimes, m_NumAlphaKeys, t16, f);
    if (i > 0)
        result.a = LerpByte(m_Keys[i - 1].a, m_Keys[i].a, f);
    else if (m_NumAlphaKeys == 1)
        result.a = m_Keys[0].a;
    return result;
}

void OptimizedGradient::Generate(const Gradient& gradient, OptimizedGradient& out)
{
    int numColor = gradient.m_NumColorKeys > Gradient::kMaxNumKeys ? Gradient::kMaxNumKeys : gradient.m_NumColorKeys;
    int numAlpha = gradient.m_NumAlphaKeys > Gradient::kMaxNumKeys ? Gradient::kMaxNumKeys : gradient.m_NumAlphaKeys;

    // Room for eight times from each track.
    uint32_t times[16];
    int count = 0;
    for (int i = 0; i < numColor; ++i)
        times[count++] = gradient.m_ColorTimes[i];
    for (int i = 0; i < numAlpha; ++i)
        times[count++] = gradient.m_AlphaTimes[i];

    for (int j = 1; j < count; ++j)
    {
        int k = j;
        while (k < count)
        {
            // The last time fills the gap and k stays, because the moved value has not been
            // compared yet. For 0, 65535, 0, 65535 this leaves 0, 65535. It disturbs the order, so
            // sorting has to come afterwards.
            if (times[k] == times[j - 1])
            {
                times[k] = times[count - 1];
                --count;
            }
            else
            {
                ++k;
            }
        }
    }

    int j = 0;
    while (j + 1 < count)
    {
        if (times[j] > times[j + 1])
        {
            uint32_t t = times[j];
            times[j] = times[j + 1];
            times[j + 1] = t;
            if (j > 0)
                --j;
        }
        else
        {
            ++j;
        }
    }

    for (int i = 0; i < 16; ++i)
    {
        out.colors[i] = 0;
        out.times[i] = 0;
        out.inverseDeltas[i] = 0;
    }
    for (int m = 0; m < count; ++m)
    {
        out.times[m] = times[m];
        // Evaluate rounds this back to the same 16-bit time, so each colour is sampled exactly at
        // its key.
        out.colors[m] = gradient.Evaluate((float)(times[m] / 65535.0)).GetUInt32();
    }
    out.count = (uint32_t)count;
    // Entry 0 keeps a zero inverse, since no segment ends there.
    for (int i = 1; i < count; ++i)
    {
        uint32_t delta = times[i] > times[i - 1] ? times[i] - times[i - 1] : 1U;
        // A reciprocal scaled by 2^24 and rounded up: a delta of 65535 gives 256 + 1 = 257.
        out.inverseDeltas[i] = 16777216U / delta + 1U;
    }
}
