// Remote procedure calls leaving this peer: the sending paths, the server's
// relaying to other players, the buffer of calls for players who connect
// later, and its removal rules.

#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace NetworkKit;

namespace
{
bool GroupMatches(uint32_t mask, uint32_t group)
{
    uint32_t g = group & 255;
    return g < 32 && (mask & (1u << g)) != 0;
}
} // namespace

bool NetworkManager::SendCall(const std::string& name, const BitStream& payload, PacketPriority priority,
                              const NetAddress& target, uint64_t timestamp, bool viaProxy, uint8_t relayID,
                              const NetAddress& finalAddress)
{
    if (viaProxy)
        return m_Peer->CallRemoteViaProxy(name, &payload, priority, kReliableOrdered, 0, target, &timestamp, relayID,
                                          finalAddress);
    return m_Peer->CallRemote(name, &payload, priority, kReliableOrdered, 0, target, &timestamp);
}

void NetworkManager::PerformRPC(const std::string& name, int mode, BitStream& payload, const NetworkViewID& viewID,
                                uint32_t group)
{
    uint64_t now = KitTime();
    if (IsServer())
    {
        BroadcastRPC(name, payload, kHighPriority, kUnassignedAddress, now, group);
        NetworkLog(kNetworkInfo, nullptr, "Sent RPC call '%s' to all connected clients\n", name.c_str());
        if (mode & 4)
            AddRPC(name, m_PlayerID, viewID, group, payload);
        return;
    }
    if (!IsClient())
        return;
    if (m_UseProxy && IsSendingEnabledFor(m_ServerAddress, int(group)))
    {
        NetworkLog(kNetworkFull, nullptr, "Performing proxied RPC '%s' to server %s", name.c_str(),
                   AddressToString(m_ServerAddress).c_str());
        if (!SendCall(name, payload, kHighPriority, m_ProxyAddress, now, true, kIDRelayToServer, m_ServerAddress))
            NetworkLog(kNetworkLevelError, nullptr, "Couldn't send proxied RPC function '%s' to proxy server\n",
                       name.c_str());
        return;
    }
    if (!SendCall(name, payload, kHighPriority, m_ServerAddress, now, false, 0, kUnassignedAddress))
        NetworkLog(kNetworkLevelError, nullptr, "Couldn't send RPC function '%s' to server\n", name.c_str());
}

void NetworkManager::PerformRPCSpecificTarget(const std::string& name, NetworkPlayerRecord& player,
                                              BitStream& payload, uint32_t group)
{
    uint64_t now = KitTime();
    if (!IsSendingEnabledFor(player.address, int(group)))
        return;
    bool sent;
    if (IsServer() && player.proxied)
    {
        NetworkLog(kNetworkFull, nullptr, "Server sending specific target RPC '%s' to %s", name.c_str(),
                   AddressToString(player.address).c_str());
        sent = SendCall(name, payload, kHighPriority, m_ProxyAddress, now, true, kIDRelayToClient, player.address);
    }
    else if (IsClient() && m_UseProxy)
    {
        NetworkLog(kNetworkFull, nullptr, "Client sending specific target RPC '%s' to %s", name.c_str(),
                   AddressToString(player.address).c_str());
        sent = SendCall(name, payload, kHighPriority, m_ProxyAddress, now, true, kIDRelayToServer, player.address);
    }
    else
    {
        sent = SendCall(name, payload, kHighPriority, player.address, now, false, 0, kUnassignedAddress);
    }
    if (!sent)
        NetworkLog(kNetworkLevelError, nullptr, "Couldn't send RPC function '%s'\n", name.c_str());
}

void NetworkManager::BroadcastRPC(const std::string& name, const BitStream& payload, PacketPriority priority,
                                  const NetAddress& excluded, uint64_t timestamp, uint32_t group)
{
    std::vector<NetworkPlayerRecord> players = m_Players;
    for (const NetworkPlayerRecord& player : players)
    {
        if (player.address == excluded || !IsSendingEnabledFor(player.address, int(group)) || player.disconnecting)
            continue;
        if (player.proxied)
        {
            if (!SendCall(name, payload, priority, m_ProxyAddress, timestamp, true, kIDRelayToClient, player.address))
                NetworkLog(kNetworkLevelError, nullptr, "Couldn't send RPC function '%s' through proxy\n", name.c_str());
        }
        else if (!SendCall(name, payload, priority, player.address, timestamp, false, 0, kUnassignedAddress))
        {
            NetworkLog(kNetworkLevelError, nullptr, "Couldn't send RPC function '%s'\n", name.c_str());
        }
    }
}

