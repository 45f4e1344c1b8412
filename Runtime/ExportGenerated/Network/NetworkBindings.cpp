// TavroEngine.Network, NetworkPlayer, NetworkViewID and NetworkMessageInfo:
// the network manager, its players and view IDs for scripts.

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/Network/NetworkBindingsAreas.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace NetworkKit;

namespace
{
// Player -2 on a server behind the relay proxy: the server as seen from
// outside.
const int kProxyPlayer = -2;

// Looks the manager up anew on every call, so no binding keeps a pointer from one call to the
// next. It can be null, and each caller chooses its own answer for that case.
NetworkManager* Manager()
{
    return GetNetworkManagerPtr();
}

// All three conditions are needed: -2 means the relay only while this peer is a server with the
// proxy in use. Otherwise it goes on to the ordinary player lookups like any other index. The
// address, port and GUID getters ask this first, since the relay's data does not come from a
// player lookup.
bool IsProxyPlayer(NetworkManager& manager, int player)
{
    return player == kProxyPlayer && manager.IsServer() && manager.GetUseProxy();
}

ScriptingStringPtr String(const std::string& text)
{
    return ScriptingStringFromStdString(text);
}

// Keeps the low 16 bits, so the later cast to uint16_t loses nothing: 70000 becomes 4464 and -1
// becomes 65535.
int Port(int value)
{
    return value & 0xFFFF;
}

// An address from script text; the old one stays when the text does not
// resolve.
void SetAddressFromText(NetAddress& address, ScriptingStringPtr text)
{
    std::string ip = ScriptingStringToStdString(text);
    NetAddress parsed;
    if (!AddressFromString(ip, parsed))
    {
        ErrorString("Could not resolve address '" + ip + "'.");
        return;
    }
    // Only the binary address moves over and the caller's port stays, so scripts may set the IP
    // and the port in either order.
    address.binaryAddress = parsed.binaryAddress;
}

// --- TavroEngine.NetworkPlayer ---

ScriptingStringPtr NetworkPlayer_Internal_GetIPAddress(int player)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return String("");
    if (IsProxyPlayer(*manager, player))
        return String(AddressToString(manager->GetProxyAddress(), false));
    NetAddress address = manager->GetPlayerAddress(player);
    // An unassigned address gives an empty string rather than the text form of the unassigned
    // value; the port getter answers 0 in the same case.
    return String(address.IsUnassigned() ? std::string() : AddressToString(address, false));
}

// For the proxy player this is the relay port and not the port within the proxy address, so it can
// differ from what Network_get_proxyPort returns.
int NetworkPlayer_Internal_GetPort(int player)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return 0;
    if (IsProxyPlayer(*manager, player))
        return manager->GetRelayPort();
    NetAddress address = manager->GetPlayerAddress(player);
    return address.IsUnassigned() ? 0 : address.port;
}

ScriptingStringPtr NetworkPlayer_Internal_GetExternalIP()
{
    NetworkManager* manager = Manager();
    return String(manager != nullptr ? AddressToString(manager->GetPeer().ExternalAddress(kUnassignedAddress), false)
                                     : std::string());
}

int NetworkPlayer_Internal_GetExternalPort()
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return 0;
    NetAddress address = manager->GetPeer().ExternalAddress(kUnassignedAddress);
    return address.IsUnassigned() ? 0 : address.port;
}

ScriptingStringPtr NetworkPlayer_Internal_GetLocalIP()
{
    return String(GetLocalIP());
}

int NetworkPlayer_Internal_GetLocalPort()
{
    NetworkManager* manager = Manager();
    // The peer must be active before its local address is read; 0 covers a missing manager and an
    // inactive peer alike.
    if (manager == nullptr || !manager->GetPeer().IsActive())
        return 0;
    return manager->GetPeer().LocalAddress().port;
}

int NetworkPlayer_Internal_GetPlayerIndex()
{
    NetworkManager* manager = Manager();
    return manager != nullptr ? manager->GetPlayerID() : -1;
}

