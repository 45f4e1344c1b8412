/*
 * Other threads append a function and its record to one mutex-guarded list; the main thread later
 * takes the whole list and calls the entries in queue order. The two counters scan that same list
 * under its lock.
 */
#include "Runtime/Threads/MainThreadReleases.h"

#include <mutex>
#include <utility>
#include <vector>

#include "Runtime/Threads/Thread.h"

namespace
{
struct PendingReleases
{
    std::mutex lock;
    std::vector<std::pair<MainThreadReleaseFunction, void*>> records;
};

// Built on first call, so a release asked for during static initialisation finds the list ready.
PendingReleases& Pending()
{
    static PendingReleases pending;
    return pending;
}
} // namespace

void ReleaseOnMainThread(MainThreadReleaseFunction release, void* record)
{
    if (release == nullptr || record == nullptr)
        return;
    if (Thread::CurrentThreadIsMainThread())
    {
        release(record);
        return;
    }
    PendingReleases& pending = Pending();
    std::lock_guard<std::mutex> guard(pending.lock);
    pending.records.emplace_back(release, record);
}

void ProcessPendingMainThreadReleases()
{
    std::vector<std::pair<MainThreadReleaseFunction, void*>> records;
    {
        PendingReleases& pending = Pending();
        std::lock_guard<std::mutex> guard(pending.lock);
        if (pending.records.empty())
            return;
        // Taking the list lets the functions run without the lock: one that asks for a count would
        // otherwise lock this non-recursive mutex twice. Entries queued meanwhile wait for the
        // next call.
        records.swap(pending.records);
    }
    for (const std::pair<MainThreadReleaseFunction, void*>& record : records)
        record.first(record.second);
}

// Entries already taken by a running ProcessPendingMainThreadReleases are not counted, even before
// their turn.
size_t GetPendingMainThreadReleaseCount(MainThreadReleaseFunction release)
{
    PendingReleases& pending = Pending();
    std::lock_guard<std::mutex> guard(pending.lock);
    size_t count = 0;
    for (const std::pair<MainThreadReleaseFunction, void*>& record : pending.records)
        if (record.first == release)
            ++count;
    return count;
}

size_t GetPendingMainThreadReleaseCountOf(const void* record)
{
    PendingReleases& pending = Pending();
    std::lock_guard<std::mutex> guard(pending.lock);
    size_t count = 0;
    for (const std::pair<MainThreadReleaseFunction, void*>& entry : pending.records)
        if (entry.second == record)
            ++count;
    return count;
}
