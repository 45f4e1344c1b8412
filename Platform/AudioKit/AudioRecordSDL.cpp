/*
 * Captures sound through SDL, with one driver object for each named capture device and the device
 * opened only at Start. SDL's callback appends mono float frames to a queue on its own thread, and
 * Pull moves the queue's content to the caller. One mutex guards the queue between those two
 * sides.
 */
#include "Platform/AudioKit/AudioRecord.h"

#include "Platform/AudioKit/AudioDeviceSDL.h"

#include <mutex>

namespace AudioKit
{
namespace
{
// Frames kept while nobody pulls: older ones are dropped.
const size_t kMaxQueuedFrames = 1 << 20;

class SDLRecordDriver : public RecordDriver
{
public:
    explicit SDLRecordDriver(const std::string& name) : m_Name(name) {}
    ~SDLRecordDriver() override { Stop(); }

    std::string Name() const override { return m_Name; }
    // SDL converts to whatever format is asked for.
    uint32_t Caps() const override { return kCapsPCM16 | kCapsPCMFloat; }
    int MinFrequency() const override { return 8000; }
    int MaxFrequency() const override { return 48000; }

    bool Start(int frequency) override
    {
        // Closes a device left open by an earlier Start and empties the queue, so a restart
        // delivers no old frames.
        Stop();
        const SDLApi* sdl = StartSDLAudio();
        if (sdl == nullptr)
            return false;
        m_Device = OpenFloatAudioDevice(*sdl, m_Name.c_str(), true, frequency, 1, 1024, Callback, this);
        return m_Device != 0;
    }

    void Stop() override
    {
        // A device was opened through SDL's table: it is loaded.
        if (m_Device != 0)
            LoadSDL()->SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
        // Taken only after the close: SDL waits there for a running callback, and that callback
        // needs this same lock.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Queue.clear();
    }

    void Pull(std::vector<float>& out, uint32_t due) override
    {
        (void)due;
        std::lock_guard<std::mutex> lock(m_Lock);
        out.insert(out.end(), m_Queue.begin(), m_Queue.end());
        m_Queue.clear();
    }

private:
    static void Callback(void* user, Uint8* stream, int bytes)
    {
        SDLRecordDriver& self = *static_cast<SDLRecordDriver*>(user);
        const float* frames = reinterpret_cast<const float*>(stream);
        size_t count = size_t(bytes) / sizeof(float);
        std::lock_guard<std::mutex> lock(self.m_Lock);
        // On overflow the queue is emptied as a whole and the new block kept. 1048576 frames are
        // about 21.8 seconds at 48000 Hz.
        if (self.m_Queue.size() + count > kMaxQueuedFrames)
            self.m_Queue.clear();
        self.m_Queue.insert(self.m_Queue.end(), frames, frames + count);
    }

    std::string m_Name;
    SDL_AudioDeviceID m_Device = 0;
    std::mutex m_Lock;
    std::vector<float> m_Queue;
};
} // namespace

std::vector<std::unique_ptr<RecordDriver>> CreateSDLRecordDrivers()
{
    std::vector<std::unique_ptr<RecordDriver>> drivers;
    const SDLApi* sdl = StartSDLAudio();
    if (sdl == nullptr)
        return drivers;
    // A negative count, for a driver that cannot list its devices, skips the loop and gives an
    // empty list.
    int count = sdl->SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i)
    {
        const char* name = sdl->SDL_GetAudioDeviceName(i, 1);
        if (name != nullptr)
            drivers.emplace_back(new SDLRecordDriver(name));
    }
    return drivers;
}

} // namespace AudioKit
