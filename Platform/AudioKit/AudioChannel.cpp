/*
 * Carries out the calls made on channel handles, sounds and channel groups, all of which work on
 * one shared SystemState. A channel call resolves its handle to a slot under the system's
 * recursive lock and then reads or changes that slot. Sounds keep their samples as floats: Lock
 * encodes a region into a scratch buffer and Unlock decodes it back, so Unlock depends on the Lock
 * before it. For user streams, RestartStream moves the read cursor and FillStream decodes ahead of
 * playback into the same samples. Groups form a tree through parent pointers, which EffectiveGain
 * walks upwards.
 */
#include "Platform/AudioKit/AudioKitState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AudioKit
{
namespace
{
// (Sound has a Lock member of its own.)
typedef std::lock_guard<std::recursive_mutex> Lock_;
}

// Both GetSpectrum methods end here, one with a channel's own history and the other with the
// master's. They hold the system lock during the call.
Result ComputeSpectrum(const OutputHistory& history, int channels, float* spectrum, int count, int channel,
                       int window);

// Every call on a channel: a stale or empty handle answers kErrInvalidHandle.
#define RESOLVE_SLOT()                                                                                                 \
    if (m_System == nullptr)                                                                                           \
        return kErrInvalidHandle;                                                                                      \
    Lock_ lock(m_System->m_State->lock);                                                                                \
    ChannelSlot* slot = Resolve();                                                                                     \
    if (slot == nullptr)                                                                                               \
        return kErrInvalidHandle;

// Needs a non-null m_System and the system lock held, as RESOLVE_SLOT arranges. The returned
// pointer is good only while that lock is held.
ChannelSlot* Channel::Resolve() const
{
    SystemState& s = *m_System->m_State;
    if (!s.initialized || m_Index >= uint32_t(kMaxChannels))
        return nullptr;
    ChannelSlot& slot = s.channels[m_Index];
    // The generation tells apart successive users of one slot. A handle with index 3 and
    // generation 7 stops matching once the slot moves to 8, even if slot 3 is active again.
    return slot.active && slot.generation == m_Generation ? &slot : nullptr;
}

// Retires the slot. Raising the generation invalidates every copy of the handle, so a second Stop
// answers kErrInvalidHandle.
Result Channel::Stop()
{
    RESOLVE_SLOT();
    slot->active = false;
    slot->sound = nullptr;
    slot->dsp = nullptr;
    ++slot->generation;
    return kOk;
}

Result Channel::SetPaused(bool paused)
{
    RESOLVE_SLOT();
    slot->paused = paused;
    return kOk;
}

Result Channel::GetPaused(bool& paused) const
{
    RESOLVE_SLOT();
    paused = slot->paused;
    return kOk;
}

Result Channel::IsPlaying(bool& playing) const
{
    // Set before the macro, which can return early. Playing means no more than that the handle
    // still resolves, so a paused channel also reports true.
    playing = false;
    RESOLVE_SLOT();
    playing = true;
    return kOk;
}

Result Channel::SetVolume(float volume)
{
    RESOLVE_SLOT();
    if (!std::isfinite(volume))
        return kErrInvalidParam;
    // A negative volume becomes 0, but there is no upper limit: 2.5 is stored as 2.5.
    slot->volume = std::max(0.0f, volume);
    return kOk;
}

Result Channel::GetVolume(float& volume) const
{
    RESOLVE_SLOT();
    volume = slot->volume;
    return kOk;
}

Result Channel::SetFrequency(float frequency)
{
    RESOLVE_SLOT();
    if (!std::isfinite(frequency))
        return kErrInvalidParam;
    // Backwards playback is not mixed: a negative rate holds the channel.
    slot->frequency = std::max(0.0f, frequency);
    return kOk;
}

// Gives the rate after clamping, so 0 follows a SetFrequency(-44100).
Result Channel::GetFrequency(float& frequency) const
{
    RESOLVE_SLOT();
    frequency = slot->frequency;
    return kOk;
}

Result Channel::SetPan(float pan)
{
    RESOLVE_SLOT();
    if (!std::isfinite(pan))
        return kErrInvalidParam;
    // Out-of-range pans are clamped and not refused: 1.5 is stored as 1.
    slot->pan = std::min(1.0f, std::max(-1.0f, pan));
    return kOk;
}

Result Channel::SetMute(bool mute)
{
    RESOLVE_SLOT();
    slot->mute = mute;
    return kOk;
}

Result Channel::SetPriority(int priority)
{
    RESOLVE_SLOT();
    // Both ends are valid, so there are 257 priorities.
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    slot->priority = priority;
    return kOk;
}

// Replaces only the bit pairs that `mode` mentions. Passing kMode3D alone clears kMode2D and
// leaves the loop bits as they were; bits outside the two pairs are ignored, still with kOk.
Result Channel::SetMode(uint32_t mode)
{
    RESOLVE_SLOT();
    if (mode & (kModeLoopOff | kModeLoopNormal))
        slot->mode = (slot->mode & ~uint32_t(kModeLoopOff | kModeLoopNormal)) |
                     (mode & (kModeLoopOff | kModeLoopNormal));
    if (mode & (kMode2D | kMode3D))
        slot->mode = (slot->mode & ~uint32_t(kMode2D | kMode3D)) | (mode & (kMode2D | kMode3D));
    return kOk;
}

Result Channel::GetMode(uint32_t& mode) const
{
    RESOLVE_SLOT();
    mode = slot->mode;
    return kOk;
}

// Converts the position to frames, checks it against the sound's length and only then changes the
// slot, so a refused position leaves playback where it was.
Result Channel::SetPosition(uint32_t position, int timeUnit)
{
    RESOLVE_SLOT();
    if (slot->sound == nullptr)
        return kOk; // a unit's own signal has no position
    double frames;
    const Sound& sound = *slot->sound;
    switch (timeUnit)
    {
        // Worked in double to keep fractions and avoid overflow: 500 ms at 44100 Hz is frame
        // 22050.
        case kTimeUnitMs: frames = double(position) * sound.Frequency() / 1000.0; break;
        case kTimeUnitPCM: frames = double(position); break;
        // A byte position counts two bytes per sample whatever the sound's format, so byte 8 of a
        // stereo sound is frame 2.
        case kTimeUnitPCMBytes: frames = double(position) / (double(sound.ChannelCount()) * 2.0); break;
        default: return kErrInvalidParam;
    }
    // The position just past the last frame is already refused. A sound with no frames skips this
    // check.
    if (frames >= double(sound.FrameCount()) && sound.FrameCount() > 0)
        return kErrInvalidParam;
    slot->position = frames;
    // Resampling starts afresh at the new position.
    slot->resampler.reset();
    // A user stream's samples come from its reader, so the read cursor has to jump with the
    // playback position. The reader's callback runs while the system lock is held.
    if (sound.IsUserStream())
        slot->sound->RestartStream(uint32_t(frames));
    return kOk;
}

Result Channel::GetPosition(uint32_t& position, int timeUnit) const
{
    RESOLVE_SLOT();
    // A channel without a sound reports position 0 and succeeds, whatever the time unit.
    position = 0;
    if (slot->sound == nullptr)
        return kOk;
    const Sound& sound = *slot->sound;
    switch (timeUnit)
    {
        // The floor of 1 keeps a sound with frequency 0 from dividing by zero.
        case kTimeUnitMs: position = uint32_t(slot->position * 1000.0 / std::max(1, sound.Frequency())); break;
        case kTimeUnitPCM: position = uint32_t(slot->position); break;
        // The fraction of a frame is dropped before multiplying, so the result falls on a frame
        // boundary: position 2.7 in stereo gives 2 * 2 * 2 = 8 bytes.
        case kTimeUnitPCMBytes: position = uint32_t(slot->position) * uint32_t(sound.ChannelCount()) * 2u; break;
        default: return kErrInvalidParam;
    }
    return kOk;
}

Result Channel::SetDelay(int delayType, uint32_t clockHigh, uint32_t clockLow)
{
    RESOLVE_SLOT();
    if (delayType != kDelayDSPClockStart)
        return kErrInvalidParam;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give clock 4294967301.
    slot->startClock = (uint64_t(clockHigh) << 32) | clockLow;
    return kOk;
}

// A null pointer leaves that attribute unchanged.
Result Channel::Set3DAttributes(const Vector* position, const Vector* velocity)
{
    RESOLVE_SLOT();
    // A non-finite position or velocity (a zero frame time) would poison the
    // mix: refused, the channel keeps its last values.
    auto finite = [](const Vector* v) {
        return v == nullptr || (std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
    };
    // Both vectors are checked before either is stored, so a failed call changes neither. This
    // check precedes the mode check: a NaN on a 2D channel answers kErrInvalidParam, not
    // kErrNeeds3D.
    if (!finite(position) || !finite(velocity))
        return kErrInvalidParam;
    if (!(slot->mode & kMode3D))
        return kErrNeeds3D;
    if (position)
        slot->position3D = *position;
    if (velocity)
        slot->velocity3D = *velocity;
    return kOk;
}

// Unlike the setter, this does not require 3D mode; a 2D channel answers with its stored values.
Result Channel::Get3DAttributes(Vector* position, Vector* velocity) const
{
    RESOLVE_SLOT();
    if (position)
        *position = slot->position3D;
    if (velocity)
        *velocity = slot->velocity3D;
    return kOk;
}

Result Channel::Set3DMinMaxDistance(float minimum, float maximum)
{
    RESOLVE_SLOT();
    // Equal distances are accepted, and so is 0 for both.
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || minimum < 0.0f || maximum < minimum)
        return kErrInvalidParam;
    slot->minDistance = minimum;
    slot->maxDistance = maximum;
    return kOk;
}

Result Channel::Get3DMinMaxDistance(float& minimum, float& maximum) const
{
    RESOLVE_SLOT();
    minimum = slot->minDistance;
    maximum = slot->maxDistance;
    return kOk;
}

Result Channel::Set3DDopplerLevel(float level)
{
    RESOLVE_SLOT();
    if (!std::isfinite(level) || level < 0.0f || level > 5.0f)
        return kErrInvalidParam;
    slot->dopplerLevel = level;
    return kOk;
}

Result Channel::Set3DPanLevel(float level)
{
    RESOLVE_SLOT();
    if (!std::isfinite(level) || level < 0.0f || level > 1.0f)
        return kErrInvalidParam;
    slot->panLevel = level;
    return kOk;
}

Result Channel::Set3DSpread(float degrees)
{
    RESOLVE_SLOT();
    if (!std::isfinite(degrees) || degrees < 0.0f || degrees > 360.0f)
        return kErrInvalidParam;
    slot->spread = degrees;
    return kOk;
}

Result Channel::Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    RESOLVE_SLOT();
    // Written as a negated list of accepted ranges so that NaN is refused too: each comparison
    // with NaN is false. The outside angle may equal the inside one but not be smaller.
    if (!(insideAngle >= 0.0f && insideAngle <= 360.0f && outsideAngle >= insideAngle && outsideAngle <= 360.0f &&
          outsideVolume >= 0.0f && outsideVolume <= 1.0f))
        return kErrInvalidParam;
    slot->coneInside = insideAngle;
    slot->coneOutside = outsideAngle;
    slot->coneOutsideVolume = outsideVolume;
    return kOk;
}

