#pragma once

// A region of the scene with a reverb: one kit 3D reverb placed at the game
// object, full within the minimum distance and fading out at the maximum,
// with the properties of a preset (0 to 26) or of the zone's own fields (27
// and above; a negative preset counts as 27). While enabled in an active
// game object the zone is in the audio manager's list, which moves its
// reverb with the game object every frame.

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/LinkedList.h"

// The 27 reverb presets; the scripting enumeration's value 27 selects a
// component's own values.
struct ReverbPresetTable
{
    static const int kCount = 27;
    static const int kUserPreset = 27;
    // The preset's record, or null outside 0..26.
    static const AudioKit::ReverbProperties* Get(int preset);
};

class AudioReverbZone : public Tavro::Behaviour
{
    REGISTER_DERIVED_CLASS(AudioReverbZone, Behaviour)
    DECLARE_OBJECT_SERIALIZE(AudioReverbZone)
public:
    AudioReverbZone(MemLabelId label, ObjectCreationMode mode);
    ~AudioReverbZone() override;

    void OnAwake(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Per frame from the audio manager: the reverb follows the game object.
    void Update() override;

    void Init();
    void Cleanup();
    AudioKit::ReverbProperties GetReverbProperties(int preset) const;
    void ApplyPreset();
    void SetReverbPreset(int preset);
    void VerifyValues();
    void UpdateReverb();
    void SetMinDistance(float value);
    void SetMaxDistance(float value);

    LinkedListElement<AudioReverbZone>& GetNode() { return m_Node; }
    AudioKit::Reverb* GetKitReverb() const { return m_KitReverb; }

    // Serialized; the scripting setters write these, then verify and update.
    float m_MinDistance;
    float m_MaxDistance;
    int m_ReverbPreset;
    int m_Room;
    int m_RoomHF;
    float m_DecayTime;
    float m_DecayHFRatio;
    int m_Reflections;
    float m_ReflectionsDelay;
    int m_Reverb;
    float m_ReverbDelay;
    float m_HFReference;
    float m_RoomRolloffFactor;
    float m_Diffusion;
    float m_Density;
    float m_LFReference;
    int m_RoomLF;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void SetDefaults();
    AudioKit::Vector WorldPosition() const;

    LinkedListElement<AudioReverbZone> m_Node;
    AudioKit::Reverb* m_KitReverb;
};
