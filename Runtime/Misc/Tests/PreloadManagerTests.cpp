/*
 * Drives the preload manager with small operations that write their steps into one shared log, so
 * tests can compare the exact order of loading-thread steps, main-thread steps and callbacks. An
 * operation is queued, the creator's reference is dropped, and a main-thread call (WaitUntilIdle,
 * Update or UpdateOnMainThread) moves it on; a test that reads the operation afterwards must hold
 * a reference of its own. The log is guarded by a mutex because two threads append to it. The
 * later tests start bundle and level loads instead, and judge them by which objects are in memory
 * before and after.
 */
#include "Runtime/Misc/PreloadManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Misc/AssetBundleLoading.h"
#include "Runtime/Misc/Tests/AssetLoadingTestSupport.h"

namespace
{
std::mutex gOrderMutex;
std::vector<std::string> gOrder;
// Raised in the constructor and lowered in the destructor, so zero after a run proves that the
// manager gave back its references too.
std::atomic<int> gLiveOperations{0};

void Record(const std::string& what)
{
    std::lock_guard<std::mutex> lock(gOrderMutex);
    gOrder.push_back(what);
}

// Without a main-thread step the operation is done once LoadOnThread returns; with one it stays
// undone until FinishOnMainThread has run. An operation "level" of the second kind logs "thread
// level", then "main level".
class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(const std::string& name, bool mainThreadStep = false)
        : m_Name(name), m_MainThreadStep(mainThreadStep)
    {
        gLiveOperations++;
    }
    ~RecordingOperation() override { gLiveOperations--; }
    void LoadOnThread() override
    {
        Record("thread " + m_Name);
        // Marking a two-step operation done here would make IsDone true while its main-thread step
        // is still held back.
        if (!m_MainThreadStep)
            MarkDone();
    }
    void FinishOnMainThread() override
    {
        Record("main " + m_Name);
        MarkDone();
    }
    bool NeedsMainThreadFinish() override { return m_MainThreadStep; }
    bool GetAllowSceneActivation() override { return m_Allow.load(); }
    void SetAllowSceneActivation(bool allow) override { m_Allow = allow; }
    bool MustCompleteThisFrame() override { return m_MustComplete; }

    // A plain bool is enough because the test sets it before queueing and then leaves it alone;
    // m_Allow is atomic since it changes while the loading thread runs.
    bool m_MustComplete = false;

private:
    std::string m_Name;
    bool m_MainThreadStep;
    std::atomic<bool> m_Allow{true};
};

// Logs whether the behaviour was null, so a callback made for a destroyed behaviour would show up
// as an extra entry rather than crash.
void Callback(Object* behaviour, void*)
{
    Record(std::string("callback ") + (behaviour != nullptr ? "with behaviour" : "none"));
}

void Cleanup(void*)
{
    Record("cleanup");
}

class PreloadManagerTests : public AssetFixture
{
protected:
    void SetUp() override
    {
        AssetFixture::SetUp();
        // The log is global and outlives a test; entries left by the one before would spoil the
        // comparisons.
        gOrder.clear();
    }
    // Returns a copy made under the lock, so the caller never compares a vector that the loading
    // thread is still growing.
    std::vector<std::string> Order()
    {
        std::lock_guard<std::mutex> lock(gOrderMutex);
        return gOrder;
    }
    // Queued while the loading thread cannot yet run them: everything is
    // queued before the first main-thread step starts the thread.
    void QueueAndRelease(PreloadManagerOperation* operation)
    {
        // The order matters: a new operation lives on its creator's reference, so the queue must
        // have taken its own before that one is released.
        GetPreloadManager().AddToQueue(operation);
        operation->Release();
    }
};
} // namespace

// "low" is queued first but keeps the default priority, so it runs last; the two operations at 5
// run in the order they were queued.
TEST_F(PreloadManagerTests, HigherPriorityRunsFirstAndEqualPrioritiesKeepQueueOrder)
{
    RecordingOperation* low = new RecordingOperation("low");
    RecordingOperation* high = new RecordingOperation("high");
    RecordingOperation* secondHigh = new RecordingOperation("second high");
    high->SetPriority(5);
    secondHigh->SetPriority(5);
    QueueAndRelease(low);
    QueueAndRelease(high);
    QueueAndRelease(secondHigh);
    GetPreloadManager().WaitUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"thread high", "thread second high", "thread low"}), Order());
    EXPECT_EQ(0, gLiveOperations.load());
}

