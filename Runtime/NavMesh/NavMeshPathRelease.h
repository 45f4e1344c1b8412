#pragma once

// Scripts' path records are freed on the main thread: a finalizer hands its
// record over and the navigation manager's frame update frees what arrived.

#include <cstddef>

struct NavMeshPath;

// Frees at once on the main thread, otherwise queues the record.
void ReleaseScriptNavMeshPath(NavMeshPath* path);
void ProcessPendingNavMeshPathReleases();
size_t GetPendingNavMeshPathReleaseCount();
