// Network instantiation and destruction: the same prefab instance on every
// peer, named on the wire by its asset GUID, with one view ID per network
// view of the prefab; and the removal of the object that owns a view.

#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkValuePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/ScriptObjectLifetime.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using namespace NetworkKit;
using Tavro::Component;
using Tavro::GameObject;
using Tavro::Transform;

namespace
{
// Both names must match the strings that the NetworkManager constructor registers with the peer,
// or the calls would reach no handler.
const char* kInstantiateRPC = "__RPCNetworkInstantiate";
const char* kDestroyRPC = "__RPCNetworkDestroy";
// Marks a payload whose prefab is the game object itself, so real component indices have to stay
// below 255.
const uint8_t kGameObjectPrefab = 255;
// The shortest packed view ID.
const int kMinViewIDBits = 16;

// One instantiation as it travels. The sender fills it and writes it; the receiver starts from the
// defaults and reads into it.
struct InstantiatePayload
{
    int32_t group = 0;
    NetworkAssetGUID guid;
    uint8_t componentIndex = 0;
    Vector3f position;
    Quaternionf rotation;
    std::vector<NetworkViewID> ids;
};

// The payload in the packer's direction, fields back to back. Reading
// fails for a payload cut short, or whose view-ID count is negative or
// more than its remaining bits can hold: such a payload builds nothing.
bool SerializeInstantiatePayload(NetworkValuePacker& packer, BitStream& stream, InstantiatePayload& payload)
{
    // The group has to stay the first field: RPCNetworkInstantiate reads it alone, with a bare
    // ReadInt32, before it decodes the rest.
    packer.Serialize(payload.group);
    for (uint32_t& word : payload.guid.data)
    {
        // The word passes through a signed copy and back. In writing it returns unchanged, in
        // reading it takes what the packer delivered, so one loop serves both directions.
        int32_t value = int32_t(word);
        packer.Serialize(value);
        word = uint32_t(value);
    }
    char index = char(payload.componentIndex);
    packer.Serialize(index);
    payload.componentIndex = uint8_t(index);
    packer.Serialize(payload.position.x);
    packer.Serialize(payload.position.y);
    packer.Serialize(payload.position.z);
    packer.Serialize(payload.rotation.x);
    packer.Serialize(payload.rotation.y);
    packer.Serialize(payload.rotation.z);
    packer.Serialize(payload.rotation.w);
    // In writing this is the real number of IDs. In reading the vector is still empty, so the
    // count starts at 0 and is replaced from the stream.
    int32_t count = int32_t(payload.ids.size());
    packer.Serialize(count);
    // With 40 unread bits a count of 3 is refused, since 3 * 16 = 48. The test has to come before
    // the resize, or a bad count from the wire would decide how much memory is taken.
    if (packer.IsReading() &&
        (!packer.ReadOK() || count < 0 || count > kMaxInstantiateViewIDs ||
         int64_t(count) * kMinViewIDBits > int64_t(stream.GetNumberOfUnreadBits())))
        return false;
    payload.ids.resize(static_cast<size_t>(count));
    for (NetworkViewID& id : payload.ids)
        packer.Serialize(id);
    // Catches a payload that ends inside the IDs: a packed ID may be longer than the 16-bit
    // minimum the count was tested against.
    return packer.ReadOK();
}

// Decodes from the stream's current read position and leaves it moved on, so a caller that wants
// to read the payload again has to call ResetRead first.
bool ReadInstantiatePayload(BitStream& stream, InstantiatePayload& out)
{
    NetworkValuePacker packer(stream, true);
    return SerializeInstantiatePayload(packer, stream, out);
}

void LogMalformedInstantiate(const NetAddress& sender)
{
    NetworkLog(kNetworkError, nullptr, "Malformed Network.Instantiate from %s; nothing was instantiated.",
               AddressToString(sender).c_str());
}

// Walks depth first: the views of this object in component order, then the children in child
// order. An ID belongs to a view by position alone, so the counting walk and the assigning walk
// must use the same order. With two views on the root and one on its child, the root takes ids[0]
// and ids[1], the child is entered with met = 2 and takes ids[2], and 3 comes back.
int WalkViews(Transform& transform, const NetworkViewID* ids, int count, bool assign, int met)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject != nullptr)
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Component& component = gameObject->GetComponentAtIndex(i);
            if (!component.IsDerivedFrom(kNetworkViewClassID))
                continue;
            // A view past the end of the list gets no ID but is still counted, so the caller can
            // see from the total that the numbers differ.
            if (assign && met < count)
                static_cast<NetworkView&>(component).SetViewID(ids[met]);
            ++met;
        }
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
        if (Transform* child = transform.GetChild(c))
            met = WalkViews(*child, ids, count, assign, met);
    return met;
}

