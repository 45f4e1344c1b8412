/*
 * Turns a source's settings into state on kit channels and keeps that state current while sound
 * plays. The setters clamp and store a value, then push it to the main channel and the one-shots
 * through ApplyToChannels; ApplyChannelSettings replays them for a new channel. Play and
 * PlayOneShot set up the groups first, create a channel, tag it with user data, route it to the
 * dry or wet group and hand the source to the manager. The kit's rolloff callback uses that user
 * data to get back to the source. DoUpdate then refreshes positions and drops finished channels,
 * and Stop undoes the playback state.
 */
#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectReferenceTransfer.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(AudioSource, kAudioSourceClassID)
IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

namespace
{
const int kSimpleFieldFlag = 2048;

// The argument order settles NaN: std::max(low, NaN) returns low, so a NaN value comes out as low
// and SetVolume(NaN) stores 0. Swapping the arguments would let NaN through.
float Clamp(float value, float low, float high)
{
    return std::min(high, std::max(low, value));
}

// Replaces the whole curve, not one key of it: Assign takes a begin and end pointer, and the range
// here holds a single key.
void SetSingleKey(AnimationCurve& curve, float time, float value)
{
    Keyframe key(time, value);
    curve.Assign(&key, &key + 1);
}

// Failures are logged and nothing more, so callers carry on and must check for themselves any
// pointer or channel they need afterwards.
void LogKit(int result)
{
    if (result != AudioKit::kOk)
        ErrorString(AudioKit::ErrorText(result));
}

// A curve's value at t, with t held inside the curve's keys; a single key is
// a constant.
float CurveValueClamped(AnimationCurve& curve, float t)
{
    // The one-key case returns the key's value whatever t is, and the general case holds t at the
    // ends: with keys from 0 to 1, t = 3 evaluates at 1. Callers can therefore pass a distance far
    // beyond the maximum, even infinity.
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    float first = 0.0f, last = 0.0f;
    curve.GetTimeRange(first, last);
    return curve.Evaluate(Clamp(t, first, last));
}

// Marks channel user data that points to a OneShot rather than to an AudioSource. Both objects
// hold pointers, so their addresses are even and the lowest bit is free for the tag;
// GetSourceFromChannel must mask it off before using the address.
const uintptr_t kOneShotTag = 1;

void WarnDisabled(Object& source)
{
    Object* context = &source;
    WarningStringObject("Can not play a disabled audio source", context);
}
} // namespace

// The list nodes carry a pointer back to this object, so the manager's lists can get from a node
// to its source. No channel exists yet, so the closing ApplyChannelSettings call only runs the
// stored values through the setters' clamps.
AudioSource::AudioSource(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode),
      m_PlayOnAwake(true),
      m_Volume(1.0f),
      m_Pitch(1.0f),
      m_Loop(false),
      m_Mute(false),
      m_Priority(128),
      m_DopplerLevel(1.0f),
      m_MinDistance(1.0f),
      m_MaxDistance(500.0f),
      m_Pan(0.0f),
      m_RolloffMode(0),
      m_BypassEffects(false),
      m_ConeInsideAngle(360.0f),
      m_ConeOutsideAngle(360.0f),
      m_ConeOutsideVolume(1.0f),
      m_Node(this),
      m_ScheduledNode(this),
      m_ScheduledDelay(0),
      m_DryGroup(nullptr),
      m_WetGroup(nullptr),
      m_IgnoreListenerVolume(false),
      m_VelocityUpdateMode(0),
      m_LastPosition(0.0f, 0.0f, 0.0f),
      m_SamplePosition(0),
      m_IsPaused(true),
      m_PlayedFilter(nullptr)
{
    // Curve time is distance divided by the maximum distance, so this default falls from full gain
    // at the source to silence at the maximum.
    Keyframe rolloff[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
    m_RolloffCustomCurve.Assign(rolloff, rolloff + 2);
    SetSingleKey(m_PanLevelCustomCurve, 0.0f, 1.0f);
    SetSingleKey(m_SpreadCustomCurve, 0.0f, 0.0f);
    ApplyChannelSettings();
}

AudioSource::~AudioSource()
{
    // The script filter it played forgets it.
    if (m_PlayedFilter != nullptr)
        m_PlayedFilter->SetPlayingSource(nullptr);
    // Both nodes are members of this object; left linked, they would leave the lists pointing into
    // freed memory.
    m_Node.RemoveFromList();
    m_ScheduledNode.RemoveFromList();
    for (OneShot* oneShot : m_OneShots)
        delete oneShot;
    // The list owns its OneShot objects by raw pointer, so wherever an entry is removed it must
    // also be deleted.
    m_OneShots.clear();
}

// The names and their order define the stored form, so changing either affects data already saved.
// Values pass through unclamped here; CheckConsistency holds the ranges. The cone settings, the
// listener volume flag and the velocity update mode are not transferred.
template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", kSimpleFieldFlag);
    // Bools take less room than the floats that follow, so the stream is padded after each run of
    // them. Reading and writing share this code, which keeps the padding the same both ways.
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    // The value goes through a local SInt32 and back, which serves both directions: a read changes
    // the local and the copy stores it, while a write leaves it as it was.
    SInt32 priority = m_Priority;
    transfer.TransferWithTypeString(priority, "Priority", "int", 0);
    m_Priority = priority;
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan, "Pan2D");
    SInt32 rolloffMode = m_RolloffMode;
    transfer.TransferWithTypeString(rolloffMode, "rolloffMode", "SInt32", 0);
    m_RolloffMode = rolloffMode;
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
}

