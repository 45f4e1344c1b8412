#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializeObjectTestSupport.h"

namespace
{
// A loading thread of a case, let go and joined however the case ends: a
// failed ASSERT returns through the destructor, which lets a thread held in
// its read go on, integrates on this (the main) thread until the read ends,
// and joins it. Left joinable, it would end the whole test program.
class LoadingThread
{
public:
    // `read` runs on the thread; `release` lets a thread held inside it go
    // on; `ended` runs on the thread once Done() answers true.
    LoadingThread(PersistentManager& manager, std::function<void()> read, void (*release)() = nullptr,
                  void (*ended)() = nullptr)
        : m_Manager(manager), m_Release(release), m_Done(m_Finished.get_future()),
          m_Thread([this, read, ended] {
              read();
              m_Finished.set_value();
              if (ended != nullptr)
                  ended();
          })
    {
    }
    ~LoadingThread() { Finish(); }
    LoadingThread(const LoadingThread&) = delete;
    LoadingThread& operator=(const LoadingThread&) = delete;

    bool Done() const { return m_Done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

    void Finish()
    {
        if (!m_Thread.joinable())
            return;
        if (m_Release != nullptr)
            m_Release();
        while (m_Done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            m_Manager.IntegrateLoadedObjects(60.0f);
        m_Thread.join();
    }

private:
    PersistentManager& m_Manager;
    void (*m_Release)();
    std::promise<void> m_Finished;
    std::future<void> m_Done;
    std::thread m_Thread;
};

class ThreadedLoadingTests : public PersistentFixture
{
protected:
    // A case that failed half-way leaves no hook to the next.
    void TearDown() override
    {
        ThreadAwakeHook() = nullptr;
        AwakeHook() = nullptr;
        PersistentFixture::TearDown();
    }

    // A level file with objects at the given local IDs, each an asset whose
    // value is its local ID; the first references the last strongly.
    std::string WriteLevel(const std::vector<SInt32>& localIDs, const std::vector<int>& classes = {})
    {
        std::string path = PathIn("level0");
        std::vector<Object*> made;
        for (size_t i = 0; i < localIDs.size(); i++)
        {
            int classID = i < classes.size() ? classes[i] : kTextAssetClassID;
            SerTestBase* object = static_cast<SerTestBase*>(
                Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateOnMainThread));
            object->m_Value = localIDs[i];
            made.push_back(object);
            EXPECT_TRUE(Manager().MakeObjectPersistent(object->GetInstanceID(), path, localIDs[i]));
        }
        if (made.size() > 1)
            static_cast<SerTestBase*>(made.front())->m_Strong = PPtr<Object>(made.back());
        EXPECT_TRUE(Manager().WriteFile(path));
        RestartManager();
        return path;
    }

    // A level of a batch and three assets (local IDs 1 and up, each value its
    // local ID) and a request of all but the last, which local 1 references:
    // the first batch is locals 2 to a batch and one, the second begins with
    // local 1. The loading thread is set to stop in local 1's ThreadAwake
    // once it has followed that reference. Gives the last local's ID.
    SInt32 WriteLevelStoppingInTheSecondBatch(std::vector<SInt32>& request)
    {
        const int batch = PersistentManager::kIntegrationHandOverBatch;
        std::vector<SInt32> locals;
        for (int local = 1; local <= batch + 3; local++)
            locals.push_back(local);
        std::string path = WriteLevel(locals);
        request.clear();
        for (int local = 2; local <= batch + 1; local++)
            request.push_back(Manager().PathAndLocalIDToInstanceID(path, local));
        request.push_back(Manager().PathAndLocalIDToInstanceID(path, 1));
        request.push_back(Manager().PathAndLocalIDToInstanceID(path, batch + 2));
        return Manager().PathAndLocalIDToInstanceID(path, batch + 3);
    }

    // A level of `length` assets at local IDs 1 and up, each referencing the
    // next strongly; each asset's value is its local ID.
    std::string WriteChain(int length)
    {
        std::string path = PathIn("chain");
        std::vector<SerTestBase*> made;
        for (int local = 1; local <= length; local++)
        {
            SerTestBase* object = Object::Produce<TestAsset>();
            object->m_Value = local;
            if (!made.empty())
                made.back()->m_Strong = PPtr<Object>(object);
            made.push_back(object);
            EXPECT_TRUE(Manager().MakeObjectPersistent(object->GetInstanceID(), path, local));
        }
        EXPECT_TRUE(Manager().WriteFile(path));
        RestartManager();
        return path;
    }
};
} // namespace

TEST_F(ThreadedLoadingTests, WholeFileWithPreallocatedIDsWaitsForIntegration)
{
    std::string path = WriteLevel({1, 7, 40});
    Manager().ReserveLowInstanceIDs();
    LoadProgress progress;
    std::atomic<float> reported{-1};
    progress.out = &reported;
    EXPECT_EQ(0, Manager().LoadWholeFileThreaded(path, nullptr, nullptr, -1, true, &progress));
    EXPECT_EQ(10082, Manager().GetRemapper().GetHighestInstanceID());
    EXPECT_EQ(1.0f, reported.load());
    // Read and thread-awakened, but not yet visible.
    EXPECT_EQ(std::vector<SInt32>({10004, 10016, 10082}), ThreadAwakeLog());
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(10004));
    EXPECT_TRUE(Manager().IsInstanceIDBeingLoaded(10016));
    EXPECT_TRUE(IsObjectAvailable(10016));
    // A reference followed to one finds nothing before its level comes in,
    // and leaves it waiting.
    EXPECT_EQ(nullptr, ResolveObjectReference<Object>(10016));
    EXPECT_EQ(-1, Manager().GetStoredClassID(10016));
    EXPECT_TRUE(Manager().IsInstanceIDBeingLoaded(10016));

