#pragma once

// The scripts' random generator: xorshift over 128 bits of state, seeded
// with the time at start-up. One state for the whole program. Beside it, the
// engine components' own generators, which every single level load seeds
// again so that their noise repeats from level to level.

#include <cstdint>

struct RandomGenerator
{
    uint32_t x, y, z, w;

    void SetSeed(uint32_t seed);
    uint32_t Get();
    // The low 23 bits of one draw scaled so that 0x7FFFFF gives exactly 1.
    float GetFloat();
    // [min, max - 1] for min < max, [max + 1, min] for min > max, min when
    // equal (no draw).
    int RangeInt(int min, int max);
    // min * u + max * (1 - u) for one unit draw u.
    float Range(float min, float max);
};

RandomGenerator& GetScriptingRandom();

// The engine components' generators, in their seeding order; generator i
// is seeded with i + 1.
enum InternalRandomGenerator
{
    kClothRandom,
    kEllipsoidParticleEmitterRandom,
    kMeshParticleEmitterRandom,
    kParticleAnimatorRandom,
    kParticleEmitterRandom,
    kInternalRandomCount
};
RandomGenerator& GetInternalRandom(InternalRandomGenerator which);
void ReseedInternalRandomGenerators();
