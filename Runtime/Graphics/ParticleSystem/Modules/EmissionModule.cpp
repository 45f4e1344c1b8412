#include "Runtime/Graphics/ParticleSystem/Modules/EmissionModule.h"

#include <cmath>

void EmissionModule::CheckConsistency()
{
    data.rate.scalar = AtLeast(data.rate.scalar, 0.0f);
    data.rate.BuildCompactCurves();
    // A file can hold up to 255 bursts in use; the table has four slots.
    if (data.burstCountUsed > kMaxBursts)
        data.burstCountUsed = kMaxBursts;
    for (int i = 0; i < data.burstCountUsed; ++i)
        data.burstTime[i] = AtLeast(data.burstTime[i], 0.0f);
    // The step loop and the count routine read any other type differently
    // (one as time, the other as distance); both agree on rate over time.
    if (data.type != kEmissionRateOverTime && data.type != kEmissionRateOverDistance)
        data.type = kEmissionRateOverTime;
}

int CountBursts(const EmissionData& data, float from, float to)
{
    int count = 0;
    int used = std::min<int>(data.burstCountUsed, EmissionModule::kMaxBursts);
    for (int i = 0; i < used; ++i)
    {
        float b = data.burstTime[i];
        if (b >= from && b < to)
            count += data.burstCount[i];
    }
    return count;
}

EmissionCount ComputeEmissionCount(const EmissionData& data, EmissionState& state, const Vector3f& emitterVelocity,
                                   float t0, float t1, float dt, float duration, int maxCount)
{
    float amount;
    float a = std::max(t1, 0.0f);
    float b = std::max(t0, 0.0f);
    const bool overTime = data.type == kEmissionRateOverTime;
    if (overTime)
    {
        if (a >= b)
            amount = std::max(data.rate.Evaluate(a / duration, 1.0f), 0.0f) * (a - b);
        else
            amount = std::max(data.rate.Evaluate(a / duration, 1.0f), 0.0f) * a +
                     std::max(data.rate.Evaluate(1.0f, 1.0f), 0.0f) * (duration - b);
    }
    else
    {
        amount = std::max(data.rate.Evaluate(t1 / duration, 1.0f), 0.0f) * dt * Magnitude(emitterVelocity);
    }
    if (!(amount >= 0.0f))
        amount = 0.0f;

    state.interval = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    float owed = state.phase + amount;
    if (!(owed >= 0.0f))
        owed = 0.0f;
    // Beyond the cap the system could not hold the particles anyway; the
    // limit keeps the conversion to an integer defined.
    const float cap = float(std::max(maxCount, 0));
    if (owed > cap)
        owed = cap;
    int n = int(owed);
    state.phase = owed - float(n);

    EmissionCount result;
    result.rateCount = n;
    result.total = n;
    if (overTime)
    {
        if (a >= b)
            result.total += CountBursts(data, b, a);
        else
            result.total += CountBursts(data, 0.0f, a) + CountBursts(data, b, duration + 0.0001f);
    }
    return result;
}