    // Not allowed: nothing happens.
    Manager().IntegrateLoadedObjects(10.0f);
    EXPECT_TRUE(AwakeLog().empty());

    // Budget 0: one record per call, in load order.
    Manager().SetIntegrationAllowed(true);
    Manager().IntegrateLoadedObjects(0.0f);
    EXPECT_EQ((std::vector<AwakeRecord>{{10004, kTextAssetClassID, 3}}), AwakeLog());
    TestAsset* first = dynamic_cast<TestAsset*>(LookUpObjectInIDMap(10004));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, first->m_Value);
    // Preallocated objects are not persistent, their reference is already
    // translated into the range.
    EXPECT_FALSE(first->IsPersistent());
    EXPECT_EQ(10082, first->m_Strong.GetInstanceID());
    Manager().IntegrateLoadedObjects(0.0f);
    Manager().IntegrateLoadedObjects(0.0f);
    EXPECT_EQ(3u, AwakeLog().size());
    EXPECT_FALSE(Manager().HasPendingIntegration());
    // The range is released after the load.
    int fileIndex;
    SInt32 localID;
    EXPECT_FALSE(Manager().GetRemapper().InstanceIDToSerializedObject(10016, fileIndex, localID));
}

TEST_F(ThreadedLoadingTests, MissingFileReturnsOne)
{
    EXPECT_EQ(1, Manager().LoadWholeFileThreaded(PathIn("nothing"), nullptr, nullptr, -1, false, nullptr));
}

TEST_F(ThreadedLoadingTests, StallingRecordStopsIntegration)
{
    std::string path = WriteLevel({1, 2});
    PersistentManager::IntegrationRecord* stalled = Manager().AddIntegrationEntry(999);
    Manager().LoadWholeFileThreaded(path, nullptr, nullptr, -1, false, nullptr);
    Manager().SetIntegrationAllowed(true);
    ConsoleCapture console;
    Manager().IntegrateLoadedObjects(10.0f);
    EXPECT_TRUE(console.Contains("Stalling Integration because ThreadAwake for object is not completed"));
    EXPECT_TRUE(AwakeLog().empty());

    // Integrating one out of order that is not ready reports and leaves it.
    EXPECT_EQ(nullptr, Manager().IntegrateObjectNow(999));
    EXPECT_TRUE(console.Contains("Activating object that has not been fully thread loaded."));

    stalled->ready = true;
    Manager().IntegrateLoadedObjects(10.0f);
    EXPECT_EQ(2u, AwakeLog().size());
    EXPECT_FALSE(Manager().HasPendingIntegration());
}

namespace
{
std::vector<Object*>& StrongTargetsSeen()
{
    static std::vector<Object*> seen;
    return seen;
}
void FollowStrongReference(SerTestBase& object)
{
    if (object.m_Strong.GetInstanceID() != 0)
        StrongTargetsSeen().push_back(FindObjectByIDLocked(object.m_Strong.GetInstanceID()));
}
} // namespace

// A level read whole with its reserved IDs: an object's ThreadAwake that
// follows a reference to an object of the same level not read yet gets it,
// read there once, and the level's read passes over it.
TEST_F(ThreadedLoadingTests, ThreadAwakeReachesALaterObjectOfTheLevelBeingRead)
{
    std::string path = WriteLevel({1, 7, 40});
    Manager().ReserveLowInstanceIDs();
    StrongTargetsSeen().clear();
    ThreadAwakeHook() = FollowStrongReference;
    std::thread loader([&] { Manager().LoadWholeFileThreaded(path, nullptr, nullptr, -1, true, nullptr); });
    loader.join();
    ThreadAwakeHook() = nullptr;
    ASSERT_EQ(1u, StrongTargetsSeen().size());
    Object* target = StrongTargetsSeen()[0];
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(10082, target->GetInstanceID());
    EXPECT_EQ(std::vector<SInt32>({10004, 10082, 10016}), ThreadAwakeLog());
    Manager().SetIntegrationAllowed(true);
    Manager().IntegrateLoadedObjects(10.0f);
    EXPECT_EQ(target, LookUpObjectInIDMap(10082));
    EXPECT_NE(nullptr, LookUpObjectInIDMap(10004));
    EXPECT_NE(nullptr, LookUpObjectInIDMap(10016));
    EXPECT_FALSE(Manager().HasPendingIntegration());
}

