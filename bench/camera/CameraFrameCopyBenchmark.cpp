// The camera frame copy: a 1280 x 720 BGRA frame with padded rows, copied
// bottom row first into a video texture's buffer (one spare column), beside
// one memcpy of the same picture bytes. The copy should reach at least 0.8
// of memcpy's rate.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "PlatformDependent/iPhonePlayer/CameraFrameCopy.h"

namespace
{
const int kWidth = 1280, kHeight = 720;
// Camera rows are padded to 64 bytes and one block more.
const int kSourceStride = (kWidth * 4 + 63) / 64 * 64 + 64;

void BM_CameraFrameCopy(benchmark::State& state)
{
    std::vector<uint8_t> source(size_t(kSourceStride) * kHeight, 0x5A);
    std::vector<uint32_t> destination(size_t(kWidth + 1) * (kHeight + 1), 0);
    for (auto _ : state)
    {
        CopyCameraFrame(source.data(), kSourceStride, kWidth, kHeight, destination.data(), kWidth + 1);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_CameraFrameCopy);

void BM_MemcpyOfTheSameBytes(benchmark::State& state)
{
    std::vector<uint8_t> source(size_t(kWidth) * kHeight * 4, 0x5A);
    std::vector<uint8_t> destination(source.size(), 0);
    for (auto _ : state)
    {
        memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_MemcpyOfTheSameBytes);
} // namespace

BENCHMARK_MAIN();
