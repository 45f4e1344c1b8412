#include "Platform/AudioKit/AudioResampler.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioLibraries.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AudioKit
{

struct VoiceResampler
{
    SRC_STATE* state = nullptr;
    const Sound* sound = nullptr;
    uint32_t feed = 0; // the next source frame handed to the converter
    bool loop = false;
};

void VoiceResamplerDeleter::operator()(VoiceResampler* resampler) const
{
    // A converter was made, so the library is open.
    if (resampler->state != nullptr)
        LoadSamplerate()->src_delete(resampler->state);
    delete resampler;
}

namespace
{
// Source frames handed to the converter per request.
const uint32_t kFeedFrames = 512;

int ConverterFor(int setting)
{
    switch (setting)
    {
        case kResamplerNoInterpolation: return SRC_ZERO_ORDER_HOLD;
        case kResamplerCubic: return SRC_SINC_FASTEST;
        case kResamplerSpline: return SRC_SINC_MEDIUM_QUALITY;
        default: return SRC_LINEAR;
    }
}

// The converter's pull: the sound's frames from the feed cursor, wrapping
// when the voice loops, none past the end when it does not.
long FeedConverter(void* user, float** data)
{
    VoiceResampler& r = *static_cast<VoiceResampler*>(user);
    const uint32_t length = r.sound->FrameCount();
    if (r.feed >= length)
    {
        if (!r.loop || length == 0)
        {
            *data = nullptr;
            return 0;
        }
        r.feed = 0;
    }
    uint32_t n = std::min(kFeedFrames, length - r.feed);
    // The converter only reads its input.
    *data = const_cast<float*>(r.sound->Frames() + size_t(r.feed) * size_t(r.sound->ChannelCount()));
    r.feed += n;
    return long(n);
}

VoiceResamplerPtr MakeResampler(const Sound& sound, double position, int setting)
{
    // Opened by the voice's start (System::PlaySound), off the mixer's thread.
    const SamplerateApi* samplerate = LoadSamplerate();
    if (samplerate == nullptr)
        return nullptr;
    VoiceResamplerPtr r(new VoiceResampler);
    r->sound = &sound;
    r->feed = uint32_t(std::min(position, double(sound.FrameCount())));
    int error = 0;
    r->state = samplerate->src_callback_new(FeedConverter, ConverterFor(setting), sound.ChannelCount(), &error, r.get());
    if (r->state == nullptr)
        return nullptr;
    return r;
}

// Frame-for-frame copy at the mix rate, from a whole-frame position.
uint32_t CopyVoice(const Sound& sound, bool loop, double& cursor, float* dest, uint32_t count)
{
    const uint32_t length = sound.FrameCount();
    const size_t channels = size_t(sound.ChannelCount());
    uint32_t position = uint32_t(cursor);
    uint32_t written = 0;
    while (written < count)
    {
        if (position >= length)
        {
            if (!loop)
                break;
            position = 0;
        }
        uint32_t n = std::min(count - written, length - position);
        memcpy(dest + size_t(written) * channels, sound.Frames() + size_t(position) * channels,
               size_t(n) * channels * sizeof(float));
        written += n;
        position += n;
    }
    cursor = double(position);
    return written;
}
} // namespace

uint32_t ReadVoice(const Sound& sound, bool loop, double& position, VoiceResamplerPtr& resampler, double step,
                   int resamplerSetting, float* dest, uint32_t count)
{
    const uint32_t length = sound.FrameCount();
    if (length == 0 || count == 0)
        return 0;
    if (!(step > 0.0) || !std::isfinite(step))
    {
        // A voice at frequency zero holds its place and sounds nothing.
        std::fill(dest, dest + size_t(count) * size_t(sound.ChannelCount()), 0.0f);
        return count;
    }
    if (resampler == nullptr && step == 1.0 && position == std::floor(position))
        return CopyVoice(sound, loop, position, dest, count);

    if (resampler == nullptr || resampler->sound != &sound)
    {
        resampler = MakeResampler(sound, position, resamplerSetting);
        if (resampler == nullptr)
            return 0;
    }
    resampler->loop = loop;
    // libsamplerate's ratio is output over input frames, within 1/256..256.
    double ratio = std::min(256.0, std::max(1.0 / 256.0, 1.0 / step));
    long produced = LoadSamplerate()->src_callback_read(resampler->state, ratio, long(count), dest);
    if (produced < 0)
        produced = 0;
    position += double(produced) / ratio;
    if (loop)
        position = std::fmod(position, double(length));
    else
        position = std::min(position, double(length));
    return uint32_t(produced);
}

} // namespace AudioKit
