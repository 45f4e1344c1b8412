// What the multiplayer layer adds over the transport: a named remote call
// answered by another named remote call between two kit peers on 127.0.0.1
// (handshaken connection, call name, time stamp, payload bits) next to a
// raw ENet ping-pong of a packet of the same size; and the per-view state
// packing of 100 transforms (full and against a reference state) next to a
// memcpy of the same state bytes.

#include <benchmark/benchmark.h>

#include <enet/enet.h>

#include <cstring>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/Network/NetworkValuePacker.h"

using namespace NetworkKit;

namespace
{
// An RPC's payload: view ID, mode, an int and a short string.
BitStream RPCPayload()
{
    // Both round trip benchmarks build their payload here, which keeps the sizes comparable.
    BitStream payload;
    WriteViewID(payload, NetworkViewID::Scene(12));
    uint8_t mode = 0;
    // Only three bits, so the values after it need not begin on a byte boundary.
    payload.WriteBits(&mode, 3);
    payload.WriteInt32(42);
    StringEncode("ping", payload);
    return payload;
}

// Both peers live on one thread, so nothing moves unless each is polled in turn. That holds for
// the handshake as well as for the timed calls.
void BM_KitRemoteCallRoundTrip(benchmark::State& state)
{
    Peer server, client;
    server.Startup(4, 1, 0);
    client.Startup(2, 1, 0);
    client.Connect("127.0.0.1", server.LocalAddress().port, "");
    NetAddress serverAddress;
    bool connected = false;
    while (!connected)
    {
        // Receive hands over ownership of a packet, and the ones the server gets here are dropped
        // at once. Polling is what lets the server answer the handshake.
        while (server.Receive() != nullptr)
        {
        }
        while (std::unique_ptr<Packet> p = client.Receive())
            if (p->bytes[0] == kIDConnectionRequestAccepted)
            {
                // The address is taken from the packet that accepts the connection, and the timed
                // calls are sent to it.
                serverAddress = p->sender;
                connected = true;
            }
    }
    BitStream payload = RPCPayload();
    bool answered = false;
    server.RegisterRemoteFunction("Ping", [&](const RemoteCallParameters& call) {
        // The length arrives in bits and is rounded up to whole bytes: 83 bits become (83 + 7) / 8
        // = 11 bytes. The reply can therefore be up to 7 bits longer than the call.
        BitStream back(call.input, (call.numberOfBitsOfData + 7) / 8);
        uint64_t now = KitTime();
        server.CallRemote("Pong", &back, kHighPriority, kReliableOrdered, 0, call.sender, &now);
    });
    client.RegisterRemoteFunction("Pong", [&](const RemoteCallParameters&) { answered = true; });
    for (auto _ : state)
    {
        // Cleared before the call goes out, so the loop below waits for this call's reply. One
        // call is in flight at a time.
        answered = false;
        uint64_t now = KitTime();
        client.CallRemote("Ping", &payload, kHighPriority, kReliableOrdered, 0, serverAddress, &now);
        // The loop ends when the Pong function has set the flag, which happens while the client is
        // polled. Packets returned by Receive are discarded.
        while (!answered)
        {
            server.Receive();
            client.Receive();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["payload_bytes"] = double(payload.GetNumberOfBytesUsed());
}
// Wall clock time is used, as a round trip includes waiting that CPU time would not show.
BENCHMARK(BM_KitRemoteCallRoundTrip)->UseRealTime();

void BM_RawENetPingPong(benchmark::State& state)
{
    enet_initialize();
    // Port 0 lets the system choose a free port, which is read back from the socket below for the
    // client to connect to.
    ENetAddress any = {ENET_HOST_ANY, 0};
    ENetHost* server = enet_host_create(&any, 4, 2, 0, 0);
    ENetHost* client = enet_host_create(nullptr, 2, 2, 0, 0);
    ENetAddress bound;
    enet_socket_get_address(server->socket, &bound);
    ENetAddress target;
    enet_address_set_host(&target, "127.0.0.1");
    target.port = bound.port;
    ENetPeer* toServer = enet_host_connect(client, &target, 2, 0);
    ENetEvent event;
    bool connected = false;
    // A timeout of 0 makes enet_host_service return at once, so one thread can serve both ends
    // alternately until the client sees the connection.
    while (!connected)
    {
        if (enet_host_service(server, &event, 0) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        if (enet_host_service(client, &event, 0) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
            connected = true;
    }
    // The same bytes a remote call of that payload puts on the wire.
    BitStream payload = RPCPayload();
    // The payload plus 4 + 1 + 1 + 8 + 4 = 18 bytes. Only the size matters here, so the content is
    // a plain fill.
    std::vector<uint8_t> message(payload.GetNumberOfBytesUsed() + 4 + 1 + 1 + 8 + 4, 0xAB);
    for (auto _ : state)
    {
        // A queued packet belongs to ENet and is not destroyed here. The flush sends it now,
        // without waiting for the next service call.
        enet_peer_send(toServer, 0, enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(client);
        bool answered = false;
        while (!answered)
        {
            if (enet_host_service(server, &event, 0) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                // enet_packet_create copies the bytes with these flags, so the received packet can
                // be destroyed right after the echo is queued.
                enet_peer_send(event.peer, 0,
                               enet_packet_create(event.packet->data, event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
                enet_packet_destroy(event.packet);
                enet_host_flush(server);
            }
            if (enet_host_service(client, &event, 0) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                enet_packet_destroy(event.packet);
                answered = true;
            }
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    // Counts the whole message, 18 bytes more than the counter of the same name in the remote call
    // benchmark, which covers the payload alone.
    state.counters["payload_bytes"] = double(message.size());
    // The peer lives inside the client host, so it is reset before that host is destroyed.
    enet_peer_reset(toServer);
    enet_host_destroy(client);
    enet_host_destroy(server);
}
BENCHMARK(BM_RawENetPingPong)->UseRealTime();

// Copied as raw bytes by the memcpy benchmark, so it must stay trivially copyable.
struct TransformState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

// View i stands at x = i + shift and is otherwise constant. Shifts of 0 and 0.5 thus give states
// that differ in x alone, by 0.5.
std::vector<TransformState> Views(float shift)
{
    std::vector<TransformState> views(100);
    for (size_t i = 0; i < views.size(); ++i)
    {
        views[i].position = Vector3f(float(i) + shift, 2, 3);
        views[i].rotation = Quaternionf(0, 0, 0, 1);
        views[i].scale = Vector3f(1, 1, 1);
    }
    return views;
}

// Used for the references and for the timed states alike. A delta compares values by their place
// in the state, so both must be packed in this same order.
void Pack(TransformState& view, NetworkValuePacker& packer)
{
    packer.Serialize(view.position, 0.00001f);
    packer.Serialize(view.rotation, 0.0001f);
    packer.Serialize(view.scale, 0.00001f);
}

void BM_PackStates100Views(benchmark::State& state)
{
    bool delta = state.range(0) != 0;
    std::vector<TransformState> views = Views(0.5f);
    std::vector<std::vector<uint8_t>> references(views.size());
    // References one step behind, so only the position's x changes.
    std::vector<TransformState> previous = Views(0.0f);
    // Packs each earlier state with no reference of its own, to have its state bytes collected in
    // references[i]. The bit stream is not needed and is dropped.
    for (size_t i = 0; i < views.size(); ++i)
    {
        BitStream stream;
        NetworkValuePacker packer(stream, nullptr, 0, &references[i], false);
        Pack(previous[i], packer);
    }
    BitStream stream;
    std::vector<uint8_t> newState;
    for (auto _ : state)
    {
        for (size_t i = 0; i < views.size(); ++i)
        {
            // Stream and state buffer are shared by all views and emptied for each, so one view's
            // bits do not run into the next.
            stream.Reset();
            newState.clear();
            if (delta)
            {
                // The new state is collected but never becomes the reference, so each iteration
                // codes the same change of 0.5 in x.
                NetworkValuePacker packer(stream, references[i].data(), int(references[i].size()), &newState, false);
                Pack(views[i], packer);
            }
            else
            {
                NetworkValuePacker packer(stream, false);
                Pack(views[i], packer);
            }
            benchmark::DoNotOptimize(stream.GetData());
        }
    }
    // Items are views, 100 an iteration, which makes the rate comparable with the memcpy
    // benchmark.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(views.size()));
    state.SetLabel(delta ? "delta-coded" : "full");
}
// Argument 0 packs the full state, 1 packs against the references.
BENCHMARK(BM_PackStates100Views)->Arg(0)->Arg(1);

void BM_MemcpyStates100Views(benchmark::State& state)
{
    std::vector<TransformState> views = Views(0.5f);
    std::vector<uint8_t> out(sizeof(TransformState));
    for (auto _ : state)
    {
        for (const TransformState& view : views)
        {
            // One buffer is overwritten for each view. DoNotOptimize keeps the compiler from
            // dropping copies nobody reads.
            std::memcpy(out.data(), &view, sizeof(view));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(views.size()));
}
BENCHMARK(BM_MemcpyStates100Views);
} // namespace

BENCHMARK_MAIN();
