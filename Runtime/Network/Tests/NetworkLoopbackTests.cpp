/*
 * Runs a server and its clients as several network managers in one process, talking over the
 * loopback address, and checks what each of them ends up with. The managers share one context
 * slot, so a test puts a peer there with Use before acting on it, and PumpUntil does the same for
 * each peer's frame. What the peers' scripts would see is collected in two globals: Listener notes
 * engine messages in gHeard, and FakeScripts notes remote calls in gReceived. Results arrive over
 * later frames, so tests wait for a condition, or pump for a fixed time to show that nothing more
 * comes. The master server, facilitator, relay proxy and connection tester are played by local
 * test services.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <functional>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkClassRegistration.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/Tests/Services/NetworkTestServices.h"
#include "Runtime/Network/NetworkValuePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::GameObject;
using Tavro::Transform;
using namespace NetworkKit;

namespace NetworkLoopbackTest
{
// Script messages heard, per peer: "OnPlayerConnected 1" and so on.
std::map<NetworkManager*, std::vector<std::string>> gHeard;

// Sits on one game object per peer and writes down the script messages that peer causes. All peers
// live in one process, so a message that arrives while another peer is in the manager slot is
// dropped; otherwise one peer's connection would be credited to the others as well.
class Listener : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(Listener, Component)
public:
    Listener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    // Not owned: the fixture deletes the managers. MakePeer sets it right after adding the
    // component.
    NetworkManager* peer = nullptr;

    // The identifier is a template argument, so each message gets its own callback that knows its
    // name without being told at run time. An int parameter is added after a space, which turns
    // the player-connected message with value 1 into "OnPlayerConnected 1"; Heard compares such
    // whole lines.
    template<const MessageIdentifier* Message>
    static void Note(void* receiver, int, MessageData& data)
    {
        Listener* self = static_cast<Listener*>(receiver);
        if (self->peer != GetNetworkManagerPtr())
            return;
        std::string line = Message->messageName;
        if (Message->parameterClassId == kMessageParameterInt)
            line += " " + std::to_string(data.GetInt());
        gHeard[self->peer].push_back(line);
    }
};
// SetUp registers the message callbacks under the same class number, 223, so the two places must
// stay equal.
IMPLEMENT_CLASS(Listener, 223)

// The scripts' side, faked: an RPC carries one int and one string.
struct Arguments
{
    int32_t value;
    std::string text;
};
// One remote call as a peer received it: the peer, the call's name, the two arguments read back
// from the stream, and who sent it for which view.
struct Received
{
    NetworkManager* peer;
    std::string name;
    int32_t value;
    std::string text;
    // The player index as the receiving peer knows the sender; a call made by the server shows 0.
    int sender;
    NetworkViewID viewID;
};
// Shared by all peers and in order of arrival, so one call that reaches two peers leaves two
// entries. SetUp clears it, and tests clear it again between steps that count entries.
std::vector<Received> gReceived;

// Stands in for the script host. PackArguments and InvokeReceived must handle the same fields in
// the same order, since the stream carries no names to match them by.
class FakeScripts : public NetworkRPCScripts
{
public:
    bool PackArguments(GameObject&, const std::string&, BitStream& stream, void* arguments, NetworkView&) override
    {
        // The pointer arrives untyped, so each SendRPC in these tests has to pass the address of
        // an Arguments; the cast cannot notice anything else.
        Arguments& args = *static_cast<Arguments*>(arguments);
        // The flag tells the packer its direction: false writes here, true reads in
        // InvokeReceived.
        NetworkValuePacker packer(stream, false);
        packer.Serialize(args.value);
        packer.Serialize(args.text);
        return true;
    }
    bool InvokeReceived(GameObject&, const std::string& name, BitStream& stream, const NetAddress& sender,
                        const NetworkViewID& viewID, uint64_t, NetworkView&) override
    {
        NetworkValuePacker packer(stream, true);
        Received got;
        // The call is delivered during the receiving peer's frame, when PumpUntil has that peer in
        // the slot. A call a peer makes to itself finds the caller there through Use.
        got.peer = GetNetworkManagerPtr();
        got.name = name;
        packer.Serialize(got.value);
        packer.Serialize(got.text);
        got.sender = got.peer->FindPlayerIndex(sender);
        got.viewID = viewID;
        gReceived.push_back(got);
        // Reports whether the arguments could be read in full. The entry is already in gReceived
        // by then, so a cut call would still show up there.
        return packer.ReadOK();
    }
    bool SerializeScriptState(Tavro::Component&, NetworkValuePacker&, const NetworkMessageInfo&) override
    {
        // False means that no script wrote any state; the state tests look at a Transform or a
        // Rigidbody instead.
        return false;
    }
};
} // namespace NetworkLoopbackTest

using namespace NetworkLoopbackTest;

namespace
{
// Gives each test a server and two clients that are not connected yet, with the classes, message
// callbacks and physics they need. The fixture owns the managers and removes the game objects
// listed in `made`, so a helper that makes either has to record it.
class NetworkLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Class registration belongs to the whole process, so each test starts from an empty table
        // and TearDown empties it again.
        Object::CleanupAllClasses();
        Object::RegisterClassCallbacks(kGameObjectClassID, GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Transform::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass,
                                       Tavro::Behaviour::InitializeClass, nullptr, Tavro::Behaviour::CleanupClass);
        RegisterDynamicsClasses();
        RegisterNetworkClasses();
        Listener::RegisterClass();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        Object::CallInitializeClassCallbacks();
        // The class-specific callbacks go in after the message identifiers are set up and before
        // BuildMessageHandler, so that the handler is built with them. The connected-to-server
        // message is the one registered without a parameter, so its noted line is the bare name.
        RegisterMessageCallback(223, kServerInitialized, Listener::Note<&kServerInitialized>, kMessageParameterInt);
        RegisterMessageCallback(223, kPlayerConnected, Listener::Note<&kPlayerConnected>, kMessageParameterInt);
        RegisterMessageCallback(223, kConnectedToServer, Listener::Note<&kConnectedToServer>, kMessageParameterNone);
        RegisterMessageCallback(223, kPlayerDisconnected, Listener::Note<&kPlayerDisconnected>, kMessageParameterInt);
        RegisterMessageCallback(223, kDisconnectedFromServer, Listener::Note<&kDisconnectedFromServer>,
                                kMessageParameterInt);
        RegisterMessageCallback(223, kConnectionAttemptFailed, Listener::Note<&kConnectionAttemptFailed>,
                                kMessageParameterInt);
        RegisterMessageCallback(223, kMasterServerEvent, Listener::Note<&kMasterServerEvent>, kMessageParameterInt);
        RegisterMessageCallback(223, kMasterServerConnectionAttemptFailed,
                                Listener::Note<&kMasterServerConnectionAttemptFailed>, kMessageParameterInt);
        RegisterMessageCallback(223, kDisconnectedFromMasterServer, Listener::Note<&kDisconnectedFromMasterServer>,
                                kMessageParameterInt);
        BuildMessageHandler();
        // Static, because SetGameObjectServices is given its address and the table is used until
        // TearDown takes it away again.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        // The tests with Rigidbody views need a physics manager. It is put into its context slot
        // before OnAwake runs.
        physics = Object::Produce<PhysicsManager>();
        physics->Reset();
        SetContextManager(ManagerContext::kPhysicsManager, physics);
        physics->OnAwake(0);
        SetNetworkRPCScripts(&scripts);
        gHeard.clear();
        gReceived.clear();
        // The peers come last, because MakePeer already creates a game object with a Listener and
        // so needs the classes and callbacks from above. The server is made first and therefore
        // runs first in each round of PumpUntil.
        server = MakePeer();
        client1 = MakePeer();
        client2 = MakePeer();
    }

    void TearDown() override
    {
        // Null in a test that made no master-server client. The slot is emptied before the object
        // is deleted, so it never points to a deleted client.
        if (master != nullptr)
        {
            SetContextManager(ManagerContext::kMasterServerInterface, nullptr);
            DeleteObject(master);
        }
        // Each peer's views leave that peer's lists.
        for (auto& entry : made)
        {
            Use(entry.first);
            // Looked up by instance ID instead of a kept pointer, because a test may have
            // destroyed the object already; the lookup then gives null and the entry is skipped.
            if (Object* object = LookUpObjectInIDMap(entry.second))
                DestroyObjectImmediate(object, true);
        }
        for (NetworkManager* peer : peers)
        {
            // Each manager has to be the current one while it disconnects, and it leaves the slot
            // before it is deleted.
            Use(peer);
            peer->Disconnect(0, true);
            SetContextManager(ManagerContext::kNetworkManager, nullptr);
            DeleteObject(peer);
        }
        // The fake is a member of the fixture and dies with it, so the global pointer has to be
        // dropped. This comes after the peers have disconnected.
        SetNetworkRPCScripts(nullptr);
        SetContextManager(ManagerContext::kPhysicsManager, physics);
        SetContextManager(ManagerContext::kPhysicsManager, nullptr);
        DeleteObject(physics);
        SetGameObjectServices(nullptr);
        Object::CleanupAllClasses();
    }

    // Makes one more manager with its own listener object and leaves it in the manager slot. A
    // test that wants to go on with another peer has to call Use again.
    NetworkManager* MakePeer()
    {
        NetworkManager* peer = Object::Produce<NetworkManager>();
        // From here on PumpUntil runs the peer's frames and TearDown disconnects and deletes it.
        peers.push_back(peer);
        Use(peer);
        // What the script host does for a method with the RPC attribute.
        peer->RegisterRPC("Hello");
        // The list of component names ends with a null pointer.
        const char* const components[] = {"Transform", nullptr};
        GameObject* go = CreateGameObject("Listener", true, 0, components);
        // The entry keeps the manager that is current now, so that TearDown destroys the object
        // with the same peer in the slot.
        made.push_back(std::make_pair(GetNetworkManagerPtr(), go->GetInstanceID()));
        Listener* listener =
            static_cast<Listener*>(AddComponentChecked(*go, Listener::GetClassIDStatic(), nullptr, nullptr));
        listener->peer = peer;
        return peer;
    }

    // Views and managers look up the current peer in this slot, so it must be set before any call
    // made on behalf of a peer. PumpUntil leaves the most recently made peer there, which is why
    // tests call Use again after waiting.
    void Use(NetworkManager* peer) { SetContextManager(ManagerContext::kNetworkManager, peer); }

    // Runs every peer's frame until the condition holds (true) or two
    // seconds pass (false).
    bool PumpUntil(const std::function<bool()>& done, int milliseconds = 2000)
    {
        // Kit time counts in milliseconds, so the limit can be added directly.
        uint64_t until = KitTime() + uint64_t(milliseconds);
        while (KitTime() < until)
        {
            // A round gives each peer one frame before the condition is looked at, so an exchange
            // of several messages takes several rounds.
            for (NetworkManager* peer : peers)
            {
                Use(peer);
                peer->NetworkUpdate();
                // The master-server client follows its own manager's step.
                if (master != nullptr && peer == masterPeer)
                    master->NetworkUpdate();
            }
            // Checked after a round and not before the first one, so even a condition that already
            // holds costs one frame per peer. Some tests also receive packets inside the
            // condition, so it may have effects and runs once per round.
            if (done())
                return true;
            // A short pause between rounds keeps the wait from spinning.
            KitSleep(1);
        }
        return false;
    }
    // The condition never holds, so this runs for the full time. It serves checks that something
    // does not arrive, where there is no event to wait for.
    void Pump(int milliseconds)
    {
        PumpUntil([] { return false; }, milliseconds);
    }

    // Compares the whole line, number included. A line once heard stays heard, so a test that
    // needs the same message a second time has to clear the peer's list first.
    bool Heard(NetworkManager* peer, const std::string& line)
    {
        for (const std::string& heard : gHeard[peer])
            if (heard == line)
                return true;
        return false;
    }

    // Starts the server and connects the clients one after the other. The order matters to the
    // tests: waiting for client 1 before client 2 starts fixes their player IDs at 1 and 2, and
    // with them the view-ID batches each one owns.
    void ConnectAll(const std::string& password = "")
    {
        Use(server);
        server->SetIncomingPassword(password);
        // Port 0 lets the system pick a free port, so test runs do not collide; the chosen one is
        // read back below and kept for later connections.
        ASSERT_EQ(0, server->InitializeServer(8, 0, false));
        server->SetIncomingPassword(password);
        port = server->GetPeer().LocalAddress().port;
        Use(client1);
        ASSERT_EQ(0, client1->Connect("127.0.0.1", port, 0, password));
        ASSERT_TRUE(PumpUntil([&] { return client1->IsClient(); }));
        Use(client2);
        ASSERT_EQ(0, client2->Connect("127.0.0.1", port, 0, password));
        // Waits for both ends, because tests use the server's player list directly after this
        // helper.
        ASSERT_TRUE(PumpUntil([&] { return client2->IsClient() && server->GetConnectionCount() == 2; }));
    }

    // The same scene object on one peer, with a network view of the ID.
    NetworkView* MakeView(NetworkManager* peer, const NetworkViewID& id, int mode, bool rigidbody = false)
    {
        // Creating, enabling and naming the view are all done for the peer in the slot, so it has
        // to be current from here to the end; it stays current for the caller.
        Use(peer);
        const char* const components[] = {"Transform", nullptr};
        GameObject* go = CreateGameObject("Synced", true, 0, components);
        made.push_back(std::make_pair(GetNetworkManagerPtr(), go->GetInstanceID()));
        Rigidbody* body = nullptr;
        // The body is added before the view and made the observed component below. Without it the
        // view keeps the component it observes by default, which the state tests watch through the
        // Transform.
        if (rigidbody)
            body = static_cast<Rigidbody*>(AddComponentChecked(*go, kRigidbodyClassID, nullptr, nullptr));
        NetworkView* view =
            static_cast<NetworkView*>(AddComponentChecked(*go, kNetworkViewClassID, nullptr, nullptr));
        if (body != nullptr)
            view->SetObserved(body);
        view->SetStateSynchronization(mode);
        // The synchronised list follows the mode at the next enable.
        view->SetEnabled(false);
        view->SetEnabled(true);
        // The view joined its manager without an ID and gets it here. Views with equal IDs on
        // different peers are what states and calls are matched by.
        view->SetViewID(id);
        return view;
    }

    // The master-server client, in its slot, beside one of the peers.
    void MakeMasterServerClient(NetworkManager* peer, const NetworkTestServices::MasterServer& service)
    {
        // There is one context slot for this client and one `master` pointer in the fixture, so a
        // test can call this once.
        master = Object::Produce<MasterServerInterface>();
        SetContextManager(ManagerContext::kMasterServerInterface, master);
        master->SetMasterServerAddress(service.GetAddress());
        // Makes PumpUntil run the client directly after this peer's own frame, while the peer is
        // still in the slot.
        masterPeer = peer;
    }

    // A prefab of the data's kind: a root with a view and `children`
    // children with a view each, in every peer's prefab map.
    GameObject* MakePrefab(const NetworkAssetGUID& guid, int children)
    {
        const char* const components[] = {"Transform", nullptr};
        Use(server);
        GameObject* root = CreateGameObject("Prefab", true, 0, components);
        // Just the root is recorded; the parts hang below it.
        made.push_back(std::make_pair(GetNetworkManagerPtr(), root->GetInstanceID()));
        AddComponentChecked(*root, kNetworkViewClassID, nullptr, nullptr);
        for (int i = 0; i < children; ++i)
        {
            GameObject* child = CreateGameObject("Part", true, 0, components);
            AddComponentChecked(*child, kNetworkViewClassID, nullptr, nullptr);
            // The parts become children of the root so that a clone of the root takes their views
            // along: 3 children make 4 views.
            child->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>(), 0);
        }
        // A prefab is no scene object: its views take no part.
        root->Deactivate(kNormalDeactivate);
        for (NetworkManager* peer : peers)
        {
            // All peers share one prefab object, as they live in one process. The reverse lookup
            // is rebuilt after the map has changed. A peer made after this call has to be given
            // the entry by the test itself.
            peer->GetAssetToPrefab()[guid] = PPtr<GameObject>(root);
            peer->RebuildPrefabToAsset();
        }
        return root;
    }

    // The global pointer refers to this member between SetUp and TearDown.
    FakeScripts scripts;
    MasterServerInterface* master = nullptr;
    NetworkManager* masterPeer = nullptr;
    PhysicsManager* physics = nullptr;
    NetworkManager* server = nullptr;
    NetworkManager* client1 = nullptr;
    NetworkManager* client2 = nullptr;
    // In order of creation, which is also the order in which they get their frames. The fixture
    // owns them.
    std::vector<NetworkManager*> peers;
    // Objects to destroy at the end, each with the manager that was current when it was made.
    std::vector<std::pair<NetworkManager*, InstanceID>> made;
    uint16_t port = 0;
};
} // namespace

// Checks the numbers the server gives out when clients join: player IDs in order of connection and
// two batches of 50 view IDs per client, then the request for more when a client runs low.
TEST_F(NetworkLoopbackTest, ServerAndTwoClientsInitialiseWithPlayerIDsAndViewIDBatches)
{
    ConnectAll();
    EXPECT_TRUE(Heard(server, "OnServerInitialized 0"));
    EXPECT_TRUE(Heard(server, "OnPlayerConnected 1"));
    EXPECT_TRUE(Heard(server, "OnPlayerConnected 2"));
    EXPECT_TRUE(Heard(client1, "OnConnectedToServer"));
    EXPECT_TRUE(Heard(client2, "OnConnectedToServer"));
    EXPECT_EQ(0, server->GetPlayerID());
    EXPECT_EQ(1, client1->GetPlayerID());
    EXPECT_EQ(2, client2->GetPlayerID());
    // The server lists its clients, while a client knows just the server, player 0. The
    // remote-call test relies on that when client 1 calls player 2.
    EXPECT_EQ((std::vector<int>{1, 2}), server->GetPlayerIDs());
    EXPECT_EQ((std::vector<int>{0}), client1->GetPlayerIDs());

    // Client 1 owns batches 1 and 2, client 2 batches 3 and 4.
    Use(client1);
    // Batch 1 starts at 1 x 50 = 50, and client 2's first batch, number 3, at 3 x 50 = 150.
    EXPECT_EQ(NetworkViewID::Allocated(50), client1->AllocateViewID());
    Use(client2);
    EXPECT_EQ(NetworkViewID::Allocated(150), client2->AllocateViewID());
    Use(server);
    // The owner follows from the batch: 99 / 50 is batch 1 of client 1, and 199 / 50 is batch 3 of
    // client 2.
    EXPECT_EQ(1, server->GetViewIDOwner(NetworkViewID::Allocated(99)));
    EXPECT_EQ(2, server->GetViewIDOwner(NetworkViewID::Allocated(199)));
    // The server's own batch 0 starts at 1, because ID 0 would equal the unassigned ID.
    EXPECT_EQ(NetworkViewID::Allocated(1), server->AllocateViewID());
    // Below its minimum, client 1 asks the server for more.
    Use(client1);
    // With the ID taken above this uses 61 of the client's 100, which drives it to ask for more.
    // No frame runs in the loop, so the request is still pending at the next check.
    for (int i = 0; i < 60; ++i)
        client1->AllocateViewID();
    EXPECT_GT(client1->GetViewIDAllocator().GetPendingBatches(), 0);
    ASSERT_TRUE(PumpUntil([&] { return client1->GetViewIDAllocator().GetPendingBatches() == 0; }));
    // The server took batches 5 and 6 for itself meanwhile.
    EXPECT_EQ(0, server->GetViewIDOwner(NetworkViewID::Allocated(5 * 50)));
    // ID 350 is the first of batch 7, the next number after the server's 5 and 6, and now belongs
    // to client 1.
    EXPECT_EQ(1, server->GetViewIDOwner(NetworkViewID::Allocated(7 * 50)));
}

// Moves an object on its owner's side and waits for the position on the others, first for a scene
// view sent by the server in both sending modes, then for a Rigidbody view owned by a client.
TEST_F(NetworkLoopbackTest, TransformAndRigidbodyStatesReachTheOtherPeers)
{
    ConnectAll();
    for (int mode : {NetworkView::kReliableDeltaCompressed, NetworkView::kUnreliable})
    {
        gReceived.clear();
        // The mode is part of the ID, giving 11 and 12, because the first pass's views stay alive
        // during the second and must not share an ID with it.
        NetworkViewID sceneID = NetworkViewID::Scene(uint32_t(10 + mode));
        NetworkView* onServer = MakeView(server, sceneID, mode);
        NetworkView* on1 = MakeView(client1, sceneID, mode);
        NetworkView* on2 = MakeView(client2, sceneID, mode);
        Transform& source = *onServer->GetGameObjectPtr()->QueryComponent<Transform>();
        source.SetLocalPosition(Vector3f(1, 2, 3));
        Transform& seen1 = *on1->GetGameObjectPtr()->QueryComponent<Transform>();
        Transform& seen2 = *on2->GetGameObjectPtr()->QueryComponent<Transform>();
        ASSERT_TRUE(PumpUntil([&] {
            return seen1.GetLocalPosition() == Vector3f(1, 2, 3) && seen2.GetLocalPosition() == Vector3f(1, 2, 3);
        })) << mode;
        // The second move shows that changes keep coming after the first state, which in the
        // delta-compressed mode has become the state to compare with.
        source.SetLocalPosition(Vector3f(-4, 5, 6));
        ASSERT_TRUE(PumpUntil([&] { return seen2.GetLocalPosition() == Vector3f(-4, 5, 6); })) << mode;
    }

    // A view owned by client 1: its state goes through the server to
    // client 2, and the server refuses it from client 2.
    Use(client1);
    // Taken from client 1's own batch, which is what makes client 1 the owner on each peer. The
    // others make views with the same ID instead of allocating one.
    NetworkViewID owned = client1->AllocateViewID();
    NetworkView* mine = MakeView(client1, owned, NetworkView::kReliableDeltaCompressed, true);
    NetworkView* atServer = MakeView(server, owned, NetworkView::kReliableDeltaCompressed, true);
    NetworkView* at2 = MakeView(client2, owned, NetworkView::kReliableDeltaCompressed, true);
    Rigidbody& body = *mine->GetGameObjectPtr()->QueryComponent<Rigidbody>();
    body.SetPosition(Vector3f(7, 8, 9));
    body.SetVelocity(Vector3f(0, 1, 0));
    Rigidbody& serverBody = *atServer->GetGameObjectPtr()->QueryComponent<Rigidbody>();
    Rigidbody& body2 = *at2->GetGameObjectPtr()->QueryComponent<Rigidbody>();
    // Client 2 gets this state by way of the server, so once it has arrived the server must hold
    // it too and needs no wait of its own.
    ASSERT_TRUE(PumpUntil([&] { return body2.GetPosition() == Vector3f(7, 8, 9); }));
    EXPECT_EQ(Vector3f(7, 8, 9), serverBody.GetPosition());
    // Velocity travels in the same state as the position, so it is there as soon as the position
    // is.
    EXPECT_EQ(Vector3f(0, 1, 0), body2.GetVelocity());
}

// Blocks a player's updates in two ways, by scope on the sending side and by group on the
// receiving side. Client 1 stays open throughout and serves as the signal that an update has
// really gone out.
TEST_F(NetworkLoopbackTest, PlayersOutOfScopeOrWithTheGroupDisabledGetNoState)
{
    ConnectAll();
    NetworkViewID sceneID = NetworkViewID::Scene(20);
    NetworkView* onServer = MakeView(server, sceneID, NetworkView::kUnreliable);
    NetworkView* on1 = MakeView(client1, sceneID, NetworkView::kUnreliable);
    NetworkView* on2 = MakeView(client2, sceneID, NetworkView::kUnreliable);
    Transform& source = *onServer->GetGameObjectPtr()->QueryComponent<Transform>();
    Transform& seen1 = *on1->GetGameObjectPtr()->QueryComponent<Transform>();
    Transform& seen2 = *on2->GetGameObjectPtr()->QueryComponent<Transform>();
    source.SetLocalPosition(Vector3f(1, 1, 1));
    ASSERT_TRUE(PumpUntil([&] { return seen2.GetLocalPosition() == Vector3f(1, 1, 1); }));

    Use(server);
    ASSERT_TRUE(onServer->SetScopeForPlayer(2, false));
    // There is no player 7, and a scope for an unknown player is refused instead of being stored.
    EXPECT_FALSE(onServer->SetScopeForPlayer(7, false));
    source.SetLocalPosition(Vector3f(2, 2, 2));
    ASSERT_TRUE(PumpUntil([&] { return seen1.GetLocalPosition() == Vector3f(2, 2, 2); }));
    // Client 1 already has the new position; the extra time would let a wrongly sent update reach
    // client 2 as well.
    Pump(150);
    EXPECT_EQ(Vector3f(1, 1, 1), seen2.GetLocalPosition());

    // Back in scope, but the player's receiving side drops the group.
    Use(server);
    onServer->SetScopeForPlayer(2, true);
    Use(client2);
    // The arguments are the sending player, here the server as 0, and the group, here the views'
    // default group 0.
    client2->SetReceivingEnabled(0, 0, false);
    source.SetLocalPosition(Vector3f(3, 3, 3));
    ASSERT_TRUE(PumpUntil([&] { return seen1.GetLocalPosition() == Vector3f(3, 3, 3); }));
    Pump(150);
    EXPECT_EQ(Vector3f(1, 1, 1), seen2.GetLocalPosition());
    Use(client2);
    client2->SetReceivingEnabled(0, 0, true);
    // The source does not move again: the unreliable mode keeps sending the state, so the current
    // position arrives as soon as the group is open.
    ASSERT_TRUE(PumpUntil([&] { return seen2.GetLocalPosition() == Vector3f(3, 3, 3); }));
}

// Sends the same remote call in each mode and from different peers and compares the set of peers
// it reached. The state sending is off, so the calls are the traffic to look at. A mode of 0 goes
// to the server, 1 to the others and 2 to all; adding 4 also buffers the call for later players.
TEST_F(NetworkLoopbackTest, RPCsInEveryModeWithBufferingRelayingAndGroups)
{
    Use(server);
    ASSERT_EQ(0, server->InitializeServer(8, 0, false));
    port = server->GetPeer().LocalAddress().port;
    NetworkViewID sceneID = NetworkViewID::Scene(3);
    NetworkView* onServer = MakeView(server, sceneID, NetworkView::kStateOff);
    Use(client1);
    ASSERT_EQ(0, client1->Connect("127.0.0.1", port, 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return client1->IsClient(); }));
    NetworkView* on1 = MakeView(client1, sceneID, NetworkView::kStateOff);

    // Buffered by the server before client 2 connects: replayed to it
    // before it is announced.
    Use(server);
    Arguments buffered = {7, "buffered"};
    // 1 | 4 is "others, buffered": client 1 gets it now, and the server keeps it for those who
    // join later.
    onServer->SendRPC("Hello", 1 | 4, &buffered);
    EXPECT_EQ(1u, server->GetBufferedRPCCount());
    // Made before client 2 connects, so that the replayed call finds its view when it arrives.
    NetworkView* on2 = MakeView(client2, sceneID, NetworkView::kStateOff);
    Use(client2);
    ASSERT_EQ(0, client2->Connect("127.0.0.1", port, 0, ""));
    ASSERT_TRUE(PumpUntil([&] {
        // Client 1 received the same text, so the peer has to be checked as well as the text.
        for (const Received& r : gReceived)
            if (r.peer == client2 && r.text == "buffered")
                return true;
        return false;
    }));
    EXPECT_EQ(0, gReceived.back().sender);
    EXPECT_EQ(sceneID, gReceived.back().viewID);

    // One call and the peers that must receive it, neither fewer nor more. For example, mode 1
    // from client 1 reaches the server and client 2, and mode 2 reaches client 1 itself too.
    struct Case
    {
        NetworkManager* caller;
        int mode;
        std::vector<NetworkManager*> reached;
    } cases[] = {
        {client1, 0, {server}},
        {client1, 1, {server, client2}},
        {client1, 2, {client1, server, client2}},
        {server, 1, {client1, client2}},
        {server, 2, {server, client1, client2}},
        {client2, 4, {server}},
    };
    // A new value for each case, starting with 101, so that a call arriving late from the case
    // before is noticed by its number.
    int serial = 100;
    for (const Case& c : cases)
    {
        gReceived.clear();
        Arguments args = {++serial, "mode " + std::to_string(c.mode)};
        Use(c.caller);
        // Each peer has its own view object for the shared ID, and a call has to start from the
        // caller's.
        NetworkView* view = c.caller == server ? onServer : c.caller == client1 ? on1 : on2;
        view->SendRPC("Hello", c.mode, &args);
        // A fixed time instead of a wait for the expected peers, so that a call reaching one peer
        // too many is seen as well.
        Pump(150);
        std::vector<NetworkManager*> reached;
        for (const Received& r : gReceived)
        {
            EXPECT_EQ(serial, r.value);
            EXPECT_EQ(args.text, r.text);
            reached.push_back(r.peer);
        }
        // The order of arrival is not fixed, so both lists are sorted by pointer. They stay lists
        // and not sets, so a call delivered twice to one peer fails the comparison.
        std::sort(reached.begin(), reached.end());
        std::vector<NetworkManager*> expected = c.reached;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, reached) << "mode " << c.mode;
    }
    // Mode 4 from client 2 was buffered with client 2 as its origin.
    EXPECT_EQ(2u, server->GetBufferedRPCCount());

    // One specific player: client 1 does not know player 2, so the server
    // relays it.
    gReceived.clear();
    Use(client1);
    Arguments direct = {55, "to two"};
    on1->SendRPCToPlayer("Hello", 2, &direct);
    ASSERT_TRUE(PumpUntil([&] { return !gReceived.empty(); }));
    // The call has arrived once; the extra time shows that the relay gives it to nobody else.
    Pump(100);
    ASSERT_EQ(1u, gReceived.size());
    EXPECT_EQ(client2, gReceived[0].peer);
    EXPECT_EQ("to two", gReceived[0].text);

    // A player whose sending mask lacks the group hears no broadcasts.
    gReceived.clear();
    Use(server);
    // Shuts group 0 towards player 2 on the sending side, the counterpart of the receiving switch
    // used in the scope test.
    server->SetSendingEnabled(2, 0, false);
    Arguments quiet = {1, "quiet"};
    // Mode 1 from the server would reach both clients, so a single entry shows that the mask was
    // applied.
    onServer->SendRPC("Hello", 1, &quiet);
    Pump(150);
    ASSERT_EQ(1u, gReceived.size());
    EXPECT_EQ(client1, gReceived[0].peer);
}

// Buffers one call each from the server and both clients, so that the count alone tells how many a
// removal took: 3, then 2, then 1, then none.
TEST_F(NetworkLoopbackTest, ClientsRemoveOnlyTheirOwnBufferedRPCs)
{
    ConnectAll();
    NetworkViewID sceneID = NetworkViewID::Scene(4);
    NetworkView* onServer = MakeView(server, sceneID, NetworkView::kStateOff);
    NetworkView* on1 = MakeView(client1, sceneID, NetworkView::kStateOff);
    NetworkView* on2 = MakeView(client2, sceneID, NetworkView::kStateOff);
    Arguments args = {1, "x"};
    Use(server);
    onServer->SendRPC("Hello", 4, &args);
    Use(client1);
    on1->SendRPC("Hello", 4, &args);
    Use(client2);
    on2->SendRPC("Hello", 4, &args);
    ASSERT_TRUE(PumpUntil([&] { return server->GetBufferedRPCCount() == 3; }));

    {
        ConsoleCapture console;
        Use(client1);
        // The arguments are the player, the view and a mask of groups; an unassigned view with all
        // mask bits set leaves the player as the one thing that selects. The request for the
        // server's calls is reported, and the count falls by just one.
        client1->RemoveRPCs(0, NetworkViewID::Unassigned(), 0xFFFFFFFFu);
        ASSERT_TRUE(PumpUntil([&] { return server->GetBufferedRPCCount() == 2; }));
        EXPECT_TRUE(console.Contains("Player 1 asked to remove the buffered RPCs of player 0"));
    }
    Use(client2);
    // From a client, -1 takes away one call and not all of them; the same request made by the
    // server below empties the buffer.
    client2->RemoveRPCs(-1, NetworkViewID::Unassigned(), 0xFFFFFFFFu);
    ASSERT_TRUE(PumpUntil([&] { return server->GetBufferedRPCCount() == 1; }));
    // Gives a wrong further removal time to show before the count is read again.
    Pump(100);
    EXPECT_EQ(1u, server->GetBufferedRPCCount());

    // The server itself removes any.
    Use(server);
    server->RemoveRPCs(-1, NetworkViewID::Unassigned(), 0xFFFFFFFFu);
    EXPECT_EQ(0u, server->GetBufferedRPCCount());
}

// Follows one client through a refused password, a connection closed by the server and one it ends
// itself, and checks what the scripts hear on both sides each time.
TEST_F(NetworkLoopbackTest, PasswordsAndClosedConnections)
{
    Use(server);
    ASSERT_EQ(0, server->InitializeServer(8, 0, false));
    server->SetIncomingPassword("open sesame");
    port = server->GetPeer().LocalAddress().port;
    Use(client1);
    {
        ConsoleCapture console;
        // Connect returns 0 even with the wrong password, since it just starts the attempt. The
        // refusal comes later as a message, with the same number that the relay proxy test gets
        // for a wrong proxy password.
        ASSERT_EQ(0, client1->Connect("127.0.0.1", port, 0, "wrong"));
        ASSERT_TRUE(PumpUntil([&] { return Heard(client1, "OnFailedToConnect 23"); }));
        EXPECT_TRUE(console.Contains("refused our connection because we did not set the correct password"));
    }
    EXPECT_FALSE(client1->IsClient());
    Use(client1);
    // The same manager tries again without a Disconnect in between, so a refused attempt must not
    // leave it blocked.
    ASSERT_EQ(0, client1->Connect("127.0.0.1", port, 0, "open sesame"));
    ASSERT_TRUE(PumpUntil([&] { return client1->IsClient(); }));

    Use(server);
    // The first argument is the player ID, the 1 that the server gave this client.
    server->CloseConnection(1, true);
    ASSERT_TRUE(PumpUntil([&] { return Heard(client1, "OnDisconnectedFromServer 19"); }));
    EXPECT_TRUE(Heard(server, "OnPlayerDisconnected 1"));
    EXPECT_EQ(0, server->GetConnectionCount());
    EXPECT_FALSE(client1->IsClient());

    // A new connection gets the next player ID.
    Use(client1);
    ASSERT_EQ(0, client1->Connect("127.0.0.1", port, 0, "open sesame"));
    ASSERT_TRUE(PumpUntil([&] { return client1->IsClient(); }));
    // Player 1 has left, but its number is not given out again, so an old ID cannot come to mean a
    // new player.
    EXPECT_EQ(2, client1->GetPlayerID());

    // Disconnect tells the peer's own scripts and forgets everything.
    Use(client1);
    client1->Disconnect(100, true);
    // Checked before any further frame: Disconnect tells the local scripts itself, and the player
    // ID is back at -1 at once. The server learns of it over the network and has to be waited for.
    EXPECT_TRUE(Heard(client1, "OnDisconnectedFromServer 19"));
    EXPECT_EQ(-1, client1->GetPlayerID());
    ASSERT_TRUE(PumpUntil([&] { return server->GetConnectionCount() == 0; }));
    EXPECT_TRUE(Heard(server, "OnPlayerDisconnected 2"));
}

// Repeats the connection and a state update with security switched on by the server before it
// starts. The client makes no such call of its own.
TEST_F(NetworkLoopbackTest, SecuredPeersConnectAndSync)
{
    Use(server);
    server->InitializeSecurity();
    ASSERT_EQ(0, server->InitializeServer(8, 0, false));
    port = server->GetPeer().LocalAddress().port;
    EXPECT_TRUE(server->GetPeer().IsSecurityOn());
    Use(client1);
    ASSERT_EQ(0, client1->Connect("127.0.0.1", port, 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return client1->IsClient(); }));
    NetworkViewID sceneID = NetworkViewID::Scene(30);
    NetworkView* onServer = MakeView(server, sceneID, NetworkView::kReliableDeltaCompressed);
    NetworkView* on1 = MakeView(client1, sceneID, NetworkView::kReliableDeltaCompressed);
    onServer->GetGameObjectPtr()->QueryComponent<Transform>()->SetLocalPosition(Vector3f(5, 6, 7));
    Transform& seen = *on1->GetGameObjectPtr()->QueryComponent<Transform>();
    ASSERT_TRUE(PumpUntil([&] { return seen.GetLocalPosition() == Vector3f(5, 6, 7); }));
    {
        ConsoleCapture console;
        Use(server);
        // The server is running now, and switching security on again is refused with a line in the
        // console.
        server->InitializeSecurity();
        EXPECT_TRUE(console.Contains("You may not be connected when initializing security layer."));
    }
}

// Engine messages from the wrong side, or with counts their bits cannot
// hold, are dropped with an error line.
TEST_F(NetworkLoopbackTest, MalformedAndMisdirectedEngineMessagesAreDropped)
{
    // A plain kit peer plays the server, because it can send any bytes it likes, including
    // messages a NetworkManager would not build.
    Peer fake;
    ASSERT_TRUE(fake.Startup(4, 1, 0));
    uint16_t fakePort = fake.LocalAddress().port;
    Use(client1);
    ASSERT_EQ(0, client1->Connect("127.0.0.1", fakePort, 0, ""));
    std::unique_ptr<Packet> joined;
    ASSERT_TRUE(PumpUntil([&] {
        // Takes all waiting packets and keeps the client's initialisation, whose sender address is
        // where the forged messages go. The first byte of a packet is the message's ID.
        while (std::unique_ptr<Packet> p = fake.Receive())
            if (p->bytes[0] == kIDClientInit)
                joined = std::move(p);
        return joined != nullptr;
    }));
    // A batch size, the number of batches announced, and how many are really written after it,
    // numbered upwards from firstBatch.
    struct Case
    {
        int32_t batchSize;
        int32_t count;
        int written;
        int32_t firstBatch = 1;
    } cases[] = {{50, 0x7FFFFFFF, 1}, {50, 100000, 100000 / 64}, {50, 3, 2}, {0, 1, 1}, {50, -1, 0},
                 // Batches whose IDs lie past the largest ID a packet carries,
                 // or past any int.
                 {50, 1, 1, 10737418}, {50, 1, 1, 50000000}, {1 << 30, 1, 1, 2}, {0x7FFFFFFF, 1, 1, 1}};
    // Some cases announce more batches than follow, as 3 with 2 written; others have a size of 0
    // or a negative count. The last four break the ID limit: batch 10737418 of size 50 ends at
    // 536870900 + 49 = 536870949, past the largest ID, 536870911.
    for (const Case& c : cases)
    {
        BitStream init;
        init.WriteUInt8(kIDServerInit);
        // These three values are the same in each case, so what differs between the cases is the
        // batch data alone.
        init.WriteInt32(1);
        init.WriteInt32(0);
        init.WriteInt32(1);
        init.WriteInt32(c.batchSize);
        init.WriteInt32(c.count);
        for (int i = 0; i < c.written; ++i)
            init.WriteInt32(c.firstBatch + i);
        // A new capture for each case, because the line from the case before would otherwise
        // satisfy the wait at once.
        ConsoleCapture console;
        ASSERT_TRUE(fake.Send(init, kHighPriority, kReliableOrdered, 0, joined->sender, false));
        ASSERT_TRUE(PumpUntil([&] { return console.Contains("Malformed initialization message"); }))
            << c.count << " " << c.firstBatch;
        // The message is dropped as a whole: the client does not take the connection as set up on
        // the strength of the fields that were readable.
        EXPECT_FALSE(client1->IsClient());
    }
    // 131 and 130 reach only a server.
    for (uint8_t id : {uint8_t(kIDClientInit), uint8_t(kIDRemoveRPCs)})
    {
        BitStream message;
        message.WriteUInt8(id);
        message.WriteInt32(1);
        ConsoleCapture console;
        // The client is the receiver here, and both messages are meant for a server.
        ASSERT_TRUE(fake.Send(message, kHighPriority, kReliableOrdered, 0, joined->sender, false));
        ASSERT_TRUE(PumpUntil([&] { return console.Contains("this peer is not a server"); })) << int(id);
    }

    // A server takes no 129 at all.
    Use(server);
    ASSERT_EQ(0, server->InitializeServer(8, 0, false));
    port = server->GetPeer().LocalAddress().port;
    // Connected to the server at kit level but never sent a client initialisation, so it has a
    // connection without being a player.
    Peer rogue;
    ASSERT_TRUE(rogue.Startup(2, 1, 0));
    ASSERT_TRUE(rogue.Connect("127.0.0.1", port, ""));
    std::unique_ptr<Packet> accepted;
    ASSERT_TRUE(PumpUntil([&] {
        // The accepting packet is kept for its sender, the server's address, which the messages
        // below are sent to.
        if (std::unique_ptr<Packet> p = rogue.Receive())
            if (p->bytes[0] == kIDConnectionRequestAccepted)
                accepted = std::move(p);
        return accepted != nullptr;
    }));
    BitStream init;
    init.WriteUInt8(kIDServerInit);
    // Five ints fill the head of the message that the first part of this test writes field by
    // field. The expected line shows that it is refused because of who sent it.
    for (int i = 0; i < 5; ++i)
        init.WriteInt32(1);
    ConsoleCapture console;
    ASSERT_TRUE(rogue.Send(init, kHighPriority, kReliableOrdered, 0, accepted->sender, false));
    ASSERT_TRUE(PumpUntil([&] { return console.Contains("which is not our server"); }));
    // Had the message been taken, the server would have become player 1.
    EXPECT_TRUE(server->IsServer());
    EXPECT_EQ(0, server->GetPlayerID());

    // A state update cut inside its view ID is dropped as malformed; one for a view
    // nobody has is reported once.
    BitStream cut;
    // One byte follows the message ID. ReadViewID needs at least 16 bits and finds 8, so it gives
    // up before reading any.
    cut.WriteUInt8(kIDStateUpdate);
    cut.WriteUInt8(0);
    ConsoleCapture stateConsole;
    ASSERT_TRUE(rogue.Send(cut, kHighPriority, kReliableOrdered, 0, accepted->sender, false));
    ASSERT_TRUE(PumpUntil([&] { return stateConsole.Contains("Malformed state update from"); }));
    // A cut ID must not be looked up as if it were a real one, so the line about a missing view
    // has to stay away.
    EXPECT_FALSE(stateConsole.Contains("doesn't exist"));
    BitStream unknown;
    unknown.WriteUInt8(kIDStateUpdate);
    // No peer has made a view with this ID. At 4321 it fits the 16-bit packed form, and its text
    // is "AllocatedID: 4321".
    const NetworkViewID missing = NetworkViewID::Allocated(4321);
    WriteViewID(unknown, missing);
    unknown.WriteUInt32(0);
    ASSERT_TRUE(rogue.Send(unknown, kHighPriority, kReliableOrdered, 0, accepted->sender, false));
    ASSERT_TRUE(PumpUntil([&] { return stateConsole.Contains("but the NetworkView doesn't exist"); }));
    // Counted and not just searched for, because the same update must not be reported twice. The
    // text comes from ToText, so it follows that format.
    EXPECT_EQ(1u, stateConsole.Count("Received state update for view id' " + missing.ToText() + "'"));
    EXPECT_FALSE(stateConsole.Contains("not found during lookup"));

    // A relayed client initialisation from a peer that is not the proxy
    // registers no player for the address it names.
    BitStream relayed;
    relayed.WriteUInt8(kIDRelayedMessage);
    // An address that the message claims as its origin. The message itself comes from the rogue
    // peer, and the server was never told to use a proxy.
    NetAddress forged;
    ASSERT_TRUE(AddressFromString("127.0.0.1:40000", forged));
    WriteNetAddress(relayed, forged);
    relayed.WriteUInt8(kIDClientInit);
    relayed.WriteInt32(1);
    relayed.WriteInt32(1);
    // Taken before the message goes out, to compare with the count after it has been refused.
    const int players = server->GetConnectionCount();
    ConsoleCapture relayConsole;
    ASSERT_TRUE(rogue.Send(relayed, kHighPriority, kReliableOrdered, 0, accepted->sender, false));
    ASSERT_TRUE(PumpUntil([&] { return relayConsole.Contains("which is not our proxy server"); }));
    EXPECT_EQ(players, server->GetConnectionCount());
    EXPECT_FALSE(relayConsole.Contains("Registering new proxied client"));
}

// Writes and reads back a good message, then builds the same message by hand with password lengths
// that do not match the bytes that follow or exceed the limit.
TEST(NetworkMessages, ProxyInitPasswordLengthIsBounded)
{
    ProxyClientInit message;
    message.relayVersion = 1;
    AddressFromString("127.0.0.1:25000", message.server);
    message.hasPassword = true;
    message.password = "pw";
    message.useNat = true;
    message.protocolVersion = 1;
    // The round trip comes first, so that the refusals below can be put down to the length and not
    // to a reader that refuses everything.
    BitStream good;
    WriteProxyClientInit(good, message);
    ProxyClientInit back;
    ASSERT_TRUE(ReadProxyClientInit(good, back));
    EXPECT_EQ("pw", back.password);
    EXPECT_EQ(message.server, back.server);
    EXPECT_TRUE(back.useNat);

    // A negative length, two above the limit, and 3, which is within it but has just two bytes
    // behind it.
    for (int32_t length : {-1, 1000000, kMaxProxyPasswordLength + 1, 3})
    {
        BitStream bad;
        // Written field by field in the order of WriteProxyClientInit as far as the password; a
        // change to that order has to be repeated here.
        bad.WriteUInt8(kIDProxyClientInit);
        bad.WriteInt32(1);
        WriteNetAddress(bad, message.server);
        bad.Write1();
        bad.WriteInt32(length);
        bad.WriteBytes("pw", 2);
        EXPECT_FALSE(ReadProxyClientInit(bad, back)) << length;
        // `back` still held the password of the good message when the first bad one was read, so
        // an empty string shows that the reader cleared it.
        EXPECT_TRUE(back.password.empty());
    }
}

// Lets a third client meet a full server, then has it try to start a server on a port already in
// use, and checks that it is cleanly disconnected and silent afterwards.
TEST_F(NetworkLoopbackTest, ConnectionLimitsBusyPortsAndIdleDisconnects)
{
    ConnectAll();
    Use(server);
    // -1 sets the limit to the number of connections there are now, which is 2, so the next client
    // finds the server full.
    server->SetMaxConnections(-1);
    EXPECT_EQ(2, server->GetMaxConnections());
    NetworkManager* third = MakePeer();
    Use(third);
    {
        ConsoleCapture console;
        ASSERT_EQ(0, third->Connect("127.0.0.1", port, 0, ""));
        ASSERT_TRUE(PumpUntil([&] { return Heard(third, "OnFailedToConnect 18"); }));
        EXPECT_TRUE(console.Contains("The system we attempted to connect to is not accepting new connections."));
    }
    EXPECT_FALSE(third->IsClient());

    // A second server on the same port.
    Use(third);
    // Ends the refused attempt, and the list is cleared after it, so that whatever the peer hears
    // from here on can be checked to be nothing.
    third->Disconnect(0, true);
    gHeard[third].clear();
    {
        ConsoleCapture console;
        // The first server still listens on this port. The return value is the kit's error code.
        EXPECT_EQ(kCreateSocketOrThreadFailure, third->InitializeServer(4, port, false));
        EXPECT_TRUE(console.Contains("Failed to initialize network interface. Is the listen port already in use?"));
    }
    EXPECT_EQ(kDisconnected, third->GetPeerType());
    // Disconnecting a disconnected peer tells nobody.
    third->Disconnect(0, true);
    // Covers the failed start as well as the second Disconnect, since the list was cleared before
    // both.
    EXPECT_TRUE(gHeard[third].empty());
    EXPECT_EQ(-1, third->GetPlayerID());
}

namespace
{
// The last word is what tells the test prefabs apart; the first is the same for all of them.
NetworkAssetGUID TestGUID(uint32_t last)
{
    NetworkAssetGUID guid;
    guid.data[0] = 0x6e657477u;
    guid.data[3] = last;
    return guid;
}

// The IDs, sorted, of the listed views of a peer whose hierarchy's root
// game object has that name.
std::vector<NetworkViewID> ViewsNamed(NetworkManager& peer, const std::string& name)
{
    std::vector<NetworkViewID> found;
    // Just the listed views are searched, so views that take no part in the network are not found.
    for (NetworkView* view : peer.GetListedViews())
    {
        Transform* transform = view->GetGameObjectPtr()->QueryComponent<Transform>();
        // Climbs to the top of the hierarchy, because the child views sit on objects named "Part"
        // and would not match by their own name. With 3 parts below the root, the result has 4
        // IDs.
        while (transform->GetParent() != nullptr)
            transform = transform->GetParent();
        if (name == transform->GetGameObjectPtr()->GetName())
            found.push_back(view->GetViewID());
    }
    // The views may be listed in a different order on each peer; sorting lets the results be
    // compared as a whole.
    std::sort(found.begin(), found.end(), [](const NetworkViewID& a, const NetworkViewID& b) {
        return a.id != b.id ? a.id < b.id : a.type < b.type;
    });
    return found;
}

// An instantiate payload's head as a client writes it: group 0, the
// prefab's GUID, no prefab index, the zero position and rotation; the view
// ID count and the IDs follow.
void PackInstantiateHead(NetworkValuePacker& packer, const NetworkAssetGUID& prefab)
{
    // Serialize reads as well as writes, depending on the packer, so it is given variables even
    // for fixed values.
    int32_t group = 0;
    packer.Serialize(group);
    for (uint32_t word : prefab.data)
    {
        int32_t value = int32_t(word);
        packer.Serialize(value);
    }
    char index = char(255);
    packer.Serialize(index);
    float zero = 0;
    // Three numbers for the position and four for the rotation, all zero.
    for (int i = 0; i < 7; ++i)
        packer.Serialize(zero);
}
} // namespace

// Follows a prefab instantiated by a client to the other peers and to one that joins later, and
// checks that all of them use the same view IDs. Then the object is removed, first by its owner
// and then by the server.
TEST_F(NetworkLoopbackTest, NetworkInstantiateBuildsThePrefabOnEveryPeerWithMatchingViewIDs)
{
    ConnectAll();
    GameObject* prefab = MakePrefab(TestGUID(4), 3);
    Use(client1);
    Object* made1 = client1->Instantiate(*prefab, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), 0);
    ASSERT_NE(nullptr, made1);
    GameObject* clone = dynamic_cast<GameObject*>(made1);
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(std::string("Prefab(Clone)"), clone->GetName());
    EXPECT_EQ(Vector3f(1, 2, 3), clone->QueryComponent<Transform>()->GetPosition());
    // The reference for the other peers: they must show exactly these IDs, not just the same
    // number of views.
    std::vector<NetworkViewID> mine = ViewsNamed(*client1, "Prefab(Clone)");
    ASSERT_EQ(4u, mine.size());
    // Client 1's own batch: it owns the object everywhere.
    EXPECT_EQ(1, client1->GetViewIDOwner(mine[0]));
    for (NetworkManager* peer : {server, client2})
    {
        ASSERT_TRUE(PumpUntil([&] { return ViewsNamed(*peer, "Prefab(Clone)").size() == 4; }));
        EXPECT_EQ(mine, ViewsNamed(*peer, "Prefab(Clone)"));
    }
    // The server buffered it for a late joiner, under client 1's ID.
    EXPECT_EQ(1u, server->GetBufferedRPCCount());
    // The prefab map was filled before this peer existed, so it gets its entry by hand. Without it
    // the buffered call would name a prefab the peer does not know.
    NetworkManager* late = MakePeer();
    late->GetAssetToPrefab()[TestGUID(4)] = PPtr<GameObject>(prefab);
    late->RebuildPrefabToAsset();
    Use(late);
    ASSERT_EQ(0, late->Connect("127.0.0.1", port, 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return ViewsNamed(*late, "Prefab(Clone)").size() == 4; }));
    EXPECT_EQ(mine, ViewsNamed(*late, "Prefab(Clone)"));

    // The owner destroys it: gone on every peer.
    Use(client1);
    // One view ID stands for the whole object: the root and its parts go, and with them all four
    // views on each peer.
    client1->Destroy(mine[0]);
    for (NetworkManager* peer : {client1, server, client2, late})
        ASSERT_TRUE(PumpUntil([&] { return ViewsNamed(*peer, "Prefab(Clone)").empty(); }));

    // The server removes client 2's objects everywhere.
    Use(client2);
    // The object destroyed above belonged to client 1. This one gets its IDs from client 2's
    // batches, which is how the server can tell whose objects to remove.
    ASSERT_NE(nullptr, client2->Instantiate(*prefab, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), 0));
    ASSERT_TRUE(PumpUntil([&] { return ViewsNamed(*server, "Prefab(Clone)").size() == 4; }));
    Use(server);
    server->DestroyPlayerObjects(2);
    for (NetworkManager* peer : {server, client1, client2})
        ASSERT_TRUE(PumpUntil([&] { return ViewsNamed(*peer, "Prefab(Clone)").empty(); }));
    {
        ConsoleCapture console;
        Use(server);
        // The same call again finds nothing left to delete and says so, rather than passing in
        // silence.
        server->DestroyPlayerObjects(2);
        EXPECT_TRUE(console.Contains("No objects for the given player ID were deleted 2"));
    }
    // A client may only destroy its own.
    {
        ConsoleCapture console;
        Use(client1);
        // Refused by the caller itself: the line is there before any frame has run.
        client1->DestroyPlayerObjects(2);
        EXPECT_TRUE(console.Contains("A client can only destroy his own player objects, 2 is a remote player"));
    }
}

// Covers the calls that return null, without a connection or with an object that is no registered
// prefab, and then a prefab that has no network view at all.
TEST_F(NetworkLoopbackTest, NetworkInstantiateRefusalsAndTheViewlessPrefab)
{
    GameObject* prefab = MakePrefab(TestGUID(4), 1);
    {
        ConsoleCapture console;
        Use(server);
        EXPECT_EQ(nullptr, server->Instantiate(*prefab, Vector3f(), Quaternionf(0, 0, 0, 1), 0));
        EXPECT_TRUE(console.Contains("Failed Network.Instantiate because we are not connected."));
    }
    ConnectAll();
    const char* const components[] = {"Transform", nullptr};
    Use(server);
    // An ordinary object that is in no peer's prefab map, so there is no GUID to send for it.
    GameObject* stranger = CreateGameObject("Stranger", true, 0, components);
    made.push_back(std::make_pair(server, stranger->GetInstanceID()));
    {
        ConsoleCapture console;
        EXPECT_EQ(nullptr, server->Instantiate(*stranger, Vector3f(), Quaternionf(0, 0, 0, 1), 0));
        EXPECT_TRUE(console.Contains("The object Stranger must be a prefab in the project view."));
        // The refusal comes before anything is sent, so nothing is kept for later players either.
        EXPECT_EQ(0u, server->GetBufferedRPCCount());
    }
    // A prefab without views sends a count of 0; a component prefab gives
    // back the clone of that component.
    GameObject* plain = CreateGameObject("Plain", true, 0, components);
    // Taken out of the scene, as MakePrefab does with its root.
    plain->Deactivate(kNormalDeactivate);
    for (NetworkManager* peer : peers)
    {
        peer->GetAssetToPrefab()[TestGUID(0)] = PPtr<GameObject>(plain);
        peer->RebuildPrefabToAsset();
    }
    // A component is passed instead of a game object, and the result is the matching component of
    // the clone. The whole object is cloned nevertheless, as its name shows. The server is still
    // in the slot, since no frame has run after the last Use.
    Object* transform = server->Instantiate(*plain->QueryComponent<Transform>(), Vector3f(0, 5, 0),
                                            Quaternionf(0, 0, 0, 1), 0);
    ASSERT_NE(nullptr, transform);
    EXPECT_TRUE(transform->IsDerivedFrom(kTransformClassID));
    EXPECT_EQ(std::string("Plain(Clone)"), static_cast<Transform*>(transform)->GetGameObjectPtr()->GetName());
    // Nothing to see on the clients but the call: no view, nothing buffered
    // under a view.
    EXPECT_EQ(1u, server->GetBufferedRPCCount());
}

// Sends hand-made instantiate calls whose count of view IDs cannot be right and checks that no
// peer builds anything and the server keeps nothing.
TEST_F(NetworkLoopbackTest, MalformedInstantiatePayloadsBuildNothing)
{
    ConnectAll();
    MakePrefab(TestGUID(4), 3);
    // Counts a payload cannot hold: negative, huge, and more IDs than bits.
    struct Case
    {
        // The number the payload announces, next to the number of IDs really written: 5 with 4
        // written is cut short, and the last case is one above the limit.
        int32_t count;
        int written;
    } cases[] = {{-1, 0}, {0x7FFFFFFF, 1}, {5, 4}, {kMaxInstantiateViewIDs + 1, 2}};
    for (const Case& c : cases)
    {
        BitStream payload;
        NetworkValuePacker packer(payload, false);
        PackInstantiateHead(packer, TestGUID(4));
        // A copy, because the case is const and Serialize needs a variable it could also read
        // into.
        int32_t count = c.count;
        packer.Serialize(count);
        for (int i = 0; i < c.written; ++i)
        {
            // IDs from 60 on lie in client 1's own batch, 50 to 99, so the sender has a right to
            // them and the count is left as the reason for the refusal.
            NetworkViewID id = NetworkViewID::Allocated(uint32_t(60 + i));
            packer.Serialize(id);
        }
        ConsoleCapture console;
        uint64_t now = KitTime();
        Use(client1);
        // Calls the kit directly, since Instantiate would write a correct payload. The call
        // arrives at the server like any other instantiate.
        ASSERT_TRUE(client1->GetPeer().CallRemote("__RPCNetworkInstantiate", &payload, kHighPriority,
                                                  kReliableOrdered, 0, client1->GetServerAddress(), &now));
        ASSERT_TRUE(PumpUntil([&] { return console.Contains("Malformed Network.Instantiate"); })) << c.count;
        // The server has already refused it; the extra time would let a call that was passed on
        // reach client 2.
        Pump(50);
        EXPECT_TRUE(ViewsNamed(*server, "Prefab(Clone)").empty()) << c.count;
        EXPECT_TRUE(ViewsNamed(*client2, "Prefab(Clone)").empty()) << c.count;
        // Neither passed on nor kept for later players.
        EXPECT_EQ(0u, server->GetBufferedRPCCount()) << c.count;
    }
}

// A client's instantiate naming view IDs it does not own (here the
// server's first batch) is neither built on the server nor passed on.
TEST_F(NetworkLoopbackTest, AnInstantiateWithAnotherPlayersViewIDsBuildsNothing)
{
    ConnectAll();
    MakePrefab(TestGUID(4), 3);
    BitStream payload;
    NetworkValuePacker packer(payload, false);
    PackInstantiateHead(packer, TestGUID(4));
    // The count matches the IDs that follow, so the payload reads without error and the refusal
    // can come from the ownership check.
    int32_t count = 3;
    packer.Serialize(count);
    for (uint32_t i = 1; i <= 3; ++i)
    {
        // IDs 1 to 3 divided by the batch size of 50 give batch 0, which is the server's, while
        // the sender is client 1.
        NetworkViewID id = NetworkViewID::Allocated(i);
        packer.Serialize(id);
    }
    ConsoleCapture console;
    uint64_t now = KitTime();
    Use(client1);
    ASSERT_TRUE(client1->GetPeer().CallRemote("__RPCNetworkInstantiate", &payload, kHighPriority, kReliableOrdered, 0,
                                              client1->GetServerAddress(), &now));
    ASSERT_TRUE(PumpUntil([&] { return console.Contains("does not own; nothing was instantiated"); })) << console.Text();
    Pump(50);
    EXPECT_TRUE(ViewsNamed(*server, "Prefab(Clone)").empty());
    EXPECT_TRUE(ViewsNamed(*client2, "Prefab(Clone)").empty());
    // Had it been buffered, each later player would have built the object from it.
    EXPECT_EQ(0u, server->GetBufferedRPCCount());
}

// Checks the edges of the private ranges. The very first and last address of a private block count
// as public, while their direct neighbours inside the block do not.
TEST(NetworkUtility, PublicAddressRanges)
{
    struct Case
    {
        const char* address;
        bool isPublic;
    } cases[] = {{"10.0.0.0", true},      {"10.0.0.1", false},      {"10.255.255.254", false},
                 {"10.255.255.255", true}, {"169.254.3.4", false},   {"172.16.0.1", false},
                 {"172.31.255.254", false}, {"172.32.0.1", true},    {"192.168.255.255", true},
                 {"192.168.1.1", false},   {"127.0.0.1", false},     {"8.8.8.8", true}};
    for (const Case& c : cases)
    {
        in_addr address = {};
        ASSERT_EQ(1, inet_pton(AF_INET, c.address, &address));
        // The address is handed over as inet_pton leaves it, in network byte order.
        EXPECT_EQ(c.isPublic, IsPublicAddress(address.s_addr)) << c.address;
    }
}

// Depends on the machine it runs on, so it checks properties that hold with any number of
// interfaces, including none.
TEST(NetworkUtility, InterfaceAddressesLeaveOutTheLoopbackAndLocalIPIsOneOfThem)
{
    char addresses[kMaxInterfaceAddresses][kInterfaceAddressSlot];
    int count = GetInterfaceAddresses(addresses);
    ASSERT_GE(count, 0);
    ASSERT_LE(count, int(kMaxInterfaceAddresses));
    for (int i = 0; i < count; ++i)
    {
        EXPECT_STRNE("127.0.0.1", addresses[i]);
        // The last byte of each slot is zero, so an address can be read as a C string however long
        // it is.
        EXPECT_EQ('\0', addresses[i][kInterfaceAddressSlot - 1]);
    }
    std::string local = GetLocalIP();
    in_addr parsed = {};
    // Whatever is chosen, the result has to be an address in the usual dotted form.
    EXPECT_EQ(1, inet_pton(AF_INET, local.c_str(), &parsed)) << local;
    // The answer of HasPublicAddress is the first listed address's.
    in_addr first = {};
    // The count comes first in the condition, so slot 0 is not read when there are no interfaces;
    // the expected answer is then false.
    bool expected = count > 0 && inet_pton(AF_INET, addresses[0], &first) == 1 && IsPublicAddress(first.s_addr);
    EXPECT_EQ(expected, HasPublicAddress());
}

// Builds an ICMP echo request and checks it the way a receiver does, by summing the whole packet
// with its checksum.
TEST(NetworkUtility, EchoRequestChecksumsToZero)
{
    uint8_t packet[64];
    BuildEchoRequest(packet);
    // Type 8 with code 0 is an echo request. The text starts after the 8 header bytes and ends
    // with a zero in the last byte.
    EXPECT_EQ(8, packet[0]);
    EXPECT_EQ(0, packet[1]);
    EXPECT_EQ('X', packet[8]);
    EXPECT_EQ('X', packet[62]);
    EXPECT_EQ(0, packet[63]);
    uint32_t sum = 0;
    // Adds the packet up as 16-bit words with the high byte first.
    for (int i = 0; i < 64; i += 2)
        sum += uint32_t(packet[i] << 8 | packet[i + 1]);
    // Adds the carries back in until 16 bits are left: 0x2FFFD becomes 0xFFFD + 2 = 0xFFFF. That
    // is the total of a packet with a correct checksum, since the checksum is the complement of
    // the rest.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    EXPECT_EQ(0xFFFFu, sum);
}

// A script waits for a ping to be done, so each path through RunPing has to mark it done, the
// failures too. The time is then -1.
TEST(NetworkUtility, EveryPingFinishes)
{
    // 127.0.0.1 answers when this machine allows unprivileged echo sockets;
    // otherwise the socket cannot be made. Both finish the ping.
    {
        PingRecord* ping = CreatePing("127.0.0.1");
        // The test holds its own reference, so the record can still be read after RunPing has
        // finished with it; ReleasePing gives it back.
        RetainPing(ping);
        ConsoleCapture console;
        std::thread worker(RunPing, ping);
        // Joined before the results are read, so the checks do not race with the worker.
        worker.join();
        EXPECT_TRUE(GetPingDone(ping));
        // Whether the socket can be made depends on the system's settings, so both outcomes pass,
        // each with its own expected time.
        if (console.Contains("Ping: Error creating socket"))
        {
            std::printf("[ ran ] the echo socket is not allowed here: the error path\n");
            EXPECT_EQ(-1, GetPingTime(ping));
        }
        else
        {
            std::printf("[ ran ] 127.0.0.1 answered in %d ms\n", GetPingTime(ping));
            EXPECT_GE(GetPingTime(ping), 0);
        }
        EXPECT_EQ("127.0.0.1", GetPingAddress(ping));
        ReleasePing(ping);
    }
    // Failures before any echo: each finishes with -1 after its line.
    struct Case
    {
        const char* address;
        const char* line;
    } cases[] = {{"", "No IP present in PingTime structure."}, {"not an address", "Ping: Error"}};
    for (const Case& c : cases)
    {
        PingRecord* ping = CreatePing(c.address);
        RetainPing(ping);
        ConsoleCapture console;
        // Run on the test's own thread, as both addresses fail before there is anything to wait
        // for.
        RunPing(ping);
        EXPECT_TRUE(console.Contains(c.line)) << c.address;
        EXPECT_TRUE(GetPingDone(ping)) << c.address;
        EXPECT_EQ(-1, GetPingTime(ping)) << c.address;
        ReleasePing(ping);
    }
}

// Registers the running server with a local master server, reads the entry back through a host
// query and removes it again. The event numbers are the script messages a game would get.
TEST_F(NetworkLoopbackTest, MasterServerRegistersTheHostAndListsIt)
{
    NetworkTestServices::MasterServer service;
    ASSERT_TRUE(service.Start(8));
    MakeMasterServerClient(server, service);
    Use(server);
    // Not before the server runs.
    master->RegisterHost("tavro-test", "Table one", "");
    // Heard without running a frame, so the refusal comes from RegisterHost itself.
    EXPECT_TRUE(Heard(server, "OnMasterServerEvent 2"));
    ConnectAll();
    Use(server);
    master->RegisterHost("tavro-test", "Table one", "east wing");
    // A longer limit than usual, because the client first has to connect to the service.
    ASSERT_TRUE(PumpUntil([&] { return Heard(server, "OnMasterServerEvent 3"); }, 4000));
    EXPECT_TRUE(master->IsRegistered());
    EXPECT_EQ(1, master->GetHostIdentifier());
    // Two clients and the server itself, of 8 + 1.
    EXPECT_EQ(3, service.GetNumber("tavro-test", "Connected players"));
    EXPECT_EQ(9, service.GetNumber("tavro-test", "Player limit"));
    // A second registration within two seconds changes nothing.
    master->RegisterHost("tavro-test", "Table two", "");
    // The row count shows that no second entry was made, and the name read back below is still the
    // first one.
    EXPECT_EQ(1u, service.GetRowCount("tavro-test"));

    master->QueryHostList("tavro-test");
    ASSERT_TRUE(PumpUntil([&] { return Heard(server, "OnMasterServerEvent 4"); }, 4000));
    std::vector<HostEntry> hosts = master->GetHostList();
    ASSERT_EQ(1u, hosts.size());
    EXPECT_EQ("Table one", hosts[0].gameName);
    EXPECT_EQ("east wing", hosts[0].comment);
    EXPECT_EQ("tavro-test", hosts[0].gameType);
    EXPECT_EQ(port, hosts[0].port);
    EXPECT_EQ(3, hosts[0].connectedPlayers);
    EXPECT_EQ(9, hosts[0].playerLimit);
    EXPECT_FALSE(hosts[0].passwordProtected);
    // Asking for the GUID of the unassigned address gives the peer's own.
    EXPECT_EQ(GuidToString(server->GetPeer().GuidOf(kUnassignedAddress)), hosts[0].guid);
    ASSERT_FALSE(hosts[0].ip.empty());

    // Unregistering removes the row.
    Use(server);
    master->UnregisterHost();
    // The row disappears at the service, which takes some frames, so it is waited for.
    ASSERT_TRUE(PumpUntil([&] { return service.GetRowCount("tavro-test") == 0; }));
    EXPECT_FALSE(master->IsRegistered());
}

// Checks that managers take the service addresses from the process-wide settings, with and without
// a port in the text.
TEST_F(NetworkLoopbackTest, ServiceHostsComeFromTheSettingsWithTheServicesOwnPorts)
{
    NetworkTestServices::MasterServer service;
    ASSERT_TRUE(service.Start(8));
    NetworkManager::DefaultHosts hosts;
    // The test service picked its own port, so the setting has to carry it.
    hosts.masterServer = AddressToString(service.GetAddress());
    hosts.facilitator = "127.0.0.1";
    hosts.proxy = "127.0.0.1:4000";
    // Set before the manager is made and taken back right after. The manager keeps the hosts it
    // was made with, and the one made at the end of the test has none.
    SetDefaultNetworkServiceHosts(hosts);
    NetworkManager* configured = MakePeer();
    SetDefaultNetworkServiceHosts(NetworkManager::DefaultHosts());
    Use(configured);
    // A host without a port keeps the service's default port.
    EXPECT_EQ("127.0.0.1:50005", AddressToString(configured->GetFacilitatorAddress(true)));
    EXPECT_EQ(hosts.proxy, configured->GetDefaultHosts().proxy);

    // The master server is found without a script naming its address.
    master = Object::Produce<MasterServerInterface>();
    // Put into the slot by hand, because MakeMasterServerClient would also set the address, which
    // is the very thing the client has to find here.
    SetContextManager(ManagerContext::kMasterServerInterface, master);
    masterPeer = configured;
    ConsoleCapture console;
    master->QueryHostList("tavro-test");
    ASSERT_TRUE(PumpUntil([&] { return Heard(configured, "OnMasterServerEvent 4"); }, 4000));
    // The client resolved the setting by itself; the port is enough to tell that it is the test
    // service.
    EXPECT_EQ(service.GetAddress().port, master->GetMasterServerAddress().port);
    EXPECT_FALSE(console.Contains("Cannot resolve"));

    // Managers made without settings still have no hosts.
    NetworkManager* plain = MakePeer();
    EXPECT_TRUE(plain->GetDefaultHosts().masterServer.empty());
}

// Goes through the arguments that are refused on the spot, then compares the player counts of a
// dedicated server with those of the test above.
TEST_F(NetworkLoopbackTest, MasterServerRefusalsAndDedicatedCounts)
{
    NetworkTestServices::MasterServer service;
    ASSERT_TRUE(service.Start(8));
    MakeMasterServerClient(server, service);
    ConnectAll();
    Use(server);
    struct Case
    {
        const char* type;
        const char* name;
        const char* heard;
        const char* line;
    } cases[] = {{"", "name", "OnMasterServerEvent 0", "Empty game type given during host registration, aborting"},
                 {"type", "", "OnMasterServerEvent 1", "Empty game name given during host registration, aborting"}};
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        master->RegisterHost(c.type, c.name, "");
        // No frame runs between the call and this check, so the client refuses the empty text
        // itself without asking the service.
        EXPECT_TRUE(Heard(server, c.heard)) << c.heard;
        EXPECT_TRUE(console.Contains(c.line)) << c.line;
    }
    {
        ConsoleCapture console;
        master->QueryHostList("");
        EXPECT_TRUE(console.Contains("Empty game type given in QueryHostList(), aborting query."));
    }
    // A dedicated server counts only its clients.
    master->SetDedicatedServer(true);
    master->RegisterHost("tavro-test", "Dedicated", "");
    ASSERT_TRUE(PumpUntil([&] { return Heard(server, "OnMasterServerEvent 3"); }, 4000));
    // Two clients of 8 places; a server that also plays is counted in and gives 3 of 9 in the
    // registration test.
    EXPECT_EQ(2, service.GetNumber("tavro-test", "Connected players"));
    EXPECT_EQ(8, service.GetNumber("tavro-test", "Player limit"));
}

namespace
{
// A reply table of the master server's shape with the given rows.
std::vector<uint8_t> HostListReply(const std::vector<std::vector<DbCell>>& rows)
{
    DbTable table;
    // Cells belong to columns by position, and HostRow fills them by number, so the order here and
    // the numbers there must change together.
    const std::pair<const char*, int> columns[] = {
        {"a", DbCell::kNumber}, {"b", DbCell::kNumber}, {"c", DbCell::kNumber}, {"d", DbCell::kNumber},
        {"NAT", DbCell::kNumber}, {"Game name", DbCell::kText}, {"Connected players", DbCell::kNumber},
        {"Player limit", DbCell::kNumber}, {"Password protected", DbCell::kNumber}, {"IP address", DbCell::kBytes},
        {"Port", DbCell::kNumber}, {"GUID", DbCell::kText}, {"Comment", DbCell::kText}};
    for (const auto& column : columns)
        table.columns.push_back(DbTable::Column{column.first, column.second});
    // Row IDs are made up here, counting from 1.
    uint32_t id = 1;
    for (const std::vector<DbCell>& cells : rows)
    {
        DbTable::Row row;
        row.id = id++;
        row.cells = cells;
        // Fills a short row up with empty cells, so that each row has as many cells as there are
        // columns.
        row.cells.resize(table.columns.size());
        table.rows.push_back(row);
    }
    BitStream out;
    // The message ID comes first and the table after it, so the bytes can be sent as a complete
    // packet.
    out.WriteUInt8(kIDDbQueryReply);
    TableSerialize(table, out);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed());
}

std::vector<DbCell> HostRow(const std::string& name, size_t addressBytes, const char* comment)
{
    // One cell for each column of HostListReply. Those not set below stay empty.
    std::vector<DbCell> cells(13);
    cells[5] = DbCell::Text("Game name", name);
    // Filled with zeros, which also end the address text copied into it.
    std::vector<uint8_t> ip(addressBytes, 0);
    const char* text = "10.1.2.3";
    // Copies the 8 characters of the text if there is room for a full 16-byte address. With 32
    // bytes the second half stays zero, and the host then lists a single address.
    if (addressBytes >= 16)
        std::memcpy(ip.data(), text, 8);
    cells[9] = DbCell::Bytes("IP address", ip);
    cells[10] = DbCell::Number("Port", 25000);
    // A null pointer leaves the comment cell empty, unlike an empty comment, which is a valid
    // text.
    if (comment != nullptr)
        cells[12] = DbCell::Text("Comment", comment);
    return cells;
}
} // namespace

// Feeds prepared replies to a host query. A bad row costs that row, bad address data costs the
// addresses, and an unreadable table costs the whole list, but the event comes each time so that a
// waiting script goes on.
TEST_F(NetworkLoopbackTest, MalformedHostListRowsAreSkippedAndTheEventStillComes)
{
    NetworkTestServices::MasterServer service;
    ASSERT_TRUE(service.Start(8));
    MakeMasterServerClient(server, service);
    Use(server);
    struct Case
    {
        std::vector<uint8_t> reply;
        std::vector<std::string> names;
        const char* line;
    } cases[] = {
        // A row without a comment is skipped, the others arrive.
        {HostListReply({HostRow("first", 32, "c"), HostRow("nocomment", 16, nullptr), HostRow("third", 16, "")}),
         {"first", "third"},
         "Received malformed data in the host list from the master server"},
        // 40 address bytes: the entry comes without addresses.
        {HostListReply({HostRow("odd", 40, "c")}), {"odd"}, "Malformed data inside IP information packet. Size was 40"},
        // An unreadable table gives an empty list.
        {{kIDDbQueryReply, 0xFF, 0xFF, 1}, {}, "Received malformed data in the host list"},
    };
    for (const Case& c : cases)
    {
        // Each case waits for the same event, so the line from the case before has to go first.
        gHeard[server].clear();
        // The service answers the next query with exactly these bytes instead of a table of its
        // own.
        service.SetNextReply(c.reply);
        ConsoleCapture console;
        master->QueryHostList("tavro-test");
        ASSERT_TRUE(PumpUntil([&] { return Heard(server, "OnMasterServerEvent 4"); }, 4000)) << c.line;
        EXPECT_TRUE(console.Contains(c.line)) << c.line;
        std::vector<HostEntry> hosts = master->GetHostList();
        std::vector<std::string> names;
        for (const HostEntry& host : hosts)
            names.push_back(host.gameName);
        EXPECT_EQ(c.names, names) << c.line;
        if (names.size() == 1 && names[0] == "odd")
        {
            EXPECT_TRUE(hosts[0].ip.empty());
        }
        if (!names.empty() && names[0] == "first")
        {
            // The row carried 32 address bytes, of which the second half was empty, so one address
            // is left.
            EXPECT_EQ(std::vector<std::string>{"10.1.2.3"}, hosts[0].ip);
        }
    }
}

// Sends texts whose announced length does not match their bytes, then redirects, once from a
// stranger and once from the connected master server.
TEST_F(NetworkLoopbackTest, MasterServerMessagesLogOnlyWhatArrivedAndRedirectsNeedTheMasterServer)
{
    NetworkTestServices::MasterServer service;
    ASSERT_TRUE(service.Start(8));
    MakeMasterServerClient(server, service);
    Use(server);
    master->QueryHostList("tavro-test");
    ASSERT_TRUE(PumpUntil([&] { return Heard(server, "OnMasterServerEvent 4"); }, 4000));
    // The query peer is the one connection of the service.
    ASSERT_TRUE(PumpUntil([&] { return service.GetConnectionCount() == 1; }));
    struct Case
    {
        int32_t length;
        std::string text;
        const char* expected;
    } cases[] = {{5, "hello", "Message from master server: hello"},
                 {1000000, "short", "Message from master server: short"},
                 {0x7FFFFFFF, "cut", "Message from master server: cut"}};
    // The length field promises far more than follows in two of the cases; the logged text has to
    // end where the packet ends.
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        BitStream message;
        message.WriteUInt8(kIDMasterServerMessage);
        message.WriteInt32(c.length);
        message.WriteBytes(c.text.data(), c.text.size());
        // The service's own peer does the sending. The message is captured by value, so it does
        // not depend on the local stream, and an unassigned target with the last argument true
        // sends it to all connections.
        service.Post([message](Peer& peer) {
            peer.Send(message, kHighPriority, kReliableOrdered, 0, kUnassignedAddress, true);
        });
        ASSERT_TRUE(PumpUntil([&] { return console.Contains(c.expected); })) << c.length;
    }
    {
        // A negative length logs nothing.
        ConsoleCapture console;
        BitStream message;
        message.WriteUInt8(kIDMasterServerMessage);
        message.WriteInt32(-4);
        message.WriteBytes("abcd", 4);
        service.Post([message](Peer& peer) {
            peer.Send(message, kHighPriority, kReliableOrdered, 0, kUnassignedAddress, true);
        });
        // There is no event to wait for when nothing is logged, so a fixed time has to do.
        Pump(200);
        EXPECT_FALSE(console.Contains("Message from master server"));
    }

    // A redirect from anyone but the connected master server is refused.
    NetworkTestServices::MasterServer other;
    ASSERT_TRUE(other.Start(8));
    NetAddress before = master->GetMasterServerAddress();
    {
        ConsoleCapture console;
        BitStream redirect;
        redirect.WriteUInt8(kIDMasterServerRedirect);
        WriteNetAddress(redirect, other.GetAddress());
        WriteNetAddress(redirect, other.GetAddress());
        // Built by hand and given to the client directly, since the other service has no
        // connection through which to send it.
        Packet forged;
        forged.sender = other.GetAddress();
        forged.bytes.assign(redirect.GetData(), redirect.GetData() + redirect.GetNumberOfBytesUsed());
        master->ProcessPacket(forged, false);
        EXPECT_TRUE(console.Contains("which is not the connected master server"));
        // The address taken before the call shows that the refused redirect changed nothing.
        EXPECT_EQ(before, master->GetMasterServerAddress());
    }
    // From the master server it is taken: queries go to the new one.
    BitStream redirect;
    redirect.WriteUInt8(kIDMasterServerRedirect);
    WriteNetAddress(redirect, other.GetAddress());
    WriteNetAddress(redirect, other.GetAddress());
    Use(server);
    // The client takes a redirect from the master server it is connected to, so a query comes
    // before it.
    master->QueryHostList("tavro-test");
    service.Post([redirect](Peer& peer) {
        peer.Send(redirect, kHighPriority, kReliableOrdered, 0, kUnassignedAddress, true);
    });
    ASSERT_TRUE(PumpUntil([&] { return master->GetMasterServerAddress() == other.GetAddress(); }, 4000));
    // The test makes no further query, so the client goes to the new service by itself once it has
    // been redirected.
    ASSERT_TRUE(PumpUntil([&] { return other.GetConnectionCount() >= 1; }, 4000));
}

// Connects two peers that know each other just by GUID, with a facilitator between them, and then
// tries a GUID that nobody has.
TEST_F(NetworkLoopbackTest, NatConnectByGuidThroughTheFacilitator)
{
    NetworkTestServices::Facilitator facilitator;
    ASSERT_TRUE(facilitator.Start(8));
    for (NetworkManager* peer : peers)
        peer->SetFacilitatorAddress(facilitator.GetAddress());
    Use(server);
    // The last argument turns on NAT use, which makes the server contact the facilitator.
    ASSERT_EQ(0, server->InitializeServer(4, 0, true));
    EXPECT_TRUE(server->GetUseNat());
    // The facilitator can find a server that is connected to it, so this must hold before a client
    // asks for the GUID.
    ASSERT_TRUE(PumpUntil([&] { return facilitator.GetConnectionCount() == 1; }));
    std::string guid = GuidToString(server->GetPeer().GuidOf(kUnassignedAddress));

    Use(client1);
    ASSERT_EQ(0, client1->ConnectToGuid(guid, ""));
    ASSERT_TRUE(PumpUntil([&] { return client1->IsClient(); }, 4000));
    EXPECT_EQ(1, client1->GetPlayerID());
    // The port shows that the client ended up at the server and not at the facilitator; the host
    // part is left unchecked.
    EXPECT_EQ(server->GetPeer().LocalAddress().port, client1->GetServerAddress().port);

    // A GUID nobody registered: the facilitator says so.
    Use(client2);
    ConsoleCapture console;
    // Returns 0, because the request itself could be started. That the target is unknown comes
    // back later as a message.
    ASSERT_EQ(0, client2->ConnectToGuid("12345", ""));
    ASSERT_TRUE(PumpUntil([&] { return Heard(client2, "OnFailedToConnect 69"); }, 4000));
    EXPECT_TRUE(console.Contains("NAT target 12345 not connected to NAT facilitator"));
    EXPECT_FALSE(client2->IsClient());
}

// Sends a server and its client through a relay proxy, checks remote calls in both directions, and
// watches the console the whole time for passwords.
TEST_F(NetworkLoopbackTest, AServerBehindTheRelayProxy)
{
    const std::string secret = "proxy-secret-71";
    NetworkTestServices::RelayProxy proxy;
    ASSERT_TRUE(proxy.Start(8, secret));
    // Opened before a password is set anywhere, so that the checks at the end cover the complete
    // log of this test.
    ConsoleCapture console;
    for (NetworkManager* peer : {server, client1})
    {
        peer->SetUseProxy(true);
        peer->SetProxyAddress(proxy.GetAddress());
        peer->SetProxyPassword(secret);
        // The raised debug level brings out more log lines, in which a password would show up.
        peer->SetDebugLevel(2);
    }
    Use(server);
    ASSERT_EQ(0, server->InitializeServer(4, 0, false));
    // The number differs from the 0 of a direct start, and the message comes after the exchange
    // with the proxy instead of at once.
    ASSERT_TRUE(PumpUntil([&] { return Heard(server, "OnServerInitialized 254"); }, 4000));
    EXPECT_NE(0, server->GetRelayPort());
    EXPECT_EQ(1, proxy.GetRegisteredServers());

    Use(client1);
    // Set so that the proxy has something to report: the flag travels in the client's request and
    // is read back below.
    client1->SetUseNat(true);
    // The client names the game server's own port, but the connection runs through the proxy,
    // whose address it then reports as its server.
    ASSERT_EQ(0, client1->Connect("127.0.0.1", server->GetPeer().LocalAddress().port, 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return client1->IsClient(); }, 4000));
    EXPECT_EQ(1, client1->GetPlayerID());
    EXPECT_EQ(proxy.GetAddress(), client1->GetServerAddress());
    EXPECT_EQ(std::vector<bool>{true}, proxy.GetClientInitNatBits()) << "the client's use-NAT setting reaches the proxy";
    ASSERT_EQ(1, server->GetConnectionCount());
    EXPECT_TRUE(server->GetPlayers()[0].proxied);

    // A remote call both ways through the proxy.
    NetworkViewID sceneID = NetworkViewID::Scene(40);
    NetworkView* atServer = MakeView(server, sceneID, NetworkView::kStateOff);
    NetworkView* atClient = MakeView(client1, sceneID, NetworkView::kStateOff);
    Arguments up = {7, "up"};
    Use(client1);
    atClient->SendRPC("Hello", 0, &up);
    ASSERT_TRUE(PumpUntil([&] { return !gReceived.empty(); }));
    EXPECT_EQ(server, gReceived[0].peer);
    // The packet came from the proxy, yet the server still names player 1 as the caller.
    EXPECT_EQ(1, gReceived[0].sender);
    Arguments down = {8, "down"};
    Use(server);
    atServer->SendRPC("Hello", 1, &down);
    // The first entry is still in the list, so the answer is the second one.
    ASSERT_TRUE(PumpUntil([&] { return gReceived.size() == 2; }));
    EXPECT_EQ(client1, gReceived[1].peer);
    EXPECT_EQ(8, gReceived[1].value);

    // A wrong proxy password is refused, and no password is ever logged.
    client2->SetUseProxy(true);
    client2->SetProxyAddress(proxy.GetAddress());
    client2->SetProxyPassword("wrong-guess-12");
    client2->SetDebugLevel(2);
    Use(client2);
    ASSERT_EQ(0, client2->Connect("127.0.0.1", server->GetPeer().LocalAddress().port, 0, ""));
    ASSERT_TRUE(PumpUntil([&] { return Heard(client2, "OnFailedToConnect 23"); }, 4000));
    EXPECT_TRUE(console.Contains("The proxy server is using a password and has refused our connection"));
    // Looks for both passwords, the right one and the refused one, in everything logged so far.
    EXPECT_FALSE(console.Contains(secret));
    EXPECT_FALSE(console.Contains("wrong-guess-12"));
}

// Runs the tester through each NAT type it can report, then the public-address test with and
// without a server, and last a test that gets no answer.
TEST_F(NetworkLoopbackTest, ConnectionTesterResults)
{
    NetworkTestServices::ConnectionTester tester;
    ASSERT_TRUE(tester.Start(8));
    Use(server);
    server->SetConnTesterAddress(tester.GetAddress());
    // NAT types as the tester reports them.
    struct Case
    {
        int natType;
        int result;
    } cases[] = {{0, kPublicIPIsConnectable},
                 {1, kNATPunchthroughFullCone},
                 {2, kNATPunchthroughAddressRestrictedCone},
                 {3, kLimitedNATPunchthroughPortRestricted},
                 {4, kLimitedNATPunchthroughSymmetric},
                 {5, kTestError}};
    for (const Case& c : cases)
    {
        tester.SetNatType(c.natType);
        Use(server);
        // Set again for each case, so that each test starts with the tester's address afresh.
        server->SetConnTesterAddress(tester.GetAddress());
        ConsoleCapture console;
        // The second argument forces a new test. The answer is undetermined at once, since the
        // result has to come over the network.
        EXPECT_EQ(kTestUndetermined, server->TestConnection(true, true)) << c.natType;
        // A running test answers -1 until its result.
        EXPECT_EQ(kTestUndetermined, server->TestConnection(true, false)) << c.natType;
        ASSERT_TRUE(PumpUntil([&] { return server->GetConnectionTesterStatus() != kTestUndetermined; }, 4000))
            << c.natType;
        EXPECT_EQ(c.result, server->GetConnectionTesterStatus()) << c.natType;
        if (c.result == kTestError)
        {
            EXPECT_TRUE(console.Contains("Connection Tester returned invalid NAT type."));
        }
        // The result is kept until a forced test.
        EXPECT_EQ(c.result, server->TestConnection(true, false)) << c.natType;
    }

    // The public-address test: no server running, then the tester reaching
    // the server's port.
    ConnectionTester& state = *server->GetConnectionTester();
    state.SetAddress(tester.GetAddress());
    // Without a running server there is nothing the tester could reach, so the answer is final
    // immediately.
    EXPECT_EQ(kPublicIPNoServerStarted, state.RunTest(false, true));
    ASSERT_EQ(0, server->InitializeServer(4, 0, false));
    state.SetAddress(tester.GetAddress());
    Use(server);
    // The same test with a server running has to wait for the tester.
    EXPECT_EQ(kTestUndetermined, state.RunTest(false, true));
    ASSERT_TRUE(PumpUntil([&] { return state.GetStatus() != kTestUndetermined; }, 4000));
    EXPECT_EQ(kPublicIPIsConnectable, state.GetStatus());

    // A test with no answer for a minute fails and stays failed; a request
    // after that minute starts a new one.
    state.SetAddress(tester.GetAddress());
    EXPECT_EQ(kTestUndetermined, state.RunTest(true, false));
    // Moves the start of the test 61 seconds into the past, just beyond the minute, so that the
    // test need not wait for real.
    state.SetLastTest(state.GetLastTest() - 61.0);
    {
        ConsoleCapture console;
        EXPECT_EQ(kTestError, state.Update());
        EXPECT_TRUE(console.Contains("Timeout during connection test"));
    }
    EXPECT_EQ(0, state.GetTestRunning());
    // Asking again does not bring the test back to life; the error stays until a new one is
    // started.
    EXPECT_EQ(kTestError, state.Update());
    // Not forced, and still a new test starts, because the last one began more than a minute ago.
    EXPECT_EQ(kTestUndetermined, state.RunTest(true, false));
}

// A test that timed out leaves the tester's peer connected; the next test
// finds the connection in place, so no acceptance will come to start it:
// it has to ask the tester at once.
TEST_F(NetworkLoopbackTest, ANewTestOverAConnectionStillOpenAsksTheTesterAtOnce)
{
    NetworkTestServices::ConnectionTester tester;
    ASSERT_TRUE(tester.Start(8));
    // With this value the request is counted but leads to no result, which is what lets the test
    // time out.
    tester.SetNatType(-1);
    Use(server);
    server->SetConnTesterAddress(tester.GetAddress());
    ConnectionTester& state = *server->GetConnectionTester();
    ASSERT_EQ(kTestUndetermined, state.RunTest(true, false));
    // The request has reached the tester, so the connection exists before the time is moved.
    ASSERT_TRUE(PumpUntil([&] { return tester.GetNatTypeRequests() == 1; }, 4000));
    state.SetLastTest(state.GetLastTest() - 61.0);
    ASSERT_EQ(kTestError, state.Update());
    // The failed test did not close the connection; the second part of the test depends on it.
    ASSERT_EQ(1, tester.GetConnectionCount());

    tester.SetNatType(1);
    EXPECT_EQ(kTestUndetermined, state.RunTest(true, false));
    ASSERT_TRUE(PumpUntil([&] { return state.GetStatus() != kTestUndetermined; }, 4000));
    EXPECT_EQ(kNATPunchthroughFullCone, state.GetStatus());
    // One request for each test: the second was sent over the open connection and not left waiting
    // for an acceptance.
    EXPECT_EQ(2, tester.GetNatTypeRequests());
}
