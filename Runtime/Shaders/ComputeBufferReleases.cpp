// Compute buffers that the collector's finalizer thread let go of, waiting
// for the main thread, which alone calls the graphics device.

#include <mutex>
#include <vector>

#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Threads/Thread.h"

namespace
{
std::mutex gPendingMutex;
std::vector<ComputeBuffer*> gPending;
} // namespace

void ReleaseComputeBufferOnMainThread(ComputeBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    if (Thread::CurrentThreadIsMainThread())
    {
        ComputeBuffer::Release(buffer);
        return;
    }
    std::lock_guard<std::mutex> lock(gPendingMutex);
    gPending.push_back(buffer);
}

void ProcessPendingComputeBufferReleases()
{
    std::vector<ComputeBuffer*> pending;
    {
        std::lock_guard<std::mutex> lock(gPendingMutex);
        pending.swap(gPending);
    }
    for (ComputeBuffer* buffer : pending)
        ComputeBuffer::Release(buffer);
}

int GetPendingComputeBufferReleaseCount()
{
    std::lock_guard<std::mutex> lock(gPendingMutex);
    return int(gPending.size());
}