// Brings fields that were set without the setters back into range. It changes stored values only;
// channels already playing get them at the next ApplyChannelSettings.
void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = Clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::min(255, std::max(0, m_Priority));
    m_Pitch = Clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = Clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(0.0f, m_MinDistance);
    // Keeps the maximum above the minimum, since the linear rolloff divides by their difference.
    m_MaxDistance = std::max(m_MinDistance + 0.000001f, m_MaxDistance);
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        Keyframe rolloff[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
        m_RolloffCustomCurve.Assign(rolloff, rolloff + 2);
    }
    if (m_PanLevelCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_PanLevelCustomCurve, 0.0f, 1.0f);
    if (m_SpreadCustomCurve.GetKeyCount() == 0)
        SetSingleKey(m_SpreadCustomCurve, 0.0f, 0.0f);
    // Only one-key curves are clamped, because they stand for a plain setting from 0 to 1: a
    // spread key of 1.5 becomes 1, which is 360 degrees. Curves with more keys keep their values,
    // and UpdateChannel3D clamps what it reads from them.
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
        if (curve->GetKeyCount() == 1)
            SetSingleKey(*curve, curve->GetKey(0).time, Clamp(curve->GetKey(0).value, 0.0f, 1.0f));
}

void AudioSource::Reset()
{
    Super::Reset();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = false;
    m_Mute = false;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan = 0.0f;
    m_RolloffMode = 0;
    m_BypassEffects = false;
    m_ConeInsideAngle = 360.0f;
    m_ConeOutsideAngle = 360.0f;
    m_ConeOutsideVolume = 1.0f;
    // Emptying the curves is enough, because CheckConsistency below fills an empty curve with its
    // default keys. It has to run after these three lines.
    m_RolloffCustomCurve.Assign(nullptr, nullptr);
    m_PanLevelCustomCurve.Assign(nullptr, nullptr);
    m_SpreadCustomCurve.Assign(nullptr, nullptr);
    CheckConsistency();
}

// Groups are set up before the settings are applied, so that the bypass setting has a dry and a
// wet group to route channels to.
void AudioSource::OnAwake(int mode)
{
    bool active = IsActive();
    if (active)
        SetupGroups();
    ApplyChannelSettings();
    // Gives the first velocity a real starting point; measured from the initial zero vector, an
    // object placed far away would seem to have jumped there in one frame.
    if (active && (mode & (1 | 4 | 8)) != 0)
        m_LastPosition = CurrentPosition();
    Super::OnAwake(mode);
}

void AudioSource::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (operation != kDeprecatedDeactivateToggleForLevelLoad)
        ReleaseGroups();
}

// Walks the addresses of the two members, so that each can be set to null after its release.
// SetupGroups takes null as the sign to create a group again, and AssignChannelGroup does nothing
// while its group is null.
void AudioSource::ReleaseGroups()
{
    for (AudioKit::ChannelGroup** group : {&m_DryGroup, &m_WetGroup})
    {
        if (*group != nullptr)
            LogKit((*group)->Release());
        *group = nullptr;
    }
}

// Playback ends first, so the channels and the filter chain have let go of the groups by the time
// these are released.
void AudioSource::Cleanup()
{
    Stop();
    if (Tavro::GameObject* go = GetGameObjectPtr())
        CleanupFilterUnits(*go);
    ReleaseGroups();
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip;
}

