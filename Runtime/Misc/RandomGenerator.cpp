/*
 * Draws pseudo-random integers and floats from a four-word xorshift state, with one generator for
 * scripts and a fixed array for engine components. Both live in function-local statics, so they
 * are seeded on first use.
 */
#include "Runtime/Misc/RandomGenerator.h"

#include <cstring>
#include <ctime>

void RandomGenerator::SetSeed(uint32_t seed)
{
    x = seed;
    // Even seed 0 gives y = 1, so the state is never all zero, which xorshift could not leave.
    y = 1812433253u * x + 1u;
    z = 1812433253u * y + 1u;
    w = 1812433253u * z + 1u;
}

uint32_t RandomGenerator::Get()
{
    uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

float RandomGenerator::GetFloat()
{
    // One float step above 2^-23; plain 2^-23 would stop short of 1.
    const uint32_t bits = 0x34000001u;
    float scale;
    memcpy(&scale, &bits, sizeof(scale));
    return float(Get() & 0x7FFFFFu) * scale;
}

int RandomGenerator::RangeInt(int min, int max)
{
    // Unsigned spans cannot overflow: (-2, 3) has span 5 and gives -2 to 2.
    if (min < max)
        return int(uint32_t(min) + Get() % (uint32_t(max) - uint32_t(min)));
    if (min > max)
        return int(uint32_t(min) - Get() % (uint32_t(min) - uint32_t(max)));
    return min;
}

float RandomGenerator::Range(float min, float max)
{
    float u = GetFloat();
    // A draw of 0 gives max and 1 gives min.
    return min * u + max * (1.0f - u);
}

RandomGenerator& GetScriptingRandom()
{
    static RandomGenerator generator = [] {
        RandomGenerator seeded;
        seeded.SetSeed(uint32_t(time(nullptr)));
        return seeded;
    }();
    return generator;
}

namespace
{
struct InternalGenerators
{
    InternalGenerators() { Reseed(); }
    void Reseed()
    {
        for (int i = 0; i < kInternalRandomCount; i++)
            generators[i].SetSeed(uint32_t(i + 1));
    }
    RandomGenerator generators[kInternalRandomCount];
};

InternalGenerators& Internal()
{
    static InternalGenerators internal;
    return internal;
}
} // namespace

RandomGenerator& GetInternalRandom(InternalRandomGenerator which)
{
    return Internal().generators[which];
}

void ReseedInternalRandomGenerators()
{
    Internal().Reseed();
}