Result Channel::SetChannelGroup(ChannelGroup* group)
{
    RESOLVE_SLOT();
    // The group must belong to the same system, whose lock guards both objects. Null is refused,
    // so this call cannot leave a channel without a group.
    if (group == nullptr || group->m_System != m_System)
        return kErrInvalidParam;
    slot->group = group;
    return kOk;
}

Result Channel::GetChannelGroup(ChannelGroup*& group) const
{
    // Cleared before the handle check, so a stale handle leaves the caller with null and not an
    // old pointer. The next two getters do the same.
    group = nullptr;
    RESOLVE_SLOT();
    group = slot->group;
    return kOk;
}

Result Channel::SetUserData(void* userData)
{
    RESOLVE_SLOT();
    slot->userData = userData;
    return kOk;
}

Result Channel::GetUserData(void*& userData) const
{
    userData = nullptr;
    RESOLVE_SLOT();
    userData = slot->userData;
    return kOk;
}

Result Channel::GetCurrentSound(Sound*& sound) const
{
    sound = nullptr;
    RESOLVE_SLOT();
    sound = slot->sound;
    return kOk;
}

// Reports the distance gain alone: volume, mute and the groups' gain are not included. A 2D
// channel answers 1.
Result Channel::GetAudibility(float& gain) const
{
    RESOLVE_SLOT();
    gain = (slot->mode & kMode3D) ? slot->distanceGain : 1.0f;
    return kOk;
}

