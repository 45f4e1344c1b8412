#pragma once

// Decoding of encoded sound bytes into float frames: libsndfile for WAV,
// AIFF and raw PCM, libvorbisfile for Ogg Vorbis, libmpg123 for MPEG audio,
// libopenmpt for tracker modules (IT, MOD, S3M, XM).
// Outside bytes are checked here: truncated or corrupt data gives a format
// or bad-file result and no frames (unless the caller keeps what decoded).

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

// What a refused decode leaves in `out`.
enum PartialSound
{
    // Nothing: a sound opened whole is refused.
    kDropPartialSound,
    // The frames decoded before the refusal: a clip's worth of a sound longer
    // than a clip holds (answered kErrSoundTooLong), or what decoded before
    // bytes that break off. A growing stream keeps them, as it may already
    // be playing.
    kKeepPartialSound,
};

// Decodes all of the bytes. Raw PCM takes its layout from `info`.
Result DecodeSound(const uint8_t* data, size_t size, int type, const CreateSoundInfo& info, DecodedSound& out,
                   PartialSound partial = kDropPartialSound);

// What a clip holds once decoded: ten minutes at the sound's own rate, and
// never more than kMaxDecodedSamples samples (256 MB of floats). A longer
// sound is refused with kErrSoundTooLong before or while it is decoded, so a
// corrupt header or a small tracker module that plays for hours cannot make
// the kit allocate or render without bound; nor does the samples' buffer
// grow past a clip's limit while a sound runs past the length it gave.
// Kept partial, a longer sound is decoded up to the limit and no further.
const uint64_t kMaxClipSeconds = 600;
const uint64_t kMaxDecodedSamples = uint64_t(1) << 26;
// The samples (all channels) a clip of this rate and channel count may hold.
uint64_t ClipSampleLimit(int frequency, int channels);

} // namespace AudioKit
