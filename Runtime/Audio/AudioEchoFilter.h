/*
 * Keeps the echo's settings in fields that outlast the kit unit. Each setter stores its value and
 * then has Update send all four, so the unit also picks up any field changed earlier without an
 * Update.
 */
#pragma once

// A feedback echo: the delay in whole milliseconds, the decay per repeat and
// the dry and wet levels.

#include "Runtime/Audio/AudioFilter.h"

class AudioEchoFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioEchoFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE(AudioEchoFilter)
public:
    AudioEchoFilter(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    UInt32 GetDelay() const { return m_Delay; }
    void SetDelay(UInt32 value)
    {
        m_Delay = value;
        Update();
    }
    float GetDecayRatio() const { return m_DecayRatio; }
    void SetDecayRatio(float value)
    {
        m_DecayRatio = value;
        Update();
    }
    float GetWetMix() const { return m_WetMix; }
    void SetWetMix(float value)
    {
        m_WetMix = value;
        Update();
    }
    float GetDryMix() const { return m_DryMix; }
    void SetDryMix(float value)
    {
        m_DryMix = value;
        Update();
    }

private:
    // CheckConsistency brings it into 10 to 5000.
    UInt32 m_Delay;
    // CheckConsistency brings this and both mix levels into 0 to 1.
    float m_DecayRatio;
    float m_WetMix;
    float m_DryMix;
};