// Falls back to the origin without a game object or a transform, so callers need no check of their
// own.
Vector3f AudioSource::CurrentPosition() const
{
    const Tavro::GameObject* go = GetGameObjectPtr();
    Tavro::Transform* transform =
        go != nullptr ? const_cast<Tavro::GameObject*>(go)->QueryComponent<Tavro::Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

bool AudioSource::ClipPlaysFromWeb() const
{
    AudioClip* clip = m_AudioClip;
    return clip != nullptr && clip->IsWebClip();
}

namespace
{
// The cast holds because InitializeClass registers this callback for the AudioSource class ID,
// which makes the receiver a source.
void SourceDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}
} // namespace

void AudioSource::InitializeClass()
{
    RegisterMessageCallback(kAudioSourceClassID, kDidAddComponent, SourceDidAddComponent, kComponentClassID);
}

// Does nothing until SetupGroups has made the wet group. Play and PlayOneShot call it after
// creating their channel, and the message callback calls it when a component is added.
void AudioSource::ApplyFilters()
{
    Tavro::GameObject* go = GetGameObjectPtr();
    if (m_WetGroup != nullptr && go != nullptr)
        ChainFilterUnits(*go, *m_WetGroup);
}

// Can be called again at little cost: existing groups are kept, and they are attached only if
// their parent is not the wanted mix. That is also how SetIgnoreListenerVolume moves a playing
// source from one mix to the other. Without an initialized system it returns early and leaves the
// groups as they are.
void AudioSource::SetupGroups()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr || !manager->GetSystem()->IsInitialized())
        return;
    AudioKit::System* system = manager->GetSystem();
    if (m_DryGroup == nullptr)
        LogKit(system->CreateChannelGroup("Dry Group", m_DryGroup));
    if (m_WetGroup == nullptr)
        LogKit(system->CreateChannelGroup("Wet Group", m_WetGroup));
    AudioKit::ChannelGroup* target = m_IgnoreListenerVolume ? manager->GetIgnoreMix() : manager->GetMainMix();
    if (m_DryGroup == nullptr || m_WetGroup == nullptr || target == nullptr)
        return;
    // The filters of the game object, in component order, on the wet group.
    if (Tavro::GameObject* go = GetGameObjectPtr())
        ChainFilterUnits(*go, *m_WetGroup);
    // The dry group's parent answers for both groups, since the two are attached together below.
    // Attaching one without the other elsewhere would break this check.
    AudioKit::ChannelGroup* parent = nullptr;
    m_DryGroup->GetParentGroup(parent);
    if (parent == target)
        return;
    LogKit(target->AddGroup(m_DryGroup));
    LogKit(target->AddGroup(m_WetGroup));
}

// The dry group carries no filters from this class, so bypassing effects is a matter of routing
// alone. A channel already in the wanted group is left there.
void AudioSource::AssignChannelGroup(AudioKit::Channel channel)
{
    AudioKit::ChannelGroup* wanted = m_BypassEffects ? m_DryGroup : m_WetGroup;
    AudioKit::ChannelGroup* current = nullptr;
    if (wanted == nullptr || channel.GetChannelGroup(current) != AudioKit::kOk || current == wanted)
        return;
    LogKit(channel.SetChannelGroup(wanted));
}

// Calls the function for the main channel with a scale of -1 and for each one-shot with its own
// volume scale. A negative scale is thus how a callback recognises the main channel; SetVolume and
// SetLoop depend on it. The callbacks are lambdas without captures, as a plain function pointer
// requires, and reach the settings through the source argument.
void AudioSource::ApplyToChannels(void (*apply)(AudioSource& source, AudioKit::Channel channel, float scale))
{
    if (m_Channel)
        apply(*this, m_Channel, -1.0f);
    for (OneShot* oneShot : m_OneShots)
        apply(*this, oneShot->channel, oneShot->volumeScale);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = Clamp(volume, 0.0f, 1.0f);
    ApplyToChannels([](AudioSource& s, AudioKit::Channel c, float scale) {
        // A one-shot's scale multiplies the source's volume: at volume 0.5, a one-shot played with
        // scale 0.4 sounds at 0.2, while the main channel gets 0.5.
        c.SetVolume(scale < 0.0f ? s.m_Volume : s.m_Volume * scale);
    });
}

