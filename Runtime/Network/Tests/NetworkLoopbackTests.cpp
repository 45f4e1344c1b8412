#include <gtest/gtest.h>

#include <functional>
#include <map>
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
#include "Runtime/Network/NetworkClassRegistration.h"
#include "Runtime/Network/NetworkManager.h"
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

class Listener : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(Listener, Component)
public:
    Listener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    NetworkManager* peer = nullptr;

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
IMPLEMENT_CLASS(Listener, 223)

// The scripts' side, faked: an RPC carries one int and one string.
struct Arguments
{
    int32_t value;
    std::string text;
};
struct Received
{
    NetworkManager* peer;
    std::string name;
    int32_t value;
    std::string text;
    int sender;
    NetworkViewID viewID;
};
std::vector<Received> gReceived;

class FakeScripts : public NetworkRPCScripts
{
public:
    bool PackArguments(GameObject&, const std::string&, BitStream& stream, void* arguments, NetworkView&) override
    {
        Arguments& args = *static_cast<Arguments*>(arguments);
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
        got.peer = GetNetworkManagerPtr();
        got.name = name;
        packer.Serialize(got.value);
        packer.Serialize(got.text);
        got.sender = got.peer->FindPlayerIndex(sender);
        got.viewID = viewID;
        gReceived.push_back(got);
        return packer.ReadOK();
    }
    bool SerializeScriptState(Tavro::Component&, NetworkValuePacker&, const NetworkMessageInfo&) override
    {
        return false;
    }
};
} // namespace NetworkLoopbackTest

using namespace NetworkLoopbackTest;

