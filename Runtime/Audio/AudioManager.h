#pragma once

// The global audio manager: owns the audio kit's system object and its
// channel groups, starts and restarts the kit with the project's audio
// settings, keeps the registries of playing, paused and scheduled sources and
// of the listeners, and drives them once per frame and per fixed step from
// the player loop. Stored in "mainData", manager slot 3.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

class AudioClip;
class AudioSource;
class AudioListener;
class AudioReverbZone;
class ScriptSampleArrays;
namespace Tavro
{
class GameObject;
}

// Where the kit sends its mix: the player's "--audio-wav FILE" and the tests
// pick the kit's non-real-time WAV writer (every AudioManager::Update mixes
// one DSP buffer into the file); the default lets the kit choose its device,
// or its silent output when there is none.
// The record drivers are SDL's capture devices unless `recordTestDrivers`
// names test drivers (the player's "--microphone-test", the tests), which
// record a tone or a WAV file.
struct AudioOutputChoice
{
    int output = AudioKit::kOutputAutoDetect;
    std::string path;
    std::vector<AudioKit::RecordTestDriver> recordTestDrivers;
};
void SetAudioOutputChoice(const AudioOutputChoice& choice);
const AudioOutputChoice& GetAudioOutputChoice();

class AudioManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(AudioManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(AudioManager)
public:
    typedef LinkedList<AudioSource> SourceList;
    typedef LinkedList<AudioListener> ListenerList;
    typedef LinkedList<AudioReverbZone> ReverbZoneList;

    AudioManager(MemLabelId label, ObjectCreationMode mode);
    ~AudioManager() override;

    void OnAwake(int mode) override;

    bool Init();
    bool InitDriver();
    void Shutdown();
    void Reload();
    void SetSpeakerMode(int mode);
    int GetSpeakerMode() const { return m_DefaultSpeakerMode; }

    void SetVolume(float volume);
    float GetVolume() const { return m_ListenerVolume; }
    void SetPause(bool pause);
    bool GetPause() const { return m_IsPaused; }

    // Player loop.
    void Update();
    void FixedUpdate();

    // Registries.
    void AddSource(AudioSource& source);
    void ScheduleSource(AudioSource& source, UInt32 delayLow, UInt32 delayHigh);
    void RemoveSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    AudioListener* GetActiveListener();
    void AddReverbZone(AudioReverbZone& zone);
    void RemoveReverbZone(AudioReverbZone& zone);
    const ReverbZoneList& GetReverbZones() const { return m_ReverbZones; }

    // Microphones (AudioManager.Microphone.cpp): record drivers under unique
    // names, listed only once the user granted the microphone; an unknown
    // name means driver 0.
    std::vector<std::string> GetMicrophoneDevices();
    int GetMicrophoneDeviceID(const std::string& name);
    AudioClip* StartRecord(int deviceID, bool loop, int lengthSeconds, int frequency);
    bool EndRecord(int deviceID);
    bool IsRecording(int deviceID);
    int GetRecordPosition(int deviceID);
    void GetDeviceCaps(int deviceID, int& minFrequency, int& maxFrequency);

    // Kit services.
    void SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                               const Vector3f& forward);
    int GetAutomaticVelocityUpdateMode(Tavro::GameObject* gameObject);
    AudioKit::Channel PlaySound(AudioKit::Sound* sound, bool paused);
    // Name is a path unless the mode opens memory or user data.
    AudioKit::Sound* CreateSound(const char* nameOrData, UInt32 mode, AudioKit::CreateSoundInfo info, bool hardware);
    // A sound read through the four user-file callbacks of `callbacks`, the
    // user data also passed as the name; a stream or a whole sample.
    AudioKit::Sound* CreateUserFileSound(void* userData, bool is3D, int soundType, int format, int frequency,
                                         int channels, bool stream, const AudioKit::CreateSoundInfo& callbacks);
    bool CheckResult(int result, const char* message);
    void LogKitError(const char* message, int result);

    AudioKit::System* GetSystem() const { return m_System; }
    AudioKit::ChannelGroup* GetMainMix() const { return m_ChannelGroupMainMix; }
    AudioKit::ChannelGroup* GetIgnoreMix() const { return m_ChannelGroupIgnoreMix; }
    AudioKit::ChannelGroup* GetMasterGroup() const { return m_ChannelGroupMaster; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    int GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }
    float GetRolloffScale() const { return m_RolloffScale; }
    int GetLastResult() const { return m_LastResult; }
    const std::string& GetLastErrorString() const { return m_LastErrorString; }
    ScriptSampleArrays* GetScriptSampleArrays() const { return m_ScriptSampleArrays.get(); }
    const SourceList& GetSources() const { return m_Sources; }
    const SourceList& GetPausedSources() const { return m_PausedSources; }

    // Serialized settings.
    float m_Volume;
    float m_RolloffScale;
    float m_SpeedOfSound;
    float m_DopplerFactor;
    int m_DefaultSpeakerMode;
    int m_DSPBufferSize;

private:
    void RecordResult(int result);
    // The end of every sound creation: looping off on success, the kit's
    // error kept on failure.
    AudioKit::Sound* FinishCreatedSound(int result, AudioKit::Sound* sound);
    void ProcessScheduledSources();

    float m_ListenerVolume;
    bool m_IsPaused;
    SourceList m_Sources;
    SourceList m_PausedSources;
    ListenerList m_Listeners;
    ReverbZoneList m_ReverbZones;
    SourceList m_ScheduledSources;
    AudioKit::System* m_System;
    AudioKit::ChannelGroup* m_ChannelGroupMainMix;
    AudioKit::ChannelGroup* m_ChannelGroupMaster;
    AudioKit::ChannelGroup* m_ChannelGroupIgnoreMix;
    AudioKit::ChannelGroup* m_ChannelGroupPreview;
    int m_ActiveSpeakerMode;
    UInt32 m_DriverCaps;
    int m_DriverSpeakerMode;
    std::string m_LastErrorString;
    int m_LastResult;
    std::unique_ptr<ScriptSampleArrays> m_ScriptSampleArrays;
    std::map<std::string, int> m_MicrophoneDevices;

    AudioKit::Sound* CreateRecordSound(int deviceID, int lengthSeconds, int frequency);
};

AudioManager& GetAudioManager();
AudioManager* GetAudioManagerPtr();

// The kit's system callback (AudioManager.Callbacks.cpp): a changed device
// list, and a web stream the kit cut short.
AudioKit::Result AudioManagerSystemCallback(AudioKit::System* system, int type, void* data1, void* data2);
