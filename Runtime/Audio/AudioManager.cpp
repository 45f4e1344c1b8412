/*
 * Owns the kit's system and drives the listeners, sources and reverb zones linked into its lists.
 * OnAwake brings the system up through Init and InitDriver; Shutdown has the objects that use it
 * clean up before it closes, and Reload does both and then restores those objects. Each Update
 * starts the scheduled sources, updates listeners, sources and zones in that order, and runs the
 * kit's own update last. The lists link nodes that belong to the objects themselves, so taking an
 * object out is a plain unlink.
 */
#include "Runtime/Audio/AudioManager.h"

#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptSampleArrays.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(AudioManager, kAudioManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

namespace
{
const int kSimpleFieldFlag = 2048;
const int kClipArrayCapacity = 4096;

AudioOutputChoice gOutputChoice;
ScriptSampleArraysFactory gSampleArraysFactory = nullptr;

std::string FormatKitError(const char* message, int result)
{
    char text[1024];
    // A text longer than 1023 characters is cut off by snprintf and still ends in a zero.
    snprintf(text, sizeof(text), "%s. result=%d (%s)", message, result, AudioKit::ErrorText(result));
    return text;
}

AudioKit::Vector ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}
} // namespace

void SetAudioOutputChoice(const AudioOutputChoice& choice)
{
    // InitDriver reads the choice, so one made while the system is running takes effect at the
    // next Init.
    gOutputChoice = choice;
}

const AudioOutputChoice& GetAudioOutputChoice()
{
    return gOutputChoice;
}

void SetScriptSampleArraysFactory(ScriptSampleArraysFactory factory)
{
    gSampleArraysFactory = factory;
}

ScriptSampleArrays* CreateScriptSampleArrays(int clipCapacity, int filterCapacity)
{
    // Null when no factory is set. Init stores the result in m_ScriptSampleArrays, which owns it
    // from then on.
    return gSampleArraysFactory != nullptr ? gSampleArraysFactory(clipCapacity, filterCapacity) : nullptr;
}

AudioManager::AudioManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_Volume(1.0f),
      m_RolloffScale(1.0f),
      m_SpeedOfSound(347.0f),
      m_DopplerFactor(1.0f),
      m_DefaultSpeakerMode(AudioKit::kSpeakerStereo),
      m_DSPBufferSize(0),
      m_ListenerVolume(1.0f),
      m_IsPaused(false),
      m_System(nullptr),
      m_ChannelGroupMainMix(nullptr),
      m_ChannelGroupMaster(nullptr),
      m_ChannelGroupIgnoreMix(nullptr),
      m_ChannelGroupPreview(nullptr),
      m_ActiveSpeakerMode(AudioKit::kSpeakerStereo),
      m_DriverCaps(0),
      m_DriverSpeakerMode(AudioKit::kSpeakerStereo),
      m_LastResult(0)
{
}

AudioManager::~AudioManager()
{
    // Shutdown closes the system but keeps it, so that Reload can initialize it again; the release
    // happens here. Shutdown goes first because its cleanup still needs the system.
    Shutdown();
    if (m_System != nullptr)
        m_System->Release();
    m_System = nullptr;
    m_Sources.clear();
    m_PausedSources.clear();
    m_Listeners.clear();
    m_ReverbZones.clear();
    m_ScheduledSources.clear();
}

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", kSimpleFieldFlag);
    // The names are the keys of the stored data, so the ones with spaces must stay as they are
    // even though they differ from the members.
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    SInt32 speakerMode = m_DefaultSpeakerMode;
    transfer.TransferWithTypeString(speakerMode, "Default Speaker Mode", "SInt32", 0);
    m_DefaultSpeakerMode = speakerMode;
    SInt32 bufferSize = m_DSPBufferSize;
    transfer.TransferWithTypeString(bufferSize, "m_DSPBufferSize", "int", 0);
    m_DSPBufferSize = bufferSize;
}

void AudioManager::RecordResult(int result)
{
    m_LastResult = result;
    m_LastErrorString = AudioKit::ErrorText(result);
}

