#include "Platform/AudioKit/AudioOutput.h"

#include "Platform/AudioKit/AudioDeviceSDL.h"

namespace AudioKit
{
namespace
{
class SDLOutput : public AudioOutput
{
public:
    ~SDLOutput() override { Stop(); }
    bool IsRealTime() const override { return true; }

    bool Start(int sampleRate, int channels, uint32_t blockFrames, int blockCount, MixFunction mix) override
    {
        (void)blockCount;
        const SDLApi* sdl = StartSDLAudio();
        if (sdl == nullptr)
            return false;
        m_Mix = std::move(mix);
        // The channel count is set before the device runs its first callback.
        m_Channels = channels;
        m_Device = OpenFloatAudioDevice(*sdl, nullptr, false, sampleRate, channels, int(blockFrames), Callback, this);
        return m_Device != 0;
    }

    void Stop() override
    {
        // A device was opened through SDL's table: it is loaded.
        if (m_Device != 0)
            LoadSDL()->SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }

private:
    static void Callback(void* user, Uint8* stream, int bytes)
    {
        SDLOutput& self = *static_cast<SDLOutput*>(user);
        uint32_t frames = uint32_t(bytes) / uint32_t(sizeof(float) * self.m_Channels);
        self.m_Mix(reinterpret_cast<float*>(stream), frames);
    }

    SDL_AudioDeviceID m_Device = 0;
    int m_Channels = 2;
    MixFunction m_Mix;
};
} // namespace

int CountSDLOutputDevices()
{
    const SDLApi* sdl = StartSDLAudio();
    if (sdl == nullptr)
        return 0;
    int count = sdl->SDL_GetNumAudioDevices(0);
    // -1: the driver cannot list its devices but has a default one.
    return count < 0 ? 1 : count;
}

std::string SDLOutputDeviceName(int index)
{
    const SDLApi* sdl = StartSDLAudio();
    const char* name = sdl != nullptr ? sdl->SDL_GetAudioDeviceName(index, 0) : nullptr;
    return name != nullptr ? name : "default";
}

std::unique_ptr<AudioOutput> CreateSDLOutput()
{
    return std::unique_ptr<AudioOutput>(new SDLOutput());
}

} // namespace AudioKit
