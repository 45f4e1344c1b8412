#include "Runtime/GameCode/DelayedCallManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/TimeManager.h"

// Due times after the game has run for a long time: at a million seconds a
// float has a step of 1/16 s, so calls a few milliseconds ahead used to fire
// at once and lose their order.
namespace
{
std::vector<std::string> gDue;

void RecordDue(Object*, void* userData)
{
    gDue.push_back(static_cast<const char*>(userData));
}

class DelayedCallDueTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::InitializeAllClasses();
        owner = Object::Produce<Tavro::GameObject>();
        gDue.clear();
        TimeManager& time = GetTimeManager();
        time.ResetTime();
        savedMaximum = time.GetMaximumTimestep();
        time.SetMaximumTimestep(1e7f);
        time.NextFrame(1e6f);
    }
    void TearDown() override
    {
        manager.ClearAll();
        DeleteObject(owner);
        GetTimeManager().SetMaximumTimestep(savedMaximum);
        GetTimeManager().ResetTime();
        Object::CleanupAllClasses();
    }

    DelayedCallManager manager{kMemBaseObject, kCreateOnMainThread};
    Tavro::GameObject* owner = nullptr;
    float savedMaximum = 0;
};
} // namespace

TEST_F(DelayedCallDueTimeTest, CallsAMomentAheadWaitAndKeepTheirOrderAfterLongRuns)
{
    InstanceID id = owner->GetInstanceID();
    manager.CallDelayed(RecordDue, id, 0.004f, (void*)"later", 0.0f, nullptr, kDelayedCallFramePass);
    manager.CallDelayed(RecordDue, id, 0.002f, (void*)"sooner", 0.0f, nullptr, kDelayedCallFramePass);
    manager.Update(kDelayedCallFramePass);
    EXPECT_TRUE(gDue.empty());

    GetTimeManager().NextFrame(0.003f);
    manager.Update(kDelayedCallFramePass);
    EXPECT_EQ(std::vector<std::string>{"sooner"}, gDue);

    GetTimeManager().NextFrame(0.003f);
    manager.Update(kDelayedCallFramePass);
    EXPECT_EQ((std::vector<std::string>{"sooner", "later"}), gDue);
}

TEST_F(DelayedCallDueTimeTest, RepeatingCallsDoNotDriftAfterLongRuns)
{
    // 0.01 s repeats: each pass at 0.01 s steps runs exactly one call.
    manager.CallDelayed(RecordDue, owner->GetInstanceID(), 0.01f, (void*)"tick", 0.01f, nullptr,
                        kDelayedCallFramePass);
    for (int frame = 1; frame <= 50; frame++)
    {
        GetTimeManager().NextFrame(0.01f);
        manager.Update(kDelayedCallFramePass);
        EXPECT_LE(gDue.size(), (size_t)frame);
    }
    EXPECT_GE(gDue.size(), 49u);
}
