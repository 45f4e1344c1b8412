#pragma once

// Background loading. Every asynchronous load or unload is a
// PreloadManagerOperation queued on the one PreloadManager: its loading
// thread "TavroPreload" runs one operation at a time, while the main thread,
// once per frame, integrates what the thread read in a time slice and runs
// the finishing step of operations that must touch the scene. The loading
// thread waits for that step on a semaphore; while it has nothing to do it
// sleeps on a condition variable that a new operation or the request to stop
// wakes, and the main thread, while it waits for the loading thread, sleeps
// on one that the thread's hand-overs wake.
//
// Ownership: an operation is owned by its references (the creator's, the
// queue's, a waiting coroutine's); the manager is a singleton created on
// first use and destroyed by ReleasePreloadManager.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

class AssetBundle;

class PreloadManagerOperation : public AsyncOperation
{
public:
    PreloadManagerOperation() : m_Priority(0), m_Done(false), m_Progress(0.0f) {}

    bool IsDone() override { return m_Done.load(); }
    float GetProgress() override { return m_Progress.load(); }
    int GetPriority() override { return m_Priority; }
    void SetPriority(int priority) override { m_Priority = priority; }

    virtual void LoadOnThread() = 0;
    virtual void FinishOnMainThread() {}
    virtual bool NeedsMainThreadFinish() { return false; }
    virtual bool MustCompleteThisFrame() { return false; }

    // Progress first, then done: a reader that sees done sees the final
    // progress.
    void MarkDone(float progress = 1.0f);

protected:
    void SetProgress(float progress) { m_Progress.store(progress); }
    std::atomic<float>& ProgressField() { return m_Progress; }

private:
    std::atomic<int> m_Priority;
    std::atomic<bool> m_Done;
    std::atomic<float> m_Progress;
};

enum LevelLoadMode
{
    kLoadSingle = 0,
    kLoadAdditive = 1,
    kLoadFirstLevel = 2,
    kLoadBundleAssets = 3,
};

// The main-thread end of a level load: the level's objects are read and
// wait for integration; the finisher integrates and awakens them and swaps
// the scene. Level loading installs it; by default the read objects are only
// integrated.
typedef void LevelLoadFinisher(int mode, int levelIndex, const std::string& levelPath,
                               const std::vector<SInt32>& levelInstanceIDs);
void SetLevelLoadFinisher(LevelLoadFinisher* finisher);
// Uploads the textures the loading thread prepared; run by every main-thread
// step and before a level is finished. The graphics area installs it (null:
// nothing to upload).
typedef void PendingTextureUpload();
void SetPendingTextureUpload(PendingTextureUpload* upload);

class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    PreloadLevelOperation() = default;

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }
    void LoadOnThread() override;
    void FinishOnMainThread() override;
    bool NeedsMainThreadFinish() override { return !m_LevelPath.empty(); }
    bool MustCompleteThisFrame() override { return m_MustCompleteThisFrame; }

    std::vector<SInt32> m_PreloadInstanceIDs;
    int m_LevelIndex = -1;
    std::string m_LevelPath;
    std::string m_PreloadPath;
    int m_LoadMode = kLoadSingle;
    bool m_MustCompleteThisFrame = false;
    // The level's objects as read on the loading thread.
    std::vector<SInt32> m_LevelInstanceIDs;

private:
    std::atomic<bool> m_AllowSceneActivation{true};
};

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    void LoadOnThread() override {}
    void FinishOnMainThread() override;
    bool NeedsMainThreadFinish() override { return true; }
};

// The assets of a level or bundle that are read before it.
class PreloadData : public NamedObject
{
    REGISTER_DERIVED_CLASS(PreloadData, NamedObject)
    DECLARE_OBJECT_SERIALIZE(PreloadData)
public:
    PreloadData(MemLabelId label, ObjectCreationMode mode);
    bool KeepWithoutFollowingReferences() const override { return true; }

    std::vector<PPtr<Object>> m_Assets;
};

class PreloadManager
{
public:
    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    void AddToQueue(PreloadManagerOperation* operation);
    void Update();
    void UpdateOnMainThread();
    bool IsLoadingOrQueued();
    void WaitUntilIdle();
    void LockLoadingMutex();
    void UnlockLoadingMutex() { m_LoadingMutex.Unlock(); }
    void SetThreadPriority(int priority) { m_Thread.SetPriority(priority); }
    int GetThreadPriority() const { return m_Thread.GetPriority(); }
    void Stop();
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    // Main thread: the loading thread counts its hand-overs (an operation
    // that waits for its finishing step, a finished operation, its own end).
    // Take the count before a step of main-thread work, then wait: a
    // hand-over during the step ends the wait at once. The thread also hands
    // over when it lets the main thread integrate what it read, and after
    // each batch of reads that the main thread integrates as they come, so
    // the wait has no time-out: every state the main thread must act on
    // wakes it. The wait looks for the hand-over for a moment before it
    // sleeps (SpinWait.h): the thread hands over a batch of reads every
    // tens of microseconds.
    unsigned GetHandOverCount();
    void WaitForLoadingThread(unsigned since);
    // Main thread, blocked on an operation of the loading thread: one
    // Update, then, while the thread still works and nothing waits for
    // integration, sleeps until its next hand-over.
    void UpdateAndWaitForLoadingThread();
    // Loading thread, once it allows integration or has read more that the
    // main thread may integrate: hands over to the main thread of the
    // manager it belongs to.
    static void WakeMainThreadForIntegration();

private:
    static int LoadingThreadMain(void* manager);
    int RunLoadingThread();
    size_t PickNextOperation();
    void ProcessFinishedOperations();
    // Loading thread: sleeps until an operation is queued or Stop asks it to end.
    void WaitForWork();
    void SignalMainThread();

    Thread m_Thread;
    Semaphore m_Signal;
    Mutex m_QueueMutex;
    Mutex m_LoadingMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_Finished;
    PreloadManagerOperation* m_Current;
    std::atomic<PreloadManagerOperation*> m_AwaitingMainThread;
    void* m_ScriptDomain;
    std::atomic<bool> m_Quit;

    // Guards the two wake-up flags below; taken after m_QueueMutex, never
    // before it.
    std::mutex m_WakeMutex;
    std::condition_variable m_WorkQueued;
    bool m_HasNewWork = false;
    std::condition_variable m_ThreadHandedOver;
    // Changed under m_WakeMutex; a waiting main thread also looks at it
    // without the mutex while it spins before it sleeps.
    std::atomic<unsigned> m_HandOvers{0};
    bool m_ThreadEnded = false;
};

PreloadManager& GetPreloadManager();
// Null until first use.
PreloadManager* GetPreloadManagerPtr();
void StopPreloadManager();
void ReleasePreloadManager();

// Each returns one reference for the caller.
PreloadLevelOperation* StartLevelLoad(const std::string& levelPath, const std::string& preloadPath, int levelIndex,
                                      int loadMode, bool mustCompleteThisFrame);
PreloadLevelOperation* StartAssetBundleAssetLoad(AssetBundle& bundle, const std::string& assetName);
UnloadUnusedAssetsOperation* StartUnloadUnusedAssets();
// The synchronous form of StartAssetBundleAssetLoad.
void LoadAssetBundleAssetPreloads(AssetBundle& bundle, const std::string& assetName);