// Pitch is applied as a frequency: 1.5 on a 44100 Hz clip sets 66150 Hz. Each one-shot uses its
// own clip's frequency, so the loop can't go through ApplyToChannels, which passes no clip. A
// pitch that is not finite is ignored and the old one kept.
void AudioSource::SetPitch(float pitch)
{
    if (!std::isfinite(pitch))
        return;
    // A web clip's pitch is held from 0 to 3, which rules out negative values. Other clips keep
    // the value as given; the -3 to 3 range is applied in CheckConsistency.
    m_Pitch = ClipPlaysFromWeb() ? Clamp(pitch, 0.0f, 3.0f) : pitch;
    if (m_Channel)
    {
        if (AudioClip* clip = m_AudioClip)
            m_Channel.SetFrequency(m_Pitch * float(clip->GetFrequency()));
    }
    for (OneShot* oneShot : m_OneShots)
        if (AudioClip* clip = oneShot->clip)
            oneShot->channel.SetFrequency(m_Pitch * float(clip->GetFrequency()));
}

void AudioSource::SetPan(float pan)
{
    m_Pan = Clamp(pan, -1.0f, 1.0f);
    ApplyToChannels([](AudioSource& s, AudioKit::Channel c, float) { c.SetPan(s.m_Pan); });
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ApplyToChannels([](AudioSource& s, AudioKit::Channel c, float) { c.SetMute(s.m_Mute); });
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::min(255, std::max(0, priority));
    ApplyToChannels([](AudioSource& s, AudioKit::Channel c, float) { c.SetPriority(s.m_Priority); });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    ApplyToChannels([](AudioSource& s, AudioKit::Channel c, float scale) {
        // One-shots get looping switched off whatever the source's setting; a looping one would
        // not end by itself, and DoUpdate would keep it in the list.
        c.SetMode(scale < 0.0f && s.m_Loop ? AudioKit::kModeLoopNormal : AudioKit::kModeLoopOff);
    });
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(0.0f, distance);
    ApplyMinMaxDistance();
}

void AudioSource::SetMaxDistance(float distance)
{
    // The maximum is held at or above the current minimum, so when both change the minimum should
    // be set first. With a minimum of 10, a maximum of 5 is stored as 10.
    m_MaxDistance = std::max(m_MinDistance, distance);
    ApplyMinMaxDistance();
}

void AudioSource::ApplyMinMaxDistance()
{
    // A minimum set above the stored maximum leaves that maximum as it is;
    // the kit refuses a minimum above the maximum, so its channels get the
    // minimum for both until the maximum is set again.
    ApplyToChannels([](AudioSource& s, AudioKit::Channel c, float) {
        c.Set3DMinMaxDistance(s.m_MinDistance, std::max(s.m_MinDistance, s.m_MaxDistance));
    });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = Clamp(level, 0.0f, 5.0f);
    ApplyToChannels([](AudioSource& s, AudioKit::Channel c, float) { c.Set3DDopplerLevel(s.m_DopplerLevel); });
}

// Reports the first key only, as degrees: a key of 0.25 reads as 90. For a curve with several keys
// this is the spread at its start, not at the listener's distance.
float AudioSource::GetSpread() const
{
    return m_SpreadCustomCurve.GetKeyCount() > 0 ? m_SpreadCustomCurve.GetKey(0).value * 360.0f : 0.0f;
}

// Replaces a custom curve with one constant key; 90 degrees is stored as 0.25. No channel is told
// here: UpdateChannel3D reads the curve at the next update.
void AudioSource::SetSpread(float degrees)
{
    SetSingleKey(m_SpreadCustomCurve, 0.0f, Clamp(degrees, 0.0f, 360.0f) / 360.0f);
}

float AudioSource::GetPanLevel() const
{
    return m_PanLevelCustomCurve.GetKeyCount() > 0 ? m_PanLevelCustomCurve.GetKey(0).value : 0.0f;
}

void AudioSource::SetPanLevel(float level)
{
    SetSingleKey(m_PanLevelCustomCurve, 0.0f, Clamp(level, 0.0f, 1.0f));
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    ApplyToChannels([](AudioSource& s, AudioKit::Channel c, float) { s.AssignChannelGroup(c); });
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    if (ignore == m_IgnoreListenerVolume)
        return;
    m_IgnoreListenerVolume = ignore;
    SetupGroups();
    ApplyToChannels([](AudioSource& s, AudioKit::Channel c, float) { s.AssignChannelGroup(c); });
}