// Tells the scripts of the whole hierarchy, parents before children, that the network built them.
// It has to run after AwakeClones, so that the scripts are awake when the call reaches them.
void CallInstantiated(Transform& transform, const NetworkMessageInfo& info)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            if (gameObject->GetComponentClassIDAtIndex(i) == kMonoBehaviourClassID && GetNetworkRPCScripts() != nullptr)
                GetNetworkRPCScripts()->NetworkInstantiated(gameObject->GetComponentAtIndex(i), info);
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
        if (Transform* child = transform.GetChild(c))
            CallInstantiated(*child, info);
}
} // namespace

// With assign false this just counts, and ids may be null because the walk does not touch it. With
// assign true, ids must hold count entries. The result is the number of views met, which can
// differ from the number assigned.
int NetworkManager::AssignViewIDs(Transform& root, const NetworkViewID* ids, int count, bool assign)
{
    return WalkViews(root, ids, count, assign, 0);
}

// Sends the instantiation to the other peers, then builds the local object by decoding the very
// same payload, so local and remote objects come out of one code path. Returns the local clone, or
// null if it could not be built.
Object* NetworkManager::Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    if (m_PeerType == kDisconnected)
    {
        NetworkLog(kNetworkLevelError, nullptr, "Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    // The asset table knows game objects, so a component reference is traced back to its owner.
    // The component itself is kept for finding its index below.
    GameObject* gameObject = dynamic_cast<GameObject*>(&prefab);
    Component* component = dynamic_cast<Component*>(&prefab);
    if (gameObject == nullptr && component != nullptr)
        gameObject = component->GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        NetworkLog(kNetworkLevelError, nullptr, "The prefab '%s' reference must be a component or game object.",
                   prefab.GetName());
        return nullptr;
    }
    // The object must be in the table that RebuildPrefabToAsset fills: without a GUID the other
    // peers could not tell which prefab is meant.
    auto asset = m_PrefabToAsset.find(gameObject->GetInstanceID());
    if (asset == m_PrefabToAsset.end())
    {
        NetworkLog(kNetworkLevelError, nullptr, "The object %s must be a prefab in the project view.",
                   gameObject->GetName());
        return nullptr;
    }
    // Stays 255 for a game object. For the third component of the prefab it becomes 2, and each
    // peer then clones from that component.
    int componentIndex = kGameObjectPrefab;
    if (component != nullptr)
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            if (&gameObject->GetComponentAtIndex(i) == component)
                componentIndex = i;
    Transform* root = gameObject->QueryComponent<Transform>();
    // A counting pass over the prefab itself, which changes nothing in it.
    int count = root != nullptr ? AssignViewIDs(*root, nullptr, 0, false) : 0;
    InstantiatePayload written;
    written.group = group;
    written.guid = asset->second;
    written.componentIndex = uint8_t(componentIndex);
    written.position = position;
    written.rotation = rotation;
    // An empty allocator yields an unassigned ID. It is added all the same, so that the count
    // still matches the prefab and the other IDs keep their places.
    for (int i = 0; i < count; ++i)
        written.ids.push_back(AllocateViewID());
    BitStream payload;
    NetworkValuePacker packer(payload, false);
    SerializeInstantiatePayload(packer, payload, written);
    // Goes out before the local build, so that calls made by the clone's scripts while they wake
    // are issued after it.
    PerformRPC(kInstantiateRPC, 6, payload, written.ids.empty() ? NetworkViewID() : written.ids[0], uint32_t(group));
    // The local build reads the payload from its start, with this peer's own address as the sender
    // and the current time as the timestamp.
    payload.ResetRead();
    return NetworkInstantiateImpl(payload, m_Peer->LocalAddress(), KitTime());
}

