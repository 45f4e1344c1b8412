/*
 * Declares a filter whose setters store a value and push the whole set through Update at once, so
 * no separate apply step is needed. Serialization and Reset write the same fields.
 */
#pragma once

// A three-tap chorus: the dry signal plus three swept delay taps.

#include "Runtime/Audio/AudioFilter.h"

class AudioChorusFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioChorusFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE(AudioChorusFilter)
public:
    AudioChorusFilter(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float GetDryMix() const { return m_DryMix; }
    // Like the other setters, this stores the value as given: the range limits sit in
    // CheckConsistency, which is not called here. Update then resends all eight values, not just
    // the changed one.
    void SetDryMix(float value)
    {
        m_DryMix = value;
        Update();
    }
    float GetWetMix1() const { return m_WetMix1; }
    void SetWetMix1(float value)
    {
        m_WetMix1 = value;
        Update();
    }
    float GetWetMix2() const { return m_WetMix2; }
    void SetWetMix2(float value)
    {
        m_WetMix2 = value;
        Update();
    }
    float GetWetMix3() const { return m_WetMix3; }
    void SetWetMix3(float value)
    {
        m_WetMix3 = value;
        Update();
    }
    float GetDelay() const { return m_Delay; }
    void SetDelay(float value)
    {
        m_Delay = value;
        Update();
    }
    float GetRate() const { return m_Rate; }
    void SetRate(float value)
    {
        m_Rate = value;
        Update();
    }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float value)
    {
        m_Depth = value;
        Update();
    }
    float GetFeedBack() const { return m_FeedBack; }
    void SetFeedBack(float value)
    {
        m_FeedBack = value;
        Update();
    }

private:
    // Declared in the order of the parameter indices 0 to 7 that Update uses.
    float m_DryMix;
    float m_WetMix1;
    float m_WetMix2;
    float m_WetMix3;
    float m_Delay;
    float m_Rate;
    float m_Depth;
    float m_FeedBack;
};
