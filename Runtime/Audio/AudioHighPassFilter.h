/*
 * Keeps a cutoff frequency and a resonance Q as plain floats and has each setter run Update right
 * after the store, so a new value does not wait for the next regular update. The setters store the
 * value exactly as given.
 */
#pragma once

// A resonant high-pass.

#include "Runtime/Audio/AudioFilter.h"

class AudioHighPassFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioHighPassFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE(AudioHighPassFilter)
public:
    AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float value)
    {
        m_CutoffFrequency = value;
        Update();
    }
    float GetHighpassResonanceQ() const { return m_HighpassResonanceQ; }
    void SetHighpassResonanceQ(float value)
    {
        m_HighpassResonanceQ = value;
        Update();
    }

private:
    float m_CutoffFrequency;
    float m_HighpassResonanceQ;
};