// Lets the initialization stop at its first failure. A failure is remembered and logged, while a
// success leaves the last recorded error in place.
bool AudioManager::CheckResult(int result, const char* message)
{
    if (result == AudioKit::kOk)
        return true;
    RecordResult(result);
    ErrorString(std::string(message) + m_LastErrorString);
    return false;
}

// Logs only: unlike CheckResult, it leaves m_LastResult and m_LastErrorString alone.
void AudioManager::LogKitError(const char* message, int result)
{
    ErrorString(FormatKitError(message, result));
}

// Stops at the first step that fails and keeps what was created up to there. OnAwake and Reload
// ignore the returned value and ask the system itself whether it is initialized.
bool AudioManager::Init()
{
    // This kit build has no diagnostic output: its answer is of no use.
    (void)AudioKit::Debug_SetLevel(0);
    // After a Shutdown the system is closed but still there, and a reload uses the same one again.
    if (m_System == nullptr)
    {
        if (!CheckResult(AudioKit::System::Create(m_System), "FMOD failed to initialize ... "))
            return false;
    }
    if (!InitDriver())
        return false;
    if (!CheckResult(m_System->SetStreamBufferSize(64000, AudioKit::kTimeUnitRawBytes), "FMOD failed to initialize ... "))
        return false;
    if (!CheckResult(m_System->SetCallback(AudioManagerSystemCallback), "FMOD failed to setup system callbacks ... "))
        return false;
    if (!CheckResult(m_System->Set3DRolloffCallback(AudioSource::RolloffCallback),
                     "FMOD failed to setup channel callbacks ... "))
        return false;
    const char* groups = "FMOD failed to setup channel groups ... ";
    // MainMix and IgnoreMix both hang below the master group, so the volume that SetVolume puts on
    // MainMix does not reach IgnoreMix. The chain of || stops at the first failure, which keeps
    // the master pointer from being used when fetching it failed. Preview is not added to the
    // master here.
    if (!CheckResult(m_System->CreateChannelGroup("MainMix", m_ChannelGroupMainMix), groups) ||
        !CheckResult(m_System->GetMasterChannelGroup(m_ChannelGroupMaster), groups) ||
        !CheckResult(m_ChannelGroupMaster->AddGroup(m_ChannelGroupMainMix), groups) ||
        !CheckResult(m_System->CreateChannelGroup("IgnoreMix", m_ChannelGroupIgnoreMix), groups) ||
        !CheckResult(m_ChannelGroupMaster->AddGroup(m_ChannelGroupIgnoreMix), groups) ||
        !CheckResult(m_System->CreateChannelGroup("Preview", m_ChannelGroupPreview), groups))
        return false;
    m_ChannelGroupIgnoreMix->SetVolume(1.0f);
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;

    UInt32 bufferLength = 0;
    int bufferCount = 0;
    m_System->GetDSPBufferSize(bufferLength, bufferCount);
    int rate = 0, format = 0, outputChannels = 0, inputChannels = 0, resampler = 0, bits = 0;
    m_System->GetSoftwareFormat(rate, format, outputChannels, inputChannels, resampler, bits);
    // The second capacity is one buffer length times the larger channel count: a buffer of 1024
    // with 2 outputs and 6 inputs gives 1024 * 6 = 6144.
    m_ScriptSampleArrays.reset(CreateScriptSampleArrays(
        kClipArrayCapacity, int(bufferLength) * std::max(outputChannels, inputChannels)));
    return true;
}

