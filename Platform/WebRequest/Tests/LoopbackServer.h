#pragma once

// Test support: a loopback HTTP server for one connection on an ephemeral
// port of 127.0.0.1.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>

// A loopback server for one connection: reads the request, sends `response`
// and closes. Bounded: it waits at most a few seconds for its client.
class OneShotServer
{
public:
    explicit OneShotServer(const std::string& response) : m_Response(response)
    {
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_Socket, 1);
        socklen_t length = sizeof(address);
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        timeval timeout = {5, 0};
        setsockopt(m_Socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        m_Thread = std::thread([this] { Serve(); });
    }
    ~OneShotServer()
    {
        m_Thread.join();
        close(m_Socket);
    }
    std::string URL(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    std::string Request()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Request;
    }

private:
    void Serve()
    {
        int client = accept(m_Socket, nullptr, nullptr);
        if (client < 0)
            return;
        timeval timeout = {5, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos)
        {
            ssize_t n = recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            request.append(buffer, size_t(n));
        }
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Request = request;
        }
        send(client, m_Response.data(), m_Response.size(), MSG_NOSIGNAL);
        close(client);
    }

    std::string m_Response;
    int m_Socket;
    int m_Port = 0;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::string m_Request;
};