// Copies the newest `count` frames of one output channel, oldest first, out of the interleaved
// history ring.
Result Channel::GetWaveData(float* samples, int count, int channel) const
{
    RESOLVE_SLOT();
    const OutputHistory& history = slot->history;
    int channels = OutputChannelsFor(m_System->m_State->speakerMode);
    if (samples == nullptr || count <= 0 || uint32_t(count) > kHistoryFrames || channel < 0 || channel >= channels)
        return kErrInvalidParam;
    // A channel that has not played at this speaker mode holds no history yet.
    if (history.frames.size() < size_t(kHistoryFrames) * size_t(channels))
    {
        std::fill(samples, samples + count, 0.0f);
        return kOk;
    }
    // Adding the ring size first keeps the unsigned subtraction from going below zero. In a ring
    // of 1024 with write at 100, a count of 256 starts at 868 and wraps to 0 after 156 frames.
    uint32_t start = (history.write + kHistoryFrames - uint32_t(count)) % kHistoryFrames;
    for (int i = 0; i < count; ++i)
        samples[i] = history.frames[size_t((start + uint32_t(i)) % kHistoryFrames) * size_t(channels) + size_t(channel)];
    return kOk;
}

Result Channel::GetSpectrum(float* spectrum, int count, int channel, int window) const
{
    RESOLVE_SLOT();
    return ComputeSpectrum(slot->history, OutputChannelsFor(m_System->m_State->speakerMode), spectrum, count, channel,
                           window);
}