// The peer derives the proxy player's GUID from the proxy address, whereas ordinary players are
// looked up in the manager by index. Without a manager the answer is the text "0" and not an empty
// string.
ScriptingStringPtr NetworkPlayer_Internal_GetGUID(int player)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return String("0");
    if (IsProxyPlayer(*manager, player))
        return String(GuidToString(manager->GetPeer().GuidOf(manager->GetProxyAddress())));
    return String(manager->GetPlayerGUID(player));
}

// The unassigned address is used here to ask the peer for its own GUID and not for that of a
// remote system.
ScriptingStringPtr NetworkPlayer_Internal_GetLocalGUID()
{
    NetworkManager* manager = Manager();
    return String(manager != nullptr ? GuidToString(manager->GetPeer().GuidOf(kUnassignedAddress)) : std::string("0"));
}

// --- TavroEngine.NetworkViewID ---

NetworkViewID NetworkViewID_get_unassigned()
{
    return NetworkViewID();
}

ScriptingBool NetworkViewID_INTERNAL_CALL_Internal_IsMine(const NetworkViewID* id)
{
    NetworkManager* manager = Manager();
    return manager != nullptr && manager->IsViewIDMine(*id);
}

// The owner goes out through the pointer, and -1 is written when there is no manager, so the
// caller's variable is set on both paths.
void NetworkViewID_INTERNAL_CALL_Internal_GetOwner(const NetworkViewID* id, int32_t* player)
{
    NetworkManager* manager = Manager();
    *player = manager != nullptr ? manager->GetViewIDOwner(*id) : -1;
}

ScriptingStringPtr NetworkViewID_INTERNAL_CALL_Internal_GetString(const NetworkViewID* id)
{
    return String(id->ToText());
}

ScriptingBool NetworkViewID_INTERNAL_CALL_Internal_Compare(const NetworkViewID* a, const NetworkViewID* b)
{
    return *a == *b;
}

// --- TavroEngine.NetworkMessageInfo ---

ScriptingObjectPtr NetworkMessageInfo_NullNetworkView()
{
    return nullptr;
}

// --- TavroEngine.Network ---

// Calls that need the manager do nothing (and answer the default) without one.
#define MANAGER_OR(value)                       \
    NetworkManager* manager = Manager();        \
    if (manager == nullptr)                     \
        return value;

// Without a manager the answer is a socket failure code, so scripts see an ordinary connection
// error and not a success. The Connect functions below do the same.
int Network_InitializeServer(int connections, int listenPort, ScriptingBool useNat)
{
    MANAGER_OR(kCreateSocketOrThreadFailure)
    return manager->InitializeServer(connections, listenPort, useNat != 0);
}

// Form without the NAT flag: it forwards false, so a server started this way does not ask for NAT.
int Network_Internal_InitializeServerDeprecated(int connections, int listenPort)
{
    return Network_InitializeServer(connections, listenPort, false);
}

void Network_InitializeSecurity()
{
    MANAGER_OR()
    manager->InitializeSecurity();
}

int Network_Internal_ConnectToSingleIP(ScriptingStringPtr ip, int remotePort, int localPort, ScriptingStringPtr password)
{
    MANAGER_OR(kCreateSocketOrThreadFailure)
    return manager->Connect(ScriptingStringToStdString(ip), remotePort, localPort, ScriptingStringToStdString(password));
}

int Network_Internal_ConnectToIPs(ScriptingArrayPtr ips, int remotePort, int localPort, ScriptingStringPtr password)
{
    MANAGER_OR(kCreateSocketOrThreadFailure)
    std::vector<std::string> addresses;
    // A null array counts as an empty list, which is still passed on, so the manager decides the
    // result.
    int count = ips != nullptr ? GetScriptingArraySize(ips) : 0;
    // The manager receives the addresses in the order the script listed them. The cast relies on
    // the script side passing an array of strings.
    for (int i = 0; i < count; ++i)
        addresses.push_back(ScriptingStringToStdString(
            reinterpret_cast<ScriptingStringPtr>(GetScriptingArrayObject(ips, size_t(i)))));
    return manager->ConnectToIPs(addresses, remotePort, localPort, ScriptingStringToStdString(password));
}