// Goes through the setters, so each stored value is clamped again as well as pushed to the
// channels. The minimum distance comes before the maximum, because SetMaxDistance clamps against
// it. The cone values have no setter and are sent directly.
void AudioSource::ApplyChannelSettings()
{
    ApplyToChannels([](AudioSource& s, AudioKit::Channel c, float) {
        c.Set3DConeSettings(s.m_ConeInsideAngle, s.m_ConeOutsideAngle, Clamp(s.m_ConeOutsideVolume, 0.0f, 1.0f));
    });
    SetBypassEffects(m_BypassEffects);
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan(m_Pan);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    AudioClip* clip = m_AudioClip;
    // The clip decides between 2D and 3D for the main channel. Without a clip the mode stays as
    // PlayScriptFilter set it.
    if (clip != nullptr && m_Channel)
        m_Channel.SetMode(clip->Is3D() ? AudioKit::kMode3D : AudioKit::kMode2D);
}

// Resumes a paused main channel or starts a new one. Each refusal comes before Stop, so a disabled
// source or a clip that is not ready leaves the current sound as it was.
void AudioSource::Play(UInt64 delay)
{
    Tavro::GameObject* go = GetGameObjectPtr();
    if (!GetEnabled() || go == nullptr || !go->IsActiveInHierarchy())
    {
        WarnDisabled(*this);
        return;
    }
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    SetupGroups();
    AudioClip* clip = m_AudioClip;
    if (clip != nullptr && !clip->ReadyToPlay())
        return;
    bool paused = false;
    if (m_Channel && m_Channel.GetPaused(paused) == AudioKit::kOk && paused)
    {
        // Catches up on settings that may have changed during the pause. The channel keeps its
        // position, so m_SamplePosition plays no part in resuming.
        ApplyChannelSettings();
        m_Channel.SetPaused(false);
        m_IsPaused = false;
        manager->AddSource(*this);
        return;
    }
    // Ends the one-shots along with the main channel, and takes the filters that SetupGroups
    // chained off the wet group. This is why ApplyFilters has to run again below.
    Stop();
    if (clip == nullptr)
    {
        // Without a clip the first script filter's unit is the signal.
        m_Channel = PlayScriptFilter();
        if (!m_Channel)
            return;
    }
    else
        m_Channel = clip->CreateChannel();
    if (!m_Channel)
        return;
    ApplyFilters();
    // The untagged pointer marks this as a main channel. Without it RolloffCallback finds no
    // source and answers with a gain of 0.
    m_Channel.SetUserData(this);
    AssignChannelGroup(m_Channel);
    ApplyChannelSettings();
    UpdateChannel3D(m_Channel);
    // Starts at the offset that was set while there was no channel. Stop does not clear it, so
    // later plays start there too.
    m_Channel.SetPosition(m_SamplePosition, AudioKit::kTimeUnitPCM);
    // The 64-bit delay is passed as its low and high halves: 0x100000002 becomes 2 and 1.
    manager->ScheduleSource(*this, UInt32(delay), UInt32(delay >> 32));
    // Cleared although the channel itself has yet to start, so IsPlaying answers true from the
    // moment of this call.
    m_IsPaused = false;
}

// Adds a channel beside those already playing, without stopping them. The OneShot record belongs
// to m_OneShots once it is pushed; before that, the failure path must delete it.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    Tavro::GameObject* go = GetGameObjectPtr();
    if (!GetEnabled() || go == nullptr || !go->IsActiveInHierarchy())
    {
        WarnDisabled(*this);
        return;
    }
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    SetupGroups();
    OneShot* oneShot = new OneShot();
    oneShot->channel = clip.CreateChannel();
    if (!oneShot->channel)
    {
        delete oneShot;
        return;
    }
    ApplyFilters();
    oneShot->channel.SetUserData(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(oneShot) | kOneShotTag));
    oneShot->clip = &clip;
    oneShot->volumeScale = volumeScale;
    oneShot->source = this;
    AssignChannelGroup(oneShot->channel);
    Vector3f position = CurrentPosition();
    AudioKit::Vector kitPosition = {position.x, position.y, position.z};
    // The velocity starts at zero; the next UpdateChannel3D call supplies a real one.
    AudioKit::Vector still = {0.0f, 0.0f, 0.0f};
    oneShot->channel.Set3DAttributes(&kitPosition, &still);
    // The record must be complete and in the list before ApplyChannelSettings, which finds
    // channels by walking that list and reads each one's clip and scale. The channel is unpaused
    // last, so it is not heard with unset volume or pitch.
    m_OneShots.push_back(oneShot);
    ApplyChannelSettings();
    oneShot->channel.SetPaused(false);
    manager->AddSource(*this);
}

