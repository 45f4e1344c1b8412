/*
 * Exercises DelayedCallManager with a fixture that gives each test a fresh manager and one game
 * object to own the queued calls. Callbacks append their user data to gCalls and the cleanup
 * appends to gCleanups, so the lists show what ran and in which order. A test queues calls, moves
 * the clock with Frame, runs a pass with Update and compares the lists. Both lists are global, so
 * SetUp has to empty them before each test.
 */
#include "Runtime/GameCode/DelayedCallManager.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
std::vector<std::string> gCalls;
std::vector<std::string> gCleanups;
// Callbacks receive only the object and their user data, so those that queue or cancel reach the
// manager through this pointer. It borrows the fixture's member, and SetUp points it at the new
// manager for each test.
DelayedCallManager* gManager = nullptr;

// The user data must be a zero-terminated string that outlives its queue entry. The tests pass
// string literals, which last for the whole run.
void Record(Object*, void* userData)
{
    gCalls.push_back(static_cast<const char*>(userData));
}

void RecordCleanup(void* userData)
{
    gCleanups.push_back(static_cast<const char*>(userData));
}

// The running entry was queued with CancelOthers, so a cancel that names Record does not select
// it. The null user data is expected to match an entry queued with other data, such as "victim".
void CancelOthers(Object* object, void* userData)
{
    gCalls.push_back(static_cast<const char*>(userData));
    gManager->CancelCallDelayed(object->GetInstanceID(), Record, nullptr, nullptr);
}

// The inner call has no delay, so it is due at once and only the pass boundary can hold it back.
void QueueAnother(Object* object, void* userData)
{
    gCalls.push_back(static_cast<const char*>(userData));
    gManager->CallDelayed(Record, object->GetInstanceID(), 0.0f, (void*)"queued inside", 0.0f, nullptr,
                          kDelayedCallFramePass);
}

class DelayedCallManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::InitializeAllClasses();
        owner = Object::Produce<Tavro::GameObject>();
        gCalls.clear();
        gCleanups.clear();
        gManager = &manager;
        GetTimeManager().ResetTime();
    }
    void TearDown() override
    {
        // Entries still pending can run RecordCleanup here. The owner goes before the class data
        // it was produced from is cleaned up.
        manager.ClearAll();
        if (owner != nullptr)
            DeleteObject(owner);
        Object::CleanupAllClasses();
    }
    void Frame(float seconds) { GetTimeManager().NextFrame(seconds); }

    DelayedCallManager manager{kMemBaseObject, kCreateOnMainThread};
    Tavro::GameObject* owner = nullptr;
};

TEST_F(DelayedCallManagerTest, CallsRunInDueOrderAndQueueOrderWithinOnePass)
{
    InstanceID id = owner->GetInstanceID();
    // Queued first but due last: at 0.125 s the 0.2 s delay has not passed, at 0.25 s it has. The
    // two calls without delay tie on time, so their queue order decides.
    manager.CallDelayed(Record, id, 0.2f, (void*)"late", 0.0f, nullptr, kDelayedCallFramePass);
    manager.CallDelayed(Record, id, 0.0f, (void*)"first", 0.0f, nullptr, kDelayedCallFramePass);
    manager.CallDelayed(Record, id, 0.0f, (void*)"second", 0.0f, nullptr, kDelayedCallFramePass);
    Frame(0.125f);
    manager.Update(kDelayedCallFramePass);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), gCalls);
    Frame(0.125f);
    manager.Update(kDelayedCallFramePass);
    EXPECT_EQ((std::vector<std::string>{"first", "second", "late"}), gCalls);
    EXPECT_EQ(0u, manager.GetPendingCount());
}

TEST_F(DelayedCallManagerTest, ADelayThatIsNotANumberNeverFallsDueAndHoldsNoOtherCallBack)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInfinity = std::numeric_limits<float>::infinity();
    InstanceID id = owner->GetInstanceID();
    // Comparisons with NaN are false, which can upset a queue ordered by due time; the calls
    // queued after this one show that it blocks none of them.
    manager.CallDelayed(Record, id, kNaN, (void*)"nan", 0.0f, RecordCleanup, kDelayedCallFramePass);
    manager.CallDelayed(Record, id, kInfinity, (void*)"forever", 0.0f, nullptr, kDelayedCallFramePass);
    manager.CallDelayed(Record, id, 0.0f, (void*)"now", 0.0f, nullptr, kDelayedCallFramePass);
    manager.CallDelayed(Record, id, 0.1f, (void*)"soon", 0.0f, nullptr, kDelayedCallFramePass);
    manager.CallDelayed(Record, id, -kInfinity, (void*)"overdue", 0.0f, nullptr, kDelayedCallFramePass);
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.125f);
        manager.Update(kDelayedCallFramePass);
    }
    EXPECT_EQ((std::vector<std::string>{"overdue", "now", "soon"}), gCalls);
    // The NaN and the infinite call are still queued after 0.375 s. ClearAll then reports just
    // "nan", since "forever" was queued without a cleanup.
    EXPECT_EQ(2u, manager.GetPendingCount());
    manager.ClearAll();
    EXPECT_EQ((std::vector<std::string>{"nan"}), gCleanups);
}

