#pragma once

// Sound bytes made from float samples: sine tones, WAV (16-bit PCM through
// libsndfile) and Ogg Vorbis (libvorbisenc, quality 0.6). The data tool
// encodes its clips with these, and the tests their signals.

#include <cstdint>
#include <vector>

namespace AudioKit
{

// A sine tone of `frequency` Hz, the same on every channel.
std::vector<float> Tone(float frequency, int rate, int channels, float seconds, float amplitude = 0.5f);
// Interleaved samples in -1..1 (clipped outside).
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate, int channels);
std::vector<uint8_t> EncodeOgg(const std::vector<float>& samples, int rate, int channels);

} // namespace AudioKit
