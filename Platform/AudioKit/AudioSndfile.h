#pragma once

// libsndfile, which decodes the kit's WAV, AIFF and raw sounds and writes its
// WAV outputs, opened when first needed instead of at start-up: it pulls in
// the FLAC, Opus, Vorbis and MP3 encoders, which the dynamic loader mapped
// and relocated at every start of a player that may never read a WAV.

#include "Runtime/Utilities/SystemLibrary.h"

#include <sndfile.h>

#define TAVRO_SNDFILE_FUNCTIONS(X) \
    X(sf_close) \
    X(sf_error) \
    X(sf_open) \
    X(sf_open_virtual) \
    X(sf_readf_float) \
    X(sf_writef_float)

namespace AudioKit
{
struct SndfileApi
{
    TAVRO_SNDFILE_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};

// Opens libsndfile once, from any thread: the table, or null when it cannot
// be loaded (logged as an error the first time). The first answer holds for
// the process.
const SndfileApi* LoadSndfile();
} // namespace AudioKit
