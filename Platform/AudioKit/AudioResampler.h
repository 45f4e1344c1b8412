#pragma once

// A playing voice's sample-rate conversion. A voice at the mix rate is
// copied frame for frame; once its rate differs (its frequency, pitch or
// doppler), it goes through a libsamplerate converter for the rest of its
// playback, and the ratio may change with every block.

#include <cstdint>
#include <memory>

namespace AudioKit
{

class Sound;
struct VoiceResampler;

struct VoiceResamplerDeleter
{
    void operator()(VoiceResampler* resampler) const;
};
using VoiceResamplerPtr = std::unique_ptr<VoiceResampler, VoiceResamplerDeleter>;

// The system's resampler setting: 0 none (nearest), 1 linear, 2 cubic, 3 spline.
enum
{
    kResamplerNoInterpolation = 0,
    kResamplerLinear = 1,
    kResamplerCubic = 2,
    kResamplerSpline = 3,
};

// Reads `count` frames of `sound` at `step` source frames per output frame
// into `dest` (the sound's channel count, interleaved) and advances
// `position` (the playback position in source frames). `resampler` is the
// voice's converter, made here on its first converted block; clearing it
// (a new position) restarts conversion from `position`. Returns the frames
// written: fewer than `count` when a voice that does not loop ends.
uint32_t ReadVoice(const Sound& sound, bool loop, double& position, VoiceResamplerPtr& resampler, double step,
                   int resamplerSetting, float* dest, uint32_t count);

} // namespace AudioKit