namespace
{
class NetworkLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
        RegisterMessageCallback(223, kServerInitialized, Listener::Note<&kServerInitialized>, kMessageParameterInt);
        RegisterMessageCallback(223, kPlayerConnected, Listener::Note<&kPlayerConnected>, kMessageParameterInt);
        RegisterMessageCallback(223, kConnectedToServer, Listener::Note<&kConnectedToServer>, kMessageParameterNone);
        RegisterMessageCallback(223, kPlayerDisconnected, Listener::Note<&kPlayerDisconnected>, kMessageParameterInt);
        RegisterMessageCallback(223, kDisconnectedFromServer, Listener::Note<&kDisconnectedFromServer>,
                                kMessageParameterInt);
        RegisterMessageCallback(223, kConnectionAttemptFailed, Listener::Note<&kConnectionAttemptFailed>,
                                kMessageParameterInt);
        BuildMessageHandler();
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        physics = Object::Produce<PhysicsManager>();
        physics->Reset();
        SetContextManager(ManagerContext::kPhysicsManager, physics);
        physics->OnAwake(0);
        SetNetworkRPCScripts(&scripts);
        gHeard.clear();
        gReceived.clear();
        server = MakePeer();
        client1 = MakePeer();
        client2 = MakePeer();
    }

    void TearDown() override
    {
        // Each peer's views leave that peer's lists.
        for (auto& entry : made)
        {
            Use(entry.first);
            if (Object* object = LookUpObjectInIDMap(entry.second))
                DestroyObjectImmediate(object, true);
        }
        for (NetworkManager* peer : peers)
        {
            Use(peer);
            peer->Disconnect(0, true);
            SetContextManager(ManagerContext::kNetworkManager, nullptr);
            DeleteObject(peer);
        }
        SetNetworkRPCScripts(nullptr);
        SetContextManager(ManagerContext::kPhysicsManager, physics);
        SetContextManager(ManagerContext::kPhysicsManager, nullptr);
        DeleteObject(physics);
        SetGameObjectServices(nullptr);
        Object::CleanupAllClasses();
    }

    NetworkManager* MakePeer()
    {
        NetworkManager* peer = Object::Produce<NetworkManager>();
        peers.push_back(peer);
        Use(peer);
        // What the script host does for a method with the RPC attribute.
        peer->RegisterRPC("Hello");
        const char* const components[] = {"Transform", nullptr};
        GameObject* go = CreateGameObject("Listener", true, 0, components);
        made.push_back(std::make_pair(GetNetworkManagerPtr(), go->GetInstanceID()));
        Listener* listener =
            static_cast<Listener*>(AddComponentChecked(*go, Listener::GetClassIDStatic(), nullptr, nullptr));
        listener->peer = peer;
        return peer;
    }

    void Use(NetworkManager* peer) { SetContextManager(ManagerContext::kNetworkManager, peer); }

    // Runs every peer's frame until the condition holds (true) or two
    // seconds pass (false).
    bool PumpUntil(const std::function<bool()>& done, int milliseconds = 2000)
    {
        uint64_t until = KitTime() + uint64_t(milliseconds);
        while (KitTime() < until)
        {
            for (NetworkManager* peer : peers)
            {
                Use(peer);
                peer->NetworkUpdate();
            }
            if (done())
                return true;
            KitSleep(1);
        }
        return false;
    }
    void Pump(int milliseconds)
    {
        PumpUntil([] { return false; }, milliseconds);
    }

    bool Heard(NetworkManager* peer, const std::string& line)
    {
        for (const std::string& heard : gHeard[peer])
            if (heard == line)
                return true;
        return false;
    }

    void ConnectAll(const std::string& password = "")
    {
        Use(server);
        server->SetIncomingPassword(password);
        ASSERT_EQ(0, server->InitializeServer(8, 0, false));
        server->SetIncomingPassword(password);
        port = server->GetPeer().LocalAddress().port;
        Use(client1);
        ASSERT_EQ(0, client1->Connect("127.0.0.1", port, 0, password));
        ASSERT_TRUE(PumpUntil([&] { return client1->IsClient(); }));
        Use(client2);
        ASSERT_EQ(0, client2->Connect("127.0.0.1", port, 0, password));
        ASSERT_TRUE(PumpUntil([&] { return client2->IsClient() && server->GetConnectionCount() == 2; }));
    }

    // The same scene object on one peer, with a network view of the ID.
    NetworkView* MakeView(NetworkManager* peer, const NetworkViewID& id, int mode, bool rigidbody = false)
    {
        Use(peer);
        const char* const components[] = {"Transform", nullptr};
        GameObject* go = CreateGameObject("Synced", true, 0, components);
        made.push_back(std::make_pair(GetNetworkManagerPtr(), go->GetInstanceID()));
        Rigidbody* body = nullptr;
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
        view->SetViewID(id);
        return view;
    }

    FakeScripts scripts;
    PhysicsManager* physics = nullptr;
    NetworkManager* server = nullptr;
    NetworkManager* client1 = nullptr;
    NetworkManager* client2 = nullptr;
    std::vector<NetworkManager*> peers;
    std::vector<std::pair<NetworkManager*, InstanceID>> made;
    uint16_t port = 0;
};
} // namespace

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
    EXPECT_EQ((std::vector<int>{1, 2}), server->GetPlayerIDs());
    EXPECT_EQ((std::vector<int>{0}), client1->GetPlayerIDs());

    // Client 1 owns batches 1 and 2, client 2 batches 3 and 4.
    Use(client1);
    EXPECT_EQ(NetworkViewID::Allocated(50), client1->AllocateViewID());
    Use(client2);
    EXPECT_EQ(NetworkViewID::Allocated(150), client2->AllocateViewID());
    Use(server);
    EXPECT_EQ(1, server->GetViewIDOwner(NetworkViewID::Allocated(99)));
    EXPECT_EQ(2, server->GetViewIDOwner(NetworkViewID::Allocated(199)));
    EXPECT_EQ(NetworkViewID::Allocated(1), server->AllocateViewID());
    // Below its minimum, client 1 asks the server for more.
    Use(client1);
    for (int i = 0; i < 60; ++i)
        client1->AllocateViewID();
    EXPECT_GT(client1->GetViewIDAllocator().GetPendingBatches(), 0);
    ASSERT_TRUE(PumpUntil([&] { return client1->GetViewIDAllocator().GetPendingBatches() == 0; }));
    // The server took batches 5 and 6 for itself meanwhile.
    EXPECT_EQ(0, server->GetViewIDOwner(NetworkViewID::Allocated(5 * 50)));
    EXPECT_EQ(1, server->GetViewIDOwner(NetworkViewID::Allocated(7 * 50)));
}

