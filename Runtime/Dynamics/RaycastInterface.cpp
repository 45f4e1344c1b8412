/*
 * Shares one IRaycast pointer between threads; release and acquire let readers see a fully built
 * object.
 */
#include "Runtime/Dynamics/RaycastInterface.h"

#include <atomic>

namespace
{
std::atomic<IRaycast*> gRaycast(nullptr);
}

IRaycast* GetRaycastInterface()
{
    return gRaycast.load(std::memory_order_acquire);
}

void SetRaycastInterface(IRaycast* raycast)
{
    gRaycast.store(raycast, std::memory_order_release);
}