// Chooses the output, counts its drivers, settles the speaker mode and the buffer size, and opens
// the system last, with all of that in place.
bool AudioManager::InitDriver()
{
    if (gOutputChoice.output != AudioKit::kOutputAutoDetect)
        m_System->SetOutput(gOutputChoice.output);
    if (!gOutputChoice.recordTestDrivers.empty())
        m_System->SetRecordTestDrivers(gOutputChoice.recordTestDrivers);
    // A machine without an output driver runs on the kit's silent output.
    int drivers = 0;
    if (!CheckResult(m_System->GetNumDrivers(drivers), "FMOD failed to get number of drivers ... "))
        return false;
    if (drivers == 0)
    {
        if (!CheckResult(m_System->SetOutput(AudioKit::kOutputNoSound), "FMOD failed to initialize nosound device ... "))
            return false;
    }
    if (!CheckResult(m_System->GetDriverCaps(0, m_DriverCaps, m_DriverSpeakerMode),
                     "FMOD failed to get driver capabilities ... "))
        return false;
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    // The driver's mode replaces the wanted one when its number is lower. Prologic is exempt and
    // goes to the kit as asked.
    if (m_DriverSpeakerMode < m_DefaultSpeakerMode && m_DefaultSpeakerMode != AudioKit::kSpeakerPrologic)
        m_ActiveSpeakerMode = m_DriverSpeakerMode;
    int result = m_System->SetSpeakerMode(m_ActiveSpeakerMode);
    if (result != AudioKit::kOk)
    {
        ErrorString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to "
                    "stereo.");
        // The second result replaces the first, so this step fails only when stereo is refused as
        // well.
        result = m_System->SetSpeakerMode(AudioKit::kSpeakerStereo);
    }
    if (!CheckResult(result, "FMOD failed to set speaker mode ... "))
        return false;
    // Records the mode that was asked for, not the one the driver got. OnAwake and SetSpeakerMode
    // compare this with m_DefaultSpeakerMode, and with a fallback stored here every awake would
    // reload the whole audio system.
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    // Zero leaves the kit's buffer size as it is.
    if (m_DSPBufferSize != 0)
    {
        if (!CheckResult(m_System->SetDSPBufferSize(UInt32(m_DSPBufferSize), 4), "FMOD failed to set DSP Buffer size ... "))
            return false;
    }
    // The session choice of the device (mix with other applications' audio
    // unless "Override IPod Music") has no counterpart on the desktop.
    return CheckResult(m_System->Init(100, 0, gOutputChoice.path.c_str()), "FMOD failed to initialize ... ");
}