TEST_F(PreloadManagerTests, MainThreadStepWaitsForSceneActivation)
{
    RecordingOperation* level = new RecordingOperation("level", true);
    level->SetAllowSceneActivation(false);
    RecordingOperation* later = new RecordingOperation("later");
    // Keeps the operation alive for the IsDone and GetProgress checks after the manager has let go
    // of it.
    level->Retain();
    QueueAndRelease(level);
    QueueAndRelease(later);
    // The rounds are limited, so a loading thread that never starts leads to failed expectations
    // rather than an endless loop.
    for (int i = 0; i < 500 && Order().empty(); i++)
    {
        GetPreloadManager().UpdateOnMainThread();
        Thread::Sleep(0.01);
    }
    // Ten more rounds give the held-back step, or the operation queued behind it, every chance to
    // run too early; the log must still have its single entry.
    for (int i = 0; i < 10; i++)
    {
        GetPreloadManager().UpdateOnMainThread();
        Thread::Sleep(0.01);
    }
    EXPECT_EQ((std::vector<std::string>{"thread level"}), Order());
    EXPECT_FALSE(level->IsDone());
    EXPECT_TRUE(GetPreloadManager().IsLoadingOrQueued());

    // "main level" comes before "thread later": an operation waiting for its main-thread step also
    // holds up those queued after it.
    level->SetAllowSceneActivation(true);
    GetPreloadManager().WaitUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"thread level", "main level", "thread later"}), Order());
    EXPECT_TRUE(level->IsDone());
    EXPECT_FLOAT_EQ(1.0f, level->GetProgress());
    level->Release();
}

// The main thread waits for the loading thread's hand-overs: one that
// comes as the wait begins (the last operation ending) must not be missed,
// or the wait lasts for ever. Thousands of quick operations, each waited
// for, meet that moment many times; a watchdog turns a hang into a failure.
TEST_F(PreloadManagerTests, WaitUntilIdleReturnsHoweverTheLastOperationEnds)
{
    std::atomic<bool> finished{false};
    // Checks 2400 times at 50 ms, about two minutes in all. It aborts the process because a main
    // thread stuck inside WaitUntilIdle could never reach a failing expectation.
    std::thread watchdog([&finished] {
        for (int i = 0; i < 2400 && !finished.load(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!finished.load())
        {
            fprintf(stderr, "WaitUntilIdle missed the loading thread's last hand-over\n");
            std::abort();
        }
    });
    // Counted in the loop and checked once at the end, so a fault gives one message and not up to
    // 50000.
    int busyAfterWait = 0;
    for (int i = 0; i < 50000; i++)
    {
        QueueAndRelease(new RecordingOperation("quick"));
        GetPreloadManager().WaitUntilIdle();
        // Idle means idle: no operation queued or running, and the thread
        // has let go of the loading mutex.
        busyAfterWait += GetPreloadManager().IsLoadingOrQueued() ? 1 : 0;
    }
    // Must be set before the join, or the join would wait out the two minutes and the watchdog
    // would abort a good run.
    finished = true;
    watchdog.join();
    EXPECT_EQ(0, busyAfterWait);
}

// The operation has a main-thread step, so a single Update can only leave it done by waiting for
// the loading thread and then running that step itself.
TEST_F(PreloadManagerTests, MustCompleteThisFrameMakesUpdateWaitUntilIdle)
{
    RecordingOperation* operation = new RecordingOperation("now", true);
    operation->m_MustComplete = true;
    operation->Retain();
    QueueAndRelease(operation);
    GetPreloadManager().Update();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    operation->Release();
}

TEST_F(PreloadManagerTests, CompletionCallbackNeedsALiveBehaviourButCleanupAlwaysRuns)
{
    TestAsset* behaviour = Make<TestAsset>(1);
    RecordingOperation* kept = new RecordingOperation("kept");
    kept->SetCompletionCallback(Callback, behaviour, nullptr, Cleanup);
    QueueAndRelease(kept);
    GetPreloadManager().WaitUntilIdle();

    TestAsset* doomed = Make<TestAsset>(2);
    RecordingOperation* orphan = new RecordingOperation("orphan");
    orphan->SetCompletionCallback(Callback, doomed, nullptr, Cleanup);
    // The behaviour dies after the callback was set and before the operation is queued, so it is
    // already gone when the operation completes. The log then has "cleanup" after "thread orphan",
    // with no callback between.
    DestroyAndFreeLocked(doomed);
    QueueAndRelease(orphan);
    GetPreloadManager().WaitUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"thread kept", "callback with behaviour", "cleanup", "thread orphan",
                                        "cleanup"}),
              Order());
}

