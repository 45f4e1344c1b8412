/*
 * Runs a server and a client NetworkManager in one process, so managed tests can drive connections
 * between them over loopback. Both peers share the one network-manager context slot, so the code
 * puts a peer in that slot before it updates, connects or disconnects it.
 * NetworkHost_StartServerAndClient fills the globals that the other probes read, pumping moves
 * traffic between the peers, and NetworkHost_Stop takes them down. The "Hello" senders write their
 * payloads by hand, so the lengths inside can differ from what a normal call would carry. Apart
 * from this, a log callback collects reports between the two context-capture calls.
 */
#include "Runtime/Mono/TestHost/NetworkHostProbes.h"

#include <cstdio>
#include <string>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Tests/Services/NetworkTestServices.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Network/NetworkValuePacker.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The data folder's manager serves (one is made when the host runs
// without it); a second one made here is the client.
NetworkManager* gServer = nullptr;
// Equals gServer when NetworkHost_StartServerAndClient had to produce the server, and is null when
// the data's manager serves. NetworkHost_Stop deletes through this pointer only, so the data's
// manager is disconnected there but not deleted.
NetworkManager* gOwnServer = nullptr;
NetworkManager* gClient = nullptr;
NetworkTestServices::MasterServer* gMasterServer = nullptr;

// Whatever asks the context for the network manager sees this peer until the next switch; null
// empties the slot.
void Use(NetworkManager* peer)
{
    SetContextManager(ManagerContext::kNetworkManager, peer);
}

// Updates both peers in turn, with a pause of 1 between rounds, until the time is up or done
// returns true. A duration of 0 runs no round, because the deadline has already been reached at
// the first test.
void PumpFor(unsigned milliseconds, bool (*done)())
{
    uint64_t until = NetworkKit::KitTime() + milliseconds;
    // Kept so that the switching in the loop does not change which peer the caller had selected;
    // it goes back into the slot at the end.
    Object* current = GetContextManager(ManagerContext::kNetworkManager);
    while (NetworkKit::KitTime() < until)
    {
        for (NetworkManager* peer : {gServer, gClient})
        {
            if (peer == nullptr)
                continue;
            Use(peer);
            peer->NetworkUpdate();
            // The master-server client follows the data's manager.
            if (peer == gServer)
                if (MasterServerInterface* master = GetMasterServerInterfacePtr())
                    master->NetworkUpdate();
        }
        // Asked after both peers have had their update, so a state reached in this round ends the
        // wait at once. As a plain function pointer it can't capture, and its condition has to
        // read globals.
        if (done != nullptr && done())
            break;
        NetworkKit::KitSleep(1);
    }
    SetContextManager(ManagerContext::kNetworkManager, current);
}

// The multiplayer managers of the built data's "mainData", as the player
// has them (with the network manager's prefab map); false when the data
// has none.
ScriptingBool NetworkHost_LoadDataManagers()
{
    // With both managers in place a repeated call loads nothing.
    if (GetNetworkManagerPtr() != nullptr && GetMasterServerInterfacePtr() != nullptr)
        return true;
    std::string folder = GetScriptingDataFolder();
    const std::string managed = "/Managed";
    // A folder "/game/Data/Managed" becomes "/game/Data"; one without that ending is used as it
    // is. The size test comes first because the subtraction would wrap around for a path shorter
    // than the suffix.
    if (folder.size() >= managed.size() && folder.compare(folder.size() - managed.size(), managed.size(), managed) == 0)
        folder.resize(folder.size() - managed.size());
    PersistentManager& persistent = GetPersistentManager();
    // Set before any object is loaded, so that a reference to this bare file name is looked up in
    // the data folder.
    persistent.SetPathRemap("sharedassets0.assets", folder + "/sharedassets0.assets");
    const std::string mainData = folder + "/mainData";
    for (int slot : {int(ManagerContext::kNetworkManager), int(ManagerContext::kMasterServerInterface)})
    {
        // A manager's local ID in mainData is its slot plus one, so slot 5 would be looked up as
        // object 6. A filled slot keeps its manager, and a class ID of -1 skips the slot.
        if (GetContextManager(slot) != nullptr || persistent.GetClassIDInFile(mainData, slot + 1) == -1)
            continue;
        if (Object* manager = persistent.LoadObject(persistent.PathAndLocalIDToInstanceID(mainData, slot + 1)))
            SetContextManager(slot, manager);
    }
    return GetNetworkManagerPtr() != nullptr && GetMasterServerInterfacePtr() != nullptr;
}

