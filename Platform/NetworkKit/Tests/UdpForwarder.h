/*
 * One thread polls two loopback sockets: datagrams from the client arrive on one and leave for the
 * server through the other, and replies take the way back. The client's address is learned from
 * what it sends, so it has to speak first. The test's thread and the forwarding thread share
 * m_Seen under a mutex, and the stop flag and damage threshold as atomics.
 */
#pragma once

// A loopback UDP forwarder between one client and one server port: it
// records every datagram and can damage the client's larger datagrams, so
// tests see what really crosses the wire.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class UdpForwarder
{
public:
    // Port 0 lets the system choose both ports, and getsockname reads back the client-side one.
    // The thread starts last because Run uses the sockets and m_Server at once.
    explicit UdpForwarder(uint16_t serverPort)
    {
        m_ClientSide = Bind(0);
        m_ServerSide = Bind(0);
        sockaddr_in address = {};
        socklen_t length = sizeof(address);
        getsockname(m_ClientSide, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        m_Server.sin_family = AF_INET;
        m_Server.sin_port = htons(serverPort);
        m_Server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_Thread = std::thread([this] { Run(); });
    }
    ~UdpForwarder()
    {
        m_Stop = true;
        // Run wakes at least every 10 ms to look at m_Stop, so the join is short; closing first
        // would leave it polling closed descriptors.
        m_Thread.join();
        close(m_ClientSide);
        close(m_ServerSide);
    }

    uint16_t Port() const { return m_Port; }
    // From now on the last byte of client datagrams longer than minLength
    // is flipped.
    void DamageClientDatagramsLongerThan(size_t minLength) { m_DamageAbove = minLength; }
    // m_Seen joins the datagrams of both directions in the order they were forwarded, so text can
    // also match across the border of two.
    bool SawBytes(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return std::search(m_Seen.begin(), m_Seen.end(), text.begin(), text.end()) != m_Seen.end();
    }

private:
    static int Bind(uint16_t port)
    {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        return fd;
    }

    void Run()
    {
        uint8_t buffer[65536];
        while (!m_Stop)
        {
            pollfd fds[2] = {{m_ClientSide, POLLIN, 0}, {m_ServerSide, POLLIN, 0}};
            if (poll(fds, 2, 10) <= 0)
                continue;
            if (fds[0].revents & POLLIN)
            {
                sockaddr_in from = {};
                socklen_t length = sizeof(from);
                ssize_t n = recvfrom(m_ClientSide, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
                if (n > 0)
                {
                    m_Client = from;
                    m_HaveClient = true;
                    // Recorded before the damage, so m_Seen keeps what the client sent.
                    Record(buffer, size_t(n));
                    // 0 turns damage off; with 40, a 41-byte datagram is the shortest one changed.
                    if (m_DamageAbove != 0 && size_t(n) > m_DamageAbove)
                        buffer[n - 1] ^= 0x5A;
                    sendto(m_ServerSide, buffer, size_t(n), 0, reinterpret_cast<sockaddr*>(&m_Server), sizeof(m_Server));
                }
            }
            if (fds[1].revents & POLLIN)
            {
                ssize_t n = recv(m_ServerSide, buffer, sizeof(buffer), 0);
                if (n > 0 && m_HaveClient)
                {
                    Record(buffer, size_t(n));
                    // Sent from the client-side socket, so the reply comes from the port the
                    // client connected to.
                    sendto(m_ClientSide, buffer, size_t(n), 0, reinterpret_cast<sockaddr*>(&m_Client), sizeof(m_Client));
                }
            }
        }
    }

    void Record(const uint8_t* data, size_t length)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Seen.insert(m_Seen.end(), data, data + length);
    }

    int m_ClientSide = -1;
    int m_ServerSide = -1;
    uint16_t m_Port = 0;
    sockaddr_in m_Server = {};
    sockaddr_in m_Client = {};
    bool m_HaveClient = false;
    std::atomic<bool> m_Stop{false};
    std::atomic<size_t> m_DamageAbove{0};
    std::mutex m_Mutex;
    std::vector<uint8_t> m_Seen;
    std::thread m_Thread;
};
