#pragma once

// A reference-counted background job that scripts can poll or wait for in a
// coroutine. The object deletes itself when its last owner releases it; the
// count has a mutex of its own because the loading thread's queue holds a
// reference too.

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Threads/Mutex.h"

class Object;

class AsyncOperation
{
public:
    typedef void CompletionCallback(Object* behaviour, void* userData);
    typedef void CleanupFunction(void* userData);

    AsyncOperation();
    virtual ~AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int priority) { (void)priority; }
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool allow) { (void)allow; }

    void Retain();
    void Release();
    int GetReferenceCount();

    // Main thread. The behaviour is kept as its instance ID, so a behaviour
    // destroyed meanwhile is simply not called back.
    void SetCompletionCallback(CompletionCallback* callback, Object* behaviour, void* userData,
                               CleanupFunction* cleanup);
    bool HasCompletionCallback() const { return m_Callback != nullptr; }
    void InvokeCompletionCallback();
    void CancelCompletionCallback();

private:
    int m_ReferenceCount;
    Mutex m_CountMutex;
    CompletionCallback* m_Callback;
    CleanupFunction* m_Cleanup;
    void* m_UserData;
    InstanceID m_Behaviour;
};

// Drops one reference on the main thread: at once when called there,
// otherwise (a managed finalizer) at the next preload step, so an
// operation's destructor never runs on a foreign thread.
void ReleaseAsyncOperationOnMainThread(AsyncOperation* operation);
void ProcessPendingAsyncOperationReleases();
