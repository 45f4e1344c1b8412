#pragma once

#include <cstdint>

// Statistics of the current frame.
struct GfxDeviceStats
{
    GfxDeviceStats();

    int renderTargetChanges = 0;
    int vertexBufferUploads = 0;
    int vertexBufferUploadBytes = 0;
    int indexBufferUploads = 0;
    int indexBufferUploadBytes = 0;
    int drawCalls = 0;
    int triangles = 0;
    int primitives = 0;
    int vertices = 0;
    int batches = 0;
    int batchedObjects = 0;
    int batchedTriangles = 0;
    int batchedVertices = 0;
    int shadowCasters = 0; // caster draws of the frame's shadow maps
    uint64_t drawTime = 0;  // host clock ticks spent inside draw calls
    uint64_t batchTime = 0;
    int unusedCounters[7] = {};
    // Configuration block: never cleared, never copied by stash/unstash.
    int config[8];
    double timerStart = 0.0;
    float frameTime = 0.0F;
    float renderTime = 0.0F;
    bool timerRunning = false;

    void ClearCounters();
    // Copies counters, times, frameTime and renderTime, nothing else.
    void CopyCountersFrom(const GfxDeviceStats& other);
    void AddDrawCall(int primitiveCount, int vertexCount, uint64_t ticks);
};
