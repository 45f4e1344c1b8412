/*
 * Runs the audio system: it keeps the settings, makes sounds, gives them channels and mixes those
 * into blocks for an output. Init starts an output with MixBlock as its source; a real-time output
 * asks for blocks itself, while another kind is handed one block by each Update. Update also works
 * out the 3D gain, pan and doppler that MixBlock reads later. Both work on one SystemState under a
 * recursive lock, and devices are started, stopped and waited for outside that lock.
 */
#include "Platform/AudioKit/AudioKitState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Platform/AudioKit/AudioDSP.h"
#include "Platform/AudioKit/AudioDecoders.h"
#include "Platform/AudioKit/AudioLibraries.h"

namespace AudioKit
{
namespace
{
// A UTF-16 path of 16-bit units in the machine's order, ending in a zero
// unit, as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string PathFromUTF16(const char* name)
{
    std::string path;
    auto unitAt = [name](size_t i) {
        uint16_t unit;
        // Copied byte by byte because a char pointer need not be aligned for 16-bit reads.
        std::memcpy(&unit, name + 2 * i, 2);
        return unit;
    };
    for (size_t i = 0;; ++i)
    {
        uint32_t code = unitAt(i);
        if (code == 0)
            break;
        if (code >= 0xD800 && code < 0xDC00)
        {
            // Reading one unit ahead stays inside the string: the current unit is not the
            // terminator, so at least the terminator follows.
            uint32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low < 0xE000)
            {
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The low half is
                // then skipped, or the next round would take it for an unpaired one.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
            else
                code = 0xFFFD;
        }
        else if (code >= 0xDC00 && code < 0xE000)
            code = 0xFFFD;
        if (code < 0x80)
            path += char(code);
        else if (code < 0x800)
        {
            // Two bytes hold 5 + 6 bits: U+00E9 becomes C3 A9.
            path += char(0xC0 | (code >> 6));
            path += char(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            // Three bytes hold 4 + 6 + 6 bits: U+20AC becomes E2 82 AC, and the replacement U+FFFD
            // becomes EF BF BD.
            path += char(0xE0 | (code >> 12));
            path += char(0x80 | ((code >> 6) & 0x3F));
            path += char(0x80 | (code & 0x3F));
        }
        else
        {
            // Four bytes hold 3 + 6 + 6 + 6 bits: U+1F600 becomes F0 9F 98 80.
            path += char(0xF0 | (code >> 18));
            path += char(0x80 | ((code >> 12) & 0x3F));
            path += char(0x80 | ((code >> 6) & 0x3F));
            path += char(0x80 | (code & 0x3F));
        }
    }
    return path;
}

// User streams are read this many frames beyond what a block consumes: the
// converter of a voice at another rate pulls its input ahead.
const uint32_t kStreamLead = 2048;
// Recursive because locked code enters locked code on the same thread: Update holds it while it
// calls MixBlock, and user callbacks run under it may call the system again.
typedef std::lock_guard<std::recursive_mutex> Lock;

bool Finite(const Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vector Sub(const Vector& a, const Vector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The order of the operands sets the sign. Update passes up first and forward second: (0,1,0) and
// (0,0,1) give (1,0,0), the listener's right.
Vector Cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Length(const Vector& v)
{
    return std::sqrt(Dot(v, v));
}

// A ring of kHistoryFrames frames, where write is the next slot to overwrite and so the oldest
// frame once the ring is full. The channel count must be the one the ring was sized with. An empty
// ring, such as that of a channel that has not played since Init, records nothing.
void RecordHistory(OutputHistory& history, const float* frames, uint32_t count, int channels)
{
    if (history.frames.empty())
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        float* slot = &history.frames[size_t(history.write) * size_t(channels)];
        for (int c = 0; c < channels; ++c)
            slot[c] = frames[size_t(i) * size_t(channels) + size_t(c)];
        history.write = (history.write + 1) % kHistoryFrames;
    }
}

// Left and right gains for a pan of -1 (left) to 1 (right): the centre
// keeps both sides at full gain.
void PanGains(float pan, float& left, float& right)
{
    // A pan of 0.25 gives left 0.75 and right 1; a pan of -1 gives left 1 and right 0. Neither
    // side is ever raised above full gain.
    pan = std::min(1.0f, std::max(-1.0f, pan));
    left = std::min(1.0f, 1.0f - pan);
    right = std::min(1.0f, 1.0f + pan);
}

} // namespace

Result ComputeSpectrum(const OutputHistory& history, int channels, float* spectrum, int count, int channel,
                       int window);

// ---------------------------------------------------------------------------
// System

System::System() : m_State(new SystemState()) {}
// The opening thread and the device's callback both use this object and its state, so they must
// have ended before the members go.
System::~System()
{
    Close();
}

Result System::Create(System*& system)
{
    system = new System();
    return kOk;
}

// The pointer is dead after this call. The destructor runs Close a second time, which then finds
// no thread to join and no device to stop.
Result System::Release()
{
    Close();
    delete this;
    return kOk;
}

Result System::GetNumDrivers(int& count)
{
    Lock lock(m_State->lock);
    switch (m_State->output)
    {
        case kOutputAutoDetect:
            // The look at the host comes first, so that SDL is started only where there may be
            // something to play to.
            count = HostMayHaveSoundOutput() ? CountSDLOutputDevices() : 0;
            break;
        case kOutputSDL:
            count = CountSDLOutputDevices();
            break;
        default:
            count = 1; // the file writers and the silent outputs are their own driver
            break;
    }
    return kOk;
}

// Only a negative index is refused. When SDL has no name for the index, the answer is "default".
Result System::GetDriverInfo(int driver, std::string& name)
{
    Lock lock(m_State->lock);
    if (driver < 0)
        return kErrInvalidParam;
    name = m_State->output == kOutputAutoDetect || m_State->output == kOutputSDL ? SDLOutputDeviceName(driver)
                                                                                  : "No sound";
    return kOk;
}

Result System::GetDriverCaps(int driver, uint32_t& caps, int& speakerMode)
{
    if (driver < 0)
        return kErrInvalidParam;
    caps = 0;
    speakerMode = kSpeakerStereo;
    return kOk;
}

Result System::SetDriver(int driver)
{
    Lock lock(m_State->lock);
    if (driver < 0)
        return kErrInvalidParam;
    m_State->driver = driver;
    return kOk;
}

Result System::SetOutput(int output)
{
    Lock lock(m_State->lock);
    if (m_State->initialized)
        return kErrInitialized;
    // The value 1 lies inside the range but is not an output that can be chosen.
    if (output < kOutputAutoDetect || output > kOutputSDL || output == 1)
        return kErrInvalidParam;
    m_State->output = output;
    return kOk;
}

Result System::GetOutput(int& output) const
{
    // The output taken is known once the device search is over.
    WaitForDevice();
    // Locked only after the wait: the opening thread needs this lock to finish, so waiting while
    // holding it would never end.
    Lock lock(m_State->lock);
    // Before Init this is the output asked for; afterwards it is the one really running, which may
    // be the silent one when no device opened.
    output = m_State->initialized ? m_State->activeOutput : m_State->output;
    return kOk;
}

Result System::SetSpeakerMode(int mode)
{
    Lock lock(m_State->lock);
    if (m_State->initialized)
        return kErrInitialized;
    if (mode < kSpeakerRaw || mode > kSpeakerPrologic)
        return kErrInvalidParam;
    m_State->speakerMode = mode;
    return kOk;
}

Result System::GetSpeakerMode(int& mode) const
{
    mode = m_State->speakerMode;
    return kOk;
}

// Can only be changed before Init, since the device and the histories are set up from these
// values. outputChannels is checked but not stored: the count in use follows from the speaker
// mode, as GetSoftwareFormat reports it. The resampler number is not checked, and ConverterFor
// treats one it does not know as linear.
Result System::SetSoftwareFormat(int sampleRate, int format, int outputChannels, int maxInputChannels, int resampler)
{
    Lock lock(m_State->lock);
    if (m_State->initialized)
        return kErrInitialized;
    if (sampleRate < 8000 || sampleRate > 192000 || format < kFormatPCM8 || format > kFormatPCMFloat ||
        outputChannels < 0 || outputChannels > 2 || maxInputChannels < 1 || maxInputChannels > 16)
        return kErrInvalidParam;
    m_State->sampleRate = sampleRate;
    m_State->format = format;
    m_State->maxInputChannels = maxInputChannels;
    m_State->resampler = resampler;
    return kOk;
}

Result System::GetSoftwareFormat(int& sampleRate, int& format, int& outputChannels, int& maxInputChannels,
                                 int& resampler, int& bits) const
{
    Lock lock(m_State->lock);
    sampleRate = m_State->sampleRate;
    format = m_State->format;
    outputChannels = OutputChannelsFor(m_State->speakerMode);
    maxInputChannels = m_State->maxInputChannels;
    resampler = m_State->resampler;
    // The 32 covers both the 32-bit integer and the float format.
    bits = format == kFormatPCM8 ? 8 : format == kFormatPCM16 ? 16 : format == kFormatPCM24 ? 24 : 32;
    return kOk;
}

Result System::SetDSPBufferSize(uint32_t length, int count)
{
    Lock lock(m_State->lock);
    if (m_State->initialized)
        return kErrInitialized;
    // The length is in frames and is also what one Update mixes for an output that is not
    // real-time: 1024 frames at 48000 Hz are about 21 ms.
    if (length < 64 || length > 4096 || count < 2 || count > 16)
        return kErrInvalidParam;
    m_State->dspBufferLength = length;
    m_State->dspBufferCount = count;
    return kOk;
}

Result System::GetDSPBufferSize(uint32_t& length, int& count) const
{
    Lock lock(m_State->lock);
    length = m_State->dspBufferLength;
    count = m_State->dspBufferCount;
    return kOk;
}

Result System::SetStreamBufferSize(uint32_t size, int timeUnit)
{
    Lock lock(m_State->lock);
    if (size == 0 || (timeUnit != kTimeUnitRawBytes && timeUnit != kTimeUnitMs && timeUnit != kTimeUnitPCM &&
                      timeUnit != kTimeUnitPCMBytes))
        return kErrInvalidParam;
    m_State->streamBufferSize = size;
    m_State->streamBufferUnit = timeUnit;
    return kOk;
}

Result System::GetStreamBufferSize(uint32_t& size, int& timeUnit) const
{
    Lock lock(m_State->lock);
    size = m_State->streamBufferSize;
    timeUnit = m_State->streamBufferUnit;
    return kOk;
}

Result System::SetCallback(SystemCallback callback)
{
    Lock lock(m_State->lock);
    m_State->callback = callback;
    return kOk;
}

Result System::Set3DRolloffCallback(RolloffCallback callback)
{
    Lock lock(m_State->lock);
    m_State->rolloff = callback;
    return kOk;
}

Result System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    Lock lock(m_State->lock);
    // The distance factor scales the speed of sound, which Update divides by, so it must be above
    // zero. The two scales may be zero: a doppler scale of 0 leaves the pitch alone, and a rolloff
    // scale of 0 holds the built-in distance gain at its full value. A refused call changes none
    // of the three.
    if (!std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) || !std::isfinite(rolloffScale) ||
        distanceFactor <= 0.0f || dopplerScale < 0.0f || rolloffScale < 0.0f)
        return kErrInvalidParam;
    m_State->dopplerScale = dopplerScale;
    m_State->distanceFactor = distanceFactor;
    m_State->rolloffScale = rolloffScale;
    return kOk;
}

Result System::Get3DSettings(float& dopplerScale, float& distanceFactor, float& rolloffScale) const
{
    Lock lock(m_State->lock);
    dopplerScale = m_State->dopplerScale;
    distanceFactor = m_State->distanceFactor;
    rolloffScale = m_State->rolloffScale;
    return kOk;
}

// Works in two parts: the state is set up under the lock, then the output is started without it.
// The file writers and the outputs asked for as silent are made at once; the SDL and auto-detect
// cases leave device null and go to the opening thread, so a return of kOk there does not yet mean
// that a device runs.
Result System::Init(int maxChannels, uint32_t flags, const char* outputPath)
{
    (void)flags;
    std::unique_ptr<AudioOutput> device;
    int output = kOutputAutoDetect;
    int channels = 2;
    {
        Lock lock(m_State->lock);
        SystemState& s = *m_State;
        if (s.initialized)
            return kErrInitialized;
        if (maxChannels <= 0 || maxChannels > kMaxChannels)
            return kErrInvalidParam;
        s.channelCount = maxChannels;
        channels = OutputChannelsFor(s.speakerMode);
        output = s.output;
        if (output == kOutputWavWriter || output == kOutputWavWriterNRT)
        {
            std::string path = outputPath != nullptr && outputPath[0] != 0 ? outputPath : "audiokit.wav";
            // A failure here returns before the master group is made and initialized is set, so
            // Init can be called again with another path.
            device = CreateWavWriterOutput(path, output == kOutputWavWriter, s.sampleRate, channels);
            if (device == nullptr)
                return kErrOutputInit;
        }
        else if (output == kOutputNoSoundNRT)
            device = CreateNoSoundNRTOutput();
        else if (output == kOutputNoSound)
            device = CreateNoSoundOutput();

        std::unique_ptr<ChannelGroup> master(new ChannelGroup());
        master->m_System = this;
        master->m_Name = "Master";
        // A plain pointer to a group that s.groups owns. Moving the unique_ptr into the list does
        // not move the group, so the pointer stays good.
        s.master = master.get();
        s.groups.push_back(std::move(master));
        s.masterHistory.Reset(channels);
        // A channel's history is made when it first plays: a hundred of them
        // made here were 13 MB of zeros written at every start-up.
        for (ChannelSlot& slot : s.channels)
        {
            slot.active = false;
            slot.history.frames.clear();
            // clear alone would keep the memory; ResetSlot sizes the history again when the
            // channel plays.
            slot.history.frames.shrink_to_fit();
            slot.history.write = 0;
        }
        s.dspClock = 0;
        s.activeOutput = output;
        // Set before a device starts, since MixBlock gives only silence until then.
        s.initialized = true;
    }
    // Real-time outputs call back into the mixer, which takes the lock: start
    // them outside it.
    SystemState& s = *m_State;
    // Holds a plain pointer to this system, so the output must be stopped before the system goes;
    // Close sees to that.
    auto mix = [this](float* out, uint32_t frames) { MixBlock(out, frames); };
    if (device == nullptr)
    {
        // SDL's output is found and opened on a thread of its own: SDL's
        // start (its library and the three dozen it pulls in, the sound
        // servers it asks) and the device search took the caller's start-up
        // tens of milliseconds. Until a device runs nothing is mixed, as
        // before a device's first callback; GetOutput and Close wait for it.
        // A machine with nothing to play to does not load SDL at all: its
        // load on that thread held the loader's and the address space's
        // locks through the caller's start-up.
        const int rate = s.sampleRate;
        const uint32_t blockFrames = s.dspBufferLength;
        const int blockCount = s.dspBufferCount;
        // Guards the thread object itself against WaitForDevice, which may test and join it from
        // another thread.
        std::lock_guard<std::mutex> opener(s.deviceOpenerLock);
        // The settings are copied in and the state is taken by reference, which holds because
        // Close joins this thread before the state is destroyed.
        s.deviceOpener = std::thread([&s, output, channels, rate, blockFrames, blockCount, mix]() {
            int chosen = output;
            if (chosen == kOutputAutoDetect)
                chosen = HostMayHaveSoundOutput() && CountSDLOutputDevices() > 0 ? kOutputSDL : kOutputNoSound;
            std::unique_ptr<AudioOutput> opened = chosen == kOutputSDL ? CreateSDLOutput() : CreateNoSoundOutput();
            // By the time Start returns, the device may already be calling MixBlock, before
            // s.device is set. That works because MixBlock does not look at the device.
            if (!opened->Start(rate, channels, blockFrames, blockCount, mix))
            {
                // A listed device that does not open: play silently instead.
                opened = CreateNoSoundOutput();
                opened->Start(rate, channels, blockFrames, blockCount, mix);
                chosen = kOutputNoSound;
            }
            // Held just for the handover. The device search above can be slow and would otherwise
            // stall callers of the system.
            Lock lock(s.lock);
            s.device = std::move(opened);
            s.activeOutput = chosen;
        });
        return kOk;
    }
    device->Start(s.sampleRate, channels, s.dspBufferLength, s.dspBufferCount, mix);
    Lock lock(s.lock);
    s.device = std::move(device);
    return kOk;
}

// The first caller joins the thread; a second one waits on the mutex, finds nothing joinable and
// returns. It must not be called with the state's lock held, because the opening thread takes that
// lock at its end.
void System::WaitForDevice() const
{
    SystemState& s = *m_State;
    std::lock_guard<std::mutex> opener(s.deviceOpenerLock);
    if (s.deviceOpener.joinable())
        s.deviceOpener.join();
}

Result System::Close()
{
    // Before the lock: the opening thread takes it to hand its device over.
    WaitForDevice();
    std::unique_ptr<AudioOutput> device;
    {
        Lock lock(m_State->lock);
        // Taken out under the lock but stopped outside it: stopping may wait for a callback that
        // is itself waiting for the lock in MixBlock.
        device = std::move(m_State->device);
    }
    if (device != nullptr)
        device->Stop();
    device.reset();
    Lock lock(m_State->lock);
    SystemState& s = *m_State;
    for (ChannelSlot& slot : s.channels)
    {
        // Channel handles carry the generation they were made with, so raising it cuts off the
        // handles to voices that end here.
        if (slot.active)
            ++slot.generation;
        slot.active = false;
        slot.sound = nullptr;
        slot.dsp = nullptr;
    }
    for (size_t i = 0; i < s.recordings.size(); ++i)
        if (s.recordings[i].sound != nullptr)
            StopRecordingsOf(s, s.recordings[i].sound);
    // Sounds and groups stay allocated until the system is released, so that
    // an owner releasing its handle after a close finds it still there.
    s.master = nullptr;
    s.initialized = false;
    return kOk;
}

bool System::IsInitialized() const
{
    Lock lock(m_State->lock);
    return m_State->initialized;
}

Result System::GetDSPClock(uint32_t& high, uint32_t& low) const
{
    Lock lock(m_State->lock);
    // The clock counts frames in 64 bits. At 48000 Hz the low word alone wraps after just under 25
    // hours, and 0x100000005 splits into high 1 and low 5.
    high = uint32_t(m_State->dspClock >> 32);
    low = uint32_t(m_State->dspClock);
    return kOk;
}

Result System::Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                       const Vector* forward, const Vector* up)
{
    Lock lock(m_State->lock);
    if (listener != 0)
        return kErrInvalidParam;
    // The vectors are checked together before one is stored, so a refused call changes nothing.
    // Without the check a NaN would reach the distance and pan computed in Update. A null pointer
    // leaves that value as it was.
    if ((position && !Finite(*position)) || (velocity && !Finite(*velocity)) || (forward && !Finite(*forward)) ||
        (up && !Finite(*up)))
        return kErrInvalidParam;
    if (position)
        m_State->listenerPosition = *position;
    if (velocity)
        m_State->listenerVelocity = *velocity;
    if (forward)
        m_State->listenerForward = *forward;
    if (up)
        m_State->listenerUp = *up;
    return kOk;
}

