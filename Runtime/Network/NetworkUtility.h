#pragma once

// Small utilities of the multiplayer layer: a one-shot ICMP echo measured
// on a worker thread (the scripts' Ping), the device's IPv4 addresses, the
// test whether an address is public, the lazy resolution of the default
// service hosts, and script messages to every game object.

#include <cstdint>
#include <mutex>
#include <string>

#include "Platform/NetworkKit/NetworkKit.h"

struct MessageIdentifier;

// Shared between the script's object, the manager's queue and the thread
// that measures it; every field is read and written under the lock, and
// the reference count decides who frees it.
struct PingRecord
{
    int32_t time = -1;
    bool done = false;
    std::string address;
    int32_t references = 1;
    std::mutex lock;
};

PingRecord* CreatePing(const std::string& address);
void RetainPing(PingRecord* ping);
void ReleasePing(PingRecord* ping);
int GetPingTime(PingRecord* ping);
bool GetPingDone(PingRecord* ping);
std::string GetPingAddress(PingRecord* ping);
// The thread routine: one echo, at most a second's wait for the answer.
// Every failure finishes the ping with time -1 after its log line, so a
// script waiting for it always sees it done. Drops the thread's reference.
void RunPing(PingRecord* ping);

// The 64-byte echo request: type 8, code 0, checksum, identifier and
// sequence 0, then the letter X up to the last byte, which is 0.
void BuildEchoRequest(uint8_t packet[64]);

enum
{
    kMaxInterfaceAddresses = 10,
    kInterfaceAddressSlot = 16,
};
// The dotted address of the interface that would carry outgoing traffic;
// falls back to the first interface address, then "0.0.0.0".
std::string GetLocalIP();
// Up to ten non-loopback IPv4 addresses of interfaces that are up, each in
// a 16-byte NUL-padded slot; the count used.
int GetInterfaceAddresses(char buffer[kMaxInterfaceAddresses][kInterfaceAddressSlot]);
// `address` in network byte order.
bool IsPublicAddress(uint32_t address);
bool HasPublicAddress();
// An address with an IPv4 part keeps it; otherwise the host name is looked
// up (an empty name resolves to nothing) and, failing that, `error` is
// logged. The second host name is not used.
bool ResolveDefaultHost(NetworkKit::NetAddress& address, const std::string& host, const std::string& secondHost,
                        const char* error);

void SendNetworkMessageToAll(const MessageIdentifier& message);
void SendNetworkMessageToAll(const MessageIdentifier& message, int argument);
