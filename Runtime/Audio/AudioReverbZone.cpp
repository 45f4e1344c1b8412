/*
 * Holds the table of reverb presets and runs a zone's kit reverb from creation to release.
 * Enabling a zone goes through AddToManager, which creates or reactivates the kit reverb, sends it
 * everything and joins the manager's list; from then on the per-frame Update sends only position
 * and distances. Disabling deactivates the reverb but keeps it for the next time, and the
 * destructor releases it. What the kit hears comes from GetReverbProperties, which takes a table
 * row for presets 0 to 26 and the zone's fields otherwise. A null m_KitReverb stands for "no
 * reverb yet", and the methods that use it check for that.
 */
#include "Runtime/Audio/AudioReverbZone.h"

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(AudioReverbZone, kAudioReverbZoneClassID)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)

namespace
{
// Instance, Environment, EnvDiffusion, Room, RoomHF, RoomLF, DecayTime,
// DecayHFRatio, DecayLFRatio, Reflections, ReflectionsDelay, Reverb,
// ReverbDelay, ModulationTime, ModulationDepth, HFReference, LFReference,
// Diffusion, Density, Flags.
const AudioKit::ReverbProperties kPresets[ReverbPresetTable::kCount] = {
    // 0: Off
    {0, -1, 1.0f, -10000, -10000, 0, 1.0f, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 0.0f, 0.0f, 831u},
    // 1: Generic
    {0, 0, 1.0f, -1000, -100, 0, 1.49f, 0.83f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 2: Padded cell
    {0, 1, 1.0f, -1000, -6000, 0, 0.17f, 0.1f, 1.0f, -1204, 0.001f, 207, 0.002f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 3: Room
    {0, 2, 1.0f, -1000, -454, 0, 0.4f, 0.83f, 1.0f, -1646, 0.002f, 53, 0.003f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 4: Bathroom
    {0, 3, 1.0f, -1000, -1200, 0, 1.49f, 0.54f, 1.0f, -370, 0.007f, 1030, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 60.0f, 63u},
    // 5: Living room
    {0, 4, 1.0f, -1000, -6000, 0, 0.5f, 0.1f, 1.0f, -1376, 0.003f, -1104, 0.004f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 6: Stone room
    {0, 5, 1.0f, -1000, -300, 0, 2.31f, 0.64f, 1.0f, -711, 0.012f, 83, 0.017f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 7: Auditorium
    {0, 6, 1.0f, -1000, -476, 0, 4.32f, 0.59f, 1.0f, -789, 0.02f, -289, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 8: Concert hall
    {0, 7, 1.0f, -1000, -500, 0, 3.92f, 0.7f, 1.0f, -1230, 0.02f, -2, 0.029f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 9: Cave
    {0, 8, 1.0f, -1000, 0, 0, 2.91f, 1.3f, 1.0f, -602, 0.015f, -302, 0.022f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 31u},
    // 10: Arena
    {0, 9, 1.0f, -1000, -698, 0, 7.24f, 0.33f, 1.0f, -1166, 0.02f, 16, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 11: Hangar
    {0, 10, 1.0f, -1000, -1000, 0, 10.05f, 0.23f, 1.0f, -602, 0.02f, 198, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 12: Carpetted hallway
    {0, 11, 1.0f, -1000, -4000, 0, 0.3f, 0.1f, 1.0f, -1831, 0.002f, -1630, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 13: Hallway
    {0, 12, 1.0f, -1000, -300, 0, 1.49f, 0.59f, 1.0f, -1219, 0.007f, 441, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 14: Stone corridor
    {0, 13, 1.0f, -1000, -237, 0, 2.7f, 0.79f, 1.0f, -1214, 0.013f, 395, 0.02f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 15: Alley
    {0, 14, 0.3f, -1000, -270, 0, 1.49f, 0.86f, 1.0f, -1204, 0.007f, -4, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 16: Forest
    {0, 15, 0.3f, -1000, -3300, 0, 1.49f, 0.54f, 1.0f, -2560, 0.162f, -229, 0.088f, 0.25f, 0.0f, 5000.0f, 250.0f, 79.0f, 100.0f, 63u},
    // 17: City
    {0, 16, 0.5f, -1000, -800, 0, 1.49f, 0.67f, 1.0f, -2273, 0.007f, -1691, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 50.0f, 100.0f, 63u},
    // 18: Mountains
    {0, 17, 0.27f, -1000, -2500, 0, 1.49f, 0.21f, 1.0f, -2780, 0.3f, -1434, 0.1f, 0.25f, 0.0f, 5000.0f, 250.0f, 27.0f, 100.0f, 31u},
    // 19: Quarry
    {0, 18, 1.0f, -1000, -1000, 0, 1.49f, 0.83f, 1.0f, -10000, 0.061f, 500, 0.025f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 20: Plain
    {0, 19, 0.21f, -1000, -2000, 0, 1.49f, 0.5f, 1.0f, -2466, 0.179f, -1926, 0.1f, 0.25f, 0.0f, 5000.0f, 250.0f, 21.0f, 100.0f, 63u},
    // 21: Parking lot
    {0, 20, 1.0f, -1000, 0, 0, 1.65f, 1.5f, 1.0f, -1363, 0.008f, -1153, 0.012f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 31u},
    // 22: Sewer pipe
    {0, 21, 0.8f, -1000, -1000, 0, 2.81f, 0.14f, 1.0f, 429, 0.014f, 1023, 0.021f, 0.25f, 0.0f, 5000.0f, 250.0f, 80.0f, 60.0f, 63u},
    // 23: Underwater
    {0, 22, 1.0f, -1000, -4000, 0, 1.49f, 0.1f, 1.0f, -449, 0.007f, 1700, 0.011f, 1.18f, 0.348f, 5000.0f, 250.0f, 100.0f, 100.0f, 63u},
    // 24: Drugged
    {0, 23, 0.5f, -1000, 0, 0, 8.39f, 1.39f, 1.0f, -115, 0.002f, 985, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 31u},
    // 25: Dizzy
    {0, 24, 0.6f, -1000, -400, 0, 17.23f, 0.56f, 1.0f, -1713, 0.02f, -613, 0.03f, 0.25f, 0.31f, 5000.0f, 250.0f, 100.0f, 100.0f, 31u},
    // 26: Psychotic
    {0, 25, 0.5f, -1000, -151, 0, 7.56f, 0.91f, 1.0f, -626, 0.02f, 774, 0.03f, 0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 31u},
};
} // namespace

// Preset 26 gives the last row; 27 and -1 give null, which callers take as "use your own values".
// The pointer leads into the constant table, so it stays valid and must not be freed.
const AudioKit::ReverbProperties* ReverbPresetTable::Get(int preset)
{
    return preset >= 0 && preset < kCount ? &kPresets[preset] : nullptr;
}

// Only the fields are set up here. The kit reverb is made later, in Init, so a zone that is never
// enabled need not have one.
AudioReverbZone::AudioReverbZone(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Node(this), m_KitReverb(nullptr)
{
    SetDefaults();
}

// The kit reverb is released first, then the zone leaves the list so that the manager can't reach
// a destroyed zone.
AudioReverbZone::~AudioReverbZone()
{
    Cleanup();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveReverbZone(*this);
    // Takes the node out of its list even when there was no manager to do it.
    m_Node.RemoveFromList();
}

// The preset must be set before ApplyPreset, which reads it and fills all the remaining settings
// from row 1, for example room -1000 and decay time 1.49.
void AudioReverbZone::SetDefaults()
{
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    m_ReverbPreset = 1;
    ApplyPreset();
}

// The settings travel under these names and in this order, which differs from the order in the
// kit's record, so a renamed or moved entry changes the serialized layout.
template<class TransferFunction>
void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.TransferWithTypeString(m_ReverbPreset, "m_ReverbPreset", "int", 0);
    transfer.TransferWithTypeString(m_Room, "m_Room", "int", 0);
    transfer.TransferWithTypeString(m_RoomHF, "m_RoomHF", "int", 0);
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.TransferWithTypeString(m_Reflections, "m_Reflections", "int", 0);
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.TransferWithTypeString(m_Reverb, "m_Reverb", "int", 0);
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.TransferWithTypeString(m_RoomLF, "m_RoomLF", "int", 0);
}

// Returns a complete record by value, so the caller can change it without touching the table. For
// a preset with a row the zone's fields are not consulted at all.
AudioKit::ReverbProperties AudioReverbZone::GetReverbProperties(int preset) const
{
    if (const AudioKit::ReverbProperties* table = ReverbPresetTable::Get(preset))
        return *table;
    AudioKit::ReverbProperties p;
    p.instance = 0;
    // The zone has no fields for environment, environment diffusion, low-frequency decay ratio,
    // modulation or flags, so its own preset uses fixed values. Environment -1 and flags 0x33F
    // (831) are also what row 0 holds.
    p.environment = -1;
    p.envDiffusion = 1.0f;
    p.room = m_Room;
    p.roomHF = m_RoomHF;
    p.roomLF = m_RoomLF;
    p.decayTime = m_DecayTime;
    p.decayHFRatio = m_DecayHFRatio;
    p.decayLFRatio = 1.0f;
    p.reflections = m_Reflections;
    p.reflectionsDelay = m_ReflectionsDelay;
    p.reverb = m_Reverb;
    p.reverbDelay = m_ReverbDelay;
    p.modulationTime = 0.25f;
    p.modulationDepth = 0.0f;
    p.hfReference = m_HFReference;
    p.lfReference = m_LFReference;
    p.diffusion = m_Diffusion;
    p.density = m_Density;
    p.flags = 0x33F;
    return p;
}

// Makes the fields show what the preset stands for. With preset 27 the record was built from these
// same fields, so they get their own values back.
void AudioReverbZone::ApplyPreset()
{
    AudioKit::ReverbProperties p = GetReverbProperties(m_ReverbPreset);
    m_Room = p.room;
    m_RoomHF = p.roomHF;
    m_RoomLF = p.roomLF;
    m_DecayTime = p.decayTime;
    m_DecayHFRatio = p.decayHFRatio;
    m_Reflections = p.reflections;
    m_ReflectionsDelay = p.reflectionsDelay;
    m_Reverb = p.reverb;
    m_ReverbDelay = p.reverbDelay;
    m_HFReference = p.hfReference;
    m_LFReference = p.lfReference;
    m_Diffusion = p.diffusion;
    m_Density = p.density;
    // The kit's record carries no rolloff factor, so it is set to 0 here whatever the preset.
    m_RoomRolloffFactor = 0.0f;
}

// Choosing the current preset again returns early and leaves the fields alone. A new one changes
// only the fields: the kit reverb hears of it at the next UpdateReverb, as the per-frame Update
// doesn't send properties.
void AudioReverbZone::SetReverbPreset(int preset)
{
    if (preset == m_ReverbPreset)
        return;
    m_ReverbPreset = preset;
    ApplyPreset();
}

// Limits the fields only. While a preset from 0 to 26 is chosen the kit still gets the table row,
// so apart from the two distances these limits shape the sound only with the zone's own values.
void AudioReverbZone::VerifyValues()
{
    // The minimum is settled first because the maximum is measured against it: -2 and -5 become 0
    // and 0, while 20 and 15 become 20 and 20.
    if (m_MinDistance < 0.0f)
        m_MinDistance = 0.0f;
    if (m_MaxDistance < m_MinDistance)
        m_MaxDistance = m_MinDistance;
    ClampFilterValue(m_Room, -10000, 0);
    ClampFilterValue(m_RoomHF, -10000, 0);
    ClampFilterValue(m_DecayTime, 0.1f, 20.0f);
    ClampFilterValue(m_DecayHFRatio, 0.1f, 2.0f);
    ClampFilterValue(m_Reflections, -10000, 1000);
    ClampFilterValue(m_ReflectionsDelay, 0.0f, 0.3f);
    ClampFilterValue(m_Reverb, -10000, 2000);
    ClampFilterValue(m_ReverbDelay, 0.0f, 0.1f);
    ClampFilterValue(m_HFReference, 1000.0f, 20000.0f);
    ClampFilterValue(m_RoomRolloffFactor, 0.0f, 10.0f);
    ClampFilterValue(m_Diffusion, 0.0f, 100.0f);
    ClampFilterValue(m_Density, 0.0f, 100.0f);
    ClampFilterValue(m_LFReference, 20.0f, 1000.0f);
    ClampFilterValue(m_RoomLF, -10000, 0);
}

// A zone without a game object or without a transform is placed at the origin.
AudioKit::Vector AudioReverbZone::WorldPosition() const
{
    const Tavro::GameObject* go = GetGameObjectPtr();
    // The cast is there because this method is const while the component query is made on a
    // non-const game object.
    Tavro::Transform* transform =
        go != nullptr ? const_cast<Tavro::GameObject*>(go)->QueryComponent<Tavro::Transform>() : nullptr;
    Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    return {position.x, position.y, position.z};
}

// Sends placement and properties together. Call it after any change to the preset or the settings;
// without a kit reverb it does nothing, and Init sends the current values once there is one.
void AudioReverbZone::UpdateReverb()
{
    if (m_KitReverb == nullptr)
        return;
    AudioKit::Vector position = WorldPosition();
    m_KitReverb->Set3DAttributes(&position, m_MinDistance, m_MaxDistance);
    m_KitReverb->SetProperties(GetReverbProperties(m_ReverbPreset));
}

// Leaves the properties out, since only the position is expected to change from frame to frame. A
// field written directly is therefore not heard until UpdateReverb runs.
void AudioReverbZone::Update()
{
    if (m_KitReverb == nullptr)
        return;
    AudioKit::Vector position = WorldPosition();
    m_KitReverb->Set3DAttributes(&position, m_MinDistance, m_MaxDistance);
}

// A minimum above the maximum pushes the maximum up: with the defaults 10 and 15, setting 20 gives
// 20 and 20.
void AudioReverbZone::SetMinDistance(float value)
{
    m_MinDistance = value;
    VerifyValues();
    UpdateReverb();
}

// Here the minimum holds: with a minimum of 10, setting 5 gives a maximum of 10.
void AudioReverbZone::SetMaxDistance(float value)
{
    m_MaxDistance = value;
    VerifyValues();
    UpdateReverb();
}

// Can be called repeatedly: an existing reverb is reused, and after a failed attempt the next call
// tries again. Without a manager or a kit system the zone simply stays without a reverb.
void AudioReverbZone::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::System* system = manager != nullptr ? manager->GetSystem() : nullptr;
    if (m_KitReverb == nullptr && system != nullptr)
    {
        int result = system->CreateReverb(m_KitReverb);
        if (result != AudioKit::kOk)
        {
            // Whatever the failed call left in the pointer is dropped, because the other methods
            // take non-null to mean a usable reverb.
            m_KitReverb = nullptr;
            ErrorString(AudioKit::ErrorText(result));
        }
    }
    // Needed for a reused reverb as well, since RemoveFromManager switches it off without
    // releasing it.
    if (m_KitReverb != nullptr)
        m_KitReverb->SetActive(true);
    UpdateReverb();
}

// Clearing the pointer makes a second call do nothing and lets a later Init create a new reverb.
void AudioReverbZone::Cleanup()
{
    if (m_KitReverb != nullptr)
        m_KitReverb->Release();
    m_KitReverb = nullptr;
}

// The reverb is set up before the zone enters the list, so the first per-frame Update finds it
// ready. The zone joins even when creation failed; its Update then returns at once.
void AudioReverbZone::AddToManager()
{
    Init();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddReverbZone(*this);
}

// The reverb has to be switched off here, as leaving the list only stops the position updates. It
// is kept so that enabling the zone again needs no new one.
void AudioReverbZone::RemoveFromManager()
{
    if (m_KitReverb != nullptr)
        m_KitReverb->SetActive(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveReverbZone(*this);
}

// Loaded settings give way to the table row when the preset is 0 to 26. The fields are settled
// before UpdateReverb so that an already existing reverb gets the final values.
void AudioReverbZone::OnAwake(int mode)
{
    Super::OnAwake(mode);
    ApplyPreset();
    UpdateReverb();
}

// Brings loaded values into range, including a maximum distance below the minimum.
void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    VerifyValues();
}

// Puts back preset 1 and distances 10 and 15 in the fields; an existing kit reverb keeps its old
// properties until UpdateReverb is called.
void AudioReverbZone::Reset()
{
    Super::Reset();
    SetDefaults();
}