Result System::Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward,
                                       Vector* up) const
{
    Lock lock(m_State->lock);
    if (listener != 0)
        return kErrInvalidParam;
    if (position)
        *position = m_State->listenerPosition;
    if (velocity)
        *velocity = m_State->listenerVelocity;
    if (forward)
        *forward = m_State->listenerForward;
    if (up)
        *up = m_State->listenerUp;
    return kOk;
}

namespace
{
// Appends what the owner's open file has from its current position, in
// pieces of the decode buffer's size.
Result ReadOpenUserFile(const CreateSoundInfo& record, void* handle, void* userData, std::vector<uint8_t>& bytes)
{
    // With 40000 bytes at hand the reads give 16384, 16384 and 7232, and the short third one ends
    // the loop. When the data ends exactly on a piece, one more read is needed to find that out.
    const uint32_t kPiece = 16384;
    Result result = kOk;
    while (bytes.size() < kMaxDecodedSamples)
    {
        size_t at = bytes.size();
        bytes.resize(at + kPiece);
        uint32_t read = 0;
        result = record.fileRead(handle, bytes.data() + at, kPiece, read, userData);
        // Cut back to what was read; the min keeps a count larger than the request from leaving
        // bytes in the buffer that nobody wrote.
        bytes.resize(at + std::min(read, kPiece));
        if (result != kOk || read < kPiece)
            break;
    }
    // The end of what is there: more may follow.
    return result == kErrFileEOF || result == kErrNotReadyConnection ? kOk : result;
}

// The file's size as its owner estimates it now.
uint32_t EstimatedUserFileSize(const char* name, const CreateSoundInfo& record)
{
    uint32_t estimated = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    // The estimate is handed out only by the open callback, so the file is opened and closed again
    // just to ask. The 0 returned on failure makes GrowSounds treat the stream as complete.
    if (record.fileOpen(name, estimated, handle, userData) != kOk)
        return 0;
    record.fileClose(handle, userData);
    return estimated;
}

// Everything the owner's file has so far, from its start. `complete` when
// that is the whole file; otherwise a stream keeps the file open in `open`.
Result ReadUserFile(const char* name, const CreateSoundInfo& record, bool keepOpen, std::vector<uint8_t>& bytes,
                    bool& complete, std::shared_ptr<Sound::GrowingFile>& open)
{
    uint32_t estimated = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    Result result = record.fileOpen(name, estimated, handle, userData);
    if (result != kOk)
        return result;
    result = ReadOpenUserFile(record, handle, userData, bytes);
    // An estimate of 0 counts as complete at once, so such a file is not kept open for growing.
    complete = bytes.size() >= estimated;
    // Nothing has arrived yet: the caller gets an error it can retry on rather than an empty
    // sound.
    if (result == kOk && bytes.empty())
        result = kErrNotReadyConnection;
    if (result != kOk || complete || !keepOpen)
    {
        record.fileClose(handle, userData);
        return result;
    }
    // The open handle passes to this object, which closes the file when its last owner lets it go,
    // also when the sound is then refused by the decoder.
    open = std::make_shared<Sound::GrowingFile>();
    open->record = record;
    open->name = name;
    open->handle = handle;
    open->userData = userData;
    return kOk;
}
} // namespace