TEST_F(PreloadManagerTests, StoppingReleasesQueuedOperationsWithoutCallingThem)
{
    TestAsset* behaviour = Make<TestAsset>(1);
    RecordingOperation* blocker = new RecordingOperation("blocker", true);
    // Holding back the blocker's main-thread step keeps the second operation in the queue until
    // Stop is called.
    blocker->SetAllowSceneActivation(false);
    RecordingOperation* queued = new RecordingOperation("queued");
    queued->SetCompletionCallback(Callback, behaviour, nullptr, Cleanup);
    queued->Retain();
    QueueAndRelease(blocker);
    QueueAndRelease(queued);
    for (int i = 0; i < 500 && Order().empty(); i++)
    {
        GetPreloadManager().UpdateOnMainThread();
        Thread::Sleep(0.01);
    }
    // Stopping lets the waiting step finish once allowed.
    blocker->SetAllowSceneActivation(true);
    GetPreloadManager().Stop();
    EXPECT_FALSE(GetPreloadManager().IsThreadRunning());
    EXPECT_FALSE(queued->IsDone());
    // Counts the references: one from creation, one from Retain, one from the queue make three;
    // QueueAndRelease drops one and stopping drops the queue's, which leaves the test's own.
    EXPECT_EQ(1, queued->GetReferenceCount());
    queued->Release();
    // Neither "thread queued" nor a callback appears, yet the cleanup has run, so user data is
    // freed even for an operation that never started.
    EXPECT_EQ((std::vector<std::string>{"thread blocker", "main blocker", "cleanup"}), Order());
    EXPECT_EQ(0, gLiveOperations.load());
}

TEST_F(PreloadManagerTests, BundleAssetLoadsThatNeedNothingAreDoneAtOnce)
{
    AssetBundle* bundle = Object::Produce<AssetBundle>();
    TestAsset* loaded = Make<TestAsset>(1);
    AssetInfo inMemory;
    inMemory.asset = PPtr<Object>(loaded);
    inMemory.preloadSize = 1;
    AssetInfo emptyRange;
    emptyRange.asset = PPtr<Object>(12345);
    bundle->m_Container.insert(std::make_pair(std::string("a"), inMemory));
    bundle->m_Container.insert(std::make_pair(std::string("b"), emptyRange));
    bundle->m_PreloadTable = {PPtr<Object>(loaded)};
    // Three ways to need no reading: a name that is not in the container, one that differs from a
    // stored key by case alone, and an entry whose preload range was left at its default. IsDone
    // is checked without any wait.
    for (const char* name : {"missing", "A", "b"})
    {
        PreloadLevelOperation* operation = StartAssetBundleAssetLoad(*bundle, name);
        EXPECT_TRUE(operation->IsDone()) << name;
        EXPECT_FLOAT_EQ(1.0f, operation->GetProgress()) << name;
        operation->Release();
    }
    // The pointer is tested first because these loads may finish without a manager ever being
    // created.
    EXPECT_TRUE(GetPreloadManagerPtr() == nullptr || !GetPreloadManager().IsLoadingOrQueued());
}

TEST_F(PreloadManagerTests, BundleAssetLoadReadsThePreloadStretchOnTheLoadingThread)
{
    std::vector<UInt8> bytes = WriteBundleFile("cab-file");
    std::string path = PathIn("cab-file");
    WriteFileBytes(path, bytes);
    AssetBundle* bundle = dynamic_cast<AssetBundle*>(LoadPersistentObject(Manager().PathAndLocalIDToInstanceID(path, 1)));
    ASSERT_NE(nullptr, bundle);
    SInt32 heroID = bundle->m_MainAsset.asset.GetInstanceID();
    // The asset must not be in memory yet, or finding it afterwards would not prove that the
    // operation read it.
    ASSERT_EQ(nullptr, LookUpObjectInIDMap(heroID));

    PreloadLevelOperation* operation = StartAssetBundleAssetLoad(*bundle, "Assets/Hero");
    EXPECT_FALSE(operation->IsDone());
    GetPreloadManager().WaitUntilIdle();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    TestAsset* hero = dynamic_cast<TestAsset*>(LookUpObjectInIDMap(heroID));
    ASSERT_NE(nullptr, hero);
    EXPECT_EQ(7, hero->m_Value);
    // The object that the asset refers to through m_Strong has to be loaded as well, not just the
    // asset that was named.
    EXPECT_NE(nullptr, LookUpObjectInIDMap(hero->m_Strong.GetInstanceID()));
    operation->Release();
}

