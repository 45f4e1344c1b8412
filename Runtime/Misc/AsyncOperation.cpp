/*
 * Implements the shared lifetime and the one-shot completion callback of background operations.
 * The count starts at one for the creator, and the Release that brings it to zero deletes the
 * object. Releases from other threads are parked in a mutex-guarded list, which the main thread
 * has to drain regularly through ProcessPendingAsyncOperationReleases.
 */
#include "Runtime/Misc/AsyncOperation.h"

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Threads/Thread.h"

namespace
{
Mutex& PendingReleaseMutex()
{
    // A function-local static is built on first use, so a release that comes during static
    // initialisation still finds a constructed mutex.
    static Mutex mutex;
    return mutex;
}

std::vector<AsyncOperation*>& PendingReleases()
{
    static std::vector<AsyncOperation*> pending;
    return pending;
}
} // namespace

AsyncOperation::AsyncOperation()
    : m_ReferenceCount(1), m_Callback(nullptr), m_Cleanup(nullptr), m_UserData(nullptr), m_Behaviour(0)
{
}

AsyncOperation::~AsyncOperation()
{
}

void AsyncOperation::Retain()
{
    Mutex::AutoLock lock(m_CountMutex);
    m_ReferenceCount++;
}

void AsyncOperation::Release()
{
    bool last;
    {
        Mutex::AutoLock lock(m_CountMutex);
        // The comparison is made under the lock and kept in a local, so exactly one of several
        // releasing threads sees zero and deletes.
        last = --m_ReferenceCount == 0;
    }
    // Deleted after the mutex is released: the mutex is part of this object.
    if (last)
        delete this;
}

int AsyncOperation::GetReferenceCount()
{
    Mutex::AutoLock lock(m_CountMutex);
    return m_ReferenceCount;
}

void AsyncOperation::SetCompletionCallback(CompletionCallback* callback, Object* behaviour, void* userData,
                                           CleanupFunction* cleanup)
{
    // Overwrites what was stored without running the earlier cleanup; Invoke and Cancel rely on
    // this when they pass nulls to clear the fields.
    m_Callback = callback;
    m_Behaviour = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
    m_UserData = userData;
    m_Cleanup = cleanup;
}

void AsyncOperation::InvokeCompletionCallback()
{
    if (m_Callback == nullptr)
        return;
    // After the clearing only these locals are used, so the callback may set a new callback or
    // drop the last reference without disturbing the rest of this call.
    CompletionCallback* callback = m_Callback;
    CleanupFunction* cleanup = m_Cleanup;
    void* userData = m_UserData;
    InstanceID behaviourID = m_Behaviour;
    // Cleared first, so a callback that yields this operation again starts
    // from a clean slate.
    SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    if (behaviourID != 0)
    {
        Object* behaviour = LookUpObjectInIDMap(behaviourID);
        if (behaviour == nullptr)
            behaviour = LoadPersistentObject(behaviourID);
        if (behaviour != nullptr)
            callback(behaviour, userData);
    }
    // Runs even when the behaviour is gone or none was given, since userData has to be freed in
    // either case.
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CancelCompletionCallback()
{
    if (m_Callback == nullptr)
        return;
    // Same order as in InvokeCompletionCallback, but only the cleanup runs, so userData is freed
    // without the callback seeing it.
    CleanupFunction* cleanup = m_Cleanup;
    void* userData = m_UserData;
    SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    if (cleanup != nullptr)
        cleanup(userData);
}

void ReleaseAsyncOperationOnMainThread(AsyncOperation* operation)
{
    if (operation == nullptr)
        return;
    if (Thread::CurrentThreadIsMainThread())
    {
        operation->Release();
        return;
    }
    Mutex::AutoLock lock(PendingReleaseMutex());
    PendingReleases().push_back(operation);
}

void ProcessPendingAsyncOperationReleases()
{
    std::vector<AsyncOperation*> pending;
    {
        Mutex::AutoLock lock(PendingReleaseMutex());
        // Swapping keeps the lock short and runs the destructors without it. A release queued
        // during the loop lands in the emptied list and waits for the next call.
        pending.swap(PendingReleases());
    }
    for (AsyncOperation* operation : pending)
        operation->Release();
}
