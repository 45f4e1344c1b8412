/*
 * Checks which objects AwakeQueue awakens and in what order. The ordering tests add objects out of
 * the expected order, awaken them and read AwakeLog() back as class IDs or instance IDs through
 * the two helpers. The tests for QueueOfClass and RegisterInIDMap awaken nothing and check the
 * returned queue or the ID map directly. The execution order function is static state shared by
 * all queues, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/Tests/SerializeObjectTestSupport.h"

namespace
{
class AwakeQueueTests : public PersistentFixture
{
protected:
    void TearDown() override
    {
        // Without this reset OrderFromValue would stay installed for later tests, whose queues may
        // hold objects of other classes.
        AwakeQueue::SetExecutionOrderFunction(nullptr);
        PersistentFixture::TearDown();
    }
};

int OrderFromValue(Object& object)
{
    // The cast is unchecked, so this order function may be installed only while the objects it is
    // asked about are TestBehaviours.
    return static_cast<TestBehaviour&>(object).m_Value;
}

std::vector<int> AwakenedClasses()
{
    std::vector<int> classes;
    for (const AwakeRecord& r : AwakeLog())
        classes.push_back(r.classID);
    return classes;
}

std::vector<SInt32> AwakenedIDs()
{
    std::vector<SInt32> ids;
    for (const AwakeRecord& r : AwakeLog())
        ids.push_back(r.instanceID);
    return ids;
}
} // namespace

TEST_F(AwakeQueueTests, QueuesAwakenInDependencyOrder)
{
    // Added in reverse of the expected order.
    AwakeQueue queue;
    queue.Add(*Make<TestBehaviour>(0));
    queue.Add(*Make<TestTerrainData>(0));
    queue.Add(*Make<TestTransform>(0));
    queue.Add(*Make<TestGameObject>(0));
    queue.Add(*Make<TestRigidbody>(0));
    queue.Add(*Make<TestTexture>(0));
    queue.Add(*Make<TestManager>(0));
    queue.AwakeAll(3);
    std::vector<int> expected = {kTimeManagerClassID,  kTexture2DClassID,   kRigidbodyClassID,   kGameObjectClassID,
                                 kTransformClassID,    kTerrainDataClassID, kMonoBehaviourClassID};
    // Transform and GameObject share a queue, sorted by ID: the game object
    // was made later, so it has the lower (runtime) ID.
    EXPECT_EQ(expected, AwakenedClasses());
    for (const AwakeRecord& r : AwakeLog())
        EXPECT_EQ(3, r.mode);
}

TEST_F(AwakeQueueTests, QueueOfClass)
{
    // Camera is expected in the same queue as the game object, and 9999, which has no named
    // constant here, in the same queue as the texture.
    const struct
    {
        int classID;
        int queue;
    } cases[] = {
        {kMonoBehaviourClassID, AwakeQueue::kScriptBehaviourQueue},
        {kTerrainDataClassID, AwakeQueue::kTerrainDataQueue},
        {kRigidbodyClassID, AwakeQueue::kRigidbodyQueue},
        {kGameObjectClassID, AwakeQueue::kGameObjectAndComponentQueue},
        {kCameraClassID, AwakeQueue::kGameObjectAndComponentQueue},
        {kTimeManagerClassID, AwakeQueue::kManagerQueue},
        {kTexture2DClassID, AwakeQueue::kAssetQueue},
        {9999, AwakeQueue::kAssetQueue},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.queue, AwakeQueue::QueueOfClass(c.classID)) << c.classID;
}

TEST_F(AwakeQueueTests, AwakeAllSortsEachQueueByInstanceID)
{
    Manager().ReserveLowInstanceIDs();
    // All three share one class and so one queue. Neither the order of adding nor its reverse is
    // ascending, so the expected result can come only from sorting.
    SInt32 ids[] = {10008, 10002, 10004};
    AwakeQueue queue;
    for (SInt32 id : ids)
    {
        Object* object = Object::CreateByClassID(kTextAssetClassID, id, kMemBaseObject, kCreateOnMainThread);
        queue.Add(*object);
    }
    queue.AwakeAll(1);
    EXPECT_EQ(std::vector<SInt32>({10002, 10004, 10008}), AwakenedIDs());
}

TEST_F(AwakeQueueTests, ScriptsAwakenInExecutionOrderThenLargerIDFirst)
{
    AwakeQueue::SetExecutionOrderFunction(OrderFromValue);
    TestBehaviour* late = Make<TestBehaviour>(0);
    TestBehaviour* early = Make<TestBehaviour>(-100);
    TestBehaviour* sameA = Make<TestBehaviour>(5);
    TestBehaviour* sameB = Make<TestBehaviour>(5);
    AwakeQueue queue;
    // sameB goes in before sameA although sameA is expected first, so the tie at order 5 cannot be
    // settled by the order of adding. The other two follow their values, -100 before 0.
    queue.Add(*sameB);
    queue.Add(*late);
    queue.Add(*sameA);
    queue.Add(*early);
    queue.AwakeAllInScriptOrder(2);
    // Runtime IDs count down, so the larger ID is the earlier made.
    std::vector<SInt32> expected = {early->GetInstanceID(), late->GetInstanceID(), sameA->GetInstanceID(),
                                    sameB->GetInstanceID()};
    EXPECT_EQ(expected, AwakenedIDs());
}

TEST_F(AwakeQueueTests, DestroyedObjectsAreSkipped)
{
    TestAsset* kept = Make<TestAsset>(1);
    TestAsset* gone = Make<TestAsset>(2);
    AwakeQueue queue;
    queue.Add(*kept);
    queue.Add(*gone);
    // The object is freed while still queued, and AwakeAll must pass over its entry. From here on
    // gone dangles, so the expectation uses kept alone.
    DestroyAndFreeLocked(gone);
    queue.AwakeAll(1);
    EXPECT_EQ(std::vector<SInt32>({kept->GetInstanceID()}), AwakenedIDs());
}

TEST_F(AwakeQueueTests, RegisterInIDMapEntersLoadingThreadObjects)
{
    Object* object = Object::CreateByClassID(kTextAssetClassID, 20002, kMemBaseObject, kCreateOnLoadingThread);
    // Shows that creation for the loading thread left the ID out of the map; otherwise the last
    // check would prove nothing about RegisterInIDMap.
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(20002));
    AwakeQueue queue;
    queue.Add(*object);
    queue.RegisterInIDMap();
    EXPECT_EQ(object, LookUpObjectInIDMap(20002));
}
