// Internal calls of TavroEngine.Random.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <cmath>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/RandomGenerator.h"

namespace
{
const float kTwoPi = 6.2831855f;

int Random_get_seed()
{
    // Reads the generator's x field directly, not a separately stored copy of the last seed.
    return int(GetScriptingRandom().x);
}

void Random_set_seed(int seed)
{
    // The cast wraps negative seeds modulo 2^32, so -1 reaches SetSeed as 4294967295.
    GetScriptingRandom().SetSeed(uint32_t(seed));
}

float Random_get_value()
{
    return GetScriptingRandom().GetFloat();
}

float Random_Range(float min, float max)
{
    return GetScriptingRandom().Range(min, max);
}

int Random_RandomRangeInt(int min, int max)
{
    return GetScriptingRandom().RangeInt(min, max);
}

// Picks a height z evenly, then an angle around the axis; equal bands of height cover equal areas
// of a sphere, so the points spread evenly. It takes two draws, height first, and swapping them
// would change seeded sequences.
void OnUnitSphere(float& x, float& y, float& z, float& r)
{
    RandomGenerator& random = GetScriptingRandom();
    float u1 = random.GetFloat();
    z = (1.0f - u1) - u1;
    float angle = kTwoPi * (1.0f - random.GetFloat());
    // The radius of the circle at height z, which keeps x, y and z at unit length: a draw of 0.2
    // gives z = 0.6 and r = 0.8.
    r = std::sqrt(1.0f - z * z);
    x = r * std::cos(angle);
    y = r * std::sin(angle);
}

void Random_get_onUnitSphere(float* out)
{
    float r;
    OnUnitSphere(out[0], out[1], out[2], r);
}

void Random_get_insideUnitSphere(float* out)
{
    float r;
    OnUnitSphere(out[0], out[1], out[2], r);
    // Volume grows with the cube of the radius, so the cube root keeps points from crowding the
    // centre: a draw of 0.125 gives length 0.5. This is the third draw, after the two for the
    // direction.
    float length = powf(GetScriptingRandom().GetFloat(), 0.33333334f);
    out[0] *= length;
    out[1] *= length;
    out[2] *= length;
}

// Four draws of a signed unit each, normalised; not uniformly distributed
// over the rotations, and kept so for seeded sequences.
void Random_get_rotation(Quaternionf* out)
{
    RandomGenerator& random = GetScriptingRandom();
    float c[4];
    for (float& value : c)
    {
        float u = random.GetFloat();
        value = (1.0f - u) - u;
    }
    Quaternionf q(c[0], c[1], c[2], c[3]);
    float length = Magnitude(q);
    // A length near zero has no usable direction, so identity replaces the division. The sign flip
    // after it keeps the rotation, since q and -q turn alike, but leaves w non-negative: (0, 0, 0,
    // -0.5) becomes (0, 0, 0, -1), then (0, 0, 0, 1).
    q = length < 1e-5f ? Quaternionf(0, 0, 0, 1) : q / length;
    *out = q.w < 0.0f ? -q : q;
}

void Random_get_rotationUniform(Quaternionf* out)
{
    RandomGenerator& random = GetScriptingRandom();
    float t = 1.0f - random.GetFloat();
    float a1 = kTwoPi * (1.0f - random.GetFloat());
    float a2 = kTwoPi * (1.0f - random.GetFloat());
    // The squares of r1 and r2 sum to 1, so the quaternion needs no normalising: t = 0.36 gives
    // 0.8 and 0.6.
    float r1 = std::sqrt(1.0f - t);
    float r2 = std::sqrt(t);
    Quaternionf q(r1 * std::sin(a1), r1 * std::cos(a1), r2 * std::sin(a2), r2 * std::cos(a2));
    *out = q.w < 0.0f ? -q : q;
}

void Random_GetRandomUnitCircle(float* out)
{
    RandomGenerator& random = GetScriptingRandom();
    float angle = kTwoPi * (1.0f - random.GetFloat());
    // The square root spreads points evenly over the whole disc, not just its rim: a draw of 0.75
    // gives radius 0.5.
    float r = std::sqrt(1.0f - random.GetFloat());
    out[0] = r * std::cos(angle);
    out[1] = r * std::sin(angle);
}
} // namespace

void RegisterRandomBindings()
{
    // The casts to const void* drop the signatures, so the compiler cannot notice a parameter list
    // that differs from the managed declaration.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Random::get_seed", (const void*)&Random_get_seed},
        {"TavroEngine.Random::set_seed", (const void*)&Random_set_seed},
        {"TavroEngine.Random::get_value", (const void*)&Random_get_value},
        {"TavroEngine.Random::Range", (const void*)&Random_Range},
        {"TavroEngine.Random::RandomRangeInt", (const void*)&Random_RandomRangeInt},
        {"TavroEngine.Random::get_onUnitSphere", (const void*)&Random_get_onUnitSphere},
        {"TavroEngine.Random::get_insideUnitSphere", (const void*)&Random_get_insideUnitSphere},
        {"TavroEngine.Random::GetRandomUnitCircle", (const void*)&Random_GetRandomUnitCircle},
        {"TavroEngine.Random::get_rotation", (const void*)&Random_get_rotation},
        {"TavroEngine.Random::get_rotationUniform", (const void*)&Random_get_rotationUniform},
    };
    RegisterInternalCalls(kCalls);
}