// Reads what arrived for each growing stream and decodes it again once it
// grew by a quarter or is complete; channels keep their positions. A decode
// that is refused keeps what it decoded when that is more than the sound
// has: bytes past a clip's length end the stream there (more bytes would
// not change its first part), and complete bytes that do not decode end it
// at what did. Such a stream's owner is told, once: its sound is complete
// at a length short of its file, and nothing else would say so.
void System::GrowSounds()
{
    SystemState& s = *m_State;
    // Collected here and reported after the loop, because a callback that releases a sound would
    // change s.sounds in the middle of the walk.
    std::vector<std::pair<Sound*, Result>> cutShort;
    for (auto& owned : s.sounds)
    {
        Sound& sound = *owned;
        if (sound.m_Growing == nullptr)
            continue;
        Sound::GrowingFile& file = *sound.m_Growing;
        const size_t before = file.bytes.size();
        // A read error ends the stream: what arrived so far is decoded one last time below.
        bool failed = ReadOpenUserFile(file.record, file.handle, file.userData, file.bytes) != kOk;
        bool complete = failed || file.bytes.size() >= EstimatedUserFileSize(file.name, file.record);
        if (file.bytes.size() == before && !complete)
            continue;
        // A stream last decoded at 100000 bytes is decoded again at 125000. Since decoding starts
        // over from the first byte, doing so for each small arrival would cost far more work.
        if (complete || file.bytes.size() >= file.decodedBytes + file.decodedBytes / 4)
        {
            DecodedSound decoded;
            const Result result =
                DecodeSound(file.bytes.data(), file.bytes.size(), file.type, file.record, decoded, kKeepPartialSound);
            // The new samples replace the old only with the same channel count and no fewer
            // frames, so the positions of playing voices stay inside the sound.
            if (decoded.channels == sound.m_Channels && decoded.frames >= sound.m_Frames)
            {
                sound.m_Frames = decoded.frames;
                sound.m_Samples = std::move(decoded.samples);
                sound.m_EncodedBytes = uint32_t(std::min<size_t>(file.bytes.size(), 0xFFFFFFFFu));
                file.decodedBytes = file.bytes.size();
            }
            if (result == kErrSoundTooLong || (result != kOk && complete))
            {
                cutShort.push_back(std::make_pair(&sound, result));
                complete = true;
            }
        }
        if (complete)
            sound.m_Growing.reset(); // closes the file
    }
    // After the walk over the sounds: the callback may release one.
    for (const auto& cut : cutShort)
    {
        // Compared by address only, without touching the sound, since an earlier callback in this
        // loop may have released it.
        const bool stillThere = std::any_of(s.sounds.begin(), s.sounds.end(),
                                            [&](const std::unique_ptr<Sound>& owned) { return owned.get() == cut.first; });
        Result result = cut.second;
        if (stillThere && s.callback != nullptr)
            s.callback(this, kCallbackStreamCutShort, cut.first, &result);
    }
}