int Network_Internal_ConnectToGuid(ScriptingStringPtr guid, ScriptingStringPtr password)
{
    MANAGER_OR(kCreateSocketOrThreadFailure)
    return manager->ConnectToGuid(ScriptingStringToStdString(guid), ScriptingStringToStdString(password));
}

void Network_Disconnect(int timeout)
{
    MANAGER_OR()
    manager->Disconnect(timeout, true);
}

void Network_CloseConnection(int player, ScriptingBool notify)
{
    MANAGER_OR()
    manager->CloseConnection(player, notify != 0);
}

ScriptingArrayPtr Network_get_connections()
{
    ScriptingClassPtr playerClass = GetScriptingManager().GetCommonClasses().networkPlayer;
    NetworkManager* manager = Manager();
    // Without a manager the ID list is empty and the array gets length 0, so scripts can loop over
    // the result in that case too.
    std::vector<int> ids = manager != nullptr ? manager->GetPlayerIDs() : std::vector<int>();
    ScriptingArrayPtr array = NewScriptingArray(playerClass, ids.size());
    // Elements are written as plain 32-bit integers, which holds only while the script's
    // NetworkPlayer struct consists of a single int; another field there would put every element
    // after the first in the wrong place. With IDs 1 and 4 the array memory is just those two
    // ints.
    int32_t* elements = static_cast<int32_t*>(GetScriptingArrayStart(array, sizeof(int32_t)));
    for (size_t i = 0; i < ids.size(); ++i)
        elements[i] = ids[i];
    return array;
}

int Network_Internal_GetPlayer()
{
    return NetworkPlayer_Internal_GetPlayerIndex();
}

int Network_get_peerType()
{
    MANAGER_OR(kDisconnected)
    return manager->GetPeerType();
}

ScriptingBool Network_get_isServer()
{
    MANAGER_OR(false)
    return manager->IsServer();
}

ScriptingBool Network_get_isClient()
{
    MANAGER_OR(false)
    return manager->IsClient();
}

// The unassigned ID is written before the manager check, because the macro returns at once and the
// caller would otherwise be left with whatever its variable held.
void Network_Internal_AllocateViewID(NetworkViewID* out)
{
    *out = NetworkViewID();
    MANAGER_OR()
    *out = manager->AllocateViewID();
}

// The prefab is checked before the manager, so a prefab without a native object raises even when
// there is no manager. The check also has to precede the dereference of object further down.
ScriptingObjectPtr Network_INTERNAL_CALL_Instantiate(ScriptingObjectPtr prefab, const Vector3f* position,
                                                     const Quaternionf* rotation, int group)
{
    Object* object = ScriptingObjectToNativeObject(prefab);
    if (object == nullptr)
    {
        RaiseNullReferenceException();
        return nullptr;
    }
    // Without a manager the script gets null and nothing is created; otherwise the native result
    // is handed back as its script object.
    MANAGER_OR(nullptr)
    return GetOrCreateScriptingObject(manager->Instantiate(*object, *position, *rotation, group));
}

void Network_INTERNAL_CALL_Destroy(const NetworkViewID* id)
{
    MANAGER_OR()
    manager->Destroy(*id);
}

void Network_DestroyPlayerObjects(int player)
{
    MANAGER_OR()
    manager->DestroyPlayerObjects(player);
}

void Network_INTERNAL_CALL_Internal_RemoveRPCs(int player, const NetworkViewID* id, uint32_t mask)
{
    MANAGER_OR()
    manager->RemoveRPCs(player, *id, mask);
}

void Network_SetLevelPrefix(int prefix)
{
    MANAGER_OR()
    manager->SetLevelPrefix(prefix);
}