void AudioManager::OnAwake(int mode)
{
    Super::OnAwake(mode);
    if (m_System == nullptr || !m_System->IsInitialized())
    {
        Init();
        m_IsPaused = false;
        if (m_System == nullptr || !m_System->IsInitialized())
            return;
    }
    // After a complete Init the two modes are equal, so this applies when a running manager is
    // awakened again with another speaker mode in its data.
    if (m_DefaultSpeakerMode != m_ActiveSpeakerMode)
    {
        Reload();
        if (m_System == nullptr || !m_System->IsInitialized())
            return;
    }
    // The serialized volume replaces whatever SetVolume had left in m_ListenerVolume.
    m_ListenerVolume = m_Volume;
    // Init can fail at the channel groups with the driver already open, which leaves an
    // initialized system without a main mix.
    if (m_ChannelGroupMainMix != nullptr)
        m_ChannelGroupMainMix->SetVolume(m_ListenerVolume);
    m_System->Set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

// Works from the users of the system inwards: sources, listeners, filters and zones clean up, then
// the groups go, then the clips' sounds, and the system closes last. Objects are searched by type,
// because the manager's lists hold just the ones registered at the moment.
void AudioManager::Shutdown()
{
    if (m_System != nullptr)
    {
        std::vector<AudioSource*> sources;
        Object::FindObjectsOfType(sources);
        for (AudioSource* source : sources)
            source->Cleanup();
        std::vector<AudioListener*> listeners;
        Object::FindObjectsOfType(listeners);
        for (AudioListener* listener : listeners)
            listener->Cleanup();
        // Filters on game objects with neither a source nor a listener too.
        std::vector<AudioFilter*> filters;
        Object::FindObjectsOfType(filters);
        for (AudioFilter* filter : filters)
            filter->Cleanup();
        AudioCustomFilter::CleanupAll();
        std::vector<AudioReverbZone*> zones;
        Object::FindObjectsOfType(zones);
        for (AudioReverbZone* zone : zones)
            zone->Cleanup();
        // The loop takes the addresses of the members so that it can null them as well; SetVolume
        // and others test for null to see that a group is gone. The master group comes last, after
        // the groups below it.
        for (AudioKit::ChannelGroup** group :
             {&m_ChannelGroupPreview, &m_ChannelGroupMainMix, &m_ChannelGroupIgnoreMix, &m_ChannelGroupMaster})
        {
            if (*group != nullptr)
                (*group)->Release();
            *group = nullptr;
        }
        std::vector<AudioClip*> clips;
        Object::FindObjectsOfType(clips);
        // Sounds are released after the sources' cleanup, since a source may have been playing one
        // until then.
        for (AudioClip* clip : clips)
            clip->ReleaseSounds();
        m_System->Close();
    }
    m_ScriptSampleArrays.reset();
}

// The order follows what each step needs: the new system first, then the clips, then the sources
// that play them. Listeners come after Init because ApplyFilters chains their filters onto the
// master group it fetched.
void AudioManager::Reload()
{
    Shutdown();
    Init();
    std::vector<AudioClip*> clips;
    Object::FindObjectsOfType(clips);
    for (AudioClip* clip : clips)
        clip->ReloadIfDataDropped();
    AudioCustomFilter::ReloadAll();
    std::vector<AudioSource*> sources;
    Object::FindObjectsOfType(sources);
    for (AudioSource* source : sources)
        source->OnAwake(kDefaultAwakeFromLoad);
    for (auto& node : m_Listeners)
        node->ApplyFilters();
    for (auto& node : m_ReverbZones)
        node->Init();
    // Init sets neither the main mix volume nor the 3D settings, so both are applied again here.
    // Taking m_ListenerVolume instead of m_Volume lets a volume set at run time survive the
    // reload.
    if (m_System != nullptr && m_System->IsInitialized())
    {
        if (m_ChannelGroupMainMix != nullptr)
            m_ChannelGroupMainMix->SetVolume(m_ListenerVolume);
        m_System->Set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
    }
}

void AudioManager::SetSpeakerMode(int mode)
{
    m_DefaultSpeakerMode = mode;
    // Asking for the mode already in use costs nothing; any other mode tears the audio system down
    // and rebuilds it.
    if (m_DefaultSpeakerMode != m_ActiveSpeakerMode)
        Reload();
}

void AudioManager::SetVolume(float volume)
{
    // A call before the main mix exists is dropped, not remembered. The serialized m_Volume is
    // never changed here, and the next OnAwake returns to it.
    if (m_System == nullptr || m_ChannelGroupMainMix == nullptr)
        return;
    m_ChannelGroupMainMix->SetVolume(volume);
    m_ListenerVolume = volume;
}

void AudioManager::SetPause(bool pause)
{
    m_IsPaused = pause;
    if (pause)
    {
        for (SourceList::iterator it = m_Sources.begin(); it != m_Sources.end();)
        {
            AudioSource& source = **it;
            // Advanced before the source is touched: push_back below moves its node to the paused
            // list, and an iterator still on that node would go on through the wrong list.
            ++it;
            if (source.IsPlaying())
            {
                source.Pause();
                m_PausedSources.push_back(source.GetNode());
            }
            // One-shots have channels of their own, so they are paused even when the source's main
            // channel is not playing.
            for (AudioSource::OneShot* oneShot : source.GetOneShots())
                oneShot->channel.SetPaused(true);
        }
        return;
    }
    // Play moves each source out of the paused list, and a source that was
    // disabled meanwhile stays in it (play refuses it): take the list over
    // first, so every entry is visited once and none is left behind.
    SourceList resuming;
    resuming.append(m_PausedSources);
    while (!resuming.empty())
    {
        AudioSource& source = *resuming.front();
        // Unlinking ahead of Play shortens the list by one on each pass, whatever Play does with
        // the node, so the loop ends.
        resuming.front().RemoveFromList();
        source.Play(0);
    }
    for (auto& node : m_Sources)
        for (AudioSource::OneShot* oneShot : node->GetOneShots())
            oneShot->channel.SetPaused(false);
}

void AudioManager::ProcessScheduledSources()
{
    UInt32 high = 0, low = 0;
    // The clock is read once for the whole batch, so sources scheduled with equal delays get
    // exactly the same start. The caller has already made sure that m_System is there.
    m_System->GetDSPClock(high, low);
    while (!m_ScheduledSources.empty())
    {
        AudioSource& source = *m_ScheduledSources.front();
        m_ScheduledSources.front().RemoveFromList();
        AudioKit::Channel channel = source.GetMainChannel();
        UInt64 delay = source.GetScheduledDelay();
        if (delay != 0)
        {
            UInt32 delayLow = UInt32(delay), delayHigh = UInt32(delay >> 32);
            UInt32 startLow = low + delayLow;
            // Adds the 64-bit delay in two halves. An overflow of the low half shows as a sum
            // smaller than low: with low = 0xFFFFFFF0 and a delay of 0x20, startLow is 0x10 and 1
            // is carried into startHigh.
            UInt32 startHigh = high + delayHigh + (startLow < low ? 1u : 0u);
            channel.SetDelay(AudioKit::kDelayDSPClockStart, startHigh, startLow);
        }
        // Comes after the delay, because a channel let go earlier could begin before its start
        // time was set.
        channel.SetPaused(source.GetPausedFlag());
        m_Sources.push_back(source.GetNode());
    }
}

void AudioManager::Update()
{
    if (m_System == nullptr || !m_System->IsInitialized())
        return;
    // Runs ahead of the source loop, so a source started here is already in m_Sources and gets its
    // update in the same frame.
    ProcessScheduledSources();
    // A behaviour's update may stop and unlink itself: read the next entry
    // first.
    for (ListenerList::iterator it = m_Listeners.begin(); it != m_Listeners.end();)
    {
        AudioListener& listener = **it;
        ++it;
        listener.Update();
    }
    for (SourceList::iterator it = m_Sources.begin(); it != m_Sources.end();)
    {
        AudioSource& source = **it;
        ++it;
        source.Update();
    }
    for (ReverbZoneList::iterator it = m_ReverbZones.begin(); it != m_ReverbZones.end();)
    {
        AudioReverbZone& zone = **it;
        ++it;
        zone.Update();
    }
    // Comes last, so that the kit works with what the loops above have just changed.
    m_System->Update();
}

// For listeners this serves velocity mode 1. Zones, scheduled sources and the kit's own update are
// left to Update.
void AudioManager::FixedUpdate()
{
    if (m_System == nullptr || !m_System->IsInitialized())
        return;
    for (ListenerList::iterator it = m_Listeners.begin(); it != m_Listeners.end();)
    {
        AudioListener& listener = **it;
        ++it;
        listener.FixedUpdate();
    }
    for (SourceList::iterator it = m_Sources.begin(); it != m_Sources.end();)
    {
        AudioSource& source = **it;
        ++it;
        source.FixedUpdate();
    }
}

void AudioManager::AddReverbZone(AudioReverbZone& zone)
{
    // A zone that is added twice moves to the end of the list instead of being linked a second
    // time.
    zone.GetNode().RemoveFromList();
    m_ReverbZones.push_back(zone.GetNode());
}

void AudioManager::RemoveReverbZone(AudioReverbZone& zone)
{
    zone.GetNode().RemoveFromList();
}

void AudioManager::AddSource(AudioSource& source)
{
    m_Sources.push_back(source.GetNode());
}

void AudioManager::ScheduleSource(AudioSource& source, UInt32 delayLow, UInt32 delayHigh)
{
    // The source leaves the list it is in and waits in m_ScheduledSources, through its second
    // node, until the next Update starts it.
    source.GetNode().RemoveFromList();
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. A high half of 1
    // and a low half of 5 give 0x100000005.
    source.SetScheduledDelay((UInt64(delayHigh) << 32) | delayLow);
    m_ScheduledSources.push_back(source.GetScheduledNode());
}

void AudioManager::RemoveSource(AudioSource& source)
{
    // A source may be linked through either node, depending on whether it waits to be started.
    // Without the second unlink the next Update would still start it.
    source.GetNode().RemoveFromList();
    source.GetScheduledNode().RemoveFromList();
}

void AudioManager::AddListener(AudioListener& listener)
{
    m_Listeners.push_back(listener.GetNode());
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    listener.GetNode().RemoveFromList();
}

AudioListener* AudioManager::GetActiveListener()
{
    // The listener added last is the active one; when it is removed, the one added before it takes
    // over.
    return m_Listeners.empty() ? nullptr : m_Listeners.back().GetData();
}

void AudioManager::SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                                         const Vector3f& forward)
{
    if (m_System == nullptr)
        return;
    AudioKit::Vector p = ToKit(position), v = ToKit(velocity), f = ToKit(forward), u = ToKit(up);
    m_System->Set3DListenerAttributes(0, &p, &v, &f, &u);
}