// Builds the object for a local or a remote caller from a payload that stands at its start. The
// order matters: clone asleep, assign view IDs, awake, activate, and then tell the scripts.
// Returns null when nothing was built.
Object* NetworkManager::NetworkInstantiateImpl(BitStream& payload, const NetAddress& sender, uint64_t timestamp)
{
    InstantiatePayload read;
    if (!ReadInstantiatePayload(payload, read))
    {
        LogMalformedInstantiate(sender);
        return nullptr;
    }
    const NetworkAssetGUID& guid = read.guid;
    const Vector3f& position = read.position;
    const Quaternionf& rotation = read.rotation;
    const std::vector<NetworkViewID>& ids = read.ids;
    int count = int(ids.size());
    auto found = m_AssetToPrefab.find(guid);
    if (found == m_AssetToPrefab.end())
    {
        NetworkLog(kNetworkLevelError, nullptr,
                   "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    // The GUID can be in the table while its entry gives no game object, so this is a separate
    // case from an unknown GUID.
    GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        NetworkLog(kNetworkLevelError, nullptr, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* original = prefab;
    uint8_t componentIndex = read.componentIndex;
    // The index comes from the wire and is tested against this peer's own prefab, which need not
    // have as many components as the sender's.
    if (componentIndex != kGameObjectPrefab)
    {
        if (componentIndex >= prefab->GetComponentCount())
        {
            NetworkLog(kNetworkLevelError, nullptr, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        original = &prefab->GetComponentAtIndex(componentIndex);
    }
    // The clones stay asleep until AwakeClones below, so that awake code already finds the final
    // view IDs.
    CloneRemapTable table;
    Object* clone = CloneObjectWithoutAwake(*original, position, rotation, table);
    if (clone == nullptr)
        return nullptr;
    GameObject* cloneObject = dynamic_cast<GameObject*>(clone);
    // The cast holds because the original was either the prefab's game object or one of its
    // components.
    if (cloneObject == nullptr)
        cloneObject = static_cast<Component*>(clone)->GetGameObjectPtr();
    Transform* root = cloneObject != nullptr ? cloneObject->QueryComponent<Transform>() : nullptr;
    int met = root != nullptr ? AssignViewIDs(*root, ids.data(), count, true) : 0;
    // A mismatch is reported but does not stop the build. With 3 IDs for 2 views the last ID goes
    // unused; with 2 IDs for 3 views the last view is assigned none.
    if (met != count)
        NetworkLog(kNetworkLevelError, nullptr,
                   "Network.Instantiate received non-matching number of view id's as contained in prefab");
    AwakeClones(table);
    // A clone that is inactive in itself, as from an inactive prefab, is switched on before its
    // scripts hear of the instantiation.
    if (cloneObject != nullptr && !cloneObject->IsSelfActive())
        cloneObject->Activate();
    NetworkMessageInfo info;
    info.timestamp = double(timestamp) / 1000.0;
    // The sender is -1 when no player record has its address.
    info.sender = FindPlayerIndex(sender);
    info.viewID = ids.empty() ? NetworkViewID() : ids[0];
    if (root != nullptr)
        CallInstantiated(*root, info);
    return clone;
}

// Handles an instantiation from another peer in stages: group test, trial decoding, ownership test
// on the server, local build, relay. Each reading moves the stream's position, hence the repeated
// ResetRead.
void NetworkManager::RPCNetworkInstantiate(const RemoteCallParameters& call)
{
    BitStream payload;
    payload.WriteBits(call.input, int(call.numberOfBitsOfData), false);
    int32_t group = 0;
    if (!payload.ReadInt32(group))
    {
        LogMalformedInstantiate(call.sender);
        return;
    }
    // A sender without a player record is refused here too, because IsReceivingEnabledFrom answers
    // false for it.
    if (!IsReceivingEnabledFrom(call.sender, group))
    {
        NetworkLog(kNetworkInfo, nullptr, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // A payload the receiver cannot read is neither built nor passed on.
    payload.ResetRead();
    InstantiatePayload check;
    if (!ReadInstantiatePayload(payload, check))
    {
        LogMalformedInstantiate(call.sender);
        return;
    }
    // The server builds and passes on only views whose IDs the sender owns:
    // taken as they came, a client could give its object the views of
    // another player's (or the server's) objects. A peer whose allocator was
    // empty sends unassigned IDs, which name no one's view.
    if (IsServer())
    {
        // The sender has a player record at this point, since the group test above fails without
        // one.
        const int senderID = FindPlayerIndex(call.sender);
        // All IDs are tested before anything is built, so a refused one leaves no half-made object
        // behind.
        for (const NetworkViewID& id : check.ids)
        {
            if (id == NetworkViewID() || (id.type == 0 && GetViewIDOwner(id) == senderID))
                continue;
            NetworkLog(kNetworkError, nullptr,
                       "Network.Instantiate from %s names view ID %s, which player %d does not own; nothing was "
                       "instantiated.",
                       AddressToString(call.sender).c_str(), id.ToText().c_str(), senderID);
            return;
        }
    }
    payload.ResetRead();
    NetworkInstantiateImpl(payload, call.sender, call.remoteTimestamp);
    payload.ResetRead();
    // The relay does not depend on the result of the local build: a prefab that is missing here
    // may well exist on the other peers.
    RelayRPC(kInstantiateRPC, 6, NetworkViewID(), uint32_t(group), call.remoteTimestamp, call.sender, payload);
}

// Removes the whole game object that carries the view, not just the view. Nothing happens for a
// view without a game object.
void NetworkManager::DestroyViewObject(NetworkView& view)
{
    if (GameObject* gameObject = view.GetGameObjectPtr())
        DestroyObjectFromScript(gameObject->GetInstanceID(), 0.0f);
}

// Destroys the local object first and then spreads the message. A client tells the server alone,
// which passes it on in RPCNetworkDestroy; otherwise the message is broadcast from here. An
// unknown view ID sends nothing.
void NetworkManager::Destroy(const NetworkViewID& viewID)
{
    if (m_DebugLevel > 0)
        LogString("Destroying object with view ID '" + viewID.ToText() + "'");
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        ErrorString("Couldn't destroy object because the associate network view was not found");
        return;
    }
    // Read before the destruction, as the view may be gone after it.
    uint32_t group = view->GetGroup();
    DestroyViewObject(*view);
    // The stream is a member that other calls may have written to, so it is emptied before use.
    m_BitStream.Reset();
    NetworkViewID id = viewID;
    WriteViewID(m_BitStream, id);
    if (IsClient())
    {
        // The server is player 0, the number it gives itself in InitializeServer.
        if (NetworkPlayerRecord* server = GetPlayerRecord(0))
            PerformRPCSpecificTarget(kDestroyRPC, *server, m_BitStream, group);
    }
    else
    {
        BroadcastRPC(kDestroyRPC, m_BitStream, kHighPriority, kUnassignedAddress, 0, group);
    }
}

void NetworkManager::RPCNetworkDestroy(const RemoteCallParameters& call)
{
    BitStream payload;
    payload.WriteBits(call.input, int(call.numberOfBitsOfData), false);
    NetworkViewID viewID;
    if (!ReadViewID(payload, viewID))
    {
        NetworkLog(kNetworkError, nullptr, "Malformed Network.Destroy from %s; message dropped.",
                   AddressToString(call.sender).c_str());
        return;
    }
    NetworkLog(kNetworkFull, nullptr, "Network destroying view ID '%s'", viewID.ToText().c_str());
    // Stays 0 when the view is not known here; the server then still passes the message on, under
    // group 0.
    uint32_t group = 0;
    if (NetworkView* view = ViewIDToNetworkView(viewID))
    {
        group = view->GetGroup();
        DestroyViewObject(*view);
    }
    else
    {
        NetworkLog(kNetworkLevelError, nullptr,
                   "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                   viewID.ToText().c_str());
    }
    if (IsServer())
    {
        payload.ResetRead();
        BroadcastRPC(kDestroyRPC, payload, kHighPriority, call.sender, 0, group);
    }
}

// The server may name any player, a client just itself. Ownership is looked up from each view's
// ID, in both the synced and the non-synced list.
void NetworkManager::DestroyPlayerObjects(int playerID)
{
    if (IsClient() && playerID != m_PlayerID)
    {
        NetworkLog(kNetworkLevelError, nullptr, "A client can only destroy his own player objects, %d is a remote player",
                   playerID);
        return;
    }
    NetworkLog(kNetworkInfo, nullptr, "Destroying objects belonging to player %d", playerID);
    int destroyed = 0;
    for (const std::vector<NetworkView*>* list : {&m_SyncedViews, &m_NonSyncedViews})
    {
        // The IDs are gathered first because Destroy can change the list being walked. Keeping IDs
        // instead of pointers also means that a view removed along with an earlier object is
        // looked up again and not followed blindly.
        std::vector<NetworkViewID> ids;
        for (NetworkView* view : *list)
            if (m_ViewIDAllocator.FindOwner(view->GetViewID()) == playerID)
                ids.push_back(view->GetViewID());
        for (const NetworkViewID& id : ids)
        {
            Destroy(id);
            ++destroyed;
        }
    }
    if (destroyed == 0)
        LogString(FormatToString("No objects for the given player ID were deleted %d", playerID));
}
