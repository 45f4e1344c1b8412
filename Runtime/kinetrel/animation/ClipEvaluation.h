#pragma once

// Sampling a clip's curves at a time. A streamed clip is a run of frames of
// cubic keys in time order, read forward through a per-instance cache of
// each curve's active key; a dense clip is sampled at a fixed rate and read
// by linear interpolation between two frames.

#include "Runtime/kinetrel/animation/ClipMuscleConstant.h"

namespace kinetrel
{
namespace animation
{

struct StreamedCacheKey
{
    float time;
    float a, b, c, d;
};

struct StreamedClipCache
{
    StreamedCacheKey* m_KeyArray = nullptr;
    UInt32 m_CurveCount = 0;
    // The time the cache was last advanced to.
    float m_Time = 0.0f;
    // Bytes from the stream's start to the first frame not yet consumed.
    UInt32 m_ReadOffset = 0;
};

struct ClipMemory
{
    // One (node, channel) pair per streamed and dense curve, (-1, -1) until
    // the animator binds it; the samplers do not read it.
    SInt32* m_CurveIndexPairArray = nullptr;
    UInt32 m_CurveIndexPairCount = 0;
    StreamedClipCache m_StreamedClipCache;
};

struct ClipOutput
{
    ValueArray* m_Values = nullptr;
};

ClipMemory* CreateClipMemory(const Clip* clip, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(const Clip* clip, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

// Every curve at the time into the output's floats (curve k at index k);
// never writes past the float array.
void EvaluateClip(const Clip* clip, const float* time, ClipMemory* memory, ValueArray* output);
// One curve at the time; 0 for a curve the clip does not have.
float EvaluateClipCurve(const Clip* clip, const float* time, ClipMemory* memory, UInt32 curveIndex);

void SeekStreamedClip(const StreamedClip& clip, StreamedClipCache& cache, float time);
void SampleStreamedClip(const StreamedClip& clip, StreamedClipCache& cache, float time, float* output,
                        UInt32 outputCount);
float SampleStreamedClipCurve(const StreamedClip& clip, StreamedClipCache& cache, float time, UInt32 curveIndex);

void GetDenseClipFrames(const DenseClip& clip, float time, int& first, int& second, float& fraction);
void SampleDenseClip(const DenseClip& clip, float time, float* output, UInt32 outputCount);
float SampleDenseClipCurve(const DenseClip& clip, float time, UInt32 curveIndex);

// Whether the clip's stored sizes agree with its counts (a dense sample
// array of frame count x curve count floats, binding values in range):
// what the samplers rely on.
bool IsClipValid(const Clip* clip);

} // namespace animation
} // namespace kinetrel
