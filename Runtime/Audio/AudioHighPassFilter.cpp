/*
 * Drives the kit's high-pass unit from a serialized cutoff and resonance. CheckConsistency limits
 * both fields, and Update sends them as parameters 0 and 1.
 */
#include "Runtime/Audio/AudioHighPassFilter.h"

#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(AudioHighPassFilter, kAudioHighPassFilterClassID)
IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)

AudioHighPassFilter::AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_Type = AudioKit::kDSPTypeHighpass;
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

template<class TransferFunction>
void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // A cutoff of 5 becomes 10 and 30000 becomes 22000; a resonance of 0.5 becomes 1.
    ClampFilterValue(m_CutoffFrequency, 10.0f, 22000.0f);
    ClampFilterValue(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    // The same values as in the constructor, so a reset filter matches a new one; keep the two in
    // step.
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::Update()
{
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_HighpassResonanceQ);
}