// ---------------------------------------------------------------------------
// Sound

Result Sound::Release()
{
    // Kept in a local because the sound is deleted below. The lock refers to a mutex in the
    // system's state, so it can still be released after that.
    System* system = m_System;
    Lock_ lock(system->m_State->lock);
    SystemState& s = *system->m_State;
    StopRecordingsOf(s, this);
    // Channels playing this sound are retired as in Stop, before the sound goes, so that no active
    // slot points to a deleted sound and their handles turn stale.
    for (ChannelSlot& slot : s.channels)
        if (slot.active && slot.sound == this)
        {
            slot.active = false;
            slot.sound = nullptr;
            ++slot.generation;
        }
    for (auto it = s.sounds.begin(); it != s.sounds.end(); ++it)
        if (it->get() == this)
        {
            s.sounds.erase(it); // deletes this
            return kOk;
        }
    // Reached when the sound is not in the system's list; its channels have been stopped all the
    // same.
    return kErrInvalidHandle;
}

namespace
{
// Scales a sample to the format's full range, rounds and clamps. In 16 bits, 1.0 would be 32768
// and is held at 32767, while -1.0 fits as -32768. `out` may be unaligned, hence memcpy. Other
// formats take the float's own four bytes, unclamped.
void EncodeSample(float value, int format, uint8_t* out)
{
    auto clamp = [](double v, double low, double high) { return v < low ? low : v > high ? high : v; };
    switch (format)
    {
        case kFormatPCM8: out[0] = uint8_t(int8_t(clamp(std::lround(double(value) * 128.0), -128, 127))); break;
        case kFormatPCM16:
        {
            int16_t v = int16_t(clamp(std::lround(double(value) * 32768.0), -32768, 32767));
            memcpy(out, &v, 2);
            break;
        }
        case kFormatPCM24:
        {
            int32_t v = int32_t(clamp(std::lround(double(value) * 8388608.0), -8388608, 8388607));
            // Written low byte first; DecodeSample reads the same order.
            out[0] = uint8_t(v), out[1] = uint8_t(v >> 8), out[2] = uint8_t(v >> 16);
            break;
        }
        case kFormatPCM32:
        {
            int32_t v = int32_t(clamp(std::llround(double(value) * 2147483648.0), -2147483648.0, 2147483647.0));
            memcpy(out, &v, 4);
            break;
        }
        default: memcpy(out, &value, 4); break;
    }
}

// The inverse of EncodeSample, with the same divisors: 0.5 goes to 16384 in 16 bits and comes back
// as 0.5.
float DecodeSample(int format, const uint8_t* in)
{
    switch (format)
    {
        case kFormatPCM8: return float(int8_t(in[0])) / 128.0f;
        case kFormatPCM16:
        {
            int16_t v;
            memcpy(&v, in, 2);
            return float(v) / 32768.0f;
        }
        case kFormatPCM24:
        {
            // The three bytes are placed at the top of the word, and the signed shift then extends
            // the sign: FF FF FF becomes FFFFFF00 and then -1.
            int32_t v = int32_t(uint32_t(in[0]) << 8 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 24) >> 8;
            return float(double(v) / 8388608.0);
        }
        case kFormatPCM32:
        {
            int32_t v;
            memcpy(&v, in, 4);
            return float(double(v) / 2147483648.0);
        }
        default:
        {
            float v;
            memcpy(&v, in, 4);
            return v;
        }
    }
}

// Bytes per sample: 16 bits give 2 and 24 give 3. Depths below 8, 0 included, give 4, the size the
// codec's default case copies.
int SampleBytes(int bits)
{
    return bits / 8 > 0 ? bits / 8 : 4;
}
} // namespace