// Gets the encoded bytes from memory, the caller's file callbacks or a file on disk, decodes them
// to float samples and registers the result. User sounds have no encoded bytes and take their own
// path. On failure the sound pointer stays null.
Result System::CreateSound(const char* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound*& sound)
{
    sound = nullptr;
    CreateSoundInfo none;
    const CreateSoundInfo& record = info != nullptr ? *info : none;
    std::vector<uint8_t> fileBytes;
    std::shared_ptr<Sound::GrowingFile> growing;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (mode & (kModeOpenMemory | kModeOpenMemoryPoint))
    {
        // The record's data pointer wins over the first argument. The length must be given,
        // because memory has no end of its own to find.
        bytes = static_cast<const uint8_t*>(record.data != nullptr ? record.data : nameOrData);
        size = record.length;
        if (bytes == nullptr || size == 0)
            return kErrInvalidParam;
    }
    else if (mode & kModeOpenUser)
        return CreateUserSound(mode, record, sound);
    else if (record.fileOpen != nullptr && record.fileRead != nullptr && record.fileSeek != nullptr &&
             record.fileClose != nullptr)
    {
        bool complete = false;
        // Only a stream may start from part of its file; another sound uses what was read now, and
        // its file is closed.
        Result result = ReadUserFile(nameOrData, record, (mode & kModeCreateStream) != 0, fileBytes, complete, growing);
        if (result != kOk)
            return result;
        bytes = fileBytes.data();
        size = fileBytes.size();
    }
    else
    {
        if (nameOrData == nullptr)
            return kErrInvalidParam;
        const std::string path = (mode & kModeUnicode) != 0 ? PathFromUTF16(nameOrData) : std::string(nameOrData);
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return kErrFileNotFound;
        file.seekg(0, std::ios::end);
        std::streamoff fileSize = file.tellg();
        // A section of the file: it must lie inside it.
        uint64_t offset = record.fileOffset;
        // With a 1000-byte file, offset 200 and length 0 the section is the remaining 800 bytes.
        // An offset of 1200 gives length 0 here, and the next check refuses it because 1200 is
        // past the end.
        uint64_t length = record.length != 0 ? record.length : uint64_t(fileSize) - std::min<uint64_t>(offset, fileSize);
        if (fileSize < 0 || offset + length > uint64_t(fileSize))
            return kErrFileBad;
        fileBytes.resize(size_t(length));
        file.seekg(std::streamoff(offset));
        if (length > 0)
            file.read(reinterpret_cast<char*>(fileBytes.data()), std::streamsize(length));
        if (!file)
            return kErrFileEOF;
        bytes = fileBytes.data();
        size = fileBytes.size();
    }
    // The raw mode overrides the suggested type.
    int type = DetectSoundType(bytes, size, (mode & kModeOpenRaw) ? int(kSoundTypeRaw) : record.suggestedSoundType);
    // MPEG bytes meant for the platform's decoder go to it.
    if (type == kSoundTypeMPEG && record.suggestedSoundType == kSoundTypeAudioQueue)
        type = kSoundTypeAudioQueue;
    DecodedSound decoded;
    // Decoded without the lock, so a long file does not hold up the mixer. The lock is taken
    // further down, just to add the sound to the list.
    Result result = DecodeSound(bytes, size, type, record, decoded);
    if (result != kOk)
        return result;
    std::unique_ptr<Sound> made(new Sound());
    made->m_System = this;
    made->m_Type = decoded.type;
    made->m_Format = decoded.format;
    made->m_Channels = decoded.channels;
    made->m_Bits = decoded.bits;
    made->m_Frequency = decoded.frequency;
    made->m_Frames = decoded.frames;
    made->m_Mode = mode;
    made->m_EncodedBytes = uint32_t(size);
    made->m_UserData = record.userData;
    made->m_Samples = std::move(decoded.samples);
    if (growing != nullptr)
    {
        growing->type = type;
        // Read before the move on the next step, which empties fileBytes. The encoded bytes are
        // kept because GrowSounds decodes from the start again.
        growing->decodedBytes = fileBytes.size();
        growing->bytes = std::move(fileBytes);
        made->m_Growing = std::move(growing);
    }
    Lock lock(m_State->lock);
    if (!m_State->initialized)
        return kErrInitialization;
    // The caller gets a plain pointer and the system keeps ownership. If the system was not
    // initialized, the new sound is destroyed on return instead.
    sound = made.get();
    m_State->sounds.push_back(std::move(made));
    return kOk;
}

