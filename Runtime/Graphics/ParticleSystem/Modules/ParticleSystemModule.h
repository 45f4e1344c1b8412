#pragma once

// The common base of the particle system's sixteen modules. A module owns
// no particles: its system calls it over a range of its storage, and only
// while `enabled` is set (the initial module always runs).

#include <algorithm>
#include <cmath>

#include "Runtime/Serialize/SerializeTraits.h"

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabledByDefault) : enabled(enabledByDefault) {}
    virtual ~ParticleSystemModule() {}

    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

    bool enabled;

protected:
    template<class TransferFunction>
    void TransferEnabled(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }
};

// Written so that a NaN from a damaged file takes the lower bound, as the
// playback settings do (a NaN lifetime never runs out, a NaN size or
// radius spreads through every position and box).
inline float ClampFloat(float v, float lo, float hi)
{
    return v >= lo ? (v > hi ? hi : v) : lo;
}

// max(v, lo), with a NaN taking lo.
inline float AtLeast(float v, float lo)
{
    return v >= lo ? v : lo;
}
