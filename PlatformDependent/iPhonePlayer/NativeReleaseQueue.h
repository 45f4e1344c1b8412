#pragma once
// Native records owned by managed wrappers (notifications, ads) are freed
// by the wrappers' Destroy, which their finalizers call on the runtime's
// finalizer thread. There the free is only queued: the main thread runs the
// queue once per frame (the device kits' pump) and whenever a script makes
// another wrapper. A release asked on the main thread runs at once.
#include <cstddef>
#include <functional>

void ReleaseOnMainThread(std::function<void()> release);
// Main thread only.
void RunPendingNativeReleases();
size_t GetPendingNativeReleaseCount();
