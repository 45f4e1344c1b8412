/*
 * Accumulates drawing totals in plain integers that grow until they are cleared, and can be
 * carried field by field into another instance.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

// Only config is listed because the other fields have default initializers in the class.
GfxDeviceStats::GfxDeviceStats() : config{64, 64, 4, 4, 4, 0, 49152, 0}
{
}

// Leaves frameTime and renderTime as they were, although CopyCountersFrom does carry them over.
void GfxDeviceStats::ClearCounters()
{
    renderTargetChanges = vertexBufferUploads = vertexBufferUploadBytes = 0;
    indexBufferUploads = indexBufferUploadBytes = 0;
    drawCalls = triangles = primitives = vertices = 0;
    batches = batchedObjects = batchedTriangles = batchedVertices = 0;
    shadowCasters = 0;
    drawTime = batchTime = 0;
    for (int& counter : unusedCounters)
        counter = 0;
}

void GfxDeviceStats::CopyCountersFrom(const GfxDeviceStats& o)
{
    renderTargetChanges = o.renderTargetChanges;
    vertexBufferUploads = o.vertexBufferUploads;
    vertexBufferUploadBytes = o.vertexBufferUploadBytes;
    indexBufferUploads = o.indexBufferUploads;
    indexBufferUploadBytes = o.indexBufferUploadBytes;
    drawCalls = o.drawCalls;
    triangles = o.triangles;
    primitives = o.primitives;
    vertices = o.vertices;
    batches = o.batches;
    batchedObjects = o.batchedObjects;
    batchedTriangles = o.batchedTriangles;
    batchedVertices = o.batchedVertices;
    shadowCasters = o.shadowCasters;
    drawTime = o.drawTime;
    batchTime = o.batchTime;
    // The bound must match the length of unusedCounters; the loop in ClearCounters follows the
    // array by itself.
    for (int i = 0; i < 7; ++i)
        unusedCounters[i] = o.unusedCounters[i];
    frameTime = o.frameTime;
    renderTime = o.renderTime;
}

// Knows no topology, so 12 primitives add 12 to both triangles and primitives; the batch counters
// are left alone.
void GfxDeviceStats::AddDrawCall(int primitiveCount, int vertexCount, uint64_t ticks)
{
    drawCalls += 1;
    triangles += primitiveCount;
    primitives += primitiveCount;
    vertices += vertexCount;
    drawTime += ticks;
}