// A missing manager gives -1, which keeps it apart from a ping of 0.
int Network_GetLastPing(int player)
{
    MANAGER_OR(-1)
    return manager->GetLastPing(player);
}

// Converts milliseconds to seconds, 12345 to 12.345. The division is done in double so that the
// fraction is kept. No manager is involved, so scripts can read the time before any connection
// exists.
void Network_Internal_GetTime(double* seconds)
{
    *seconds = double(KitTime()) / 1000.0;
}

void Network_SetReceivingEnabled(int player, int group, ScriptingBool enabled)
{
    MANAGER_OR()
    manager->SetReceivingEnabled(player, group, enabled != 0);
}

// The two SetSendingEnabled overloads are told apart by argument count: this one names only a
// group, the next binding a player as well. Swapping player and group there would still compile,
// both being int.
void Network_Internal_SetSendingGlobal(int group, ScriptingBool enabled)
{
    MANAGER_OR()
    manager->SetSendingEnabled(group, enabled != 0);
}

void Network_Internal_SetSendingSpecific(int player, int group, ScriptingBool enabled)
{
    MANAGER_OR()
    manager->SetSendingEnabled(player, group, enabled != 0);
}

// The fallback is true, so without a manager a script does not take the queue for paused.
ScriptingBool Network_get_isMessageQueueRunning()
{
    MANAGER_OR(true)
    return manager->GetMessageQueueRunning();
}

void Network_set_isMessageQueueRunning(ScriptingBool running)
{
    MANAGER_OR()
    manager->SetMessageQueueRunning(running != 0);
}

// The 15 is only an answer for the time without a manager; it is stored nowhere, and a rate set
// during that time is dropped.
float Network_get_sendRate()
{
    MANAGER_OR(15.0f)
    return manager->GetSendRate();
}

void Network_set_sendRate(float rate)
{
    MANAGER_OR()
    manager->SetSendRate(rate);
}

int Network_get_minimumAllocatableViewIDs()
{
    MANAGER_OR(100)
    return manager->GetMinimumAllocatableViewIDs();
}

void Network_set_minimumAllocatableViewIDs(int count)
{
    MANAGER_OR()
    manager->SetMinimumAllocatableViewIDs(count);
}

int Network_get_maxConnections()
{
    MANAGER_OR(0)
    return manager->GetMaxConnections();
}

void Network_set_maxConnections(int count)
{
    MANAGER_OR()
    manager->SetMaxConnections(count);
}

ScriptingStringPtr Network_get_incomingPassword()
{
    MANAGER_OR(String(""))
    return String(manager->GetIncomingPassword());
}

void Network_set_incomingPassword(ScriptingStringPtr password)
{
    MANAGER_OR()
    manager->SetIncomingPassword(ScriptingStringToStdString(password));
}

int Network_get_logLevel()
{
    MANAGER_OR(0)
    return manager->GetDebugLevel();
}

void Network_set_logLevel(int level)
{
    MANAGER_OR()
    manager->SetDebugLevel(level);
}

ScriptingBool Network_get_useNat()
{
    MANAGER_OR(false)
    return manager->GetUseNat();
}

void Network_set_useNat(ScriptingBool use)
{
    MANAGER_OR()
    manager->SetUseNat(use != 0);
}

ScriptingStringPtr Network_get_natFacilitatorIP()
{
    MANAGER_OR(String(""))
    return String(AddressToString(manager->GetFacilitatorAddress(true), false));
}

// The address is edited in a local copy and handed back through the setter, because changing the
// copy alone would not reach the manager. Text that does not resolve leaves the copy untouched,
// and the old address is then set again. The copy is read with false where the getters pass true,
// so the value edited need not be the one a getter reports.
void Network_set_natFacilitatorIP(ScriptingStringPtr ip)
{
    MANAGER_OR()
    NetAddress address = manager->GetFacilitatorAddress(false);
    SetAddressFromText(address, ip);
    manager->SetFacilitatorAddress(address);
}

