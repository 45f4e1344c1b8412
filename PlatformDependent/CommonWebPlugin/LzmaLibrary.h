#pragma once

// liblzma, opened with the first stream that packs or unpacks LZMA instead
// of by the dynamic loader at start-up: most runs of the player never meet a
// compressed web stream. The types and constants come from <lzma.h>; the
// functions are called through the table.

#include <lzma.h>

#include "Runtime/Utilities/SystemLibrary.h"

#define TAVRO_LZMA_FUNCTIONS(X)                                                                                     \
    X(lzma_code)                                                                                                       \
    X(lzma_end)                                                                                                        \
    X(lzma_properties_decode)                                                                                          \
    X(lzma_raw_decoder)                                                                                                \
    X(lzma_lzma_preset)                                                                                                \
    X(lzma_properties_encode)                                                                                          \
    X(lzma_raw_encoder)

struct LzmaApi
{
    TAVRO_LZMA_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};

// The library's functions, opened on the first call from any thread; null,
// with the loader's message logged once, when it cannot be opened.
const LzmaApi* GetLzmaLibrary();
