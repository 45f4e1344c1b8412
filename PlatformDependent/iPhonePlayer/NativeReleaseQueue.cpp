/*
 * Holds release callbacks in a mutex-guarded list, so threads other than the main one can add them
 * and the main thread runs them later in the order they came.
 */
#include "PlatformDependent/iPhonePlayer/NativeReleaseQueue.h"

#include <mutex>
#include <vector>

#include "Runtime/Threads/Thread.h"

namespace
{
std::mutex gMutex;
std::vector<std::function<void()>> gPending;
} // namespace

void ReleaseOnMainThread(std::function<void()> release)
{
    if (Thread::CurrentThreadIsMainThread())
    {
        release();
        return;
    }
    std::lock_guard<std::mutex> lock(gMutex);
    gPending.push_back(std::move(release));
}

void RunPendingNativeReleases()
{
    // Swapping the list out first lets the callbacks run without the lock, so one that calls these
    // functions again does not deadlock.
    std::vector<std::function<void()>> pending;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        pending.swap(gPending);
    }
    for (auto& release : pending)
        release();
}

size_t GetPendingNativeReleaseCount()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gPending.size();
}