int Network_get_natFacilitatorPort()
{
    MANAGER_OR(0)
    return manager->GetFacilitatorAddress(true).port;
}

void Network_set_natFacilitatorPort(int port)
{
    MANAGER_OR()
    NetAddress address = manager->GetFacilitatorAddress(false);
    address.port = uint16_t(Port(port));
    manager->SetFacilitatorAddress(address);
}

// The first argument picks the kind of test: false here, true in TestConnectionNAT. The force flag
// is passed on in both.
int Network_TestConnection(ScriptingBool force)
{
    MANAGER_OR(kTestError)
    return manager->TestConnection(false, force != 0);
}

int Network_TestConnectionNAT(ScriptingBool force)
{
    MANAGER_OR(kTestError)
    return manager->TestConnection(true, force != 0);
}

ScriptingStringPtr Network_get_connectionTesterIP()
{
    MANAGER_OR(String(""))
    return String(AddressToString(manager->GetConnTesterAddress(), false));
}

void Network_set_connectionTesterIP(ScriptingStringPtr ip)
{
    MANAGER_OR()
    NetAddress address = manager->GetConnTesterAddress();
    SetAddressFromText(address, ip);
    manager->SetConnTesterAddress(address);
}

int Network_get_connectionTesterPort()
{
    MANAGER_OR(0)
    return manager->GetConnTesterAddress().port;
}

// Starts from the current tester address, so the IP is kept while the port is replaced.
void Network_set_connectionTesterPort(int port)
{
    MANAGER_OR()
    NetAddress address = manager->GetConnTesterAddress();
    address.port = uint16_t(Port(port));
    manager->SetConnTesterAddress(address);
}

// Asks a free function and not the manager, so the answer is available before any server or
// connection is started.
ScriptingBool Network_HavePublicAddress()
{
    return HasPublicAddress();
}

ScriptingStringPtr Network_get_proxyIP()
{
    MANAGER_OR(String(""))
    return String(AddressToString(manager->GetProxyAddress(), false));
}

void Network_set_proxyIP(ScriptingStringPtr ip)
{
    MANAGER_OR()
    NetAddress address = manager->GetProxyAddress();
    SetAddressFromText(address, ip);
    manager->SetProxyAddress(address);
}

int Network_get_proxyPort()
{
    MANAGER_OR(0)
    return manager->GetProxyAddress().port;
}

void Network_set_proxyPort(int port)
{
    MANAGER_OR()
    NetAddress address = manager->GetProxyAddress();
    address.port = uint16_t(Port(port));
    manager->SetProxyAddress(address);
}

ScriptingBool Network_get_useProxy()
{
    MANAGER_OR(false)
    return manager->GetUseProxy();
}

void Network_set_useProxy(ScriptingBool use)
{
    MANAGER_OR()
    manager->SetUseProxy(use != 0);
}

ScriptingStringPtr Network_get_proxyPassword()
{
    MANAGER_OR(String(""))
    return String(manager->GetProxyPassword());
}

void Network_set_proxyPassword(ScriptingStringPtr password)
{
    MANAGER_OR()
    manager->SetProxyPassword(ScriptingStringToStdString(password));
}
} // namespace

// The three macros differ in both the class name and the function prefix, so
// VIEWID(get_unassigned) needs a function NetworkViewID_get_unassigned. An entry under the wrong
// macro fails to compile unless a function of that name exists there too.
#define PLAYER(NAME) {"TavroEngine.NetworkPlayer::" #NAME, (const void*)&NetworkPlayer_##NAME}
#define VIEWID(NAME) {"TavroEngine.NetworkViewID::" #NAME, (const void*)&NetworkViewID_##NAME}
#define NETWORK(NAME) {"TavroEngine.Network::" #NAME, (const void*)&Network_##NAME}

