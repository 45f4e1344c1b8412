#pragma once

// Decoding of encoded sound bytes into float frames: libsndfile for WAV,
// AIFF and raw PCM, libvorbisfile for Ogg Vorbis, libmpg123 for MPEG audio,
// libopenmpt for tracker modules (IT, MOD, S3M, XM).
// Outside bytes are checked here: truncated or corrupt data gives a format
// or bad-file result and no frames.

#include "Platform/AudioKit/AudioKit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace AudioKit
{

struct DecodedSound
{
    int type = kSoundTypeUnknown;
    int format = kFormatNone;
    int channels = 0;
    int bits = 0;
    int frequency = 0;
    uint32_t frames = 0;
    std::vector<float> samples; // interleaved
};

// The type the bytes announce (their magic), else the hint.
int DetectSoundType(const uint8_t* data, size_t size, int hint);

// Decodes all of the bytes. Raw PCM takes its layout from `info`.
Result DecodeSound(const uint8_t* data, size_t size, int type, const CreateSoundInfo& info, DecodedSound& out);

// Sounds longer than this many samples are refused (a corrupt header must
// not make the kit allocate without bound).
const uint64_t kMaxDecodedSamples = uint64_t(1) << 28;

} // namespace AudioKit