// Returns an empty channel when nothing can be played, which Play takes as the end of the attempt.
// A built-in filter with a unit that comes before the first usable script filter ends the search
// with a warning; one without a unit is passed over.
AudioKit::Channel AudioSource::PlayScriptFilter()
{
    Tavro::GameObject* go = GetGameObjectPtr();
    AudioManager* manager = GetAudioManagerPtr();
    if (go == nullptr || manager == nullptr || manager->GetSystem() == nullptr)
        return AudioKit::Channel();
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Tavro::Component* component = go->GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        // The first unit in component order is the signal; a built-in
        // effect has nothing to play.
        if (Object::IsDerivedFrom(go->GetComponentClassIDAtIndex(i), kAudioFilterClassID))
        {
            if (static_cast<AudioFilter*>(component)->GetDSP() == nullptr)
                continue;
            Object* context = this;
            WarningStringObject(FormatToString("Only custom filters can be played. Please add a custom filter or an "
                                               "audioclip to the audiosource (%s).",
                                               go->GetName()),
                                context);
            return AudioKit::Channel();
        }
        AudioCustomFilter* filter = GetScriptFilter(*component, true);
        AudioKit::DSP* dsp = filter != nullptr ? filter->GetOrCreateDSP() : nullptr;
        if (dsp == nullptr)
            continue;
        // Takes the unit out of the chain it may be in, as it is about to feed a channel of its
        // own instead of processing the group's signal.
        LogKit(dsp->Remove());
        AudioKit::Channel channel;
        if (manager->GetSystem()->PlayDSP(-1, dsp, true, channel) != AudioKit::kOk)
            return AudioKit::Channel();
        // The script's signal is placed like a clip's: without the 3D mode the
        // distance never attenuated it.
        LogKit(channel.SetMode(AudioKit::kMode3D));
        // The link runs both ways: the filter knows its source and the source its filter. Stop and
        // the destructor both clear the filter's side, so it is not left pointing at a source that
        // is gone.
        filter->SetPlayingSource(this);
        m_PlayedFilter = filter;
        return channel;
    }
    return AudioKit::Channel();
}

// Can be called with nothing playing, and Play, SetAudioClip, Cleanup and RemoveFromManager all
// rely on it. m_IsPaused and m_SamplePosition stay as they are.
void AudioSource::Stop()
{
    if (m_Channel)
        m_Channel.Stop();
    m_Channel = AudioKit::Channel();
    for (OneShot* oneShot : m_OneShots)
    {
        oneShot->channel.Stop();
        delete oneShot;
    }
    m_OneShots.clear();
    if (m_PlayedFilter != nullptr)
    {
        if (AudioKit::DSP* signal = m_PlayedFilter->GetDSP())
            LogKit(signal->Remove());
        m_PlayedFilter->SetPlayingSource(nullptr);
        m_PlayedFilter = nullptr;
    }
    // The filters leave the wet group; the next play chains them again.
    if (Tavro::GameObject* go = GetGameObjectPtr())
        UnchainFilterUnits(*go);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
}

// Holds the main channel only; one-shots play on. The flag is set even without a channel.
void AudioSource::Pause()
{
    m_IsPaused = true;
    if (m_Channel)
        m_Channel.SetPaused(true);
}

// With the flag clear, a channel that still answers counts as playing even if the kit has it
// paused, which covers the wait between Play and the actual start. With the flag set, the kit's
// own state decides. A channel whose pause state can't be read counts as not playing.
bool AudioSource::IsPlaying() const
{
    if (!m_Channel)
        return false;
    bool playing = false, paused = false;
    m_Channel.IsPlaying(playing);
    if (m_Channel.GetPaused(paused) != AudioKit::kOk)
        return false;
    return !m_IsPaused || (playing && !paused);
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    // Setting the same clip again lets it play on; a different one stops everything first,
    // one-shots included.
    if (m_AudioClip == PPtr<AudioClip>(clip))
        return;
    Stop();
    m_AudioClip = clip;
}