// The cast to a void pointer drops the signature, so the compiler cannot check that a function's
// parameters agree with the script's declaration. A change to a binding's parameters must
// therefore be made on the script side too, and a new binding is reachable only once it is listed
// here.
void RegisterNetworkManagerInternalCalls()
{
    static const InternalCallEntry entries[] = {
        PLAYER(Internal_GetIPAddress),
        PLAYER(Internal_GetPort),
        PLAYER(Internal_GetExternalIP),
        PLAYER(Internal_GetExternalPort),
        PLAYER(Internal_GetLocalIP),
        PLAYER(Internal_GetLocalPort),
        PLAYER(Internal_GetPlayerIndex),
        PLAYER(Internal_GetGUID),
        PLAYER(Internal_GetLocalGUID),
        VIEWID(get_unassigned),
        VIEWID(INTERNAL_CALL_Internal_IsMine),
        VIEWID(INTERNAL_CALL_Internal_GetOwner),
        VIEWID(INTERNAL_CALL_Internal_GetString),
        VIEWID(INTERNAL_CALL_Internal_Compare),
        {"TavroEngine.NetworkMessageInfo::NullNetworkView", (const void*)&NetworkMessageInfo_NullNetworkView},
        NETWORK(InitializeServer),
        NETWORK(Internal_InitializeServerDeprecated),
        NETWORK(InitializeSecurity),
        NETWORK(Internal_ConnectToSingleIP),
        NETWORK(Internal_ConnectToIPs),
        NETWORK(Internal_ConnectToGuid),
        NETWORK(Disconnect),
        NETWORK(CloseConnection),
        NETWORK(get_connections),
        NETWORK(Internal_GetPlayer),
        NETWORK(get_peerType),
        NETWORK(get_isServer),
        NETWORK(get_isClient),
        NETWORK(Internal_AllocateViewID),
        NETWORK(INTERNAL_CALL_Instantiate),
        NETWORK(INTERNAL_CALL_Destroy),
        NETWORK(DestroyPlayerObjects),
        NETWORK(INTERNAL_CALL_Internal_RemoveRPCs),
        NETWORK(SetLevelPrefix),
        NETWORK(GetLastPing),
        // One and the same kit query answers both.
        {"TavroEngine.Network::GetAveragePing", (const void*)&Network_GetLastPing},
        NETWORK(Internal_GetTime),
        NETWORK(SetReceivingEnabled),
        NETWORK(Internal_SetSendingGlobal),
        NETWORK(Internal_SetSendingSpecific),
        NETWORK(get_isMessageQueueRunning),
        NETWORK(set_isMessageQueueRunning),
        NETWORK(get_sendRate),
        NETWORK(set_sendRate),
        NETWORK(get_minimumAllocatableViewIDs),
        NETWORK(set_minimumAllocatableViewIDs),
        NETWORK(get_maxConnections),
        NETWORK(set_maxConnections),
        NETWORK(get_incomingPassword),
        NETWORK(set_incomingPassword),
        NETWORK(get_logLevel),
        NETWORK(set_logLevel),
        NETWORK(get_useNat),
        NETWORK(set_useNat),
        NETWORK(get_natFacilitatorIP),
        NETWORK(set_natFacilitatorIP),
        NETWORK(get_natFacilitatorPort),
        NETWORK(set_natFacilitatorPort),
        NETWORK(TestConnection),
        NETWORK(TestConnectionNAT),
        NETWORK(get_connectionTesterIP),
        NETWORK(set_connectionTesterIP),
        NETWORK(get_connectionTesterPort),
        NETWORK(set_connectionTesterPort),
        NETWORK(HavePublicAddress),
        NETWORK(get_proxyIP),
        NETWORK(set_proxyIP),
        NETWORK(get_proxyPort),
        NETWORK(set_proxyPort),
        NETWORK(get_useProxy),
        NETWORK(set_useProxy),
        NETWORK(get_proxyPassword),
        NETWORK(set_proxyPassword),
    };
    RegisterInternalCalls(entries);
}
