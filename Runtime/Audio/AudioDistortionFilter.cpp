/*
 * Drives the kit's distortion unit from one serialized level. CheckConsistency limits the level,
 * and Update sends it to the unit as parameter 0.
 */
#include "Runtime/Audio/AudioDistortionFilter.h"

#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(AudioDistortionFilter, kAudioDistortionFilterClassID)
IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)

AudioDistortionFilter::AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_Type = AudioKit::kDSPTypeDistortion;
    m_DistortionLevel = 0.5f;
}

template<class TransferFunction>
void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // A level of 1.4 becomes 1 and -0.2 becomes 0.
    ClampFilterValue(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    // Changes the field alone; the unit gets the value with the next Update.
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::Update()
{
    SetParameter(0, m_DistortionLevel);
}