// Searches the object and then its parents, since a rigidbody further up moves the object along
// with it. 1 has the listener sample its position in FixedUpdate, 2 in Update.
int AudioManager::GetAutomaticVelocityUpdateMode(Tavro::GameObject* gameObject)
{
    for (Tavro::GameObject* go = gameObject; go != nullptr; go = GetTransformParentGameObject(*go))
    {
        if (Object::ClassIDToClassInfo(kRigidbodyClassID) != nullptr && go->FindComponentDerivedFrom(kRigidbodyClassID))
            return 1;
    }
    return 2;
}

AudioKit::Channel AudioManager::PlaySound(AudioKit::Sound* sound, bool paused)
{
    AudioKit::Channel channel;
    if (m_System == nullptr)
        return channel;
    int result = m_System->PlaySound(-1, sound, paused, channel);
    if (result != AudioKit::kOk)
    {
        // The error is recorded but not logged, and the caller gets an empty channel.
        RecordResult(result);
        return AudioKit::Channel();
    }
    return channel;
}

namespace
{
// A UTF-8 path as UTF-16 units in the machine's order with a terminating
// zero unit; a malformed byte becomes U+FFFD.
std::vector<uint16_t> PathToUTF16(const char* path)
{
    std::vector<uint16_t> units;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(path);
    while (*p != 0)
    {
        uint32_t code = 0xFFFD;
        int extra = 0;
        // The lead byte tells how many bytes follow. For 0xC3 0xA9 the first leaves 3 with one to
        // come, and the code becomes (3 << 6) | 0x29 = 0xE9. A byte that fits no pattern keeps
        // 0xFFFD and is skipped alone.
        if (*p < 0x80)
            code = *p;
        else if ((*p & 0xE0) == 0xC0)
            code = *p & 0x1F, extra = 1;
        else if ((*p & 0xF0) == 0xE0)
            code = *p & 0x0F, extra = 2;
        else if ((*p & 0xF8) == 0xF0)
            code = *p & 0x07, extra = 3;
        ++p;
        for (int i = 0; i < extra; ++i, ++p)
        {
            // The offending byte is not consumed, so decoding goes on from it. This also catches
            // the terminating zero inside a truncated sequence and keeps p from running past the
            // end of the path.
            if ((*p & 0xC0) != 0x80)
            {
                code = 0xFFFD;
                break;
            }
            code = (code << 6) | (*p & 0x3F);
        }
        // Surrogate values are no characters on their own, and a code above 0x10FFFF does not fit
        // in a pair of units.
        if (code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            code = 0xFFFD;
        if (code >= 0x10000)
        {
            // 0x1F600 leaves 0xF600, which splits into 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
            // 0xDE00.
            code -= 0x10000;
            units.push_back(uint16_t(0xD800 + (code >> 10)));
            units.push_back(uint16_t(0xDC00 + (code & 0x3FF)));
        }
        else
            units.push_back(uint16_t(code));
    }
    units.push_back(0);
    return units;
}
} // namespace

AudioKit::Sound* AudioManager::CreateSound(const char* nameOrData, UInt32 mode, AudioKit::CreateSoundInfo info,
                                           bool hardware)
{
    if (m_System == nullptr)
        return nullptr;
    // A path goes to the kit as UTF-16.
    std::vector<uint16_t> widePath;
    // With one of these bits set, nameOrData is not a UTF-8 path, so it must not be read as a
    // zero-terminated string.
    const UInt32 notAPath = AudioKit::kModeOpenMemoryPoint | AudioKit::kModeUnicode | AudioKit::kModeOpenUser |
                            AudioKit::kModeOpenMemory;
    if ((mode & notAPath) == 0 && nameOrData != nullptr)
    {
        widePath = PathToUTF16(nameOrData);
        // Points into widePath, which is declared outside this block because it has to outlive
        // both CreateSound calls below.
        nameOrData = reinterpret_cast<const char*>(widePath.data());
        mode |= AudioKit::kModeUnicode;
    }
    // An MPEG stream goes to the platform's decoder, in hardware when the
    // clip asks for it.
    if ((mode & AudioKit::kModeCreateStream) != 0)
    {
        if (info.suggestedSoundType == AudioKit::kSoundTypeMPEG)
            info.suggestedSoundType = AudioKit::kSoundTypeAudioQueue;
        info.audioQueuePolicy = hardware ? 0 : 1;
    }
    AudioKit::Sound* sound = nullptr;
    int result = m_System->CreateSound(nameOrData, mode, &info, sound);
    // A refused format gets one more try as MPEG, which for a stream also takes back the audio
    // queue type chosen above. Other errors are not retried.
    if (result == AudioKit::kErrFormat)
    {
        info.suggestedSoundType = AudioKit::kSoundTypeMPEG;
        result = m_System->CreateSound(nameOrData, mode, &info, sound);
    }
    return FinishCreatedSound(result, sound);
}

AudioKit::Sound* AudioManager::FinishCreatedSound(int result, AudioKit::Sound* sound)
{
    if (result != AudioKit::kOk)
    {
        RecordResult(result);
        return nullptr;
    }
    // Looping is switched off whatever the creation mode said, including the kModeLoopNormal that
    // CreateUserFileSound passes.
    sound->SetMode(AudioKit::kModeLoopOff);
    return sound;
}

AudioKit::Sound* AudioManager::CreateUserFileSound(void* userData, bool is3D, int soundType, int format, int frequency,
                                                   int channels, bool stream, const AudioKit::CreateSoundInfo& callbacks)
{
    if (m_System == nullptr)
        return nullptr;
    AudioKit::CreateSoundInfo info;
    info.decodeBufferSize = 16384;
    info.suggestedSoundType = soundType;
    info.format = format;
    info.defaultFrequency = frequency;
    info.numChannels = channels;
    // Just the four file functions are taken from callbacks; its other fields have no effect.
    info.fileOpen = callbacks.fileOpen;
    info.fileRead = callbacks.fileRead;
    info.fileSeek = callbacks.fileSeek;
    info.fileClose = callbacks.fileClose;
    info.userData = userData;
    // A raw 2D stream, for example, gets kMode2D, kModeIgnoreTags, kModeOpenRaw and
    // kModeCreateStream on top of the three fixed bits.
    UInt32 mode = AudioKit::kMode3DCustomRolloff | AudioKit::kModeLoopNormal | AudioKit::kModeSoftware |
                  (is3D ? AudioKit::kMode3D : AudioKit::kMode2D) |
                  (soundType == AudioKit::kSoundTypeMPEG ? AudioKit::kModeMpegSearch : AudioKit::kModeIgnoreTags) |
                  (soundType == AudioKit::kSoundTypeRaw ? AudioKit::kModeOpenRaw : 0u) |
                  (stream ? AudioKit::kModeCreateStream : AudioKit::kModeCreateSample);
    // The kit hands the name back to the open callback: it is the user data.
    AudioKit::Sound* sound = nullptr;
    int result = m_System->CreateSound(static_cast<const char*>(userData), mode, &info, sound);
    return FinishCreatedSound(result, sound);
}

AudioManager& GetAudioManager()
{
    // Dereferences without a test, so it suits callers that know the manager exists; others take
    // the pointer and check it.
    return *GetAudioManagerPtr();
}

AudioManager* GetAudioManagerPtr()
{
    // The cast is unchecked and relies on this slot of the context holding nothing but an
    // AudioManager. An empty slot gives null.
    return static_cast<AudioManager*>(GetContextManager(ManagerContext::kAudioManager));
}