TEST_F(DelayedCallManagerTest, PassMaskModeAndFrameDecideWhenACallMayRun)
{
    InstanceID id = owner->GetInstanceID();
    struct Case
    {
        int mode;
        int mask;
        bool advanceFrame;
        bool runs;
    };
    const Case cases[] = {
        {kDelayedCallFramePass, kDelayedCallFramePass, false, true},
        {kDelayedCallFramePass, kDelayedCallFixedStep, false, false},
        {kDelayedCallRunAtNextPass, kDelayedCallStartOfFrame, false, true},
        {kDelayedCallNextFrame, kDelayedCallFramePass, false, false},
        {kDelayedCallNextFrame, kDelayedCallFramePass, true, true},
        {kDelayedCallEndOfFrame, kDelayedCallFramePass, true, false},
    };
    for (const Case& c : cases)
    {
        gCalls.clear();
        // Cases that do not run leave their entry queued. Without this, the call left by the
        // fourth case would run in the fifth as well and make the count 2 instead of 1.
        manager.ClearAll();
        manager.CallDelayed(Record, id, 0.0f, (void*)"call", 0.0f, nullptr, c.mode);
        if (c.advanceFrame)
            Frame(0.01f);
        manager.Update(c.mask);
        EXPECT_EQ(c.runs ? 1u : 0u, gCalls.size()) << "mode " << c.mode << " mask " << c.mask;
    }
}

TEST_F(DelayedCallManagerTest, CallsQueuedDuringAPassWaitForTheNextPass)
{
    InstanceID id = owner->GetInstanceID();
    manager.CallDelayed(QueueAnother, id, 0.0f, (void*)"outer", 0.0f, nullptr, kDelayedCallFramePass);
    // The clock stands still between the two updates, so the inner call is released by the start
    // of a new pass and not by time.
    manager.Update(kDelayedCallFramePass);
    EXPECT_EQ((std::vector<std::string>{"outer"}), gCalls);
    manager.Update(kDelayedCallFramePass);
    EXPECT_EQ((std::vector<std::string>{"outer", "queued inside"}), gCalls);
}

TEST_F(DelayedCallManagerTest, CancellingTheNextEntryInsideACallbackRunsItsCleanupOnly)
{
    InstanceID id = owner->GetInstanceID();
    manager.CallDelayed(CancelOthers, id, 0.0f, (void*)"canceller", 0.0f, nullptr, kDelayedCallFramePass);
    manager.CallDelayed(Record, id, 0.0f, (void*)"victim", 0.0f, RecordCleanup, kDelayedCallFramePass);
    manager.Update(kDelayedCallFramePass);
    EXPECT_EQ((std::vector<std::string>{"canceller"}), gCalls);
    EXPECT_EQ((std::vector<std::string>{"victim"}), gCleanups);
}

TEST_F(DelayedCallManagerTest, CallsOfDestroyedObjectsAreDroppedWithTheirCleanup)
{
    manager.CallDelayed(Record, owner->GetInstanceID(), 0.0f, (void*)"gone", 0.0f, RecordCleanup,
                        kDelayedCallFramePass);
    DeleteObject(owner);
    // Keeps TearDown from deleting the object a second time.
    owner = nullptr;
    manager.Update(kDelayedCallFramePass);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ((std::vector<std::string>{"gone"}), gCleanups);
}

TEST_F(DelayedCallManagerTest, RepeatingCallsCatchUpAfterALongFrame)
{
    InstanceID id = owner->GetInstanceID();
    // 0.125 is exact in binary, so two frames add up to exactly 0.25 and the first run falls due
    // on equality.
    manager.CallDelayed(Record, id, 0.25f, (void*)"tick", 0.25f, RecordCleanup, kDelayedCallFramePass);
    Frame(0.125f);
    manager.Update(kDelayedCallFramePass);
    EXPECT_EQ(0u, gCalls.size());
    Frame(0.125f);
    manager.Update(kDelayedCallFramePass);
    EXPECT_EQ(1u, gCalls.size());
    // The long frame is clamped to the maximum step (1/3 s): 0.583 s reaches
    // only the run due at 0.5 s; the one due at 0.75 s waits.
    Frame(1.0f);
    manager.Update(kDelayedCallFramePass);
    EXPECT_EQ(2u, gCalls.size());
    EXPECT_TRUE(manager.HasDelayedCall(id, Record, nullptr, nullptr));
    manager.CancelAllCallDelayed(id);
    // Two runs have taken place but there is a single cleanup: it belongs to the end of the
    // repeating entry, not to each run.
    EXPECT_EQ((std::vector<std::string>{"tick"}), gCleanups);
    EXPECT_FALSE(manager.HasDelayedCall(id, Record, nullptr, nullptr));
}
} // namespace