// Hands out an encoded copy of a region, not the samples themselves, so changes take effect at
// Unlock. The region wraps at the end of the sound: with 1000 bytes of 16-bit samples, offset 900
// and length 300 give pieces of 100 and 200 bytes. The system lock is held only during the call,
// not until Unlock.
Result Sound::Lock(uint32_t offset, uint32_t length, void*& first, void*& second, uint32_t& firstLength,
                   uint32_t& secondLength)
{
    first = second = nullptr;
    firstLength = secondLength = 0;
    Lock_ lock(m_System->m_State->lock);
    const uint32_t sampleBytes = uint32_t(SampleBytes(m_Bits));
    const uint64_t total = uint64_t(m_Samples.size()) * sampleBytes;
    if (total == 0 || offset >= total || length == 0 || offset % sampleBytes != 0)
        return kErrInvalidParam;
    // Capped at the whole sound, so no sample appears twice in one region.
    length = uint32_t(std::min<uint64_t>(length, total));
    length -= length % sampleBytes;
    // There is one buffer per sound, so a new Lock overwrites the earlier region and may move it,
    // leaving older pointers invalid.
    m_LockBuffer.resize(length);
    m_LockOffset = offset;
    for (uint32_t i = 0; i < length; i += sampleBytes)
    {
        uint64_t at = (uint64_t(offset) + i) % total;
        EncodeSample(m_Samples[size_t(at / sampleBytes)], m_Format, &m_LockBuffer[i]);
    }
    firstLength = uint32_t(std::min<uint64_t>(length, total - offset));
    secondLength = length - firstLength;
    first = m_LockBuffer.data();
    // The second piece directly follows the first in the buffer, which lets Unlock treat the two
    // as one run.
    second = secondLength > 0 ? m_LockBuffer.data() + firstLength : nullptr;
    return kOk;
}

