#pragma once

// Native memory owned by managed objects whose finalizers run on the script
// runtime's finalizer thread. A release asked for there is only queued; the
// main thread runs the queued releases once per frame (and whenever a test
// asks). A release asked for on the main thread runs at once.

#include <cstddef>

typedef void (*MainThreadReleaseFunction)(void* record);

void ReleaseOnMainThread(MainThreadReleaseFunction release, void* record);
// Main thread only.
void ProcessPendingMainThreadReleases();
// Queued releases of that function, and of that record.
size_t GetPendingMainThreadReleaseCount(MainThreadReleaseFunction release);
size_t GetPendingMainThreadReleaseCountOf(const void* record);
