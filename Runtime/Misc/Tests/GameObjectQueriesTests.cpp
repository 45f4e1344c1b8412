/*
 * Runs the message broadcast, the tag lookups and the object description against real game objects
 * that carry a small listening component. The fixture registers the classes, ties the component's
 * callback to the quit message and builds the handler before each test. The callback writes each
 * receiver's ID to a shared list, which the broadcast test compares in order. A second shared
 * pointer lets that callback switch an object off in the middle of a broadcast.
 */
#include "Runtime/Misc/GameObjectQueries.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"

namespace QueryTest
{
std::vector<InstanceID> gReceivers;
// Set by a test just before it sends. The callback clears it after use, so one setting switches
// off one object.
Tavro::GameObject* gToDeactivate = nullptr;

class Listener : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(Listener, Component)
public:
    Listener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

    // The receiver arrives untyped; the cast relies on this callback being registered for class
    // 209, the listener's own ID.
    static void OnQuit(void* receiver, int, MessageData&)
    {
        Listener* self = static_cast<Listener*>(receiver);
        gReceivers.push_back(self->GetGameObjectInstanceID());
        // The first receiver switches another game object off.
        if (gToDeactivate != nullptr && gToDeactivate != self->GetGameObjectPtr())
        {
            gToDeactivate->Deactivate(kNormalDeactivate);
            gToDeactivate->SetSelfActiveInternal(false);
            gToDeactivate = nullptr;
        }
    }
};
IMPLEMENT_CLASS(Listener, 209)
} // namespace QueryTest

using namespace QueryTest;

namespace
{
class GameObjectQueriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kComponentClassID, Tavro::Component::RegisterClass, nullptr, nullptr, nullptr);
        Listener::RegisterClass();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        // The number must match the one given to IMPLEMENT_CLASS above, or the callback would be
        // tied to another class.
        RegisterMessageCallback(209, kApplicationQuit, Listener::OnQuit, 0);
        BuildMessageHandler();
        gReceivers.clear();
        gToDeactivate = nullptr;
    }
    void TearDown() override
    {
        for (Tavro::GameObject* go : made)
        {
            while (go->GetComponentCount() > 0)
            {
                // Each component leaves the list before it is deleted, so the game object does not
                // hold a pointer to freed memory.
                Tavro::Component* c = go->GetComponentPtrAtIndex(0);
                go->RemoveComponentAtIndex(0);
                DeleteObject(c);
            }
            DeleteObject(go);
        }
        Object::CleanupAllClasses();
    }

    Tavro::GameObject* Make(const char* name, UInt32 tag, bool active)
    {
        Tavro::GameObject* go = Object::Produce<Tavro::GameObject>();
        go->Reset();
        go->SetName(name);
        go->SetTag(tag);
        go->AddComponentInternal(Object::Produce<Listener>());
        if (active)
            go->Activate();
        made.push_back(go);
        return go;
    }

    // TearDown deletes every pointer in here, so a test must not free an object it got from Make.
    std::vector<Tavro::GameObject*> made;
};
} // namespace

TEST_F(GameObjectQueriesTest, MessagesGoToActiveGameObjectsInInstanceIDOrderFromASnapshot)
{
    Tavro::GameObject* first = Make("first", 0, true);
    Tavro::GameObject* second = Make("second", 7, true);
    Make("off", 0, false);
    Tavro::GameObject* third = Make("third", 0, true);
    MessageData data;
    SendMessageToAllActiveGameObjects(kApplicationQuit, data);
    // Run-time IDs count down: the newest comes first.
    EXPECT_EQ((std::vector<InstanceID>{third->GetInstanceID(), second->GetInstanceID(), first->GetInstanceID()}),
              gReceivers);

    // A receiver that deactivates a later one keeps it from receiving.
    gReceivers.clear();
    // Receivers run third, second, first. The third is not the object to switch off, so it
    // deactivates first, and the record ends after two IDs.
    gToDeactivate = first;
    SendMessageToAllActiveGameObjects(kApplicationQuit, data);
    EXPECT_EQ((std::vector<InstanceID>{third->GetInstanceID(), second->GetInstanceID()}), gReceivers);
}

TEST_F(GameObjectQueriesTest, TagQueriesSeeOnlyActiveTaggedGameObjects)
{
    // Carries the tag searched for but is inactive, so neither the single lookup nor the list may
    // return it.
    Make("hidden camera", 5, false);
    Tavro::GameObject* camera = Make("camera", 5, true);
    Tavro::GameObject* other = Make("other camera", 5, true);
    Make("untagged", 0, true);
    EXPECT_EQ(camera, FindGameObjectWithTag(5));
    EXPECT_EQ(nullptr, FindGameObjectWithTag(6));
    std::vector<Tavro::GameObject*> all;
    FindGameObjectsWithTag(5, all);
    // Here the older object comes first, unlike the broadcast, which starts with the newest.
    EXPECT_EQ((std::vector<Tavro::GameObject*>{camera, other}), all);

    EXPECT_EQ("null", DescribeObject(nullptr));
    EXPECT_EQ("camera (TavroEngine.GameObject)", DescribeObject(camera));
}