Result Sound::Unlock(void* first, void* second, uint32_t firstLength, uint32_t secondLength)
{
    Lock_ lock(m_System->m_State->lock);
    const uint32_t sampleBytes = uint32_t(SampleBytes(m_Bits));
    const uint64_t total = uint64_t(m_Samples.size()) * sampleBytes;
    // `first` must be the pointer Lock gave out. The lengths are added in 64 bits so that two
    // large values cannot wrap round and pass. Smaller lengths than were locked are accepted and
    // write back only the leading part.
    if (first != m_LockBuffer.data() || uint64_t(firstLength) + secondLength > m_LockBuffer.size() || total == 0)
        return kErrInvalidParam;
    (void)second;
    const uint32_t length = firstLength + secondLength;
    // An incomplete sample at the end is left unwritten.
    for (uint32_t i = 0; i + sampleBytes <= length; i += sampleBytes)
    {
        uint64_t at = (uint64_t(m_LockOffset) + i) % total;
        m_Samples[size_t(at / sampleBytes)] = DecodeSample(m_Format, &m_LockBuffer[i]);
    }
    return kOk;
}

// A user stream restarts at a position: its reader is told, and nothing
// read before counts.
void Sound::RestartStream(uint32_t position)
{
    // The first start does not call the reader; later restarts do.
    if (m_StreamStarted && m_StreamSetPosition != nullptr)
        m_StreamSetPosition(this, 0, position, kTimeUnitPCM);
    m_StreamStarted = true;
    // Clamped to the frame count. A cursor standing at the very end is valid: FillStream wraps it
    // when looping and stops otherwise.
    m_StreamCursor = std::min(position, m_Frames);
    m_StreamPlayed = m_StreamCursor;
    m_StreamAhead = 0;
}

// Keeps at least `needed` frames decoded ahead of the playback position, using m_Samples as a ring
// of m_Frames frames. m_StreamCursor is where the next read lands and m_StreamAhead how many
// decoded frames are still unplayed. Takes no lock itself.
void Sound::FillStream(double position, uint32_t needed, bool loop)
{
    if (m_StreamRead == nullptr || m_Frames == 0)
        return;
    // Whatever playback consumed since the last fill is no longer ahead.
    const uint32_t played = std::min(uint32_t(position), m_Frames - 1);
    // A position lower than last time means playback wrapped: from 900 to 100 in a sound of 1000
    // frames is an advance of 200.
    const uint32_t advance = played >= m_StreamPlayed ? played - m_StreamPlayed : played + m_Frames - m_StreamPlayed;
    m_StreamPlayed = played;
    // Playback has used up all that was decoded, so filling resumes at the playback position
    // itself.
    if (advance >= m_StreamAhead)
    {
        m_StreamAhead = 0;
        m_StreamCursor = played;
    }
    else
        m_StreamAhead -= advance;
    const uint32_t sampleBytes = uint32_t(SampleBytes(m_Bits));
    const uint32_t frameBytes = sampleBytes * uint32_t(m_Channels);
    // Pieces of at most 16 KB, as the kit's decode buffer.
    const uint32_t pieceFrames = std::max<uint32_t>(1, 16384 / frameBytes);
    // Without looping, no more than the rest of the sound is wanted: at frame 950 of 1000, at most
    // 50 frames.
    needed = std::min(needed, loop ? needed : m_Frames - played);
    while (m_StreamAhead < needed)
    {
        // At the end a looping stream rewinds both its cursor and its reader; any other stops
        // filling.
        if (m_StreamCursor >= m_Frames)
        {
            if (!loop)
                break;
            m_StreamCursor = 0;
            if (m_StreamSetPosition != nullptr)
                m_StreamSetPosition(this, 0, 0, kTimeUnitPCM);
        }
        // A read never crosses the end of the sample buffer. In 16-bit stereo a piece is 4096
        // frames, so a need of 10000 is met by reads of 4096, 4096 and 1808 if the end is not
        // near.
        uint32_t n = std::min({pieceFrames, m_Frames - m_StreamCursor, needed - m_StreamAhead});
        // Zeroed before the read, so whatever the reader leaves unwritten decodes as silence.
        m_StreamBytes.assign(size_t(n) * frameBytes, 0);
        m_StreamRead(this, m_StreamBytes.data(), uint32_t(m_StreamBytes.size()));
        float* out = &m_Samples[size_t(m_StreamCursor) * size_t(m_Channels)];
        for (size_t i = 0; i < size_t(n) * size_t(m_Channels); ++i)
            out[i] = DecodeSample(m_Format, &m_StreamBytes[i * sampleBytes]);
        m_StreamCursor += n;
        m_StreamAhead += n;
    }
}