TEST_F(NetworkLoopbackTest, TransformAndRigidbodyStatesReachTheOtherPeers)
{
    ConnectAll();
    for (int mode : {NetworkView::kReliableDeltaCompressed, NetworkView::kUnreliable})
    {
        gReceived.clear();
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
        source.SetLocalPosition(Vector3f(-4, 5, 6));
        ASSERT_TRUE(PumpUntil([&] { return seen2.GetLocalPosition() == Vector3f(-4, 5, 6); })) << mode;
    }

    // A view owned by client 1: its state goes through the server to
    // client 2, and the server refuses it from client 2.
    Use(client1);
    NetworkViewID owned = client1->AllocateViewID();
    NetworkView* mine = MakeView(client1, owned, NetworkView::kReliableDeltaCompressed, true);
    NetworkView* atServer = MakeView(server, owned, NetworkView::kReliableDeltaCompressed, true);
    NetworkView* at2 = MakeView(client2, owned, NetworkView::kReliableDeltaCompressed, true);
    Rigidbody& body = *mine->GetGameObjectPtr()->QueryComponent<Rigidbody>();
    body.SetPosition(Vector3f(7, 8, 9));
    body.SetVelocity(Vector3f(0, 1, 0));
    Rigidbody& serverBody = *atServer->GetGameObjectPtr()->QueryComponent<Rigidbody>();
    Rigidbody& body2 = *at2->GetGameObjectPtr()->QueryComponent<Rigidbody>();
    ASSERT_TRUE(PumpUntil([&] { return body2.GetPosition() == Vector3f(7, 8, 9); }));
    EXPECT_EQ(Vector3f(7, 8, 9), serverBody.GetPosition());
    EXPECT_EQ(Vector3f(0, 1, 0), body2.GetVelocity());
}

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
    EXPECT_FALSE(onServer->SetScopeForPlayer(7, false));
    source.SetLocalPosition(Vector3f(2, 2, 2));
    ASSERT_TRUE(PumpUntil([&] { return seen1.GetLocalPosition() == Vector3f(2, 2, 2); }));
    Pump(150);
    EXPECT_EQ(Vector3f(1, 1, 1), seen2.GetLocalPosition());

    // Back in scope, but the player's receiving side drops the group.
    Use(server);
    onServer->SetScopeForPlayer(2, true);
    Use(client2);
    client2->SetReceivingEnabled(0, 0, false);
    source.SetLocalPosition(Vector3f(3, 3, 3));
    ASSERT_TRUE(PumpUntil([&] { return seen1.GetLocalPosition() == Vector3f(3, 3, 3); }));
    Pump(150);
    EXPECT_EQ(Vector3f(1, 1, 1), seen2.GetLocalPosition());
    Use(client2);
    client2->SetReceivingEnabled(0, 0, true);
    ASSERT_TRUE(PumpUntil([&] { return seen2.GetLocalPosition() == Vector3f(3, 3, 3); }));
}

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
    onServer->SendRPC("Hello", 1 | 4, &buffered);
    EXPECT_EQ(1u, server->GetBufferedRPCCount());
    NetworkView* on2 = MakeView(client2, sceneID, NetworkView::kStateOff);
    Use(client2);
    ASSERT_EQ(0, client2->Connect("127.0.0.1", port, 0, ""));
    ASSERT_TRUE(PumpUntil([&] {
        for (const Received& r : gReceived)
            if (r.peer == client2 && r.text == "buffered")
                return true;
        return false;
    }));
    EXPECT_EQ(0, gReceived.back().sender);
    EXPECT_EQ(sceneID, gReceived.back().viewID);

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
    int serial = 100;
    for (const Case& c : cases)
    {
        gReceived.clear();
        Arguments args = {++serial, "mode " + std::to_string(c.mode)};
        Use(c.caller);
        NetworkView* view = c.caller == server ? onServer : c.caller == client1 ? on1 : on2;
        view->SendRPC("Hello", c.mode, &args);
        Pump(150);
        std::vector<NetworkManager*> reached;
        for (const Received& r : gReceived)
        {
            EXPECT_EQ(serial, r.value);
            EXPECT_EQ(args.text, r.text);
            reached.push_back(r.peer);
        }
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
    Pump(100);
    ASSERT_EQ(1u, gReceived.size());
    EXPECT_EQ(client2, gReceived[0].peer);
    EXPECT_EQ("to two", gReceived[0].text);

    // A player whose sending mask lacks the group hears no broadcasts.
    gReceived.clear();
    Use(server);
    server->SetSendingEnabled(2, 0, false);
    Arguments quiet = {1, "quiet"};
    onServer->SendRPC("Hello", 1, &quiet);
    Pump(150);
    ASSERT_EQ(1u, gReceived.size());
    EXPECT_EQ(client1, gReceived[0].peer);
}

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
        client1->RemoveRPCs(0, NetworkViewID::Unassigned(), 0xFFFFFFFFu);
        ASSERT_TRUE(PumpUntil([&] { return server->GetBufferedRPCCount() == 2; }));
        EXPECT_TRUE(console.Contains("Player 1 asked to remove the buffered RPCs of player 0"));
    }
    Use(client2);
    client2->RemoveRPCs(-1, NetworkViewID::Unassigned(), 0xFFFFFFFFu);
    ASSERT_TRUE(PumpUntil([&] { return server->GetBufferedRPCCount() == 1; }));
    Pump(100);
    EXPECT_EQ(1u, server->GetBufferedRPCCount());

    // The server itself removes any.
    Use(server);
    server->RemoveRPCs(-1, NetworkViewID::Unassigned(), 0xFFFFFFFFu);
    EXPECT_EQ(0u, server->GetBufferedRPCCount());
}