namespace
{
// Seconds come from scripts: a product beyond the unsigned range converts undefined, so it saturates.
UInt32 SecondsToUnits(float seconds, float perSecond)
{
    // Worked out in double, since a float can't hold every sample count: 5000000 seconds at 1000
    // units per second is 5000000000, above the limit, and gives 0xFFFFFFFF. The callers keep
    // negative and non-finite seconds out.
    const double units = double(seconds) * double(perSecond);
    return units >= 4294967295.0 ? 0xFFFFFFFFu : UInt32(units);
}
} // namespace

// The channel's own position comes first; otherwise the stored offset is converted, so 22050
// samples of a 44100 Hz clip read as 0.5. The frequency check keeps the division from meeting
// zero.
float AudioSource::GetSecOffset() const
{
    UInt32 position = 0;
    if (m_Channel && m_Channel.GetPosition(position, AudioKit::kTimeUnitMs) == AudioKit::kOk)
        return float(position) / 1000.0f;
    AudioClip* clip = m_AudioClip;
    if (clip != nullptr && clip->GetFrequency() > 0)
        return float(m_SamplePosition) / float(clip->GetFrequency());
    return 0.0f;
}

// Seeks the live channel in milliseconds, or stores a start offset in samples for the next Play:
// 1.5 seconds at 44100 Hz is 66150. Storing needs the clip's frequency, so without a clip the
// offset becomes 0. Seeking leaves the stored offset alone.
void AudioSource::SetSecOffset(float seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0f)
        seconds = 0.0f;
    if (m_Channel)
    {
        m_Channel.SetPosition(SecondsToUnits(seconds, 1000.0f), AudioKit::kTimeUnitMs);
        return;
    }
    AudioClip* clip = m_AudioClip;
    m_SamplePosition = clip != nullptr ? SecondsToUnits(seconds, float(clip->GetFrequency())) : 0;
}

UInt32 AudioSource::GetSampleOffset() const
{
    UInt32 position = 0;
    if (m_Channel && m_Channel.GetPosition(position, AudioKit::kTimeUnitPCM) == AudioKit::kOk)
        return position;
    return m_SamplePosition;
}

void AudioSource::SetSampleOffset(UInt32 samples)
{
    if (m_Channel)
        m_Channel.SetPosition(samples, AudioKit::kTimeUnitPCM);
    else
        m_SamplePosition = samples;
}

int AudioSource::GetOutputData(float* samples, int count, int channel) const
{
    return m_Channel ? m_Channel.GetWaveData(samples, count, channel) : AudioKit::kOk;
}

int AudioSource::GetSpectrumData(float* samples, int count, int channel, int window) const
{
    return m_Channel ? m_Channel.GetSpectrum(samples, count, channel, window) : AudioKit::kOk;
}

void AudioSource::AddToManager()
{
    // The IsPlaying check keeps a source that is already sounding from being started over.
    if (m_PlayOnAwake && !IsPlaying() && IsActive() && GetEnabled())
        Play(0);
}

void AudioSource::RemoveFromManager()
{
    Stop();
}

// ---------------------------------------------------------------------------
// Distance rolloff and 3D upkeep

AudioSource* AudioSource::GetSourceFromChannel(AudioKit::Channel channel)
{
    void* userData = nullptr;
    if (channel.GetUserData(userData) != AudioKit::kOk || userData == nullptr)
        return nullptr;
    uintptr_t value = reinterpret_cast<uintptr_t>(userData);
    if (value & kOneShotTag)
        return reinterpret_cast<OneShot*>(value & ~kOneShotTag)->source;
    return static_cast<AudioSource*>(userData);
}

float AudioSource::RolloffCallback(AudioKit::Channel channel, float distance)
{
    AudioSource* source = GetSourceFromChannel(channel);
    return source != nullptr ? source->CalculateRolloff(distance) : 0.0f;
}

float AudioSource::CalculateRolloff(float distance) const
{
    AudioManager* manager = GetAudioManagerPtr();
    float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
    float gain = 1.0f;
    switch (m_RolloffMode)
    {
        case 0:
            if (distance > m_MinDistance && scale != 1.0f)
                distance = m_MinDistance + (distance - m_MinDistance) * scale;
            gain = m_MinDistance / std::max(0.000001f, distance);
            break;
        case 1:
            gain = m_MaxDistance - m_MinDistance > 0.0f ? (m_MaxDistance - distance) / (m_MaxDistance - m_MinDistance)
                                                        : 1.0f;
            break;
        case 2:
            // Evaluating moves the curve's cache; the callback only reads the
            // source's settings otherwise.
            gain = m_MaxDistance > 0.0f
                       ? const_cast<AnimationCurve&>(m_RolloffCustomCurve).Evaluate(distance / m_MaxDistance)
                       : 1.0f;
            break;
        default:
            break;
    }
    return std::isfinite(gain) ? Clamp(gain, 0.0f, 1.0f) : 0.0f;
}

