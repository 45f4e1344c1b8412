/*
 * Drives the kit's echo unit from a delay, a decay and two mix levels. The fields hold the
 * settings whether or not a unit exists, and Update copies all of them to it.
 */
#include "Runtime/Audio/AudioEchoFilter.h"

#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(AudioEchoFilter, kAudioEchoFilterClassID)
IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)

AudioEchoFilter::AudioEchoFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode), m_Delay(500), m_DecayRatio(0.5f), m_WetMix(1.0f), m_DryMix(1.0f)
{
    m_Type = AudioKit::kDSPTypeEcho;
}

template<class TransferFunction>
void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_Delay, "m_Delay", "unsigned int", 0);
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // The delay's range is checked as a signed value.
    SInt32 delay = SInt32(m_Delay);
    // As a signed value a delay of 3000000000 is negative, so it becomes 10 and not 5000; 6000
    // becomes 5000.
    ClampFilterValue(delay, SInt32(10), SInt32(5000));
    m_Delay = UInt32(delay);
    ClampFilterValue(m_DecayRatio, 0.0f, 1.0f);
    ClampFilterValue(m_WetMix, 0.0f, 1.0f);
    ClampFilterValue(m_DryMix, 0.0f, 1.0f);
}

void AudioEchoFilter::Reset()
{
    Super::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_WetMix = 1.0f;
    m_DryMix = 1.0f;
}

void AudioEchoFilter::Update()
{
    SetParameter(0, float(m_Delay));
    SetParameter(1, m_DecayRatio);
    // The kit's order differs from the fields': dry is 3 and wet is 4. Index 2 is not set here.
    SetParameter(3, m_DryMix);
    SetParameter(4, m_WetMix);
}