namespace
{
// A free channel, or the least important one stolen; -1 when none can be had.
int AllocateSlot(SystemState& s, int index)
{
    // A channel asked for by number is used even when it is busy, and its voice is replaced.
    if (index >= 0)
        return index;
    for (int i = 0; i < s.channelCount && index < 0; ++i)
        if (!s.channels[i].active)
            index = i;
    if (index >= 0)
        return index;
    // All busy: the least important (highest priority number, then the
    // oldest) gives its channel unless it matters more than a new one.
    for (int i = 0; i < s.channelCount; ++i)
    {
        const ChannelSlot& candidate = s.channels[i];
        // A voice with a number below the default matters more than a new one and is never stolen.
        // If that holds for the whole set of channels, -1 is returned and the play call fails.
        if (candidate.priority < kDefaultPriority)
            continue;
        // With priorities 128, 200 and 200 and play orders 5, 7 and 3, the third channel goes: 200
        // beats 128, and 3 is older than 7, provided that the default is not above 200.
        if (index < 0 || candidate.priority > s.channels[index].priority ||
            (candidate.priority == s.channels[index].priority && candidate.playOrder < s.channels[index].playOrder))
            index = i;
    }
    return index;
}

ChannelSlot& ResetSlot(SystemState& s, int index)
{
    ChannelSlot& slot = s.channels[index];
    // The voice being cut off keeps no hold on the channel: handles made for it carry the old
    // generation.
    if (slot.active)
        ++slot.generation;
    // The history's memory and the generation must outlive the assignment below, which puts the
    // rest of the slot back to its defaults.
    OutputHistory history = std::move(slot.history);
    uint32_t generation = slot.generation;
    slot = ChannelSlot();
    slot.generation = generation;
    slot.history = std::move(history);
    const size_t frames = size_t(kHistoryFrames) * size_t(OutputChannelsFor(s.speakerMode));
    // True on the first play after Init, or when the channel count changed. Otherwise the memory
    // is reused and only zeroed, so the last voice does not show in the new one's history.
    if (slot.history.frames.size() != frames)
        slot.history.Reset(OutputChannelsFor(s.speakerMode));
    else
        std::fill(slot.history.frames.begin(), slot.history.frames.end(), 0.0f);
    slot.active = true;
    slot.group = s.master;
    // Grows with each play, which is how AllocateSlot tells the older of two voices.
    slot.playOrder = ++s.playCounter;
    return slot;
}
} // namespace

// Gives 0 for a format without a fixed sample size here, which CreateUserSound refuses.
int BytesPerSampleOf(int format)
{
    switch (format)
    {
        case kFormatPCM8: return 1;
        case kFormatPCM16: return 2;
        case kFormatPCM24: return 3;
        case kFormatPCM32:
        case kFormatPCMFloat: return 4;
        default: return 0;
    }
}

Result System::CreateUserSound(uint32_t mode, const CreateSoundInfo& record, Sound*& sound)
{
    const int bytesPerSample = BytesPerSampleOf(record.format);
    if (bytesPerSample == 0 || record.numChannels <= 0 || record.numChannels > 16 || record.defaultFrequency <= 0 ||
        record.length == 0)
        return kErrInvalidParam;
    const uint64_t frameBytes = uint64_t(bytesPerSample) * uint64_t(record.numChannels);
    // A trailing part of a frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, make 2
    // frames, and m_EncodedBytes becomes 8.
    const uint64_t frames = record.length / frameBytes;
    // Bounds the total number of samples to 2^31 and refuses a length shorter than one frame.
    if (frames == 0 || frames * uint64_t(record.numChannels) > (uint64_t(1) << 31))
        return kErrInvalidParam;
    std::unique_ptr<Sound> made(new Sound());
    made->m_System = this;
    made->m_Type = kSoundTypeRaw;
    made->m_Format = record.format;
    made->m_Channels = record.numChannels;
    made->m_Bits = bytesPerSample * 8;
    made->m_Frequency = record.defaultFrequency;
    made->m_Frames = uint32_t(frames);
    made->m_Mode = mode;
    made->m_EncodedBytes = uint32_t(frames * frameBytes);
    made->m_UserData = record.userData;
    // Starts as silence, which is what a sound without a read callback keeps until someone writes
    // to it.
    made->m_Samples.assign(size_t(frames) * size_t(record.numChannels), 0.0f);
    // A stream keeps the callbacks for use during playback; another sound is filled completely in
    // the branch below, before this call returns.
    if (record.pcmReadCallback != nullptr && (mode & kModeCreateStream))
    {
        made->m_StreamRead = record.pcmReadCallback;
        made->m_StreamSetPosition = record.pcmSetPositionCallback;
    }
    else if (record.pcmReadCallback != nullptr)
    {
        // The whole sound through the callback, in pieces of at most 16 KB.
        void* first = nullptr;
        void* second = nullptr;
        uint32_t firstLength = 0, secondLength = 0;
        const uint32_t total = made->m_EncodedBytes;
        // Rounded down to whole frames, so that no frame is split between two callbacks: 24-bit
        // stereo has 6-byte frames, which gives 2730 frames or 16380 bytes.
        const uint32_t piece = uint32_t(std::max<uint64_t>(frameBytes, (16384 / frameBytes) * frameBytes));
        for (uint32_t at = 0; at < total; at += piece)
        {
            uint32_t length = std::min(piece, total - at);
            made->Lock(at, length, first, second, firstLength, secondLength);
            // The range stays inside the sound, since length is cut to what is left, so the first
            // part is the one to fill. The system's lock is not held yet while the callback runs.
            record.pcmReadCallback(made.get(), first, firstLength);
            made->Unlock(first, second, firstLength, secondLength);
        }
    }
    Lock lock(m_State->lock);
    if (!m_State->initialized)
        return kErrInitialization;
    sound = made.get();
    m_State->sounds.push_back(std::move(made));
    return kOk;
}

