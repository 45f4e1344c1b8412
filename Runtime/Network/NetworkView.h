#pragma once

// The component that makes a game object take part in a multiplayer game:
// its network identity, the observed component whose state it sends to the
// other peers, and the address of remote procedure calls to the scripts of
// its game object.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/NetworkKit/BitStream.h"
#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/NetworkViewID.h"

class NetworkValuePacker;
class NetworkView;

// What a script receives with a state or a remote call.
struct NetworkMessageInfo
{
    double timestamp;
    int32_t sender;
    NetworkViewID viewID;
};

// The scripts' side of remote calls: checking and writing arguments on the
// sender, reading them and invoking the method on the receiver (the CLI
// host fills it at start-up; tests may put their own). `arguments` is the
// script's argument array.
class NetworkRPCScripts
{
public:
    virtual ~NetworkRPCScripts() {}
    virtual bool PackArguments(Tavro::GameObject& gameObject, const std::string& name, NetworkKit::BitStream& stream,
                               void* arguments, NetworkView& view) = 0;
    virtual bool InvokeReceived(Tavro::GameObject& gameObject, const std::string& name, NetworkKit::BitStream& stream,
                                const NetworkKit::NetAddress& sender, const NetworkViewID& viewID,
                                uint64_t timestampMs, NetworkView& view) = 0;
    // The script's OnSerializeNetworkView; false when none ran.
    virtual bool SerializeScriptState(Tavro::Component& behaviour, NetworkValuePacker& packer,
                                      const NetworkMessageInfo& info) = 0;
    // The script's OnNetworkInstantiate on a network-instantiated object.
    virtual void NetworkInstantiated(Tavro::Component&, const NetworkMessageInfo&) {}
};
void SetNetworkRPCScripts(NetworkRPCScripts* scripts);
NetworkRPCScripts* GetNetworkRPCScripts();

class NetworkView : public Tavro::Behaviour
{
    REGISTER_DERIVED_CLASS(NetworkView, Behaviour)
    DECLARE_OBJECT_SERIALIZE(NetworkView)
public:
    enum
    {
        kStateOff = 0,
        kReliableDeltaCompressed = 1,
        kUnreliable = 2,
    };

    NetworkView(MemLabelId label, ObjectCreationMode mode);
    ~NetworkView() override;

    static void InitializeClass();
    static void CleanupClass();

    void OnAwake(int mode) override;
    void Reset() override;

    Tavro::Component* GetObserved() const;
    void SetObserved(Tavro::Component* component);
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int mode) { m_StateSynchronization = mode; }
    uint32_t GetGroup() const { return m_Group; }
    void SetGroup(uint32_t group);
    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewID(const NetworkViewID& viewID);
    // The ID as stored data holds it (the data build), with no manager.
    void SetStoredViewID(const NetworkViewID& viewID) { m_ViewID = viewID; }
    const NetworkKit::NetAddress& GetOwnerAddress() const { return m_OwnerAddress; }

    void SetScope(uint32_t initIndex, bool inScope);
    bool SetScopeForPlayer(int playerID, bool inScope);
    bool IsInScope(uint32_t initIndex);
    void SetInitialStateSent(uint32_t initIndex, bool sent);
    void ResetNetworkState();

    void SendState(const NetworkKit::NetAddress& target, bool broadcast);
    void SendStateToAllButOwner() { SendState(m_OwnerAddress, true); }
    void ReceiveState(NetworkKit::BitStream& stream, const NetworkMessageInfo& info, int messageID);

    void SendRPC(const std::string& name, int mode, void* arguments);
    void SendRPCToPlayer(const std::string& name, int targetPlayerID, void* arguments);
    // The kit's handler of every registered remote-call name.
    static void ReceiveRPC(const NetworkKit::RemoteCallParameters& call);

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    bool Pack(NetworkKit::BitStream& stream, int messageID, const std::vector<uint8_t>* reference,
              std::vector<uint8_t>* newState);

    NetworkViewID m_ViewID;
    PPtr<Tavro::Component> m_Observed;
    NetworkKit::NetAddress m_OwnerAddress;
    uint32_t m_Group = 0;
    int32_t m_StateSynchronization = kReliableDeltaCompressed;
    std::vector<uint8_t> m_LastSentState;
    std::vector<uint8_t> m_LastReceivedState;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    bool m_InListed = false;
    bool m_InAllViews = false;
    bool m_HasReceivedInitialState = false;
};