Result Sound::GetFormat(int& type, int& format, int& channels, int& bits) const
{
    type = m_Type;
    format = m_Format;
    channels = m_Channels;
    bits = m_Bits;
    return kOk;
}

// The frequency is the sound's own, while the priority is the same constant for all sounds.
Result Sound::GetDefaults(float& frequency, int& priority) const
{
    frequency = float(m_Frequency);
    priority = kDefaultPriority;
    return kOk;
}

Result Sound::GetMode(uint32_t& mode) const
{
    mode = m_Mode;
    return kOk;
}

// Only the loop bits can change here; 2D and 3D bits are ignored, still with kOk. Slots hold a
// mode of their own, which this does not touch.
Result Sound::SetMode(uint32_t mode)
{
    if (mode & (kModeLoopOff | kModeLoopNormal))
        m_Mode = (m_Mode & ~uint32_t(kModeLoopOff | kModeLoopNormal)) | (mode & (kModeLoopOff | kModeLoopNormal));
    return kOk;
}

Result Sound::GetLength(uint32_t& length, int timeUnit) const
{
    switch (timeUnit)
    {
        case kTimeUnitMs:
            // Multiplied in 64 bits, as frames * 1000 passes 32 bits beyond about 4.29 million
            // frames. 66150 frames at 44100 Hz give 1500 ms.
            length = m_Frequency > 0 ? uint32_t(uint64_t(m_Frames) * 1000u / uint64_t(m_Frequency)) : 0;
            return kOk;
        case kTimeUnitPCM: length = m_Frames; return kOk;
        // Depths below 8 bits count as one byte per sample. 1000 stereo frames at 16 bits give
        // 4000 bytes.
        case kTimeUnitPCMBytes: length = m_Frames * uint32_t(m_Channels) * uint32_t(std::max(8, m_Bits) / 8); return kOk;
        case kTimeUnitRawBytes: length = m_EncodedBytes; return kOk;
        default: return kErrInvalidParam;
    }
}

// Samples are held as floats, so each counts four bytes whatever the sound's format. The lock and
// stream buffers are not counted.
Result Sound::GetMemoryUsed(uint32_t& bytes) const
{
    bytes = uint32_t(m_Samples.size() * sizeof(float) + sizeof(Sound));
    return kOk;
}

// ---------------------------------------------------------------------------
// ChannelGroup

Result ChannelGroup::Release()
{
    // Everything that points to this group is relinked first, because the erase at the end deletes
    // it.
    System* system = m_System;
    Lock_ lock(system->m_State->lock);
    SystemState& s = *system->m_State;
    // Cleared before the loops below, so that releasing the master cannot hand its channels and
    // groups back to the object being deleted.
    if (this == s.master)
        s.master = nullptr;
    // Channels move up to the parent, or to the master when there is none. The child groups follow
    // the same rule.
    for (ChannelSlot& slot : s.channels)
        if (slot.group == this)
            slot.group = m_Parent != nullptr ? m_Parent : s.master;
    for (auto& group : s.groups)
        if (group->m_Parent == this)
            group->m_Parent = m_Parent != nullptr ? m_Parent : s.master;
    // The effects in the chain are detached, not released.
    for (DSP* dsp : m_Chain)
        dsp->m_Group = nullptr;
    for (auto it = s.groups.begin(); it != s.groups.end(); ++it)
        if (it->get() == this)
        {
            s.groups.erase(it); // deletes this
            return kOk;
        }
    return kErrInvalidHandle;
}