TEST_F(ThreadedLoadingTests, ReferenceResolvedOffMainThreadReturnsTheWaitingObject)
{
    std::string path = WriteLevel({1, 2});
    SInt32 id = Manager().PathAndLocalIDToInstanceID(path, 2);
    Object* fromThread = nullptr;
    std::thread loader([&] { fromThread = FindObjectByIDLocked(id); });
    loader.join();
    ASSERT_NE(nullptr, fromThread);
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(id));
    EXPECT_EQ(fromThread, Manager().LoadObjectOffMainThread(id));
    EXPECT_EQ(1u, ThreadAwakeLog().size());

    // The main thread asking for it integrates it instead of reading again.
    EXPECT_EQ(fromThread, LoadPersistentObject(id));
    EXPECT_EQ(fromThread, LookUpObjectInIDMap(id));
    EXPECT_EQ((std::vector<AwakeRecord>{{id, kTextAssetClassID, 3}}), AwakeLog());
}

TEST_F(ThreadedLoadingTests, LoadedIDsAreNotReadAgainButCountInProgress)
{
    std::string path = WriteLevel({1, 2, 3});
    SInt32 ids[3];
    for (int i = 0; i < 3; i++)
        ids[i] = Manager().PathAndLocalIDToInstanceID(path, i + 1);
    ASSERT_NE(nullptr, LoadPersistentObject(ids[1]));
    AwakeLog().clear();
    LoadProgress progress;
    progress.total = 4;
    std::atomic<float> reported{0};
    progress.out = &reported;
    SInt32 request[4] = {ids[0], ids[1], ids[2], 0};
    Manager().LoadObjectsThreaded(request, 4, &progress);
    EXPECT_EQ(std::vector<SInt32>({ids[0], ids[2]}), ThreadAwakeLog());
    EXPECT_EQ(1.0f, reported.load());
    EXPECT_EQ(4.0f, progress.done);
}

TEST_F(ThreadedLoadingTests, AnIDNamedTwiceInOneRequestIsReadOnce)
{
    std::string path = WriteLevel({1, 2});
    SInt32 first = Manager().PathAndLocalIDToInstanceID(path, 1);
    SInt32 second = Manager().PathAndLocalIDToInstanceID(path, 2);
    LoadProgress progress;
    progress.total = 3;
    SInt32 request[3] = {first, second, first};
    Manager().LoadObjectsThreaded(request, 3, &progress);
    // Two objects under one ID would leave one of them to nobody.
    EXPECT_EQ(std::vector<SInt32>({first, second}), ThreadAwakeLog());
    EXPECT_EQ(3.0f, progress.done);
    Object* waiting = Manager().FindPendingIntegrationObject(first);
    ASSERT_NE(nullptr, waiting);
    Manager().IntegrateAllThreadedObjects();
    EXPECT_EQ(waiting, LookUpObjectInIDMap(first));
    EXPECT_EQ(2u, AwakeLog().size());
    EXPECT_FALSE(Manager().IsInstanceIDBeingLoaded(first));
}

TEST_F(ThreadedLoadingTests, IntegrateAllUsesTheAwakeQueueOrder)
{
    std::string path = WriteLevel({1, 2, 3}, {kMonoBehaviourClassID, kTexture2DClassID, kTimeManagerClassID});
    Manager().LoadWholeFileThreaded(path, nullptr, nullptr, -1, false, nullptr);
    Manager().IntegrateAllThreadedObjects();
    std::vector<int> classes;
    for (const AwakeRecord& r : AwakeLog())
        classes.push_back(r.classID);
    EXPECT_EQ(std::vector<int>({kTimeManagerClassID, kTexture2DClassID, kMonoBehaviourClassID}), classes);
    EXPECT_FALSE(Manager().HasPendingIntegration());
    EXPECT_NE(nullptr, LookUpObjectInIDMap(Manager().PathAndLocalIDToInstanceID(path, 3)));
}

TEST_F(ThreadedLoadingTests, HugeLocalIDsDoNotOverflowThePreallocatedRange)
{
    std::string path = WriteLevel({1, 0x7FFFFFF0});
    Manager().ReserveLowInstanceIDs();
    SInt32 out[2] = {0, 0};
    SInt32 local[2] = {1, 0x7FFFFFF0};
    ConsoleCapture console;
    EXPECT_EQ(0, Manager().LoadWholeFileThreaded(path, local, out, 2, true, nullptr));
    // One ID per object instead, each positive and distinct.
    EXPECT_GT(out[0], 10000);
    EXPECT_GT(out[1], 10000);
    EXPECT_NE(out[0], out[1]);
    EXPECT_EQ(2u, ThreadAwakeLog().size());
}