// Returns true only once the client is connected. After a failure the managers made so far stay in
// the globals until NetworkHost_Stop. From the client's connection attempt on, each way out leaves
// the server in the context slot.
ScriptingBool NetworkHost_StartServerAndClient()
{
    gServer = GetNetworkManagerPtr();
    if (gServer == nullptr)
    {
        gServer = gOwnServer = Object::Produce<NetworkManager>();
        Use(gServer);
    }
    if (gServer->InitializeServer(4, 0, false) != 0)
    {
        fprintf(stderr, "NetworkHost: the server did not start\n");
        return false;
    }
    // Read back from the running peer, so the client needs no port number fixed beforehand.
    uint16_t port = gServer->GetPeer().LocalAddress().port;
    gClient = Object::Produce<NetworkManager>();
    // The client knows the data's prefabs as a second player would.
    gClient->GetAssetToPrefab() = gServer->GetAssetToPrefab();
    // Has to follow the assignment above, or the client's reverse lookup would not match the map
    // it was just given.
    gClient->RebuildPrefabToAsset();
    Use(gClient);
    bool started = gClient->Connect("127.0.0.1", port, 0, "") == 0;
    // Switched back before the result is tested, so the early return leaves the server selected
    // too.
    Use(gServer);
    if (!started)
        return false;
    // Both peers are pumped because the server must answer before the client counts as connected.
    // The wait ends early on success.
    PumpFor(3000, [] { return gClient->IsClient(); });
    if (!gClient->IsClient())
        fprintf(stderr, "NetworkHost: the client did not connect\n");
    return gClient->IsClient();
}

void NetworkHost_Use(int peer)
{
    // 0 picks the server and any other number the client. The choice outlasts NetworkHost_Pump,
    // which restores it.
    Use(peer == 0 ? gServer : gClient);
}

void NetworkHost_Pump(int milliseconds)
{
    // Negative times become 0 before the conversion; -1 as unsigned would otherwise be 4294967295.
    PumpFor(unsigned(milliseconds > 0 ? milliseconds : 0), nullptr);
}

// Starts a "Hello" call's payload: the scene view and an empty mode.
static void BeginHelloCall(NetworkKit::BitStream& payload, int sceneID)
{
    WriteViewID(payload, NetworkViewID::Scene(uint32_t(sceneID)));
    uint8_t mode = 0;
    // Only three bits go out, not a whole byte, and the arguments follow directly after them.
    payload.WriteBits(&mode, 3);
}

// Sends a "Hello" call from the client to the server.
static void SendHelloCall(NetworkKit::BitStream& payload)
{
    // Both callers have checked gClient before they get here. The payload goes straight to the
    // peer, so it is sent as built.
    uint64_t now = NetworkKit::KitTime();
    gClient->GetPeer().CallRemote("Hello", &payload, NetworkKit::kHighPriority, NetworkKit::kReliableOrdered, 0,
                                  gClient->GetServerAddress(), &now);
}

// A "Hello" call from the client shaped like the test's RPC method, with
// a byte-array length the payload does not hold.
void NetworkHost_SendHelloWithByteLength(int sceneID, int length)
{
    if (gClient == nullptr)
        return;
    NetworkKit::BitStream payload;
    BeginHelloCall(payload, sceneID);
    NetworkValuePacker packer(payload, false);
    int32_t i = 1;
    float f = 1.0f;
    std::string text = "x";
    Vector3f v(1, 2, 3);
    Quaternionf q(0, 0, 0, 1);
    NetworkViewID id = NetworkViewID::Scene(1);
    // The receiver reads arguments by position, so this order must stay that of the RPC method's
    // parameters. The Scene(1) ID is an ordinary argument; sceneID in the header is the view being
    // called.
    packer.Serialize(i);
    packer.Serialize(f);
    packer.Serialize(text);
    packer.Serialize(v);
    packer.Serialize(q);
    packer.Serialize(id);
    // Written as given, with one byte after it: a length of 1000 announces 1000 bytes and is
    // followed by a single 9.
    packer.Serialize(length);
    uint8_t one = 9;
    packer.Serialize(&one, 1);
    SendHelloCall(payload);
}

// A "Hello" call from the client whose text field declares a length and
// carries that many bytes; the fields after it are well formed.
void NetworkHost_SendHelloWithTextLength(int sceneID, int length)
{
    // The length is sent in 16 bits, so 65536 would be cut to 0. Values outside the range send
    // nothing.
    if (gClient == nullptr || length < 0 || length > 0xFFFF)
        return;
    NetworkKit::BitStream payload;
    BeginHelloCall(payload, sceneID);
    NetworkValuePacker packer(payload, false);
    int32_t i = 1;
    float f = 1.0f;
    packer.Serialize(i);
    packer.Serialize(f);
    // The string is written by hand as a 16-bit count and its bytes. A length of 5000 gives the
    // count 5000 and 5000 zero bytes, so the fields behind it start where the reader expects them.
    payload.WriteUInt16(uint16_t(length));
    std::string text(size_t(length), '\0');
    payload.WriteBytes(text.data(), text.size());
    Vector3f v(1, 2, 3);
    Quaternionf q(0, 0, 0, 1);
    NetworkViewID id = NetworkViewID::Scene(1);
    packer.Serialize(v);
    packer.Serialize(q);
    packer.Serialize(id);
    int32_t byteCount = 1;
    packer.Serialize(byteCount);
    uint8_t one = 9;
    packer.Serialize(&one, 1);
    SendHelloCall(payload);
}

