/*
 * Runs NetworkView on a real game object, with just the classes it needs registered and a
 * NetworkManager installed in the context but no connection started. The fixture builds that small
 * engine before each test and takes it down afterwards. The tests then check the defaults of a new
 * view, which parts of its ID survive serialization, how its scope set grows, and what is logged
 * when a call is refused.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Network/NetworkClassRegistration.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::GameObject;
using Tavro::Transform;

namespace
{
class NetworkViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from an empty class table. The classes are registered before
        // InitializeAllClasses, and the object is created only once the classes, the messages and
        // the manager are in place.
        Object::CleanupAllClasses();
        Object::RegisterClassCallbacks(kGameObjectClassID, GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Transform::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass,
                                       Tavro::Behaviour::InitializeClass, nullptr, Tavro::Behaviour::CleanupClass);
        RegisterNetworkClasses();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        Object::CallInitializeClassCallbacks();
        BuildMessageHandler();
        manager = Object::Produce<NetworkManager>();
        SetContextManager(ManagerContext::kNetworkManager, manager);
        const char* const components[] = {"Transform", nullptr};
        go = CreateGameObject("viewed", true, 0, components);
        view = static_cast<NetworkView*>(AddComponentChecked(*go, kNetworkViewClassID, nullptr, nullptr));
    }
    void TearDown() override
    {
        // Undoes SetUp from the end: the view goes while its manager is still installed, and the
        // context lets go of the manager before it is deleted.
        DestroyObjectImmediate(go, true);
        SetContextManager(ManagerContext::kNetworkManager, nullptr);
        DeleteObject(manager);
        Object::CleanupAllClasses();
    }

    NetworkManager* manager = nullptr;
    GameObject* go = nullptr;
    NetworkView* view = nullptr;
};
} // namespace

TEST_F(NetworkViewTest, ANewViewObservesItsTransformAndStoresIDAndTypeButNoPrefix)
{
    EXPECT_EQ(go->QueryComponent<Transform>(), view->GetObserved());
    EXPECT_TRUE(view->GetViewID().IsUnassigned());
    EXPECT_EQ(NetworkView::kReliableDeltaCompressed, view->GetStateSynchronization());
    // The prefix 9 is set only to be lost: it must not come back from the stored bytes.
    view->SetViewID(NetworkViewID{9, 300, 1});
    view->SetStateSynchronization(NetworkView::kUnreliable);
    std::vector<UInt8> bytes = WriteObjectBytes(*view);
    // Without 20 bytes the subtraction below would point before the buffer.
    ASSERT_GE(bytes.size(), 20u);
    // ... m_StateSynchronization, m_Observed (two words), m_ID, m_Type.
    uint32_t tail[5];
    // The last 20 bytes are five 32-bit words, so the ID is word 3 and the type word 4, whatever
    // is stored ahead of them.
    std::memcpy(tail, bytes.data() + bytes.size() - 20, 20);
    EXPECT_EQ(2u, tail[0]);
    EXPECT_EQ(300u, tail[3]);
    EXPECT_EQ(1u, tail[4]);

    const char* const components[] = {"Transform", nullptr};
    GameObject* other = CreateGameObject("copy", true, 0, components);
    NetworkView* copy = static_cast<NetworkView*>(AddComponentChecked(*other, kNetworkViewClassID, nullptr, nullptr));
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    EXPECT_EQ((NetworkViewID{0, 300, 1}), copy->GetViewID());
    EXPECT_EQ(NetworkView::kUnreliable, copy->GetStateSynchronization());
    DestroyObjectImmediate(other, true);
}

TEST_F(NetworkViewTest, GroupsScopeAndInitialState)
{
    view->SetGroup(5);
    {
        ConsoleCapture console;
        // 32 is the first group out of range; the refused call leaves the earlier 5 in place.
        view->SetGroup(32);
        EXPECT_TRUE(console.Contains("Groups must be between 0 and 31."));
    }
    EXPECT_EQ(5u, view->GetGroup());
    // Beyond the set: in scope, and the set grows; the indices it grows
    // over stay in scope too, so asking for players out of order never
    // drops one.
    EXPECT_TRUE(view->IsInScope(7));
    // Growing the set to reach index 7 also creates 0 to 6, which must start in scope; index 3
    // below checks one of them.
    view->SetScope(7, false);
    EXPECT_FALSE(view->IsInScope(7));
    EXPECT_TRUE(view->IsInScope(3));
    view->SetScope(12, false);
    EXPECT_TRUE(view->IsInScope(10));
    EXPECT_FALSE(view->IsInScope(12));
    ConsoleCapture console;
    // No player 4 is connected, so the call fails and logs. The view has no ID yet, which the
    // message prints as AllocatedID: 0.
    EXPECT_FALSE(view->SetScopeForPlayer(4, false));
    EXPECT_TRUE(console.Contains("Player index 4 not found when setting scope in network view AllocatedID: 0"))
        << console.Text();
}

TEST_F(NetworkViewTest, RPCsNeedAConnection)
{
    ConsoleCapture console;
    view->SendRPC("Anything", 1, nullptr);
    EXPECT_TRUE(console.Contains("Can't send RPC function since no connection was started."));
}
