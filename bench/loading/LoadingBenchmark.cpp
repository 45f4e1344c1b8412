// A 64 MiB LZMA web stream decoded through the web stream (download blocks,
// decompression thread, memory sink) against the xz command decoding the same
// LZMA-Alone bytes. The ratio is reported as the "vs_xz" counter.

#include "PlatformDependent/CommonWebPlugin/TavroWebStream.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
struct Fixture
{
    std::vector<uint8_t> file;
    std::vector<uint8_t> body;
    std::string bodyPath;
    double xzSeconds = 0;

    Fixture()
    {
        const size_t size = 64u << 20;
        std::vector<uint8_t> payload(size - 64);
        uint32_t x = 12345;
        for (size_t i = 0; i < payload.size(); ++i)
        {
            x = x * 1103515245u + 12345u;
            // Text-like: a small alphabet with repeats, about 3:1 under LZMA.
            payload[i] = uint8_t('a' + ((x >> 20) % 16));
        }
        std::vector<uint8_t> data = BuildWebStreamData({{"CAB-big", payload}});
        file = BuildWebStreamFile(data, true, {uint32_t(data.size())}, 1);
        AssetBundleHeader header;
        ParseWebStreamHeader(header, file.data(), file.data() + file.size());
        body.assign(file.begin() + header.headerSize, file.end());

        char path[] = "/tmp/loading_bench_XXXXXX";
        int fd = mkstemp(path);
        if (fd >= 0)
        {
            ssize_t written = write(fd, body.data(), body.size());
            close(fd);
            if (written == ssize_t(body.size()))
                bodyPath = path;
        }
    }
    ~Fixture()
    {
        if (!bodyPath.empty())
            unlink(bodyPath.c_str());
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_WebStreamDecode(benchmark::State& state)
{
    Fixture& f = GetFixture();
    double total = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        TavroWebStream* stream = new TavroWebStream(nullptr, 0, 0);
        stream->Retain();
        for (size_t at = 0; at < f.file.size(); at += 65536)
        {
            size_t n = std::min<size_t>(65536, f.file.size() - at);
            stream->FeedDownloadData(f.file.data() + at, uint32_t(n), at + n == f.file.size());
        }
        stream->WaitForDecompression();
        if (stream->HasError())
            state.SkipWithError(stream->GetError().c_str());
        stream->Release();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(64u << 20));
    if (f.xzSeconds > 0)
        state.counters["vs_xz"] = f.xzSeconds / (total / double(state.iterations()));
}

void BM_XzCommandDecode(benchmark::State& state)
{
    Fixture& f = GetFixture();
    if (f.bodyPath.empty())
    {
        state.SkipWithError("no temporary file");
        return;
    }
    std::string command = "xz --format=lzma -dc " + f.bodyPath + " > /dev/null";
    double total = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        if (system(command.c_str()) != 0)
            state.SkipWithError("xz failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    f.xzSeconds = total / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(64u << 20));
}
} // namespace

// xz runs first so that the web stream's counter can give the ratio: a value
// above 1 means the web stream decodes faster than the command.
BENCHMARK(BM_XzCommandDecode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WebStreamDecode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
