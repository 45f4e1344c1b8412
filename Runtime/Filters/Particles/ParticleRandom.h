#pragma once

// The xorshift128 generator of the particle code, and the four process-wide
// instances the legacy components draw from. All emitters of a kind share
// one, so the numbers one emitter sees depend on every other emitter of its
// kind. Every single level load seeds them again, so a level's emission
// repeats from one load to the next.

#include <cstdint>

class ParticleRandom
{
public:
    explicit ParticleRandom(uint32_t seed = 0) { SetSeed(seed); }

    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = 1812433253u * x + 1u;
        z = 1812433253u * y + 1u;
        w = 1812433253u * z + 1u;
    }

    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // [0, 1], both ends included: 23 bits times 1/8388607.
    float Value01()
    {
        const float k = 1.1920930376163597e-07f; // bit pattern 0x34000001
        return float(Next() & 0x7FFFFFu) * k;
    }

    // u a + (1 - u) b in single precision: u = 1 gives a, u = 0 gives b.
    float Range(float a, float b)
    {
        const float u = Value01();
        return u * a + (1.0f - u) * b;
    }

private:
    uint32_t x, y, z, w;
};

// Emission rates (seed 5), ellipsoid emitters (3), mesh emitters (4) and
// animators (2).
ParticleRandom& GetEmitterRandom();
ParticleRandom& GetEllipsoidRandom();
ParticleRandom& GetMeshEmitterRandom();
ParticleRandom& GetAnimatorRandom();
// The level load's seeding: ellipsoid emitters 2, mesh emitters 3,
// animators 4, emission rates 5.
void ReseedParticleRandomGenerators();