void NetworkManager::RelayRPC(const std::string& name, int mode, const NetworkViewID& viewID, uint32_t group,
                              uint64_t timestamp, const NetAddress& sender, const BitStream& payload)
{
    NetworkLog(kNetworkFull, nullptr, "Relay RPC - name: %s - mode %d - sender %s", name.c_str(), mode & 3,
               AddressToString(sender).c_str());
    if (!IsServer())
        return;
    if ((mode & 3) == 1 || (mode & 3) == 2)
        BroadcastRPC(name, payload, kHighPriority, sender, timestamp, group);
    if (mode & 4)
        AddRPC(name, FindPlayerIndex(sender), viewID, group, payload);
}

void NetworkManager::RelayRPCToPlayer(const std::string& name, const BitStream& payload, int targetPlayerID)
{
    NetworkPlayerRecord* target = GetPlayerRecord(targetPlayerID);
    if (target == nullptr)
    {
        NetworkLog(kNetworkLevelError, nullptr, "Couldn't relay RPC call '%s' because the player %d is not connected",
                   name.c_str(), targetPlayerID);
        return;
    }
    uint64_t now = KitTime();
    bool sent;
    if (target->proxied)
    {
        NetworkLog(kNetworkFull, nullptr, "Server sending proxied relay specific target RPC '%s' to %s", name.c_str(),
                   AddressToString(target->address).c_str());
        sent = SendCall(name, payload, kHighPriority, m_ProxyAddress, now, true, kIDRelayToClient, target->address);
    }
    else
    {
        sent = SendCall(name, payload, kHighPriority, target->address, now, false, 0, kUnassignedAddress);
    }
    if (!sent)
        NetworkLog(kNetworkLevelError, nullptr, "Couldn't relay RPC call '%s'", name.c_str());
}

void NetworkManager::AddRPC(const std::string& name, int playerID, const NetworkViewID& viewID, uint32_t group,
                            const BitStream& payload)
{
    BufferedRPC rpc;
    rpc.name = name;
    rpc.viewID = viewID;
    rpc.playerID = playerID;
    rpc.group = group;
    rpc.payload.reset(new BitStream());
    rpc.payload->WriteBits(payload.GetData(), payload.GetNumberOfBitsUsed(), false);
    m_RPCBuffer.push_back(std::move(rpc));
    NetworkLog(kNetworkInfo, nullptr, "Added RPC '%s' to buffer.", name.c_str());
}

void NetworkManager::RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (IsClient())
    {
        m_BitStream.Reset();
        m_BitStream.WriteUInt8(kIDRemoveRPCs);
        m_BitStream.WriteInt32(playerID);
        WriteViewID(m_BitStream, viewID);
        m_BitStream.WriteUInt32(groupMask);
        if (m_Peer->Send(m_BitStream, kHighPriority, kReliableOrdered, 0, m_ServerAddress, false))
            NetworkLog(kNetworkInfo, nullptr, "Sent remove RPCs player command to server");
        else
            NetworkLog(kNetworkLevelError, nullptr, "Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (size_t i = 0; i < m_RPCBuffer.size();)
    {
        const BufferedRPC& rpc = m_RPCBuffer[i];
        if (GroupMatches(groupMask, rpc.group) && (viewID.IsUnassigned() || viewID == rpc.viewID) &&
            (playerID == -1 || playerID == rpc.playerID))
        {
            NetworkLog(kNetworkInfo, nullptr, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.",
                       rpc.name.c_str(), rpc.viewID.ToText().c_str(), rpc.playerID, int(rpc.group));
            m_RPCBuffer.erase(m_RPCBuffer.begin() + long(i));
            ++removed;
        }
        else
        {
            ++i;
        }
    }
    NetworkLog(kNetworkInfo, nullptr, "%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::SendRPCBuffer(const NetworkPlayerRecord& player)
{
    uint64_t now = KitTime();
    for (const BufferedRPC& rpc : m_RPCBuffer)
    {
        if (player.proxied)
        {
            if (!SendCall(rpc.name, *rpc.payload, kHighPriority, m_ProxyAddress, now, true, kIDRelayToClient,
                          player.address))
                ErrorString("Couldn't send buffered RPCs to proxied client");
        }
        else if (!SendCall(rpc.name, *rpc.payload, kHighPriority, player.address, now, false, 0, kUnassignedAddress))
        {
            ErrorString("Couldn't send buffered RPCs to client");
        }
    }
}
