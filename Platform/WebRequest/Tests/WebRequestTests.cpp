#include "Platform/WebRequest/WebRequest.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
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

class Collector : public URLLoaderDelegate
{
public:
    bool OnData(const uint8_t* bytes, size_t count) override
    {
        body.append(reinterpret_cast<const char*>(bytes), count);
        return true;
    }
    void OnResponse(long code, int64_t) override { status = code; }
    void OnFinished(const std::string& text) override
    {
        error = text;
        ++finished;
    }
    std::string body;
    std::string error;
    long status = -1;
    int finished = 0;
};
} // namespace

TEST(URLLoader, ReadsFilesAndLoopbackResponses)
{
    char path[] = "/tmp/tavro-url-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(5, write(fd, "tiles", 5));
    close(fd);
    {
        Collector collector;
        URLLoader loader(std::string("file://") + path, nullptr, {}, &collector);
        loader.Wait();
        EXPECT_EQ("", collector.error);
        EXPECT_EQ("tiles", collector.body);
        EXPECT_EQ(1, collector.finished);
    }
    unlink(path);

    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nmahj");
    Collector collector;
    URLLoader loader(server.URL("/table"), nullptr, {"X-Room: 7", "X-Evil: a\r\nX-Injected: 1"}, &collector);
    loader.Wait();
    EXPECT_EQ("", collector.error);
    EXPECT_EQ("mahj", collector.body);
    EXPECT_EQ(200, collector.status);
    std::string request = server.Request();
    EXPECT_NE(std::string::npos, request.find("GET /table HTTP/1.1"));
    EXPECT_NE(std::string::npos, request.find("X-Room: 7"));
    EXPECT_EQ(std::string::npos, request.find("X-Injected"));
}

TEST(URLLoader, FailuresEndWithTheirError)
{
    {
        OneShotServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        Collector collector;
        URLLoader loader(server.URL("/missing"), nullptr, {}, &collector);
        loader.Wait();
        EXPECT_EQ("404", collector.error);
    }
    {
        // The connection closes before the promised body is complete.
        OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort");
        Collector collector;
        URLLoader loader(server.URL("/cut"), nullptr, {}, &collector);
        loader.Wait();
        EXPECT_NE("", collector.error);
        EXPECT_EQ(1, collector.finished);
    }
    for (const char* url : {"dict://127.0.0.1:1/x", "gopher://127.0.0.1:1/x", "not a url"})
    {
        Collector collector;
        URLLoader loader(url, nullptr, {}, &collector);
        loader.Wait();
        EXPECT_NE("", collector.error) << url;
        EXPECT_EQ("", collector.body) << url;
    }
    {
        // A redirect to a local file is not followed.
        OneShotServer server("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        Collector collector;
        URLLoader loader(server.URL("/redirect"), nullptr, {}, &collector);
        loader.Wait();
        EXPECT_NE("", collector.error);
        EXPECT_EQ(std::string::npos, collector.body.find("root:"));
    }
}
