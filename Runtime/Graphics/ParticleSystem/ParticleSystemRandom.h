#pragma once

// Random numbers of the modular particle system: each module keeps its own
// xorshift128 generator, and per-particle values are drawn from the
// particle's seed plus a constant that belongs to the use, so they stay the
// same for the particle's whole life.

#include <cstdint>

#include "Runtime/Filters/Particles/ParticleRandom.h"

// The first value in [0, 1] of a generator seeded with seed. Only x and w
// of the seeding matter for the first draw: the three seeding steps fold
// into w = seed * 1790253981 + 1900727103.
inline float RandomValueFromSeed(uint32_t seed)
{
    const uint32_t x = seed;
    const uint32_t w = x * 1790253981u + 1900727103u;
    const uint32_t u = x ^ (x << 11);
    const uint32_t v = (u ^ (u >> 8) ^ w ^ (w >> 19)) & 0x7FFFFFu;
    return float(v) * (1.0f / 8388607.0f);
}

// The byte of the same first draw (its 23 bits shifted down by 15): the
// colour modules mix two colours by it.
inline uint8_t RandomByteFromSeed(uint32_t seed)
{
    const uint32_t x = seed;
    const uint32_t w = x * 1790253981u + 1900727103u;
    const uint32_t u = x ^ (x << 11);
    const uint32_t v = (u ^ (u >> 8) ^ w ^ (w >> 19)) & 0x7FFFFFu;
    return uint8_t(v >> 15);
}

// A draw as a value in [0, 1] and as a byte, as the modules take them.
inline float RandomDrawToValue(uint32_t draw)
{
    return float(draw & 0x7FFFFFu) * 1.1920930376163597e-07f; // bit pattern 0x34000001
}
inline uint8_t RandomDrawToByte(uint32_t draw)
{
    return uint8_t((draw >> 15) & 0xFFu);
}

// The process-wide counter the modules reseed from when the system's seed is 0.
uint32_t NextRandomSeed();
