// libFuzzer target: one input as the body of a download from a loopback
// HTTP server, through the platform download's own transfer and hand-over:
// the loader's thread queues what arrives, the main thread hands it to the
// download and its web stream between frames, and the stream decodes it on
// its own thread into a memory sink or the download cache's.
//
// The first four bytes say how, the rest is the body:
//   byte 0  bit 0: the download writes into the download cache (a scratch
//                  folder, ScratchCache.h);
//           bit 1: a CRC to check (any non-zero value: it seldom matches);
//           bit 2: the body is sent chunked, without a length;
//           bit 3: the server cuts the body short after a delivery, having
//                  announced all of it;
//           bit 4: after a delivery a script reads the asset bundle, as far
//                  as the download goes (its data available, then its wait);
//           bit 5: after a delivery the download is let go of;
//           bit 6: after a delivery the download is cancelled;
//           bit 7: the frame skips the web streams' update;
//   byte 1  the size of the deliveries, from a table;
//   byte 2  how they vary from one to the next;
//   byte 3  the delivery after which bits 3 to 6 act.
// The server sends one delivery, then waits (two milliseconds at most) for
// the main thread to have handed it over, so that the deliveries reach the
// download as cut, each in a frame of its own. Bodies whose LZMA header
// declares more than 16 MiB are skipped, as web_stream_fuzzer skips them.
//
// Nothing may crash, hang or read past what a sink holds; a download that
// was not cut short holds exactly the body; a memory sink's packed files lie
// within what it decoded, and each is read through its blocks as the
// persistent manager reads a file of a bundle; no sink may leave a temporary
// folder behind or write outside the cache's folder.

#include "fuzz/web_stream/ScratchCache.h"

#include "Platform/WebRequest/WWW.h"
#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/TavroWebStream.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"
#include "Runtime/Utilities/LogAssert.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
enum Flags
{
    kCached = 1 << 0,
    kCRC = 1 << 1,
    kChunked = 1 << 2,
    kCutShort = 1 << 3,
    kReadBundle = 1 << 4,
    kLetGo = 1 << 5,
    kCancel = 1 << 6,
    kNoStreamUpdate = 1 << 7
};

const size_t kPrefixSize = 4;
// At most this many deliveries, so that an input costs a few milliseconds.
const size_t kMaxDeliveries = 64;
const size_t kDeliverySizes[] = {1, 13, 100, 1000, 4096, 15556, 65536, 131073, 1 << 20};

void Fail(const char* what)
{
    fprintf(stderr, "web_download_fuzzer: %s\n", what);
    abort();
}

// The deliveries of a body: sizes from the table, varied by the second byte,
// never more than kMaxDeliveries of them.
std::vector<std::string> CutIntoDeliveries(const uint8_t* body, size_t size, uint8_t sizeByte, uint8_t variation)
{
    size_t base = kDeliverySizes[sizeByte % (sizeof(kDeliverySizes) / sizeof(kDeliverySizes[0]))];
    base = std::max(base, (size + kMaxDeliveries - 1) / kMaxDeliveries);
    std::vector<std::string> deliveries;
    uint32_t state = variation;
    for (size_t at = 0; at < size;)
    {
        state = state * 1103515245u + 12345u;
        // Between half and one and a half times the base size.
        size_t n = std::max<size_t>(1, base / 2 + (variation != 0 ? (state >> 8) % (base + 1) : base / 2));
        n = std::min(n, size - at);
        deliveries.emplace_back(reinterpret_cast<const char*>(body + at), n);
        at += n;
    }
    return deliveries;
}

// Serves one response on 127.0.0.1, a delivery at a time.
class DeliveryServer
{
public:
    DeliveryServer()
    {
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_Socket < 0 || bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_Socket, 4) != 0)
            Fail("no loopback socket");
        socklen_t length = sizeof(address);
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
    }
    std::string URL() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/bundle.tavro3d"; }

    void Start(const std::vector<std::string>& deliveries, bool chunked, size_t cutAfter)
    {
        m_Consumed = 0;
        m_Thread = std::thread([this, deliveries, chunked, cutAfter] { Serve(deliveries, chunked, cutAfter); });
    }
    // The main thread has handed over this many body bytes.
    void Consumed(size_t bytes)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Consumed = bytes;
        }
        m_Changed.notify_all();
    }
    void Join() { m_Thread.join(); }

private:
    static bool SendAll(int client, const std::string& bytes)
    {
        for (size_t at = 0; at < bytes.size();)
        {
            ssize_t n = send(client, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += size_t(n);
        }
        return true;
    }

    void Serve(const std::vector<std::string>& deliveries, bool chunked, size_t cutAfter)
    {
        pollfd waiting = {m_Socket, POLLIN, 0};
        if (poll(&waiting, 1, 5000) != 1)
            return;
        int client = accept(m_Socket, nullptr, nullptr);
        if (client < 0)
            return;
        int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos)
        {
            pollfd readable = {client, POLLIN, 0};
            if (poll(&readable, 1, 5000) != 1)
                break;
            ssize_t n = recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            request.append(buffer, size_t(n));
        }
        size_t total = 0;
        for (const std::string& delivery : deliveries)
            total += delivery.size();
        std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
        head += chunked ? "Transfer-Encoding: chunked\r\n\r\n" : "Content-Length: " + std::to_string(total) + "\r\n\r\n";
        bool open = SendAll(client, head);
        size_t sent = 0;
        for (size_t i = 0; open && i < deliveries.size(); ++i)
        {
            if (i == cutAfter)
                break;
            char size[32];
            snprintf(size, sizeof(size), "%zx\r\n", deliveries[i].size());
            open = SendAll(client, chunked ? size + deliveries[i] + "\r\n" : deliveries[i]);
            sent += deliveries[i].size();
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Changed.wait_for(lock, std::chrono::milliseconds(2), [this, sent] { return m_Consumed >= sent; });
        }
        if (open && chunked && cutAfter >= deliveries.size())
            SendAll(client, "0\r\n\r\n");
        shutdown(client, SHUT_WR);
        // Until the client has read everything and closed its end.
        pollfd closing = {client, POLLIN, 0};
        while (poll(&closing, 1, 5000) == 1 && recv(client, buffer, sizeof(buffer), 0) > 0)
        {
        }
        close(client);
    }

    int m_Socket = -1;
    int m_Port = 0;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    size_t m_Consumed = 0;
};