int NetworkHost_ServerPort()
{
    return gServer != nullptr ? gServer->GetPeer().LocalAddress().port : 0;
}

int NetworkHost_BufferedRPCCount()
{
    // -1 means there is no server, which keeps it apart from a server with nothing buffered.
    return gServer != nullptr ? int(gServer->GetBufferedRPCCount()) : -1;
}

// The data's prefab of that name from the network manager's prefab map.
ScriptingObjectPtr NetworkHost_FindPrefab(ScriptingStringPtr name)
{
    // Falls back to the context's manager, so prefabs can be found after
    // NetworkHost_LoadDataManagers without a server started. Null entries are skipped and the
    // first matching name wins.
    NetworkManager* manager = gServer != nullptr ? gServer : GetNetworkManagerPtr();
    std::string wanted = ScriptingStringToStdString(name);
    if (manager != nullptr)
        for (auto& entry : manager->GetAssetToPrefab())
            if (Tavro::GameObject* prefab = entry.second)
                if (wanted == prefab->GetName())
                    return GetOrCreateScriptingObject(prefab);
    return nullptr;
}

// Our master server on 127.0.0.1; its port, 0 when it did not start.
int NetworkHost_StartMasterServer()
{
    // A running master server is reused and its port returned again. A failed start clears the
    // pointer, so a later call tries afresh.
    if (gMasterServer == nullptr)
    {
        gMasterServer = new NetworkTestServices::MasterServer;
        if (!gMasterServer->Start(8))
        {
            delete gMasterServer;
            gMasterServer = nullptr;
            return 0;
        }
    }
    return gMasterServer->GetPort();
}

void NetworkHost_Stop()
{
    delete gMasterServer;
    gMasterServer = nullptr;
    if (gClient != nullptr)
    {
        // The client is in the slot while it disconnects, and the slot is emptied before the
        // delete so that it does not keep a pointer to a destroyed manager.
        Use(gClient);
        gClient->Disconnect(0, true);
        Use(nullptr);
        DeleteObject(gClient);
        gClient = nullptr;
    }
    Use(gServer);
    if (gServer != nullptr)
        gServer->Disconnect(0, true);
    if (gOwnServer != nullptr)
    {
        Use(nullptr);
        DeleteObject(gOwnServer);
        gOwnServer = gServer = nullptr;
    }
}
// Every report while capturing, one line each: the context object's
// instance ID, a space, the message.
std::string gContextLines;

// Uses only the message and the last argument and leaves the reference parameters unchanged.
// "lost" reported for instance 12 is stored as "12 lost".
void RecordReportContext(const std::string& message, std::string&, std::string&, int, std::string&, int*, int,
                         int instanceID)
{
    gContextLines += std::to_string(instanceID) + " " + message + "\n";
}

void NetworkHost_BeginContextCapture()
{
    gContextLines.clear();
    SetLogPreprocessCallback(&RecordReportContext);
}

MonoString* NetworkHost_EndContextCapture()
{
    // Uninstalled first, so that nothing reported during the string conversion is added to the
    // lines.
    SetLogPreprocessCallback(nullptr);
    MonoString* lines = ScriptingStringFromStdString(gContextLines);
    gContextLines.clear();
    return lines;
}
} // namespace

void RegisterNetworkHostProbes()
{
    // The cast to a plain pointer drops the signature, so the compiler can't check it: each
    // function's parameters and return type must be kept in step with the managed declaration by
    // hand.
    static const InternalCallEntry kProbes[] = {
        {"TavroTest.NetworkHost::StartServerAndClient", (const void*)&NetworkHost_StartServerAndClient},
        {"TavroTest.NetworkHost::Use", (const void*)&NetworkHost_Use},
        {"TavroTest.NetworkHost::Pump", (const void*)&NetworkHost_Pump},
        {"TavroTest.NetworkHost::Stop", (const void*)&NetworkHost_Stop},
        {"TavroTest.NetworkHost::BeginContextCapture", (const void*)&NetworkHost_BeginContextCapture},
        {"TavroTest.NetworkHost::EndContextCapture", (const void*)&NetworkHost_EndContextCapture},
        {"TavroTest.NetworkHost::SendHelloWithByteLength", (const void*)&NetworkHost_SendHelloWithByteLength},
        {"TavroTest.NetworkHost::SendHelloWithTextLength", (const void*)&NetworkHost_SendHelloWithTextLength},
        {"TavroTest.NetworkHost::ServerPort", (const void*)&NetworkHost_ServerPort},
        {"TavroTest.NetworkHost::LoadDataManagers", (const void*)&NetworkHost_LoadDataManagers},
        {"TavroTest.NetworkHost::BufferedRPCCount", (const void*)&NetworkHost_BufferedRPCCount},
        {"TavroTest.NetworkHost::FindPrefab", (const void*)&NetworkHost_FindPrefab},
        {"TavroTest.NetworkHost::StartMasterServer", (const void*)&NetworkHost_StartMasterServer},
    };
    RegisterInternalCalls(kProbes);
}
