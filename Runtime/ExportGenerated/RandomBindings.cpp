// Internal calls of TavroEngine.Random.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <cmath>

#include "Runtime/Misc/RandomGenerator.h"

namespace
{
const float kTwoPi = 6.2831855f;

int Random_get_seed()
{
    return int(GetScriptingRandom().x);
}

void Random_set_seed(int seed)
{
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

void OnUnitSphere(float& x, float& y, float& z, float& r)
{
    RandomGenerator& random = GetScriptingRandom();
    float u1 = random.GetFloat();
    z = (1.0f - u1) - u1;
    float angle = kTwoPi * (1.0f - random.GetFloat());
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
    float length = powf(GetScriptingRandom().GetFloat(), 0.33333334f);
    out[0] *= length;
    out[1] *= length;
    out[2] *= length;
}

void Random_GetRandomUnitCircle(float* out)
{
    RandomGenerator& random = GetScriptingRandom();
    float angle = kTwoPi * (1.0f - random.GetFloat());
    float r = std::sqrt(1.0f - random.GetFloat());
    out[0] = r * std::cos(angle);
    out[1] = r * std::sin(angle);
}
} // namespace

void RegisterRandomBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Random::get_seed", (const void*)&Random_get_seed},
        {"TavroEngine.Random::set_seed", (const void*)&Random_set_seed},
        {"TavroEngine.Random::get_value", (const void*)&Random_get_value},
        {"TavroEngine.Random::Range", (const void*)&Random_Range},
        {"TavroEngine.Random::RandomRangeInt", (const void*)&Random_RandomRangeInt},
        {"TavroEngine.Random::INTERNAL_get_onUnitSphere", (const void*)&Random_get_onUnitSphere},
        {"TavroEngine.Random::INTERNAL_get_insideUnitSphere", (const void*)&Random_get_insideUnitSphere},
        {"TavroEngine.Random::GetRandomUnitCircle", (const void*)&Random_GetRandomUnitCircle},
    };
    RegisterInternalCalls(kCalls);
}
