#pragma once

// The scripts' random generator: xorshift over 128 bits of state, seeded
// with the time at start-up. One state for the whole program.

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
