#include "Runtime/Network/NetworkUtility.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The system's error text after ours, as the error-text printer writes it.
void SystemError(const char* what)
{
    ErrorString(std::string(what) + ": " + std::strerror(errno));
}

void FinishPing(PingRecord* ping, int time)
{
    std::lock_guard<std::mutex> guard(ping->lock);
    ping->time = time;
    ping->done = true;
}

// Any routable address serves: connecting a datagram socket sends nothing.
const char* const kRouteProbeAddress = "198.51.100.1";
} // namespace

PingRecord* CreatePing(const std::string& address)
{
    PingRecord* ping = new PingRecord;
    ping->address = address;
    return ping;
}

void RetainPing(PingRecord* ping)
{
    std::lock_guard<std::mutex> guard(ping->lock);
    ++ping->references;
}

void ReleasePing(PingRecord* ping)
{
    bool last = false;
    {
        std::lock_guard<std::mutex> guard(ping->lock);
        last = --ping->references == 0;
    }
    if (last)
        delete ping;
}

int GetPingTime(PingRecord* ping)
{
    std::lock_guard<std::mutex> guard(ping->lock);
    return ping->time;
}

bool GetPingDone(PingRecord* ping)
{
    std::lock_guard<std::mutex> guard(ping->lock);
    return ping->done;
}

std::string GetPingAddress(PingRecord* ping)
{
    std::lock_guard<std::mutex> guard(ping->lock);
    return ping->address;
}

void BuildEchoRequest(uint8_t packet[64])
{
    std::memset(packet, 0, 64);
    packet[0] = 8;
    std::memset(packet + 8, 'X', 55);
    uint32_t sum = 0;
    for (int i = 0; i < 64; i += 2)
        sum += uint32_t(packet[i] << 8 | packet[i + 1]);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    uint16_t checksum = uint16_t(~sum);
    packet[2] = uint8_t(checksum >> 8);
    packet[3] = uint8_t(checksum);
}

void RunPing(PingRecord* ping)
{
    std::string address;
    {
        std::lock_guard<std::mutex> guard(ping->lock);
        ping->time = -1;
        ping->done = false;
        address = ping->address;
    }
    int time = -1;
    int fd = -1;
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    if (address.empty())
    {
        ErrorString("No IP present in PingTime structure.");
    }
    else if ((fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP)) < 0)
    {
        SystemError("Ping: Error creating socket");
    }
    else
    {
        timeval timeout = {1, 0};
        uint8_t packet[64];
        BuildEchoRequest(packet);
        if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
            SystemError("Ping: Error setting socket options");
        else if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1 ||
                 connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0)
            SystemError("Ping: Error during connect");
        else
        {
            uint64_t start = NetworkKit::KitTime();
            if (send(fd, packet, sizeof(packet), 0) != ssize_t(sizeof(packet)))
                SystemError("Ping: Error sending ICMP packet");
            else
            {
                uint8_t reply[64];
                ssize_t received = recv(fd, reply, sizeof(reply), 0);
                if (received < 0)
                    SystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
                else if (received == 0)
                    LogString("Ping: Nothing to receive");
                else
                    time = int(NetworkKit::KitTime() - start);
            }
        }
        if (close(fd) != 0)
            SystemError("Ping: Error closing socket");
    }
    FinishPing(ping, time);
    ReleasePing(ping);
}

int GetInterfaceAddresses(char buffer[kMaxInterfaceAddresses][kInterfaceAddressSlot])
{
    std::memset(buffer, 0, kMaxInterfaceAddresses * kInterfaceAddressSlot);
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        ErrorString("Error getting interface addresses");
        return 0;
    }
    int count = 0;
    for (ifaddrs* entry = list; entry != nullptr && count < kMaxInterfaceAddresses; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const sockaddr_in* inet = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        char text[kInterfaceAddressSlot] = {};
        if (inet_ntop(AF_INET, &inet->sin_addr, text, sizeof(text)) == nullptr)
        {
            LogString(FormatToString("%s: inet_ntop failed!\n", entry->ifa_name));
            continue;
        }
        if (std::strcmp(text, "127.0.0.1") == 0)
            continue;
        std::memcpy(buffer[count++], text, sizeof(text));
    }
    freeifaddrs(list);
    return count;
}

std::string GetLocalIP()
{
    std::string result = "0.0.0.0";
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd <= 0)
    {
        SystemError("GetLocalIP: Error setting socket");
        return result;
    }
    sockaddr_in probe = {};
    probe.sin_family = AF_INET;
    probe.sin_port = htons(80);
    inet_pton(AF_INET, kRouteProbeAddress, &probe.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&probe), sizeof(probe)) != 0)
    {
        SystemError("GetLocalIP: Error during connect");
    }
    else
    {
        sockaddr_in local = {};
        socklen_t length = sizeof(local);
        char text[INET_ADDRSTRLEN] = {};
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0 &&
            inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text)) != nullptr)
        {
            close(fd);
            return text;
        }
        SystemError("GetLocalIP: Error using getsockname");
    }
    char addresses[kMaxInterfaceAddresses][kInterfaceAddressSlot];
    int count = GetInterfaceAddresses(addresses);
    close(fd);
    return count > 0 ? std::string(addresses[0]) : result;
}

bool IsPublicAddress(uint32_t address)
{
    uint32_t a = ntohl(address);
    auto inside = [a](uint32_t first, uint32_t last) { return a >= first && a <= last; };
    return !(inside(0x0A000001u, 0x0AFFFFFEu) || inside(0xA9FE0001u, 0xA9FEFFFEu) ||
             inside(0xAC100001u, 0xAC1FFFFEu) || inside(0xC0A80001u, 0xC0A8FFFEu) || a == 0x7F000001u);
}

bool HasPublicAddress()
{
    char addresses[kMaxInterfaceAddresses][kInterfaceAddressSlot];
    int count = GetInterfaceAddresses(addresses);
    // The first address of the list decides, as it is the one the
    // registration lists first.
    in_addr first = {};
    return count > 0 && inet_pton(AF_INET, addresses[0], &first) == 1 && IsPublicAddress(first.s_addr);
}

bool ResolveDefaultHost(NetworkKit::NetAddress& address, const std::string& host, const std::string&,
                        const char* error)
{
    if (address.binaryAddress != 0)
        return true;
    NetworkKit::NetAddress resolved;
    if (!host.empty() && NetworkKit::AddressFromString(host, resolved))
    {
        // A host named with a port brings it; otherwise the service's stays.
        address.binaryAddress = resolved.binaryAddress;
        if (resolved.port != 0)
            address.port = resolved.port;
        return true;
    }
    ErrorString(error);
    return false;
}

void SendNetworkMessageToAll(const MessageIdentifier& message)
{
    MessageData data;
    SendMessageToAllActiveGameObjects(message, data);
}

void SendNetworkMessageToAll(const MessageIdentifier& message, int argument)
{
    MessageData data;
    data.SetInt(argument);
    SendMessageToAllActiveGameObjects(message, data);
}
