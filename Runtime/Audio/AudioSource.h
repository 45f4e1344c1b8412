#pragma once

// The component that plays sound at its game object's position: one clip on
// a main kit channel plus any number of one-shot channels, two channel
// groups of its own under the manager's mixes, its channel settings, its
// distance rolloff (through the kit's rolloff callback) and the per-frame 3D
// upkeep. Playback asked for during a frame starts at the manager's next
// update: the channel is made paused and scheduled.

#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

class AudioClip;
class AudioCustomFilter;

class AudioSource : public AudioBehaviour
{
    REGISTER_DERIVED_CLASS(AudioSource, AudioBehaviour)
    DECLARE_OBJECT_SERIALIZE(AudioSource)
public:
    struct OneShot
    {
        AudioKit::Channel channel;
        PPtr<AudioClip> clip;
        float volumeScale;
        AudioSource* source;
    };

    AudioSource(MemLabelId label, ObjectCreationMode mode);
    ~AudioSource() override;

    // Registers for "OnDidAddComponent": a filter added to the game object
    // joins the chain of a source that is already playing.
    static void InitializeClass();
    // Chains the game object's filters on the wet group, once there is one.
    void ApplyFilters();

    void OnAwake(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void Update() override;
    void FixedUpdate() override;

    void Play(UInt64 delay = 0);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop();
    void Pause();
    bool IsPlaying() const;
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;
    void Cleanup();

    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    float GetPan() const { return m_Pan; }
    void SetPan(float pan);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute);
    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level);
    float GetSpread() const;
    void SetSpread(float degrees);
    float GetPanLevel() const;
    void SetPanLevel(float level);
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetBypassEffects(bool bypass);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    float GetSecOffset() const;
    void SetSecOffset(float seconds);
    UInt32 GetSampleOffset() const;
    void SetSampleOffset(UInt32 samples);

    AnimationCurve& GetRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetPanLevelCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }

    // The kit's whole-channel data; a kit result (0 without a main channel,
    // leaving the array as it is).
    int GetOutputData(float* samples, int count, int channel) const;
    int GetSpectrumData(float* samples, int count, int channel, int window) const;

    // Distance rolloff and 3D upkeep.
    static float RolloffCallback(AudioKit::Channel channel, float distance);
    static AudioSource* GetSourceFromChannel(AudioKit::Channel channel);
    float CalculateRolloff(float distance) const;
    bool UpdateChannel3D(AudioKit::Channel channel);
    void DoUpdate();

    // Used by the manager and the clip.
    AudioKit::Channel GetMainChannel() const { return m_Channel; }
    void DropChannel() { m_Channel = AudioKit::Channel(); }
    bool GetPausedFlag() const { return m_IsPaused; }
    const std::vector<OneShot*>& GetOneShots() const { return m_OneShots; }
    LinkedListElement<AudioSource>& GetNode() { return m_Node; }
    LinkedListElement<AudioSource>& GetScheduledNode() { return m_ScheduledNode; }
    UInt64 GetScheduledDelay() const { return m_ScheduledDelay; }
    void SetScheduledDelay(UInt64 delay) { m_ScheduledDelay = delay; }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void SetupGroups();
    AudioKit::Channel PlayScriptFilter();
    void AssignChannelGroup(AudioKit::Channel channel);
    void ApplyChannelSettings();
    void ApplyToChannels(void (*apply)(AudioSource& source, AudioKit::Channel channel, float scale));
    void ApplyMinMaxDistance();
    void ReleaseGroups();
    int ResolveVelocityUpdateMode();
    Vector3f CurrentPosition() const;
    bool ClipPlaysFromWeb() const;

    // Serialized.
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake;
    float m_Volume;
    float m_Pitch;
    bool m_Loop;
    bool m_Mute;
    int m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_Pan;
    int m_RolloffMode;
    bool m_BypassEffects;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;

    // Run time.
    float m_ConeInsideAngle;
    float m_ConeOutsideAngle;
    float m_ConeOutsideVolume;
    std::vector<OneShot*> m_OneShots;
    AudioKit::Channel m_Channel;
    LinkedListElement<AudioSource> m_Node;
    LinkedListElement<AudioSource> m_ScheduledNode;
    UInt64 m_ScheduledDelay;
    AudioKit::ChannelGroup* m_DryGroup;
    AudioKit::ChannelGroup* m_WetGroup;
    bool m_IgnoreListenerVolume;
    int m_VelocityUpdateMode;
    Vector3f m_LastPosition;
    UInt32 m_SamplePosition;
    bool m_IsPaused;
    // The script filter whose unit plays as the signal, without a clip.
    AudioCustomFilter* m_PlayedFilter;
};