Result System::PlaySound(int channelIndex, Sound* sound, bool paused, Channel& channel)
{
    // Cleared first, so that a failed call leaves the caller with an empty handle.
    channel = Channel();
    // The resampler's library is opened here, on the caller's thread, not by
    // the mixer's thread in the middle of a block.
    LoadSamplerate();
    Lock lock(m_State->lock);
    SystemState& s = *m_State;
    if (!s.initialized)
        return kErrInitialization;
    if (sound == nullptr || sound->m_System != this)
        return kErrInvalidParam;
    if (channelIndex >= s.channelCount)
        return kErrInvalidParam;
    int index = AllocateSlot(s, channelIndex);
    if (index < 0)
        return kErrChannelAlloc;
    ChannelSlot& slot = ResetSlot(s, index);
    slot.sound = sound;
    slot.paused = paused;
    // Starts at the sound's own rate. MixBlock divides it by the mix rate: a 22050 Hz sound in a
    // 44100 Hz mix advances half a source frame per output frame.
    slot.frequency = float(sound->m_Frequency);
    slot.mode = sound->m_Mode;
    // The stream's reading state sits in the sound, not in the channel, so playing it again
    // rewinds it.
    if (sound->IsUserStream())
        sound->RestartStream(0);
    channel = Channel(this, uint32_t(index), slot.generation);
    return kOk;
}

Result System::PlayDSP(int channelIndex, DSP* dsp, bool paused, Channel& channel)
{
    channel = Channel();
    Lock lock(m_State->lock);
    SystemState& s = *m_State;
    if (!s.initialized)
        return kErrInitialization;
    // A unit that already sits in a group's chain is refused, as it would otherwise be run twice
    // for one block.
    if (dsp == nullptr || dsp->m_System != this || dsp->m_Group != nullptr || channelIndex >= s.channelCount)
        return kErrInvalidParam;
    int index = AllocateSlot(s, channelIndex);
    if (index < 0)
        return kErrChannelAlloc;
    ChannelSlot& slot = ResetSlot(s, index);
    slot.dsp = dsp;
    slot.paused = paused;
    slot.frequency = float(s.sampleRate);
    slot.mode = kMode2D;
    channel = Channel(this, uint32_t(index), slot.generation);
    return kOk;
}

Result System::CreateChannelGroup(const char* name, ChannelGroup*& group)
{
    group = nullptr;
    Lock lock(m_State->lock);
    if (!m_State->initialized)
        return kErrInitialization;
    std::unique_ptr<ChannelGroup> made(new ChannelGroup());
    made->m_System = this;
    made->m_Name = name != nullptr ? name : "";
    // New groups hang under the master, so their path upwards ends there.
    made->m_Parent = m_State->master;
    group = made.get();
    m_State->groups.push_back(std::move(made));
    return kOk;
}

Result System::GetMasterChannelGroup(ChannelGroup*& group)
{
    Lock lock(m_State->lock);
    // Null before Init and after Close; the result code tells the two apart from a running system.
    group = m_State->master;
    return m_State->initialized ? kOk : kErrInitialization;
}

Result System::GetChannelsPlaying(int& count) const
{
    Lock lock(m_State->lock);
    count = 0;
    // Paused voices count too, since pausing does not clear active.
    for (int i = 0; i < m_State->channelCount; ++i)
        count += m_State->channels[i].active ? 1 : 0;
    return kOk;
}

Result System::Update()
{
    // Held for the whole update, so the mixer never sees a channel with its gain renewed but its
    // doppler not.
    Lock lock(m_State->lock);
    SystemState& s = *m_State;
    if (!s.initialized)
        return kErrInitialization;
    // Distance attenuation, 3D pan and doppler for every 3D channel.
    Vector right = Cross(s.listenerUp, s.listenerForward);
    float rightLength = Length(right);
    // When up and forward are parallel the cross product is zero; right then stays zero and 3D
    // sounds are centred, with no division by zero.
    if (rightLength > 0.0f)
        right = {right.x / rightLength, right.y / rightLength, right.z / rightLength};
    // 340 metres per second, scaled into world units by the distance factor.
    const float speedOfSound = 340.0f * s.distanceFactor;
    for (int i = 0; i < s.channelCount; ++i)
    {
        ChannelSlot& slot = s.channels[i];
        if (!slot.active || !(slot.mode & kMode3D))
            continue;
        Vector offset = Sub(slot.position3D, s.listenerPosition);
        float distance = Length(offset);
        float gain;
        if ((slot.mode & kMode3DCustomRolloff) && s.rolloff != nullptr)
            gain = s.rolloff(Channel(this, uint32_t(i), slot.generation), distance);
        else
        {
            // With a minimum of 1 and a distance of 4 within the maximum, a rolloff scale of 1
            // gives a gain of 1/4; a scale of 2 stretches the distance to 1 + 3 * 2 = 7 and gives
            // 1/7. Inside the minimum distance the gain stays 1.
            float d = std::max(distance, slot.minDistance);
            d = std::min(d, slot.maxDistance);
            d = slot.minDistance + (d - slot.minDistance) * s.rolloffScale;
            gain = d > 0.0f ? slot.minDistance / d : 1.0f;
        }
        // Keeps a custom rolloff from amplifying, and turns a result that is not finite into
        // silence.
        slot.distanceGain = std::isfinite(gain) ? std::min(1.0f, std::max(0.0f, gain)) : 0.0f;
        float pan = distance > 0.0f ? Dot(offset, right) / distance : 0.0f;
        // The pan is the sideways share of the direction: an offset of (3,0,4) with right at +x
        // gives 3/5 = 0.6. A spread of 180 degrees halves that to 0.3, and 360 centres the sound.
        slot.pan3D = pan * (1.0f - std::min(360.0f, std::max(0.0f, slot.spread)) / 360.0f);
        // Doppler: the speeds of listener and source along the line between them.
        float ratio = 1.0f;
        if (distance > 0.0f && slot.dopplerLevel > 0.0f && s.dopplerScale > 0.0f)
        {
            // Speeds are measured along the direction from source to listener, so a positive
            // source speed closes in while a positive listener speed moves away.
            Vector toListener = {-offset.x / distance, -offset.y / distance, -offset.z / distance};
            float sourceSpeed = Dot(slot.velocity3D, toListener);
            float listenerSpeed = Dot(s.listenerVelocity, toListener);
            float scale = s.dopplerScale * slot.dopplerLevel;
            float c = speedOfSound;
            // Kept below the speed of sound, so that the divisor c - vs stays positive.
            float vs = std::min(sourceSpeed * scale, c * 0.99f);
            float vl = std::max(listenerSpeed * scale, -c * 0.99f);
            // With c = 340, a source approaching at 34 gives 340 / 306, about 1.11; a listener
            // approaching at 34 has vl = -34 and gives 374 / 340 = 1.1. A listener fleeing faster
            // than sound makes the ratio negative, which MixBlock turns into a step of 0.
            ratio = (c - vl) / (c - vs);
        }
        slot.dopplerRatio = std::isfinite(ratio) ? ratio : 1.0f;
    }
    // An output without its own clock moves on only here: one block per Update, however much time
    // has passed between calls.
    if (s.device != nullptr && !s.device->IsRealTime())
    {
        int channels = OutputChannelsFor(s.speakerMode);
        s.scratch.resize(size_t(s.dspBufferLength) * size_t(channels));
        MixBlock(s.scratch.data(), s.dspBufferLength);
        s.device->Write(s.scratch.data(), s.dspBufferLength);
    }
    PumpRecordings();
    GrowSounds();
    return kOk;
}

