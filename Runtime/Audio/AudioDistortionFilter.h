/*
 * Adds one level to the filter base. The setter stores it before calling Update, so a level set
 * while there is no unit is kept for a later Update.
 */
#pragma once

// An overdrive of adjustable level.

#include "Runtime/Audio/AudioFilter.h"

class AudioDistortionFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioDistortionFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE(AudioDistortionFilter)
public:
    AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float GetDistortionLevel() const { return m_DistortionLevel; }
    void SetDistortionLevel(float value)
    {
        m_DistortionLevel = value;
        Update();
    }

private:
    float m_DistortionLevel;
};
