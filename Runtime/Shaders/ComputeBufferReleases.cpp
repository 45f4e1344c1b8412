// Compute buffers that the collector's finalizer thread let go of wait in the
// main thread's release queue: the main thread alone calls the graphics
// device.

#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Threads/MainThreadReleases.h"

namespace
{
void ReleaseBufferRecord(void* record)
{
    ComputeBuffer::Release(static_cast<ComputeBuffer*>(record));
}
} // namespace

void ReleaseComputeBufferOnMainThread(ComputeBuffer* buffer)
{
    ReleaseOnMainThread(&ReleaseBufferRecord, buffer);
}

int GetPendingComputeBufferReleaseCount()
{
    return int(GetPendingMainThreadReleaseCount(&ReleaseBufferRecord));
}