// Returns the first group from here upwards that has its own bus, meaning one with a chain or the
// master, and the product of the volumes passed before it. The returned group's own volume is left
// out, as it is applied after its chain. Groups at 0.5 and 0.8 without chains give 0.4 and the
// master.
ChannelGroup* System::Route(ChannelGroup* group, float& gain)
{
    gain = 1.0f;
    int depth = 0;
    // The depth limit ends the walk should the parents form a loop. Null is returned then, as for
    // a null group, and MixBlock sends such a voice straight to the output.
    for (ChannelGroup* g = group; g != nullptr && depth < 64; g = g->m_Parent, ++depth)
    {
        if (g->m_Parent == nullptr || !g->m_Chain.empty())
            return g;
        gain *= g->m_Mute ? 0.0f : g->m_Volume;
    }
    return nullptr;
}

void System::RunChain(ChannelGroup& group, float* samples, uint32_t frames, int channels)
{
    SystemState& s = *m_State;
    // By index: a custom unit's callback may take a unit out of the chain.
    for (size_t i = 0; i < group.m_Chain.size(); ++i)
    {
        DSP* dsp = group.m_Chain[i];
        if (dsp->m_Bypass)
            continue;
        // Built-in processors work in place, while a custom callback gets a copy of the input, so
        // that writing its output does not destroy what it still has to read.
        if (dsp->m_Processor != nullptr)
            dsp->m_Processor->Process(samples, frames, channels, s.sampleRate);
        else if (dsp->m_Read != nullptr)
        {
            // The output starts as the input: a callback that writes nothing
            // passes the block through.
            size_t count = size_t(frames) * size_t(channels);
            s.dspInput.assign(samples, samples + count);
            DSPState state = {dsp};
            dsp->m_Read(&state, s.dspInput.data(), samples, frames, channels, channels);
        }
    }
}

// Plays a unit as a source: it runs on a silent block, and the result is scaled, panned and added
// to the bus. Unlike a sound, it has no length and does not end by itself.
void System::MixUnitSignal(ChannelSlot& slot, float* bus, uint32_t frames, int channels, float groupGain, float beyond)
{
    SystemState& s = *m_State;
    const size_t count = size_t(frames) * size_t(channels);
    // A whole block is left out here, while sounds start at their exact sample.
    if (slot.startClock > s.dspClock)
        return; // starts with the first whole block after its delay
    DSP* dsp = slot.dsp;
    s.unitSignal.assign(count, 0.0f);
    if (!dsp->m_Bypass && dsp->m_Read != nullptr)
    {
        s.dspInput.assign(count, 0.0f);
        DSPState state = {dsp};
        dsp->m_Read(&state, s.dspInput.data(), s.unitSignal.data(), frames, channels, channels);
    }
    else if (!dsp->m_Bypass && dsp->m_Processor != nullptr)
        dsp->m_Processor->Process(s.unitSignal.data(), frames, channels, s.sampleRate);
    // A unit played in 3D is placed like a sound: distance attenuation and
    // 3D pan (it has no pitch to shift for doppler).
    const bool is3D = (slot.mode & kMode3D) != 0;
    float gain = slot.mute ? 0.0f : slot.volume * groupGain * (is3D ? slot.distanceGain : 1.0f);
    // The pan level blends the two pans: 0 uses only the channel's own, 1 only the one computed in
    // Update. With pans of 0 and 0.6, a level of 0.5 gives 0.3.
    float pan = is3D ? slot.pan * (1.0f - slot.panLevel) + slot.pan3D * slot.panLevel : slot.pan;
    float left, right;
    PanGains(pan, left, right);
    for (uint32_t f = 0; f < frames; ++f)
    {
        float* o = &s.unitSignal[size_t(f) * size_t(channels)];
        if (channels == 1)
            o[0] *= gain;
        else
        {
            o[0] *= gain * left;
            o[1] *= gain * right;
        }
    }
    for (size_t k = 0; k < count; ++k)
        bus[k] += s.unitSignal[k];
    // Applied after the signal went into the bus and only for the history below; the bus meets
    // these volumes later on its way to the output.
    if (beyond != 1.0f)
        for (float& v : s.unitSignal)
            v *= beyond;
    RecordHistory(slot.history, s.unitSignal.data(), frames, channels);
}

void System::RunReverbs(float* mix, uint32_t frames, int channels)
{
    SystemState& s = *m_State;
    const size_t count = size_t(frames) * size_t(channels);
    bool haveInput = false;
    for (auto& reverb : s.reverbs)
    {
        Reverb& r = *reverb;
        if (!r.m_Active)
            continue;
        // With a minimum of 10 and a maximum of 30, a distance of 15 gives (30 - 15) / 20 = 0.75.
        // When both limits are equal, one of the first two cases applies and the division is never
        // reached.
        float distance = Length(Sub(s.listenerPosition, r.m_Position));
        float weight = distance <= r.m_MinDistance ? 1.0f
                       : distance >= r.m_MaxDistance ? 0.0f
                                                     : (r.m_MaxDistance - distance) / (r.m_MaxDistance - r.m_MinDistance);
        // A reverb out of range still runs while it rings, with silence as its input.
        if (weight <= 0.0f && !r.m_Processor->Ringing())
            continue;
        if (!haveInput)
        {
            // Copied once, before the first reverb adds to the mix, so that the reverbs share the
            // same dry input and do not feed one another.
            s.reverbInput.assign(mix, mix + count);
            haveInput = true;
        }
        // The send is weighted, so that a tail rings out after the listener left.
        s.reverbWork.resize(count);
        for (size_t k = 0; k < count; ++k)
            s.reverbWork[k] = s.reverbInput[k] * weight;
        r.m_Processor->Process(s.reverbWork.data(), frames, channels, s.sampleRate);
        for (size_t k = 0; k < count; ++k)
            mix[k] += s.reverbWork[k];
    }
}