bool AudioSource::UpdateChannel3D(AudioKit::Channel channel)
{
    bool playing = false;
    if (channel.IsPlaying(playing) == AudioKit::kErrInvalidHandle)
        return false;
    Vector3f position = CurrentPosition();
    // A rigid body on the game object gives its own velocity; otherwise the
    // velocity is the move since the last update.
    Tavro::GameObject* owner = GetGameObjectPtr();
    Rigidbody* body = owner != nullptr && Object::ClassIDToClassInfo(kRigidbodyClassID) != nullptr
                          ? static_cast<Rigidbody*>(owner->FindComponentDerivedFrom(kRigidbodyClassID))
                          : nullptr;
    Vector3f velocity;
    if (body != nullptr)
        velocity = body->GetVelocity();
    else
    {
        TimeManager* time = GetTimeManagerPtr();
        float inverseDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        velocity = (position - m_LastPosition) * inverseDeltaTime;
    }
    AudioKit::Vector kitPosition = {position.x, position.y, position.z};
    AudioKit::Vector kitVelocity = {velocity.x, velocity.y, velocity.z};
    channel.Set3DAttributes(&kitPosition, &kitVelocity);
    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr;
    if (listener != nullptr)
    {
        float distance = Magnitude(position - listener->GetLastPosition());
        // A maximum distance of 0 puts every distance above it past the last
        // key; only a listener right at a source of maximum 0 (0 / 0) reads
        // the first key.
        float t = distance / m_MaxDistance;
        if (!(t == t))
            t = 0.0f;
        channel.Set3DPanLevel(Clamp(CurveValueClamped(m_PanLevelCustomCurve, t), 0.0f, 1.0f));
        if (static_cast<AudioClip*>(m_AudioClip) != nullptr)
            channel.Set3DSpread(Clamp(CurveValueClamped(m_SpreadCustomCurve, t) * 360.0f, 0.0f, 360.0f));
        // A low-pass curve of two keys or more drives the cutoff: level 0 is
        // 22000 Hz, level 1 is 10 Hz.
        Tavro::GameObject* go = GetGameObjectPtr();
        AudioLowPassFilter* lowpass = go != nullptr ? go->QueryComponent<AudioLowPassFilter>() : nullptr;
        if (lowpass != nullptr && lowpass->GetCustomLowpassLevelCurve().GetKeyCount() >= 2)
        {
            float level = CurveValueClamped(lowpass->GetCustomLowpassLevelCurve(), t);
            lowpass->SetCutoffFrequency(22000.0f - 21990.0f * level);
        }
    }
    m_LastPosition = position;
    return true;
}

int AudioSource::ResolveVelocityUpdateMode()
{
    if (m_VelocityUpdateMode == 0)
    {
        AudioManager* manager = GetAudioManagerPtr();
        m_VelocityUpdateMode = manager != nullptr ? manager->GetAutomaticVelocityUpdateMode(GetGameObjectPtr()) : 2;
    }
    return m_VelocityUpdateMode;
}

void AudioSource::Update()
{
    if (ResolveVelocityUpdateMode() == 2)
        DoUpdate();
}

void AudioSource::FixedUpdate()
{
    if (ResolveVelocityUpdateMode() == 1)
        DoUpdate();
}

void AudioSource::DoUpdate()
{
    Tavro::GameObject* go = GetGameObjectPtr();
    if (!GetEnabled() || go == nullptr || !go->IsActiveInHierarchy())
        return;
    for (size_t i = 0; i < m_OneShots.size();)
    {
        OneShot* oneShot = m_OneShots[i];
        bool playing = false;
        oneShot->channel.IsPlaying(playing);
        if (playing && UpdateChannel3D(oneShot->channel))
        {
            ++i;
            continue;
        }
        oneShot->channel.Stop();
        delete oneShot;
        m_OneShots.erase(m_OneShots.begin() + long(i));
    }
    if (!m_Channel)
        return;
    bool paused = false;
    if (m_Channel.GetPaused(paused) == AudioKit::kErrInvalidHandle)
    {
        m_Channel = AudioKit::Channel();
        return;
    }
    if (paused)
        return;
    UpdateChannel3D(m_Channel);
}
