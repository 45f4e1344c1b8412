#pragma once

// Test support: loopback HTTP servers on an ephemeral port of 127.0.0.1.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One piece of an answer, sent after a pause.
struct ResponsePiece
{
    std::string bytes;
    int delayMilliseconds = 0;
};

// Answers one connection after another with the scripted responses, in
// order: reads the request (headers and a Content-Length body), sends the
// response's pieces and closes. Bounded: it waits at most a few seconds for
// each client.
class ScriptedServer
{
public:
    explicit ScriptedServer(const std::vector<std::vector<ResponsePiece>>& responses) : m_Responses(responses)
    {
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_Socket, 4);
        socklen_t length = sizeof(address);
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        timeval timeout = {5, 0};
        setsockopt(m_Socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        m_Thread = std::thread([this] {
            for (const std::vector<ResponsePiece>& response : m_Responses)
                if (!Serve(response))
                    break;
        });
    }
    ~ScriptedServer()
    {
        m_Thread.join();
        close(m_Socket);
    }
    std::string URL(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    int Port() const { return m_Port; }
    // The requests received so far, headers and body, in order.
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Requests;
    }
    std::string Request()
    {
        std::vector<std::string> requests = Requests();
        return requests.empty() ? std::string() : requests.back();
    }

private:
    bool Serve(const std::vector<ResponsePiece>& response)
    {
        int client = accept(m_Socket, nullptr, nullptr);
        if (client < 0)
            return false;
        timeval timeout = {5, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        std::string request;
        char buffer[4096];
        size_t headerEnd = std::string::npos;
        while ((headerEnd = request.find("\r\n\r\n")) == std::string::npos)
        {
            ssize_t n = recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            request.append(buffer, size_t(n));
        }
        if (headerEnd != std::string::npos)
        {
            size_t bodyLength = 0;
            size_t field = request.find("Content-Length: ");
            if (field != std::string::npos && field < headerEnd)
                bodyLength = size_t(strtoul(request.c_str() + field + 16, nullptr, 10));
            while (request.size() < headerEnd + 4 + bodyLength)
            {
                ssize_t n = recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0)
                    break;
                request.append(buffer, size_t(n));
            }
        }
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Requests.push_back(request);
        }
        for (const ResponsePiece& piece : response)
        {
            if (piece.delayMilliseconds > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(piece.delayMilliseconds));
            if (send(client, piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL) < 0)
                break;
        }
        close(client);
        return true;
    }

    std::vector<std::vector<ResponsePiece>> m_Responses;
    int m_Socket;
    int m_Port = 0;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::vector<std::string> m_Requests;
};

// A loopback server for one connection that sends `response` at once.
class OneShotServer : public ScriptedServer
{
public:
    explicit OneShotServer(const std::string& response) : ScriptedServer({{ResponsePiece{response, 0}}}) {}
};