// Voices mix into the nearest group up their path that carries a chain (or
// the master), with the volumes passed on the way; those groups then run
// their chains, deepest first, and pass on into their own next such group.
// Without any chain this is one buffer and one gain per voice.
void System::MixBlock(float* out, uint32_t frames)
{
    Lock lock(m_State->lock);
    SystemState& s = *m_State;
    const int outChannels = OutputChannelsFor(s.speakerMode);
    const size_t blockSize = size_t(frames) * size_t(outChannels);
    // Cleared before the check below, so a device that calls too early or too late plays silence
    // rather than leftover memory.
    std::fill(out, out + blockSize, 0.0f);
    if (!s.initialized)
        return;
    // Rebuilt for each block, since chains and parents may have changed in between. The master is
    // left out: it mixes straight into out and runs its chain at the end.
    s.buses.clear();
    for (auto& group : s.groups)
        if (!group->m_Chain.empty() && group->m_Parent != nullptr)
        {
            group->m_Bus.assign(blockSize, 0.0f);
            s.buses.push_back(group.get());
        }
    auto depthOf = [](const ChannelGroup* g) {
        int depth = 0;
        // Limited like the walk in Route, so a loop of parents cannot hang the mixer.
        for (; g != nullptr && depth < 64; g = g->m_Parent)
            ++depth;
        return depth;
    };
    // A group passes its block on to a bus nearer the master, so the deeper one must be finished
    // first; in the reverse order its sound would arrive after the target's chain had run.
    std::stable_sort(s.buses.begin(), s.buses.end(),
                     [&](const ChannelGroup* a, const ChannelGroup* b) { return depthOf(a) > depthOf(b); });
    auto busOf = [&](ChannelGroup* target) {
        return target == nullptr || target->m_Parent == nullptr ? out : target->m_Bus.data();
    };

    std::vector<float> voice(blockSize);
    for (int i = 0; i < s.channelCount; ++i)
    {
        ChannelSlot& slot = s.channels[i];
        if (!slot.active || slot.paused || (slot.sound == nullptr && slot.dsp == nullptr))
            continue;
        bool groupPaused = false;
        if (slot.group != nullptr)
            slot.group->EffectiveGain(groupPaused);
        // Skipped before anything is read, so a paused voice keeps its position and goes on from
        // there.
        if (groupPaused)
            continue;
        float groupGain = 1.0f;
        ChannelGroup* target = Route(slot.group, groupGain);
        // The channel's own history shows it as heard, after every volume.
        bool unused = false;
        // groupGain stops short of the target group; this is the gain from the target upwards. It
        // goes only into the history, because the bus receives those volumes later.
        float beyond = target != nullptr ? target->EffectiveGain(unused) : 1.0f;
        if (slot.dsp != nullptr)
        {
            MixUnitSignal(slot, busOf(target), frames, outChannels, groupGain, beyond);
            continue;
        }
        const Sound& sound = *slot.sound;
        uint32_t length = sound.m_Frames;
        if (length == 0)
        {
            ++slot.generation;
            slot.active = false;
            continue;
        }
        // A delayed start begins at its own sample inside the block.
        uint32_t first = 0;
        if (slot.startClock > s.dspClock)
        {
            uint64_t wait = slot.startClock - s.dspClock;
            // The start lies in a later block. Otherwise, with the clock at 4096, a start at 4500
            // and 1024 frames, first is 404 and 620 frames are wanted.
            if (wait >= frames)
                continue;
            first = uint32_t(wait);
        }
        bool is3D = (slot.mode & kMode3D) != 0;
        float gain = slot.mute ? 0.0f : slot.volume * groupGain * (is3D ? slot.distanceGain : 1.0f);
        float pan = is3D ? slot.pan * (1.0f - slot.panLevel) + slot.pan3D * slot.panLevel : slot.pan;
        float left, right;
        PanGains(pan, left, right);
        // Source frames per output frame: 22050 Hz in a 44100 Hz mix with a doppler ratio of 1.1
        // gives 0.55.
        double step = double(slot.frequency) * (is3D ? slot.dopplerRatio : 1.0) / double(s.sampleRate);
        // A step of 0 makes ReadVoice write silence and hold the position, so the voice does not
        // end.
        if (!std::isfinite(step) || step < 0.0)
            step = 0.0;
        // A growing stream waits at its end for more rather than looping.
        const bool growing = sound.IsGrowing();
        bool loop = (slot.mode & kModeLoopNormal) != 0 && !growing;
        const int srcChannels = sound.m_Channels;
        const uint32_t wanted = frames - first;
        if (s.voiceInput.size() < size_t(wanted) * size_t(srcChannels))
            s.voiceInput.resize(size_t(wanted) * size_t(srcChannels));
        // Must come before ReadVoice, which takes what this filled in. For 1024 frames a step of
        // 0.5 asks for 1024 + 2048 = 3072 source frames, and a step of 2 for 4096.
        if (sound.IsUserStream())
            slot.sound->FillStream(slot.position, uint32_t(std::ceil(double(wanted) * std::max(step, 1.0))) + kStreamLead,
                                   loop);
        uint32_t produced =
            ReadVoice(sound, loop, slot.position, slot.resampler, step, s.resampler, s.voiceInput.data(), wanted);
        // A short read means the sound is over, except for a growing stream, which stays active
        // and tries again in the next block.
        bool ended = produced < wanted && !growing;
        std::fill(voice.begin(), voice.end(), 0.0f);
        for (uint32_t f = 0; f < produced; ++f)
        {
            const float* in = &s.voiceInput[size_t(f) * size_t(srcChannels)];
            float l = in[0];
            // A mono source feeds both sides; from a source with more than two channels only the
            // first two are heard.
            float r = srcChannels > 1 ? in[1] : l;
            float* o = &voice[size_t(first + f) * size_t(outChannels)];
            // One output channel takes the average and ignores the pan: 0.6 and 0.2 give 0.4
            // before the gain.
            if (outChannels == 1)
                o[0] = 0.5f * (l + r) * gain;
            else
            {
                o[0] = l * gain * left;
                o[1] = r * gain * right;
            }
        }
        float* bus = busOf(target);
        for (size_t k = 0; k < blockSize; ++k)
            bus[k] += voice[k];
        if (beyond != 1.0f)
            for (float& v : voice)
                v *= beyond;
        // The whole block is recorded, including the silence before a delayed start, so the
        // history keeps step with the clock.
        RecordHistory(slot.history, voice.data(), frames, outChannels);
        if (ended)
        {
            ++slot.generation;
            slot.active = false;
            slot.sound = nullptr;
            // The converter points to the sound it reads, so it goes along with the voice.
            slot.resampler.reset();
        }
    }
    for (ChannelGroup* group : s.buses)
    {
        bool paused = false;
        group->EffectiveGain(paused);
        // The chain does not run either, so its units stand still until the group is resumed.
        if (paused)
            continue;
        RunChain(*group, group->m_Bus.data(), frames, outChannels);
        float onward = 1.0f;
        // Starts at the parent: this group has a chain, so Route would return the group itself.
        ChannelGroup* target = Route(group->m_Parent, onward);
        // The group's volume works on the output of its own chain. At 0.5, under a chainless
        // parent at 0.8 below the master, the block enters out at 0.4.
        float gain = (group->m_Mute ? 0.0f : group->m_Volume) * onward;
        float* bus = busOf(target);
        const float* own = group->m_Bus.data();
        for (size_t k = 0; k < blockSize; ++k)
            bus[k] += own[k] * gain;
    }
    // Runs before the master's chain and volume, so both of them shape the reverb as well.
    RunReverbs(out, frames, outChannels);
    if (s.master != nullptr)
    {
        RunChain(*s.master, out, frames, outChannels);
        float gain = s.master->m_Mute ? 0.0f : s.master->m_Volume;
        if (gain != 1.0f)
            for (size_t k = 0; k < blockSize; ++k)
                out[k] *= gain;
    }
    RecordHistory(s.masterHistory, out, frames, outChannels);
    // Moved on last, so that delays within this block are measured from its first frame.
    s.dspClock += frames;
}

} // namespace AudioKit