TEST_F(NetworkLoopbackTest, PasswordsAndClosedConnections)
{
    Use(server);
    ASSERT_EQ(0, server->InitializeServer(8, 0, false));
    server->SetIncomingPassword("open sesame");
    port = server->GetPeer().LocalAddress().port;
    Use(client1);
    {
        ConsoleCapture console;
        ASSERT_EQ(0, client1->Connect("127.0.0.1", port, 0, "wrong"));
        ASSERT_TRUE(PumpUntil([&] { return Heard(client1, "OnFailedToConnect 23"); }));
        EXPECT_TRUE(console.Contains("refused our connection because we did not set the correct password"));
    }
    EXPECT_FALSE(client1->IsClient());
    Use(client1);
    ASSERT_EQ(0, client1->Connect("127.0.0.1", port, 0, "open sesame"));
    ASSERT_TRUE(PumpUntil([&] { return client1->IsClient(); }));

    Use(server);
    server->CloseConnection(1, true);
    ASSERT_TRUE(PumpUntil([&] { return Heard(client1, "OnDisconnectedFromServer 19"); }));
    EXPECT_TRUE(Heard(server, "OnPlayerDisconnected 1"));
    EXPECT_EQ(0, server->GetConnectionCount());
    EXPECT_FALSE(client1->IsClient());

    // A new connection gets the next player ID.
    Use(client1);
    ASSERT_EQ(0, client1->Connect("127.0.0.1", port, 0, "open sesame"));
    ASSERT_TRUE(PumpUntil([&] { return client1->IsClient(); }));
    EXPECT_EQ(2, client1->GetPlayerID());

    // Disconnect tells the peer's own scripts and forgets everything.
    Use(client1);
    client1->Disconnect(100, true);
    EXPECT_TRUE(Heard(client1, "OnDisconnectedFromServer 19"));
    EXPECT_EQ(-1, client1->GetPlayerID());
    ASSERT_TRUE(PumpUntil([&] { return server->GetConnectionCount() == 0; }));
    EXPECT_TRUE(Heard(server, "OnPlayerDisconnected 2"));
}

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
        server->InitializeSecurity();
        EXPECT_TRUE(console.Contains("You may not be connected when initializing security layer."));
    }
}

