#pragma once

// The kit's decoders (libvorbisfile, libmpg123, libopenmpt), its resampler
// (libsamplerate) and its spectrum (kissfft), each opened when first needed
// instead of at start-up: linked into the player, the dynamic loader mapped
// and relocated them, and the Vorbis, Ogg and zlib libraries they pull in,
// at every start, before a first frame that plays no sound.

#include "Runtime/Utilities/SystemLibrary.h"

#include <kiss_fftr.h>
#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <samplerate.h>
#include <vorbis/vorbisfile.h>

#define TAVRO_VORBISFILE_FUNCTIONS(X) \
    X(ov_clear) \
    X(ov_info) \
    X(ov_open_callbacks) \
    X(ov_pcm_total) \
    X(ov_read_float)

#define TAVRO_MPG123_FUNCTIONS(X) \
    X(mpg123_close) \
    X(mpg123_delete) \
    X(mpg123_format) \
    X(mpg123_format_none) \
    X(mpg123_getformat) \
    X(mpg123_init) \
    X(mpg123_length) \
    X(mpg123_new) \
    X(mpg123_open_handle) \
    X(mpg123_param2) \
    X(mpg123_rates) \
    X(mpg123_read) \
    X(mpg123_replace_reader_handle)

#define TAVRO_OPENMPT_FUNCTIONS(X) \
    X(openmpt_error_func_ignore) \
    X(openmpt_free_string) \
    X(openmpt_log_func_silent) \
    X(openmpt_module_create_from_memory2) \
    X(openmpt_module_destroy) \
    X(openmpt_module_get_duration_seconds) \
    X(openmpt_module_get_metadata) \
    X(openmpt_module_read_interleaved_float_stereo) \
    X(openmpt_module_set_repeat_count)

#define TAVRO_SAMPLERATE_FUNCTIONS(X) \
    X(src_callback_new) \
    X(src_callback_read) \
    X(src_delete)

#define TAVRO_KISSFFT_FUNCTIONS(X) \
    X(kiss_fftr) \
    X(kiss_fftr_alloc)

namespace AudioKit
{
struct VorbisfileApi
{
    TAVRO_VORBISFILE_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};
struct Mpg123Api
{
    TAVRO_MPG123_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};
struct OpenmptApi
{
    TAVRO_OPENMPT_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};
struct SamplerateApi
{
    TAVRO_SAMPLERATE_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};
struct KissfftApi
{
    TAVRO_KISSFFT_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};

// Each opens its library once, from any thread: the table, or null when it
// cannot be loaded (logged as an error the first time). The first answer
// holds for the process.
const VorbisfileApi* LoadVorbisfile();
const Mpg123Api* LoadMpg123();
const OpenmptApi* LoadOpenmpt();
const SamplerateApi* LoadSamplerate();
const KissfftApi* LoadKissfft();
} // namespace AudioKit