DeliveryServer& Server()
{
    static DeliveryServer* server = new DeliveryServer();
    return *server;
}

size_t PartialSize(WWW& download)
{
    download.LockPartialData();
    size_t size = download.GetPartialSize();
    download.UnlockPartialData();
    return size;
}

// What a bundle made from the stream would read: every packed file of a
// memory sink, through its blocks.
void ReadPackedFiles(TavroWebStream& stream)
{
    FileStream* files = stream.GetFileStream();
    if (files == nullptr || files->GetBlocks() == nullptr)
        return;
    if (files->GetProcessedSize() > files->GetExpectedSize())
        Fail("a memory sink counts more than it holds");
    uint32_t sum = 0;
    for (const FileStreamEntry& entry : files->GetFileList())
    {
        if (entry.start > entry.end || entry.end > files->GetProcessedSize())
            Fail("a packed file lies past the decoded data");
        for (uint32_t at = entry.start; at < entry.end; at = (at / kFileStreamBlockSize + 1) * kFileStreamBlockSize)
        {
            const uint8_t* block = entry.blocks[at / kFileStreamBlockSize];
            if (block == nullptr)
                Fail("a packed file lies in a block never written");
            sum += block[at % kFileStreamBlockSize];
        }
    }
    (void)sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    ScratchCache& scratch = Scratch();
    DeliveryServer& server = Server();
    if (size < kPrefixSize)
        return 0;
    const uint8_t flags = data[0];
    const uint8_t* body = data + kPrefixSize;
    const size_t bodySize = size - kPrefixSize;
    // As in web_stream_fuzzer: an LZMA size beyond this only costs the
    // fuzzer memory (the decoder's dictionary is reserved for it); the sinks
    // keep no more than it declares.
    AssetBundleHeader header;
    if (ParseWebStreamHeader(header, body, body + bodySize) == kWebStreamParsed && header.compressed &&
        bodySize >= size_t(header.headerSize) + 13)
    {
        const uint8_t* lzma = body + header.headerSize;
        uint32_t declared = uint32_t(lzma[5]) | (uint32_t(lzma[6]) << 8) | (uint32_t(lzma[7]) << 16) | (uint32_t(lzma[8]) << 24);
        if (declared > (16u << 20))
            return 0;
    }
    std::vector<std::string> deliveries = CutIntoDeliveries(body, bodySize, data[1], data[2]);
    const size_t actAfter = data[3];
    const bool cut = (flags & kCutShort) != 0 && actAfter < deliveries.size();
    const uint32_t crc = (flags & kCRC) != 0 ? 0x01000000u | data[2] | (uint32_t(data[3]) << 8) : 0;

    server.Start(deliveries, (flags & kChunked) != 0, cut ? actAfter : deliveries.size());
    WWW* download = CreatePlatformWWW(server.URL(), nullptr, {}, (flags & kCached) != 0, 0, crc);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    size_t handedOver = 0;
    size_t deliveriesSeen = 0;
    bool acted = false;
    while (download != nullptr && !download->IsDone())
    {
        if (std::chrono::steady_clock::now() > deadline)
            Fail("the download never finished");
        WaitForWebDownloads(0.001);
        if ((flags & kNoStreamUpdate) == 0)
            TavroWebStream::UpdateAllWebStreams();
        size_t partial = PartialSize(*download);
        if (partial != handedOver)
        {
            handedOver = partial;
            ++deliveriesSeen;
        }
        server.Consumed(handedOver);
        if (!acted && deliveriesSeen > actAfter)
        {
            acted = true;
            if ((flags & kReadBundle) != 0 && download->IsDataAvailable())
                download->WaitUntilDone();
            if ((flags & kCancel) != 0)
                download->Cancel();
            if ((flags & kLetGo) != 0)
            {
                download->Release();
                download = nullptr;
            }
        }
    }
    if (download != nullptr)
    {
        download->WaitUntilDone();
        const bool cancelled = acted && (flags & kCancel) != 0;
        if (!cut && !cancelled)
        {
            if (download->GetSize() != bodySize ||
                (bodySize > 0 && memcmp(download->GetData(), body, bodySize) != 0))
                Fail("the download does not hold the body it was sent");
        }
        download->IsDataAvailable();
        if (TavroWebStream* stream = download->GetWebStream())
        {
            if (!stream->IsDone())
                Fail("a done download's web stream is not done");
            ReadPackedFiles(*stream);
        }
        download->Release();
    }
    UpdateWebDownloads();
    server.Join();
    scratch.Check();
    return 0;
}
