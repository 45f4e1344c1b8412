// Status words of the navigation core. Nothing in the core logs; every
// operation that can fail answers one of these and the engine components
// above it turn failures into their own messages.
#pragma once

#include <cstdint>

typedef uint32_t dtResult;

static const dtResult DT_FAILURE = 0x80000000u;
static const dtResult DT_SUCCESS = 0x40000000u;
static const dtResult DT_IN_PROGRESS = 0x20000000u;
static const dtResult DT_DETAIL_MASK = 0x00FFFFFFu;

static const dtResult DT_WRONG_MAGIC = 0x01;
static const dtResult DT_WRONG_VERSION = 0x02;
static const dtResult DT_OUT_OF_MEMORY = 0x04;
static const dtResult DT_INVALID_PARAM = 0x08;
static const dtResult DT_BUFFER_TOO_SMALL = 0x10;
static const dtResult DT_OUT_OF_NODES = 0x20;
static const dtResult DT_PARTIAL_RESULT = 0x40;
static const dtResult DT_NO_OWNER = 0x80;

inline bool dtFailed(dtResult r)
{
    return (r & DT_FAILURE) != 0;
}
inline bool dtSucceeded(dtResult r)
{
    return (r & DT_SUCCESS) != 0;
}
inline bool dtInProgress(dtResult r)
{
    return (r & DT_IN_PROGRESS) != 0;
}
inline bool dtHasDetail(dtResult r, dtResult detail)
{
    return (r & detail) != 0;
}