Result ChannelGroup::AddGroup(ChannelGroup* child)
{
    Lock_ lock(m_System->m_State->lock);
    if (child == nullptr || child == this || child->m_System != m_System)
        return kErrInvalidParam;
    // Walks from this group to the root. If A is the parent of B, adding A to B finds A on the way
    // up and is refused.
    for (const ChannelGroup* g = this; g != nullptr; g = g->m_Parent)
        if (g == child)
            return kErrInvalidParam; // would make a cycle
    // A group has a single parent pointer, so this also takes the child away from its earlier
    // parent.
    child->m_Parent = this;
    return kOk;
}

Result ChannelGroup::GetParentGroup(ChannelGroup*& parent) const
{
    Lock_ lock(m_System->m_State->lock);
    parent = m_Parent;
    return kOk;
}

Result ChannelGroup::SetVolume(float volume)
{
    Lock_ lock(m_System->m_State->lock);
    if (!std::isfinite(volume))
        return kErrInvalidParam;
    // Stored without clamping, unlike a channel's volume; a negative value stays negative.
    m_Volume = volume;
    return kOk;
}

Result ChannelGroup::GetVolume(float& volume) const
{
    Lock_ lock(m_System->m_State->lock);
    volume = m_Volume;
    return kOk;
}

Result ChannelGroup::SetPaused(bool paused)
{
    Lock_ lock(m_System->m_State->lock);
    m_Paused = paused;
    return kOk;
}

Result ChannelGroup::SetMute(bool mute)
{
    Lock_ lock(m_System->m_State->lock);
    m_Mute = mute;
    return kOk;
}

// Multiplies the volumes from this group up to the root: 0.5 under a parent of 0.8 gives 0.4. One
// muted group on the way makes the result 0, and one paused group sets `paused`. Takes no lock
// itself.
float ChannelGroup::EffectiveGain(bool& paused) const
{
    float gain = 1.0f;
    paused = false;
    int depth = 0;
    // The depth limit bounds the walk: groups beyond the 64th level have no effect.
    for (const ChannelGroup* g = this; g != nullptr && depth < 64; g = g->m_Parent, ++depth)
    {
        gain *= g->m_Mute ? 0.0f : g->m_Volume;
        paused = paused || g->m_Paused;
    }
    return gain;
}

Result ChannelGroup::GetWaveData(float* samples, int count, int channel) const
{
    Lock_ lock(m_System->m_State->lock);
    SystemState& s = *m_System->m_State;
    // Only the master's output history is read here, so other groups answer kErrUnsupported even
    // when the arguments are bad.
    if (this != s.master)
        return kErrUnsupported;
    int channels = OutputChannelsFor(s.speakerMode);
    const OutputHistory& history = s.masterHistory;
    if (samples == nullptr || count <= 0 || uint32_t(count) > kHistoryFrames || channel < 0 || channel >= channels)
        return kErrInvalidParam;
    // The same ring arithmetic as in Channel::GetWaveData, here on the master's history.
    uint32_t start = (history.write + kHistoryFrames - uint32_t(count)) % kHistoryFrames;
    for (int i = 0; i < count; ++i)
        samples[i] = history.frames[size_t((start + uint32_t(i)) % kHistoryFrames) * size_t(channels) + size_t(channel)];
    return kOk;
}

Result ChannelGroup::GetSpectrum(float* spectrum, int count, int channel, int window) const
{
    Lock_ lock(m_System->m_State->lock);
    SystemState& s = *m_System->m_State;
    if (this != s.master)
        return kErrUnsupported;
    return ComputeSpectrum(s.masterHistory, OutputChannelsFor(s.speakerMode), spectrum, count, channel, window);
}

} // namespace AudioKit
