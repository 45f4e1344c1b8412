/*
 * Passes a cutoff and a resonance Q to the filter unit as parameters 0 and 1, and keeps a level
 * curve that gets one key from the cutoff while it has none. Reset empties the curve and then runs
 * CheckConsistency, which puts that key back.
 */
#include "Runtime/Audio/AudioLowPassFilter.h"

#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(AudioLowPassFilter, kAudioLowPassFilterClassID)
IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)

AudioLowPassFilter::AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode), m_CutoffFrequency(5000.0f), m_LowpassResonanceQ(1.0f)
{
    m_Type = AudioKit::kDSPTypeLowpass;
}

template<class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    ClampFilterValue(m_CutoffFrequency, 10.0f, 22000.0f);
    ClampFilterValue(m_LowpassResonanceQ, 1.0f, 10.0f);
    // The cutoff is clamped before it is used here. The default of 5000 gives a key value of 5000
    // / -22000 + 1, about 0.773. A curve that already has keys is left alone.
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
    {
        // The curve's level for the stored cutoff: 0 is 22000 Hz, 1 is 10 Hz.
        Keyframe key(0.0f, m_CutoffFrequency / -22000.0f + 1.0f);
        m_LowpassLevelCustomCurve.InsertKey(key);
    }
}

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
    m_LowpassLevelCustomCurve.Assign(nullptr, nullptr);
    CheckConsistency();
}

void AudioLowPassFilter::Update()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_LowpassResonanceQ);
}