namespace
{
// The -1 defaults differ from the values the test expects, so a finisher that was never called is
// noticed.
struct FinishedLevel
{
    int mode = -1;
    int index = -1;
    std::string path;
    std::vector<SInt32> ids;
};
FinishedLevel gFinishedLevel;

int gUploads = 0;
int gUploadsBeforeFinish = -1;
void CountUpload()
{
    gUploads++;
}

void RecordLevel(int mode, int index, const std::string& path, const std::vector<SInt32>& ids)
{
    gFinishedLevel = {mode, index, path, ids};
    // Taken inside the finisher, since later main-thread steps raise gUploads again and would hide
    // whether an upload came before the finish.
    gUploadsBeforeFinish = gUploads;
    GetPersistentManager().IntegrateAllThreadedObjects();
}
} // namespace

TEST_F(PreloadManagerTests, LevelLoadReadsTheLevelObjectsButNoGlobalManagers)
{
    std::string level = PathIn("level1");
    TestAsset* sceneObject = Make<TestAsset>(3, "scene object");
    TestManager* manager = Make<TestManager>(4, "global manager");
    ASSERT_TRUE(Manager().MakeObjectPersistent(manager->GetInstanceID(), level, 1));
    ASSERT_TRUE(Manager().MakeObjectPersistent(sceneObject->GetInstanceID(), level, 2));
    ASSERT_TRUE(Manager().WriteFile(level));
    // Restarting makes the level load read its objects from the file instead of finding those made
    // above.
    RestartManager();
    ASSERT_NE(nullptr, Manager().GetSerializedFile(level));

    SetLevelLoadFinisher(RecordLevel);
    SetPendingTextureUpload(CountUpload);
    gUploads = 0;
    gUploadsBeforeFinish = -1;
    PreloadLevelOperation* operation = StartLevelLoad(level, "", 1, kLoadAdditive, false);
    GetPreloadManager().WaitUntilIdle();
    // The level's finish uploads right before the level is finished, and
    // every main-thread step uploads, with nothing queued too.
    EXPECT_GE(gUploadsBeforeFinish, 1);
    const int uploads = gUploads;
    // Nothing is queued now, so exactly one more upload must come from this one step.
    GetPreloadManager().UpdateOnMainThread();
    EXPECT_EQ(uploads + 1, gUploads);
    // Both hooks are global; they are removed before the ASSERT lines below, which could leave the
    // test early and pass them on to the next one.
    SetLevelLoadFinisher(nullptr);
    SetPendingTextureUpload(nullptr);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    operation->Release();
    EXPECT_EQ(kLoadAdditive, gFinishedLevel.mode);
    EXPECT_EQ(1, gFinishedLevel.index);
    // The file holds two objects, but one ID is handed over: the manager at local ID 1 is left out
    // and, as the last check shows, is not loaded either.
    ASSERT_EQ(1u, gFinishedLevel.ids.size());
    TestAsset* read = dynamic_cast<TestAsset*>(LookUpObjectInIDMap(gFinishedLevel.ids[0]));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ("scene object", read->m_Name);
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(Manager().PathAndLocalIDToInstanceID(level, 1)));
}

TEST_F(PreloadManagerTests, PreloadStretchesOutsideTheTableReadOnlyWhatExists)
{
    AssetBundle* bundle = Object::Produce<AssetBundle>();
    TestAsset* only = Make<TestAsset>(1);
    bundle->m_PreloadTable = {PPtr<Object>(only)};
    // The table has one entry. The stretches start past its end, end before its start (-3 + 2 =
    // -1), start well but run far beyond it, and have an end of 4294967294, which does not fit a
    // signed 32-bit sum.
    const struct
    {
        SInt32 index, size;
    } stretches[] = {{5, 100}, {-3, 2}, {0, 0x7FFFFFFF}, {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const auto& stretch : stretches)
    {
        AssetInfo info;
        info.preloadIndex = stretch.index;
        info.preloadSize = stretch.size;
        info.asset = PPtr<Object>(424242);
        bundle->m_Container.clear();
        bundle->m_Container.insert(std::make_pair(std::string("x"), info));
        // The same stretch goes into the container and the main asset, so the direct calls and the
        // queued load below all meet it.
        bundle->m_MainAsset = info;
        LoadAssetBundleAssetPreloads(*bundle, "x");
        LoadAssetBundlePreloadRange(*bundle, info);
        PreloadLevelOperation* operation = StartAssetBundleAssetLoad(*bundle, "");
        GetPreloadManager().WaitUntilIdle();
        EXPECT_TRUE(operation->IsDone()) << stretch.index << " " << stretch.size;
        operation->Release();
    }
}
