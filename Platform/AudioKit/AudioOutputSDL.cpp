#include "Platform/AudioKit/AudioOutput.h"

#include "Platform/AudioKit/AudioDeviceSDL.h"

#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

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

namespace
{
bool Exists(const std::string& path)
{
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

// True when the folder holds an entry whose name starts with prefix and, when
// given, ends with suffix.
bool HasEntry(const std::string& folder, const char* prefix, const char* suffix)
{
    std::set<std::string> entries;
    if (!ListDirectory(folder, entries))
        return false;
    for (const std::string& entry : entries)
    {
        const std::string name = LastPathComponent(entry);
        if (StringHasPrefix(name, prefix) && (suffix == nullptr || StringHasSuffix(name, suffix)))
            return true;
    }
    return false;
}

std::string Environment(const char* name)
{
    const char* value = getenv(name);
    return value != nullptr ? value : "";
}
} // namespace

bool HostMayHaveSoundOutput(const std::string& root)
{
    // A driver, device or server chosen in the environment is SDL's to try.
    for (const char* name : {"SDL_AUDIODRIVER", "AUDIODEV", "AUDIODEVICE", "PULSE_SERVER", "PIPEWIRE_REMOTE",
                             "ALSA_CONFIG_PATH", "JACK_DEFAULT_SERVER"})
    {
        if (!Environment(name).empty())
            return true;
    }
    // ALSA's playback nodes are pcmC<card>D<device>p; OSS has /dev/dsp.
    if (HasEntry(root + "/dev/snd", "pcmC", "p") || Exists(root + "/dev/dsp"))
        return true;
    // An ALSA configuration can route its default device anywhere.
    if (Exists(root + "/etc/asound.conf"))
        return true;
    // System-wide sound servers, and JACK's shared memory.
    if (Exists(root + "/run/pulse/native") || Exists(root + "/var/run/pulse/native") ||
        Exists(root + "/run/pipewire/pipewire-0") || HasEntry(root + "/dev/shm", "jack", nullptr))
        return true;
    // The user's own servers and configurations.
    std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime.empty())
        runtime = root + "/run/user/" + std::to_string(getuid());
    if (Exists(runtime + "/pulse/native") || Exists(runtime + "/pipewire-0"))
        return true;
    const std::string home = Environment("HOME");
    if (!home.empty() && (Exists(home + "/.asoundrc") || Exists(home + "/.config/pulse/client.conf")))
        return true;
    return false;
}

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
