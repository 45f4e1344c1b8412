/*
 * Declares a reverb filter whose state is a preset number and a row of float settings. Each setter
 * stores its value and calls Update at once, so a change goes straight on to the effect, and each
 * getter reads the stored field. Because Update applies the preset first, a getter called after it
 * may return the preset's number instead of the one last set.
 */
#pragma once

// The SFX reverb on a source's or the listener's signal, with a preset (0 to
// 26) or its own values (27 and above; a negative preset counts as 27).

#include "Runtime/Audio/AudioFilter.h"

class AudioReverbFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioReverbFilter, AudioFilter)
    DECLARE_OBJECT_SERIALIZE(AudioReverbFilter)
public:
    AudioReverbFilter(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    // Applies the preset first, then pushes parameters 0 to 13.
    void Update() override;

    // Returns the number as it was set: a preset of -3 reads back as -3, not as 27.
    int GetReverbPreset() const { return m_ReverbPreset; }
    void SetReverbPreset(int preset);
    // Changes only the fields; Update is what sends them to the effect.
    void ApplyPreset();

    float GetDryLevel() const { return m_DryLevel; }
    // No preset writes the dry level, so the value set here holds whichever preset is chosen.
    void SetDryLevel(float value)
    {
        m_DryLevel = value;
        Update();
    }
    float GetRoom() const { return m_Room; }
    // Under preset 1, SetRoom(-500) ends with room at -1000, since Update copies the preset's row
    // back before sending. Under preset 27 the -500 stays and is sent. The same goes for the other
    // settings that ApplyPreset writes.
    void SetRoom(float value)
    {
        m_Room = value;
        Update();
    }
    float GetRoomHF() const { return m_RoomHF; }
    void SetRoomHF(float value)
    {
        m_RoomHF = value;
        Update();
    }
    float GetRoomRolloff() const { return m_RoomRolloff; }
    void SetRoomRolloff(float value)
    {
        m_RoomRolloff = value;
        Update();
    }
    float GetDecayTime() const { return m_DecayTime; }
    void SetDecayTime(float value)
    {
        m_DecayTime = value;
        Update();
    }
    float GetDecayHFRatio() const { return m_DecayHFRatio; }
    void SetDecayHFRatio(float value)
    {
        m_DecayHFRatio = value;
        Update();
    }
    float GetReflectionsLevel() const { return m_ReflectionsLevel; }
    void SetReflectionsLevel(float value)
    {
        m_ReflectionsLevel = value;
        Update();
    }
    float GetReverbLevel() const { return m_ReverbLevel; }
    void SetReverbLevel(float value)
    {
        m_ReverbLevel = value;
        Update();
    }
    float GetReverbDelay() const { return m_ReverbDelay; }
    void SetReverbDelay(float value)
    {
        m_ReverbDelay = value;
        Update();
    }
    float GetDiffusion() const { return m_Diffusion; }
    void SetDiffusion(float value)
    {
        m_Diffusion = value;
        Update();
    }
    float GetDensity() const { return m_Density; }
    void SetDensity(float value)
    {
        m_Density = value;
        Update();
    }
    float GetHFReference() const { return m_HFReference; }
    void SetHFReference(float value)
    {
        m_HFReference = value;
        Update();
    }
    float GetRoomLF() const { return m_RoomLF; }
    void SetRoomLF(float value)
    {
        m_RoomLF = value;
        Update();
    }
    float GetLFReference() const { return m_LFReference; }
    void SetLFReference(float value)
    {
        m_LFReference = value;
        Update();
    }
    float GetReflectionsDelay() const { return m_ReflectionsDelay; }
    // Like the dry level, this is outside the presets and keeps the value set here.
    void SetReflectionsDelay(float value)
    {
        m_ReflectionsDelay = value;
        Update();
    }

private:
    void SetDefaults();

    float m_DryLevel;
    float m_Room;
    float m_RoomHF;
    float m_RoomRolloff;
    float m_DecayTime;
    float m_DecayHFRatio;
    float m_ReflectionsLevel;
    float m_ReverbLevel;
    float m_ReverbDelay;
    float m_Diffusion;
    float m_Density;
    float m_HFReference;
    float m_RoomLF;
    float m_LFReference;
    float m_ReflectionsDelay;
    // Decides on every Update whether the table or the fields above supply the preset-controlled
    // settings.
    int m_ReverbPreset;
};
