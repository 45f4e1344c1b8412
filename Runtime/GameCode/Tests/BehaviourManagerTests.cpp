/*
 * Checks the order in which BehaviourManager calls its behaviours and when they join or leave it.
 * Each OrderedBehaviour appends its label to the shared gUpdates when updated; the fixture's
 * Pass() clears that list, runs one manager update and joins the labels with commas, so a test
 * compares a whole pass as one string.
 */
#include "Runtime/GameCode/Behaviour.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
std::vector<std::string> gUpdates;

class OrderedBehaviour : public Tavro::Behaviour
{
public:
    OrderedBehaviour(const char* label, int order)
        : Behaviour(kMemBaseObject, kCreateOnMainThread), m_Label(label), m_Order(order), m_Node(this)
    {
        Object::AllocateInstanceID(this);
    }

    void Update() override
    {
        // Logged before the switches below, so the label appears whatever they change.
        gUpdates.push_back(m_Label);
        if (disableOnUpdate != nullptr)
            disableOnUpdate->SetEnabled(false);
        if (enableOnUpdate != nullptr)
            enableOnUpdate->SetEnabled(true);
    }

    OrderedBehaviour* disableOnUpdate = nullptr;
    OrderedBehaviour* enableOnUpdate = nullptr;

protected:
    void AddToManager() override { Tavro::GetBehaviourManager().AddBehaviour(m_Node, m_Order); }
    void RemoveFromManager() override { m_Node.RemoveFromList(); }

private:
    std::string m_Label;
    int m_Order;
    Tavro::BehaviourListNode m_Node;
};

class BehaviourManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::InitializeAllClasses();
        gameObject = Object::Produce<Tavro::GameObject>();
        gameObject->Reset();
        gUpdates.clear();
    }
    void TearDown() override
    {
        // Components are detached before they are deleted, so the game object holds no pointers to
        // deleted behaviours when it is deleted itself.
        while (gameObject->GetComponentCount() > 0)
            gameObject->RemoveComponentAtIndex(0);
        for (OrderedBehaviour* behaviour : behaviours)
            delete behaviour;
        DeleteObject(gameObject);
        Object::CleanupAllClasses();
    }

    OrderedBehaviour* Add(const char* label, int order)
    {
        OrderedBehaviour* behaviour = new OrderedBehaviour(label, order);
        behaviours.push_back(behaviour);
        // Attached before waking, so that OnAwake can see whether the game object is active.
        gameObject->AddComponentInternal(behaviour);
        behaviour->OnAwake(0);
        return behaviour;
    }

    std::string Pass()
    {
        gUpdates.clear();
        Tavro::GetBehaviourManager().Update();
        std::string text;
        for (const std::string& update : gUpdates)
            text += (text.empty() ? "" : ",") + update;
        return text;
    }

    Tavro::GameObject* gameObject = nullptr;
    std::vector<OrderedBehaviour*> behaviours;
};

TEST_F(BehaviourManagerTest, OrderIndicesRunAscendingAndJoinOrderWithinOne)
{
    // Added out of order on purpose: -10 runs first, 5 last, and the two at 0 keep the order they
    // were added in.
    gameObject->Activate();
    Add("five", 5);
    Add("zero a", 0);
    Add("minus ten", -10);
    Add("zero b", 0);
    EXPECT_EQ("minus ten,zero a,zero b,five", Pass());
}

TEST_F(BehaviourManagerTest, ChangesDuringAPassTakeEffectSafely)
{
    gameObject->Activate();
    OrderedBehaviour* first = Add("first", 0);
    OrderedBehaviour* second = Add("second", 0);
    OrderedBehaviour* third = Add("third", 0);
    third->SetEnabled(false);
    // In the first pass "first" takes "second" out before its turn, while "third" joins the
    // pending list, which had already been moved over. The next pass moves it to the active list.
    first->disableOnUpdate = second;
    first->enableOnUpdate = third;
    EXPECT_EQ("first", Pass()) << "a disabled behaviour not yet called is skipped; an enabled one waits";
    first->disableOnUpdate = nullptr;
    first->enableOnUpdate = nullptr;
    EXPECT_EQ("first,third", Pass());
}

TEST_F(BehaviourManagerTest, EnablingJoinsTheListsOnlyOnActiveGameObjects)
{
    OrderedBehaviour* behaviour = Add("inactive", 0);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ("", Pass()) << "enabled on an inactive game object";
    // Activation alone adds the behaviour, since it was left enabled; deactivating takes it out
    // again without touching its enabled flag.
    gameObject->Activate();
    EXPECT_TRUE(behaviour->IsAddedToManager());
    behaviour->SetEnabled(true);
    EXPECT_EQ("inactive", Pass()) << "enabling twice joins once";
    gameObject->Deactivate(kNormalDeactivate);
    EXPECT_EQ("", Pass());
}
} // namespace