TEST_F(ThreadedLoadingTests, LoadingThreadWaitsForTheMainThread)
{
    std::string path = WriteLevel({1, 2, 3, 4, 5});
    std::atomic<bool> done(false);
    std::thread loader([&] {
        Manager().LoadWholeFileThreaded(path, nullptr, nullptr, -1, false, nullptr);
        Manager().AllowIntegrationAndWait();
        done = true;
    });
    // The main thread keeps integrating until the loader has gone on.
    for (int i = 0; i < 2000 && !done; i++)
    {
        Manager().IntegrateLoadedObjects(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    loader.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(5u, AwakeLog().size());
    EXPECT_FALSE(Manager().IsIntegrationAllowed());
    for (SInt32 local = 1; local <= 5; local++)
        EXPECT_NE(nullptr, LookUpObjectInIDMap(Manager().PathAndLocalIDToInstanceID(path, local)));
}

namespace
{
std::mutex gWakeMutex;
std::condition_variable gWoken;
int gWakes = 0;

void WakeForTest()
{
    {
        std::lock_guard<std::mutex> lock(gWakeMutex);
        gWakes++;
    }
    gWoken.notify_all();
}
} // namespace

// No polling on either side: the loader tells the main thread once it may
// integrate, and one integration step that drains the list lets the loader
// go on at once (it used to look again only every 0.1 s).
TEST_F(ThreadedLoadingTests, HandOverWakesEachSideOnce)
{
    std::string path = WriteLevel({1, 2, 3});
    gWakes = 0;
    std::promise<void> finished;
    std::future<void> loaderDone = finished.get_future();
    std::thread loader([&] {
        Manager().LoadWholeFileThreaded(path, nullptr, nullptr, -1, false, nullptr);
        Manager().AllowIntegrationAndWait(&WakeForTest);
        finished.set_value();
    });
    bool woken;
    {
        std::unique_lock<std::mutex> lock(gWakeMutex);
        woken = gWoken.wait_for(lock, std::chrono::seconds(30), [] { return gWakes > 0; });
    }
    EXPECT_TRUE(woken);
    EXPECT_TRUE(Manager().IsIntegrationAllowed());
    Manager().IntegrateLoadedObjects(60.0f);
    EXPECT_EQ(std::future_status::ready, loaderDone.wait_for(std::chrono::seconds(30)));
    loader.join();
    EXPECT_EQ(1, gWakes);
    EXPECT_EQ(3u, AwakeLog().size());
    EXPECT_FALSE(Manager().IsIntegrationAllowed());
}

namespace
{
// The loading thread's first batch hand-over waits until the main thread
// has integrated that batch; later ones only count.
std::mutex gBatchMutex;
std::condition_variable gBatchChanged;
int gBatchWakes = 0;
bool gFirstBatchIntegrated = false;
// Followed on the loading thread at the first hand-over, as a reference
// followed inside a read would be: an object queued in the next batch.
SInt32 gFollowedOnLoader = 0;
Object* gFoundOnLoader = nullptr;

void WakeAfterBatch()
{
    std::unique_lock<std::mutex> lock(gBatchMutex);
    gBatchWakes++;
    gBatchChanged.notify_all();
    if (gBatchWakes == 1)
    {
        gFoundOnLoader = FindObjectByIDLocked(gFollowedOnLoader);
        gBatchChanged.wait(lock, [] { return gFirstBatchIntegrated; });
    }
}

bool WaitForBatchWakes(int wakes)
{
    std::unique_lock<std::mutex> lock(gBatchMutex);
    return gBatchChanged.wait_for(lock, std::chrono::seconds(30), [wakes] { return gBatchWakes >= wakes; });
}

void ReleaseFirstBatch()
{
    {
        std::lock_guard<std::mutex> lock(gBatchMutex);
        gFirstBatchIntegrated = true;
    }
    gBatchChanged.notify_all();
}

int CountAwakenings(SInt32 id)
{
    int count = 0;
    for (const AwakeRecord& record : AwakeLog())
        count += record.instanceID == id ? 1 : 0;
    return count;
}
} // namespace

// The main thread integrates each batch while the loading thread reads the
// next; an ID named again after its first read was integrated, one the main
// thread asks for before the loading thread has come to it, and one followed
// on the loading thread before its turn in the batch, are each read once.
TEST_F(ThreadedLoadingTests, ObjectsAreIntegratedWhileTheRestAreRead)
{
    const int count = PersistentManager::kIntegrationHandOverBatch * 2 + 10;
    std::vector<SInt32> locals;
    for (int i = 1; i <= count; i++)
        locals.push_back(i);
    std::string path = WriteLevel(locals);
    std::vector<SInt32> request;
    for (SInt32 local : locals)
        request.push_back(Manager().PathAndLocalIDToInstanceID(path, local));
    request.push_back(request.front());
    SInt32 askedEarly = request[count - 1];
    gBatchWakes = 0;
    gFirstBatchIntegrated = false;
    gFollowedOnLoader = request[PersistentManager::kIntegrationHandOverBatch + 5];
    gFoundOnLoader = nullptr;

    LoadProgress progress;
    progress.total = float(request.size());
    // Its end also ends the main thread's wait below.
    LoadingThread loader(
        Manager(),
        [&] {
            Manager().LoadObjectsThreadedAndIntegrate(request.data(), int(request.size()), &progress,
                                                      &WakeAfterBatch);
        },
        ReleaseFirstBatch, WakeAfterBatch);
    ASSERT_TRUE(WaitForBatchWakes(1));
    EXPECT_TRUE(Manager().HasReadyIntegration());
    ConsoleCapture console;
    Manager().IntegrateLoadedObjects(60.0f);
    EXPECT_EQ(size_t(PersistentManager::kIntegrationHandOverBatch), AwakeLog().size());
    EXPECT_NE(nullptr, LookUpObjectInIDMap(request.front()));
    // The next batch is queued, not read.
    EXPECT_FALSE(Manager().HasReadyIntegration());
    EXPECT_TRUE(Manager().IsInstanceIDBeingLoaded(request[PersistentManager::kIntegrationHandOverBatch]));
    EXPECT_FALSE(loader.Done());
    ReleaseFirstBatch();

    // Waits for the loading thread's reads and takes the object it read.
    Object* early = LoadPersistentObject(askedEarly);
    ASSERT_NE(nullptr, early);
    EXPECT_EQ(early, LookUpObjectInIDMap(askedEarly));
    while (!loader.Done())
    {
        int seen;
        {
            std::lock_guard<std::mutex> lock(gBatchMutex);
            seen = gBatchWakes;
        }
        Manager().IntegrateLoadedObjects(60.0f);
        if (!Manager().HasReadyIntegration())
            WaitForBatchWakes(seen + 1);
    }
    loader.Finish();

    EXPECT_EQ(size_t(count), ThreadAwakeLog().size());
    EXPECT_EQ(size_t(count), AwakeLog().size());
    EXPECT_EQ(1, CountAwakenings(request.front()));
    EXPECT_EQ(1, CountAwakenings(askedEarly));
    ASSERT_NE(nullptr, gFoundOnLoader);
    EXPECT_EQ(gFoundOnLoader, LookUpObjectInIDMap(gFollowedOnLoader));
    EXPECT_EQ(1, CountAwakenings(gFollowedOnLoader));
    EXPECT_EQ(float(request.size()), progress.done);
    EXPECT_FALSE(console.Contains("Stalling Integration"));
    EXPECT_FALSE(Manager().IsIntegrationAllowed());
    for (SInt32 id : request)
        EXPECT_NE(nullptr, LookUpObjectInIDMap(id));
}

// A record whose read is not done answers no object, whatever its object
// field holds meanwhile: the loading thread may still be filling the object
// or running its ThreadAwake. Once the record is read it answers its object.
TEST_F(ThreadedLoadingTests, ARecordNotReadYetAnswersNoPendingObject)
{
    TestAsset* object = Object::Produce<TestAsset>();
    PersistentManager::IntegrationRecord* record = Manager().AddIntegrationEntry(999);
    ASSERT_NE(nullptr, record);
    record->object = object;
    EXPECT_TRUE(Manager().IsInstanceIDBeingLoaded(999));
    EXPECT_EQ(nullptr, Manager().FindPendingIntegrationObject(999));
    record->ready = true;
    EXPECT_EQ(object, Manager().FindPendingIntegrationObject(999));
    record->object = nullptr;
    Manager().SetIntegrationAllowed(true);
    Manager().IntegrateLoadedObjects(10.0f);
    EXPECT_FALSE(Manager().HasPendingIntegration());
}

namespace
{
thread_local bool t_FollowChain = false;
int gChainLinksFound = 0;
void FollowChainOnTheLoadingThread(SerTestBase& object)
{
    if (t_FollowChain && object.m_Strong.GetInstanceID() != 0 &&
        FindObjectByIDLocked(object.m_Strong.GetInstanceID()) != nullptr)
        gChainLinksFound++;
}
} // namespace

// Each link of a chain read off the main thread follows the next from its
// ThreadAwake: the single reads nest only 64 deep, since every one is a
// level of the loading thread's stack, and the links past that are read when
// they are first asked for, so no link is lost.
TEST_F(ThreadedLoadingTests, AChainOfSingleReadsNestsSixtyFourDeepAndLosesNoLink)
{
    const int length = 200;
    std::string path = WriteChain(length);
    const SInt32 first = Manager().PathAndLocalIDToInstanceID(path, 1);
    gChainLinksFound = 0;
    ThreadAwakeHook() = FollowChainOnTheLoadingThread;
    std::thread loader([&] {
        t_FollowChain = true;
        Manager().LoadObjectsThreaded(&first, 1, nullptr);
    });
    loader.join();
    ThreadAwakeHook() = nullptr;
    EXPECT_EQ(65u, ThreadAwakeLog().size());
    EXPECT_EQ(64, gChainLinksFound);
    Manager().IntegrateAllThreadedObjects();

    SInt32 id = first;
    for (int local = 1; local <= length; local++)
    {
        SerTestBase* link = dynamic_cast<SerTestBase*>(static_cast<Object*>(PPtr<Object>(id)));
        ASSERT_NE(nullptr, link) << local;
        EXPECT_EQ(local, link->m_Value);
        id = link->m_Strong.GetInstanceID();
    }
    EXPECT_EQ(0, id);
}

namespace
{
PersistentManager* gHandOverManager = nullptr;
PersistentManager::IntegrationRecord* gNotReadYet = nullptr;
int gHandOvers = 0;
std::string gAtStall, gAfterStall;
size_t gAwakeAtStall = 0, gAwakeAfterStall = 0;

// The main thread's part, at each hand-over of the loading thread.
void IntegrateAtHandOver()
{
    if (++gHandOvers > 1)
    {
        gHandOverManager->IntegrateLoadedObjects(60.0f);
        return;
    }
    {
        ConsoleCapture console;
        gHandOverManager->IntegrateLoadedObjects(60.0f);
        gAtStall = console.Text();
        gAwakeAtStall = AwakeLog().size();
    }
    gNotReadYet->ready = true;
    {
        ConsoleCapture console;
        gHandOverManager->IntegrateLoadedObjects(60.0f);
        gAfterStall = console.Text();
        gAwakeAfterStall = AwakeLog().size();
    }
}
} // namespace

// While the loading thread reads beside the integration, the main thread
// integrates what has been handed over to it and passes over the records
// after them without a word; a record handed over that is still not ready
// (here one waiting from before the request) stalls the integration with
// the stalling message.
TEST_F(ThreadedLoadingTests, IntegratingBesideTheReadsStallsOnAHandedOverRecordNotReadYet)
{
    const int count = PersistentManager::kIntegrationHandOverBatch + 10;
    std::vector<SInt32> locals;
    for (int i = 1; i <= count; i++)
        locals.push_back(i);
    std::string path = WriteLevel(locals);
    std::vector<SInt32> request;
    for (SInt32 local : locals)
        request.push_back(Manager().PathAndLocalIDToInstanceID(path, local));
    gHandOverManager = &Manager();
    gHandOvers = 0;
    gNotReadYet = Manager().AddIntegrationEntry(999);
    ASSERT_NE(nullptr, gNotReadYet);

    Manager().LoadObjectsThreadedAndIntegrate(request.data(), count, nullptr, &IntegrateAtHandOver);
    EXPECT_NE(std::string::npos, gAtStall.find("Stalling Integration because ThreadAwake for object is not completed"));
    EXPECT_EQ(0u, gAwakeAtStall);
    EXPECT_EQ("", gAfterStall);
    EXPECT_EQ(size_t(PersistentManager::kIntegrationHandOverBatch), gAwakeAfterStall);
    EXPECT_EQ(size_t(count), AwakeLog().size());
    EXPECT_FALSE(Manager().HasPendingIntegration());
}

namespace
{
// Holds the loading thread inside one object's ThreadAwake, after that
// object has followed its reference (read there, alone, and ready), until
// the main thread has looked at the integration.
std::mutex gPauseMutex;
std::condition_variable gPauseChanged;
SInt32 gPauseIn = 0;
bool gPaused = false;
bool gResumed = false;

void PauseAfterFollowingTheReference(SerTestBase& object)
{
    if (object.GetInstanceID() != gPauseIn)
        return;
    FindObjectByIDLocked(object.m_Strong.GetInstanceID());
    std::unique_lock<std::mutex> lock(gPauseMutex);
    gPaused = true;
    gPauseChanged.notify_all();
    gPauseChanged.wait(lock, [] { return gResumed; });
}

bool WaitUntilPaused()
{
    std::unique_lock<std::mutex> lock(gPauseMutex);
    return gPauseChanged.wait_for(lock, std::chrono::seconds(30), [] { return gPaused; });
}

void Resume()
{
    {
        std::lock_guard<std::mutex> lock(gPauseMutex);
        gResumed = true;
    }
    gPauseChanged.notify_all();
}
} // namespace

// The main thread integrates all it may and then meets the loading thread
// still in the ThreadAwake of the record now first in the list, with a record
// after it (the one that ThreadAwake read) ready, and integrates nothing more.
// A load integrated only once it is read is never integrated while it reads:
// meeting it there is a stall, and each call that meets it reports it. A load
// whose objects come into the world as they are read meets the reads so in
// its normal course, whenever the main thread is the quicker: it says nothing,
// and nothing is wrong.
TEST_F(ThreadedLoadingTests, MeetingTheLoadingThreadInAThreadAwakeStallsTheIntegrationAndOnlyALoadIntegratedAfterItsReadsSaysSo)
{
    struct Case
    {
        const char* name;
        bool besideTheReads;
        size_t stallMessagesPerCall;
    };
    const Case cases[] = {
        {"integrated beside the reads", true, 0},
        {"integrated after the reads", false, 1},
    };
    const int batch = PersistentManager::kIntegrationHandOverBatch;
    const char* const stalling = "Stalling Integration because ThreadAwake for object is not completed";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RestartManager();
        std::vector<SInt32> request;
        const SInt32 followed = WriteLevelStoppingInTheSecondBatch(request);
        gPauseIn = request[batch];
        gPaused = false;
        gResumed = false;
        ThreadAwakeHook() = PauseAfterFollowingTheReference;
        // Allowed while it reads: the stall this case is about.
        if (!c.besideTheReads)
            Manager().SetIntegrationAllowed(true);

        std::promise<void> finished;
        std::future<void> loaderDone = finished.get_future();
        std::thread loader([&] {
            if (c.besideTheReads)
                Manager().LoadObjectsThreadedAndIntegrate(request.data(), int(request.size()), nullptr, nullptr);
            else
                Manager().LoadObjectsThreaded(request.data(), int(request.size()), nullptr);
            finished.set_value();
        });
        bool paused = WaitUntilPaused();
        EXPECT_TRUE(paused);
        if (!paused)
            Resume();
        {
            // All that comes before the record in its ThreadAwake...
            ConsoleCapture console;
            Manager().IntegrateLoadedObjects(60.0f);
            EXPECT_EQ(size_t(batch), AwakeLog().size());
            EXPECT_EQ(c.stallMessagesPerCall, console.Count(stalling));
        }
        {
            // ...and then nothing, though the record after it is ready.
            ConsoleCapture console;
            Manager().IntegrateLoadedObjects(60.0f);
            EXPECT_EQ(size_t(batch), AwakeLog().size());
            EXPECT_NE(nullptr, Manager().FindPendingIntegrationObject(followed));
            EXPECT_EQ(nullptr, LookUpObjectInIDMap(followed));
            EXPECT_EQ(nullptr, LookUpObjectInIDMap(gPauseIn));
            EXPECT_EQ(c.stallMessagesPerCall, console.Count(stalling));
        }
        Resume();

        ConsoleCapture console;
        // Beside the reads the loading thread waits for the integration; the
        // other load is integrated once it has read all.
        if (c.besideTheReads)
        {
            while (loaderDone.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
                Manager().IntegrateLoadedObjects(60.0f);
        }
        loader.join();
        ThreadAwakeHook() = nullptr;
        Manager().IntegrateLoadedObjects(60.0f);
        // Each once, in the order read; no stall once the ThreadAwake ended.
        std::vector<SInt32> expected = request;
        expected.push_back(followed);
        std::vector<SInt32> awoken;
        for (const AwakeRecord& record : AwakeLog())
            awoken.push_back(record.instanceID);
        EXPECT_EQ(expected, awoken);
        EXPECT_FALSE(Manager().HasPendingIntegration());
        EXPECT_EQ(0u, console.Count(stalling));
        AwakeLog().clear();
        ThreadAwakeLog().clear();
        Manager().SetIntegrationAllowed(false);
    }
}

namespace
{
// The follow a case makes of a record handed over, and what it found.
SInt32 gFollowedInAwakeOf = 0;
SInt32 gFollowed = 0;
Object* gFoundInAwake = nullptr;

void FollowInAwake(SerTestBase& object)
{
    if (object.GetInstanceID() == gFollowedInAwakeOf)
        gFoundInAwake = ResolveObjectReference<Object>(gFollowed);
}

bool ResumedYet()
{
    std::lock_guard<std::mutex> lock(gPauseMutex);
    return gResumed;
}
} // namespace

// While the loading thread reads on (held here in the ThreadAwake of the
// second batch's first object, with the main mutex), a reference the main
// thread follows to an object of the batch it has handed over is answered
// at once from the integration list, as the load answers it: a followed
// reference asked the file for the object's class first, under the main
// mutex, and so waited for the rest of the read; a game object integrated
// before its components, resolving them in its awake, made that integration
// step as long as the reads. A watchdog lets the thread go on after a while,
// so that a follow that waits shows as an answer that came after it.
TEST_F(ThreadedLoadingTests, AReferenceFollowedToAHandedOverObjectIsAnsweredWhileTheLoadingThreadReadsOn)
{
    struct Case
    {
        const char* what;
        // Follows the reference to `followed` (an object of the first
        // batch, not integrated yet) and gives what it found.
        Object* (*follow)(PersistentManager& manager, SInt32 followed, SInt32 firstOfTheBatch);
    };
    const Case cases[] = {
        {"a reference resolved on the main thread",
         [](PersistentManager&, SInt32 followed, SInt32) { return ResolveObjectReference<Object>(followed); }},
        {"a reference that names its class, as a behaviour's script reference",
         [](PersistentManager&, SInt32 followed, SInt32) {
             return FindObjectOfClassByIDLocked(followed, kObjectClassID);
         }},
        {"a reference followed in the awake of an object integrated before it",
         [](PersistentManager& manager, SInt32 followed, SInt32 firstOfTheBatch) {
             gFollowedInAwakeOf = firstOfTheBatch;
             gFollowed = followed;
             gFoundInAwake = nullptr;
             AwakeHook() = FollowInAwake;
             manager.IntegrateLoadedObjects(60.0f);
             AwakeHook() = nullptr;
             EXPECT_EQ(size_t(PersistentManager::kIntegrationHandOverBatch), AwakeLog().size())
                 << "the integration step took the whole batch handed over";
             return gFoundInAwake;
         }},
    };
    const int batch = PersistentManager::kIntegrationHandOverBatch;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RestartManager();
        std::vector<SInt32> request;
        WriteLevelStoppingInTheSecondBatch(request);
        gPauseIn = request[batch];
        gPaused = false;
        gResumed = false;
        ThreadAwakeHook() = PauseAfterFollowingTheReference;

        LoadingThread loader(
            Manager(),
            [&] { Manager().LoadObjectsThreadedAndIntegrate(request.data(), int(request.size()), nullptr, nullptr); },
            Resume);
        std::promise<void> answered;
        std::future<void> answer = answered.get_future();
        std::thread watchdog([&] {
            if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
                Resume();
        });
        bool paused = WaitUntilPaused();
        EXPECT_TRUE(paused);
        if (!paused)
            Resume();

        const SInt32 followed = request[5];
        Object* found = c.follow(Manager(), followed, request[0]);
        const bool answeredWhileReading = !ResumedYet();
        answered.set_value();
        watchdog.join();
        EXPECT_TRUE(answeredWhileReading) << "the follow waited for the loading thread's read";
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(found, LookUpObjectInIDMap(followed));
        EXPECT_EQ(SInt32(7), static_cast<SerTestBase*>(found)->m_Value);
        EXPECT_EQ(1, CountAwakenings(followed));

        loader.Finish();
        ThreadAwakeHook() = nullptr;
        Manager().IntegrateLoadedObjects(60.0f);
        // Every object once, the followed one in its place no more.
        EXPECT_EQ(request.size() + 1, AwakeLog().size());
        for (SInt32 id : request)
            EXPECT_EQ(1, CountAwakenings(id));
        EXPECT_FALSE(Manager().HasPendingIntegration());
        AwakeLog().clear();
        ThreadAwakeLog().clear();
    }
}

// The plain loader (a level's preload list, a bundle's) reads a request that
// names two assets twice (preload data can), each a second time in the
// next batch. Once the loading thread has read the first batch, the main
// thread follows a reference to one of them, which integrates it at once,
// before the next batch is queued; the other is still waiting. Each is read
// once and awoken once, the one object under its ID.
TEST_F(ThreadedLoadingTests, AnAssetNamedTwiceIsReadOnceThoughAFollowedReferenceTookItInBetween)
{
    const int batch = PersistentManager::kIntegrationHandOverBatch;
    std::vector<SInt32> locals;
    for (int local = 1; local <= batch + 10; local++)
        locals.push_back(local);
    std::string path = WriteLevel(locals);
    std::vector<SInt32> request;
    for (SInt32 local : locals)
        request.push_back(Manager().PathAndLocalIDToInstanceID(path, local));
    const SInt32 followed = request[5];
    const SInt32 waiting = request[6];
    request.push_back(followed);
    request.push_back(waiting);
    // Held in the first batch's last ThreadAwake: the records before it are
    // read and ready.
    gPauseIn = request[batch - 1];
    gPaused = false;
    gResumed = false;
    ThreadAwakeHook() = PauseAfterFollowingTheReference;
    LoadingThread loader(
        Manager(), [&] { Manager().LoadObjectsThreaded(request.data(), int(request.size()), nullptr); }, Resume);
    ASSERT_TRUE(WaitUntilPaused());
    Object* found = ResolveObjectReference<Object>(followed);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(found, LookUpObjectInIDMap(followed));
    EXPECT_EQ(1, CountAwakenings(followed));
    loader.Finish();
    ThreadAwakeHook() = nullptr;
    Manager().SetIntegrationAllowed(true);
    Manager().IntegrateLoadedObjects(60.0f);
    Manager().SetIntegrationAllowed(false);
    EXPECT_FALSE(Manager().HasPendingIntegration());

    for (SInt32 id : {followed, waiting})
    {
        EXPECT_EQ(1, std::count(ThreadAwakeLog().begin(), ThreadAwakeLog().end(), id)) << id;
        EXPECT_EQ(1, CountAwakenings(id)) << id;
    }
    EXPECT_EQ(found, LookUpObjectInIDMap(followed));
    EXPECT_EQ(locals.size(), ThreadAwakeLog().size());
    EXPECT_EQ(locals.size(), AwakeLog().size());
    for (SInt32 id : request)
        EXPECT_NE(nullptr, LookUpObjectInIDMap(id));
}
