/*
 * Deletes path records at once on the main thread and parks those from other threads in a
 * mutex-guarded list until the next drain.
 */
#include "Runtime/NavMesh/NavMeshPathRelease.h"

#include <mutex>
#include <vector>

#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/Threads/Thread.h"

namespace
{
struct PendingPaths
{
    std::mutex lock;
    std::vector<NavMeshPath*> paths;
};

PendingPaths& Pending()
{
    // Built at first use, which C++ guards against concurrent callers.
    static PendingPaths pending;
    return pending;
}
} // namespace

void ReleaseScriptNavMeshPath(NavMeshPath* path)
{
    if (path == nullptr)
        return;
    if (Thread::CurrentThreadIsMainThread())
    {
        delete path;
        return;
    }
    PendingPaths& pending = Pending();
    std::lock_guard<std::mutex> guard(pending.lock);
    pending.paths.push_back(path);
}

void ProcessPendingNavMeshPathReleases()
{
    std::vector<NavMeshPath*> paths;
    {
        PendingPaths& pending = Pending();
        std::lock_guard<std::mutex> guard(pending.lock);
        // Taking the list under the lock and deleting after it keeps queueing threads from waiting
        // on the deletes.
        paths.swap(pending.paths);
    }
    for (NavMeshPath* path : paths)
        delete path;
}

size_t GetPendingNavMeshPathReleaseCount()
{
    PendingPaths& pending = Pending();
    std::lock_guard<std::mutex> guard(pending.lock);
    return pending.paths.size();
}