// Engine messages from the wrong side, or with counts their bits cannot
// hold, are dropped with an error line.
TEST_F(NetworkLoopbackTest, MalformedAndMisdirectedEngineMessagesAreDropped)
{
    Peer fake;
    ASSERT_TRUE(fake.Startup(4, 1, 0));
    uint16_t fakePort = fake.LocalAddress().port;
    Use(client1);
    ASSERT_EQ(0, client1->Connect("127.0.0.1", fakePort, 0, ""));
    std::unique_ptr<Packet> joined;
    ASSERT_TRUE(PumpUntil([&] {
        while (std::unique_ptr<Packet> p = fake.Receive())
            if (p->bytes[0] == kIDClientInit)
                joined = std::move(p);
        return joined != nullptr;
    }));
    struct Case
    {
        int32_t batchSize;
        int32_t count;
        int written;
    } cases[] = {{50, 0x7FFFFFFF, 1}, {50, 100000, 100000 / 64}, {50, 3, 2}, {0, 1, 1}, {50, -1, 0}};
    for (const Case& c : cases)
    {
        BitStream init;
        init.WriteUInt8(kIDServerInit);
        init.WriteInt32(1);
        init.WriteInt32(0);
        init.WriteInt32(1);
        init.WriteInt32(c.batchSize);
        init.WriteInt32(c.count);
        for (int i = 0; i < c.written; ++i)
            init.WriteInt32(i + 1);
        ConsoleCapture console;
        ASSERT_TRUE(fake.Send(init, kHighPriority, kReliableOrdered, 0, joined->sender, false));
        ASSERT_TRUE(PumpUntil([&] { return console.Contains("Malformed initialization message"); })) << c.count;
        EXPECT_FALSE(client1->IsClient());
    }
    // 131 and 130 reach only a server.
    for (uint8_t id : {uint8_t(kIDClientInit), uint8_t(kIDRemoveRPCs)})
    {
        BitStream message;
        message.WriteUInt8(id);
        message.WriteInt32(1);
        ConsoleCapture console;
        ASSERT_TRUE(fake.Send(message, kHighPriority, kReliableOrdered, 0, joined->sender, false));
        ASSERT_TRUE(PumpUntil([&] { return console.Contains("this peer is not a server"); })) << int(id);
    }

    // A server takes no 129 at all.
    Use(server);
    ASSERT_EQ(0, server->InitializeServer(8, 0, false));
    port = server->GetPeer().LocalAddress().port;
    Peer rogue;
    ASSERT_TRUE(rogue.Startup(2, 1, 0));
    ASSERT_TRUE(rogue.Connect("127.0.0.1", port, ""));
    std::unique_ptr<Packet> accepted;
    ASSERT_TRUE(PumpUntil([&] {
        if (std::unique_ptr<Packet> p = rogue.Receive())
            if (p->bytes[0] == kIDConnectionRequestAccepted)
                accepted = std::move(p);
        return accepted != nullptr;
    }));
    BitStream init;
    init.WriteUInt8(kIDServerInit);
    for (int i = 0; i < 5; ++i)
        init.WriteInt32(1);
    ConsoleCapture console;
    ASSERT_TRUE(rogue.Send(init, kHighPriority, kReliableOrdered, 0, accepted->sender, false));
    ASSERT_TRUE(PumpUntil([&] { return console.Contains("which is not our server"); }));
    EXPECT_TRUE(server->IsServer());
    EXPECT_EQ(0, server->GetPlayerID());
}

TEST(NetworkMessages, ProxyInitPasswordLengthIsBounded)
{
    ProxyClientInit message;
    message.relayVersion = 1;
    AddressFromString("127.0.0.1:25000", message.server);
    message.hasPassword = true;
    message.password = "pw";
    message.useNat = true;
    message.protocolVersion = 1;
    BitStream good;
    WriteProxyClientInit(good, message);
    ProxyClientInit back;
    ASSERT_TRUE(ReadProxyClientInit(good, back));
    EXPECT_EQ("pw", back.password);
    EXPECT_EQ(message.server, back.server);
    EXPECT_TRUE(back.useNat);

    for (int32_t length : {-1, 1000000, kMaxProxyPasswordLength + 1, 3})
    {
        BitStream bad;
        bad.WriteUInt8(kIDProxyClientInit);
        bad.WriteInt32(1);
        WriteNetAddress(bad, message.server);
        bad.Write1();
        bad.WriteInt32(length);
        bad.WriteBytes("pw", 2);
        EXPECT_FALSE(ReadProxyClientInit(bad, back)) << length;
        EXPECT_TRUE(back.password.empty());
    }
}

TEST_F(NetworkLoopbackTest, ConnectionLimitsBusyPortsAndIdleDisconnects)
{
    ConnectAll();
    Use(server);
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
    third->Disconnect(0, true);
    gHeard[third].clear();
    {
        ConsoleCapture console;
        EXPECT_EQ(kCreateSocketOrThreadFailure, third->InitializeServer(4, port, false));
        EXPECT_TRUE(console.Contains("Failed to initialize network interface. Is the listen port already in use?"));
    }
    EXPECT_EQ(kDisconnected, third->GetPeerType());
    // Disconnecting a disconnected peer tells nobody.
    third->Disconnect(0, true);
    EXPECT_TRUE(gHeard[third].empty());
    EXPECT_EQ(-1, third->GetPlayerID());
}
