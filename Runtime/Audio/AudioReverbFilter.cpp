/*
 * Feeds the kit's SFX reverb effect from a set of float settings and a preset number. The settings
 * start from defaults, can be loaded through Transfer and limited in CheckConsistency, and reach
 * the effect through Update. Update first lets ApplyPreset copy a row of ReverbPresetTable over
 * most of the settings, so with a preset from 0 to 26 the table wins over what was stored there.
 * The table is the one AudioReverbZone uses too.
 */
#include "Runtime/Audio/AudioReverbFilter.h"

#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(AudioReverbFilter, kAudioReverbFilterClassID)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)

AudioReverbFilter::AudioReverbFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_Type = AudioKit::kDSPTypeSFXReverb;
    SetDefaults();
}

// Shared by the constructor and Reset. It ends on the user preset, which has no table row, so the
// next Update sends exactly these values.
void AudioReverbFilter::SetDefaults()
{
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbPreset = ReverbPresetTable::kUserPreset;
}

template<class TransferFunction>
void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.TransferWithTypeString(m_ReverbPreset, "m_ReverbPreset", "int", 0);
}

// Limits the loaded settings after the base class has checked its own: a decay time of 50 becomes
// 20, a room level of 300 becomes 0.
void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    ClampFilterValue(m_DryLevel, -10000.0f, 0.0f);
    ClampFilterValue(m_Room, -10000.0f, 0.0f);
    ClampFilterValue(m_RoomHF, -10000.0f, 0.0f);
    ClampFilterValue(m_RoomRolloff, 0.0f, 10.0f);
    ClampFilterValue(m_DecayTime, 0.1f, 20.0f);
    ClampFilterValue(m_DecayHFRatio, 0.1f, 2.0f);
    ClampFilterValue(m_ReflectionsLevel, -10000.0f, 1000.0f);
    ClampFilterValue(m_ReverbLevel, -10000.0f, 2000.0f);
    ClampFilterValue(m_ReverbDelay, 0.0f, 0.1f);
    ClampFilterValue(m_Diffusion, 0.0f, 100.0f);
    ClampFilterValue(m_Density, 0.0f, 100.0f);
    ClampFilterValue(m_HFReference, 20.0f, 20000.0f);
    ClampFilterValue(m_RoomLF, -10000.0f, 0.0f);
    ClampFilterValue(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::Reset()
{
    Super::Reset();
    SetDefaults();
}

// Copies one table row into the fields, turning its integer levels into floats. Dry level, room
// rolloff and reflections delay are not written here and keep their values under every preset.
void AudioReverbFilter::ApplyPreset()
{
    const AudioKit::ReverbProperties* p = ReverbPresetTable::Get(m_ReverbPreset);
    if (p == nullptr)
        return; // 27 and above, and negative presets: the filter's own values
    m_Room = float(p->room);
    m_RoomHF = float(p->roomHF);
    m_DecayTime = p->decayTime;
    m_DecayHFRatio = p->decayHFRatio;
    m_ReflectionsLevel = float(p->reflections);
    m_ReverbLevel = float(p->reverb);
    m_ReverbDelay = p->reverbDelay;
    m_Diffusion = p->diffusion;
    m_Density = p->density;
    m_HFReference = p->hfReference;
    m_RoomLF = float(p->roomLF);
    m_LFReference = p->lfReference;
}

// The values a preset replaces are not kept. After preset 1 has set room to -1000 and decay time
// to 1.49, a change to 27 leaves those numbers in place as the starting point for the filter's own
// values.
void AudioReverbFilter::SetReverbPreset(int preset)
{
    m_ReverbPreset = preset;
    ApplyPreset();
    Update();
}

void AudioReverbFilter::Update()
{
    ApplyPreset();
    // The first argument is the effect's parameter number and does not follow the member order:
    // reflections delay, the last float member, goes out as 6.
    SetParameter(0, m_DryLevel);
    SetParameter(1, m_Room);
    SetParameter(2, m_RoomHF);
    SetParameter(3, m_DecayTime);
    SetParameter(4, m_DecayHFRatio);
    SetParameter(5, m_ReflectionsLevel);
    SetParameter(6, m_ReflectionsDelay);
    SetParameter(7, m_ReverbLevel);
    SetParameter(8, m_ReverbDelay);
    SetParameter(9, m_Diffusion);
    SetParameter(10, m_Density);
    SetParameter(11, m_HFReference);
    SetParameter(12, m_RoomLF);
    SetParameter(13, m_LFReference);
}
