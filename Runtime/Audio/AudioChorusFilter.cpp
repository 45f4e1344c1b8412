/*
 * Holds the chorus settings, gives them defaults and passes them to the filter base as numbered
 * DSP parameters. The constructor fixes the DSP type; Transfer stores the values, CheckConsistency
 * limits them and Update sends them on. Limiting does not send anything, so changed values take
 * effect only with the next Update.
 */
#include "Runtime/Audio/AudioChorusFilter.h"

#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(AudioChorusFilter, kAudioChorusFilterClassID)
IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)

AudioChorusFilter::AudioChorusFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    // The defaults below are repeated in Reset, so change both places together.
    m_Type = AudioKit::kDSPTypeChorus;
    m_DryMix = 0.5f;
    m_WetMix1 = 0.5f;
    m_WetMix2 = 0.5f;
    m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
    m_FeedBack = 0.0f;
}

template<class TransferFunction>
void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_FeedBack, "m_FeedBack");
}

void AudioChorusFilter::CheckConsistency()
{
    // The base check runs first. A delay loaded as 250 then ends at 100, and one of 0 at 0.1.
    Super::CheckConsistency();
    ClampFilterValue(m_DryMix, 0.0f, 1.0f);
    ClampFilterValue(m_WetMix1, 0.0f, 1.0f);
    ClampFilterValue(m_WetMix2, 0.0f, 1.0f);
    ClampFilterValue(m_WetMix3, 0.0f, 1.0f);
    ClampFilterValue(m_Delay, 0.1f, 100.0f);
    ClampFilterValue(m_Rate, 0.0f, 20.0f);
    ClampFilterValue(m_Depth, 0.0f, 1.0f);
    ClampFilterValue(m_FeedBack, 0.0f, 1.0f);
}

void AudioChorusFilter::Reset()
{
    Super::Reset();
    m_DryMix = 0.5f;
    m_WetMix1 = 0.5f;
    m_WetMix2 = 0.5f;
    m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
    m_FeedBack = 0.0f;
}

void AudioChorusFilter::Update()
{
    // The index selects the parameter, so this order is a contract with the DSP and must not
    // follow a mere reordering of the fields.
    SetParameter(0, m_DryMix);
    SetParameter(1, m_WetMix1);
    SetParameter(2, m_WetMix2);
    SetParameter(3, m_WetMix3);
    SetParameter(4, m_Delay);
    SetParameter(5, m_Rate);
    SetParameter(6, m_Depth);
    SetParameter(7, m_FeedBack);
}
