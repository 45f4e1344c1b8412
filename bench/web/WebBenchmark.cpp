// web_bench: downloading through the player's HTTP stack.
//
// - PlatformDownload64MiB: a 64 MiB body from a loopback HTTP server on
//   127.0.0.1, fetched as scripts fetch it (the platform download over
//   URLLoader, the bytes handed to the main thread and kept in memory
//   there), to its end.
// - LoaderDiscarding64MiB: the loader alone, dropping the body.
// - CurlCommand64MiB: Debian's "curl -s -o /dev/null" on the same URL
//   (skipped when curl is not installed): the floor of the same library
//   without the download object.
// Both report bytes per second.

#include <benchmark/benchmark.h>

#include "Platform/WebRequest/WWW.h"
#include "Platform/WebRequest/WebRequest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
const size_t kBodySize = size_t(64) << 20;

// Answers every connection with the same 200 response until destroyed.
class LoopbackFileServer
{
public:
    LoopbackFileServer() : m_Body(kBodySize)
    {
        for (size_t i = 0; i < m_Body.size(); ++i)
            m_Body[i] = char(i * 31 + (i >> 12));
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(m_Socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_Socket, 8);
        socklen_t length = sizeof(address);
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~LoopbackFileServer()
    {
        m_Stop = true;
        shutdown(m_Socket, SHUT_RDWR);
        close(m_Socket);
        m_Thread.join();
    }
    std::string URL() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/file.bin"; }

private:
    void Serve()
    {
        std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                           std::to_string(m_Body.size()) + "\r\nConnection: close\r\n\r\n";
        while (!m_Stop)
        {
            int client = accept(m_Socket, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos)
            {
                ssize_t n = recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0)
                    break;
                request.append(buffer, size_t(n));
            }
            send(client, head.data(), head.size(), MSG_NOSIGNAL);
            for (size_t at = 0; at < m_Body.size();)
            {
                ssize_t n = send(client, m_Body.data() + at, m_Body.size() - at, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                at += size_t(n);
            }
            close(client);
        }
    }

    std::vector<char> m_Body;
    int m_Socket = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

LoopbackFileServer& Server()
{
    static LoopbackFileServer server;
    return server;
}

void PlatformDownload64MiB(benchmark::State& state)
{
    std::string url = Server().URL();
    for (auto _ : state)
    {
        WWW* download = CreatePlatformWWW(url, nullptr, {}, false, 0, 0);
        // As the frame loop hands the transfer over, but without frames.
        while (!download->IsDone())
            WaitForWebDownloads(1.0);
        if (download->GetError() != nullptr || download->GetSize() != kBodySize)
            state.SkipWithError("the download failed");
        download->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}
BENCHMARK(PlatformDownload64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The loader alone, the body dropped as it arrives: what the download object
// adds on top of the transfer.
class Discard : public URLLoaderDelegate
{
public:
    bool OnData(const uint8_t*, size_t count, std::string&) override
    {
        received += count;
        return true;
    }
    void OnFinished(const std::string& text) override { error = text; }
    size_t received = 0;
    std::string error;
};

void LoaderDiscarding64MiB(benchmark::State& state)
{
    std::string url = Server().URL();
    for (auto _ : state)
    {
        Discard sink;
        URLLoader loader(url, nullptr, {}, &sink);
        loader.Wait();
        if (!sink.error.empty() || sink.received != kBodySize)
            state.SkipWithError("the transfer failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}
BENCHMARK(LoaderDiscarding64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void CurlCommand64MiB(benchmark::State& state)
{
    if (system("command -v curl > /dev/null 2>&1") != 0)
    {
        state.SkipWithError("curl is not installed");
        return;
    }
    std::string command = "curl -s -f -o /dev/null " + Server().URL();
    for (auto _ : state)
        if (system(command.c_str()) != 0)
            state.SkipWithError("curl failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}
BENCHMARK(CurlCommand64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
