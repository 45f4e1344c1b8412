#pragma once

// How many particles a system emits in a time window: a rate per second of
// playback or per unit of distance the emitter travels, plus up to four
// bursts at fixed times of the cycle. The fractional remainder is carried
// in the system's EmissionState, so a rate of 2.5 per step gives 2, 3, 2, 3.

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"

enum EmissionType
{
    kEmissionRateOverTime = 0,
    kEmissionRateOverDistance = 1,
};

struct EmissionCount
{
    int total = 0;
    int rateCount = 0;
};

// The count routine on the module's working data, shared by the module and
// the sub-emitter snapshots. maxCount bounds the particles of one window so
// a huge amount cannot overflow the integer conversion.
EmissionCount ComputeEmissionCount(const EmissionData& data, EmissionState& state, const Vector3f& emitterVelocity,
                                   float t0, float t1, float dt, float duration, int maxCount);
int CountBursts(const EmissionData& data, float from, float to);

class EmissionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxBursts = 4;

    EmissionModule() : ParticleSystemModule(true) {}

    EmissionData data;

    EmissionCount ComputeCount(EmissionState& state, const Vector3f& emitterVelocity, float t0, float t1, float dt,
                               float duration, int maxCount) const
    {
        return ComputeEmissionCount(data, state, emitterVelocity, t0, t1, dt, duration, maxCount);
    }
    int GetType() const { return data.type; }
    MinMaxCurve& GetRate() { return data.rate; }

    static const char* GetTypeString() { return "EmissionModule"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kCountNames[kMaxBursts] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kTimeNames[kMaxBursts] = {"time0", "time1", "time2", "time3"};
        TransferEnabled(transfer);
        transfer.Transfer(data.type, "m_Type");
        transfer.Transfer(data.rate, "rate");
        // Counts are stored before times, although times come first in memory.
        for (int i = 0; i < kMaxBursts; ++i)
            transfer.Transfer(data.burstCount[i], kCountNames[i]);
        for (int i = 0; i < kMaxBursts; ++i)
            transfer.Transfer(data.burstTime[i], kTimeNames[i]);
        transfer.Transfer(data.burstCountUsed, "m_BurstCount");
        transfer.Align();
    }
    void CheckConsistency();
};
