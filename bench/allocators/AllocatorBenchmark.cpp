// Each pattern runs twice on identical request sequences: once through the
// memory manager ("Engine") and once through plain malloc/free ("Malloc").
// Compare the per-operation times of each pair.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
// Runs each workload as a template over a heap object with Allocate and Free, so both sides share
// one loop and only those two calls differ. Sizes and release order come from one Pattern, built
// on first use before the timed loop starts. The BM_ wrappers choose the heap and its label. An
// allocation and a free count as one item each, hence kBatch * 2 items per iteration. kBatch has
// to stay a multiple of 16, since TempStackOrder covers it in groups of 16 (1024 / 16 = 64 rounds)
// and would otherwise report more items than it ran.
const int kBatch = 1024;

// A fixed, seeded request pattern shared by both sides of a pair.
struct Pattern
{
    std::vector<size_t> sizes;
    std::vector<int> freeOrder;
    Pattern()
    {
        uint32_t seed = 12345;
        // Unsigned arithmetic wraps at 32 bits, which serves as the generator's modulus. The shift
        // drops the low 8 bits, which repeat after at most 256 steps.
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        // Sizes run from 16 to 256 bytes. They are drawn before the shuffle from the same
        // generator, so swapping the two steps would change both sequences.
        for (int i = 0; i < kBatch; ++i)
            sizes.push_back(16 + next() % 241);
        for (int i = 0; i < kBatch; ++i)
            freeOrder.push_back(i);
        // A Fisher-Yates shuffle: swapping keeps freeOrder a permutation of 0 to kBatch - 1, so
        // SmallMix frees each block exactly once.
        for (int i = kBatch - 1; i > 0; --i)
            std::swap(freeOrder[i], freeOrder[next() % (i + 1)]);
    }
};
const Pattern& GetPattern()
{
    static Pattern pattern;
    return pattern;
}

struct EngineHeap
{
    MemLabelId label;
    void* Allocate(size_t size) { return MemAllocate(size, label, __FILE__, __LINE__); }
    void Free(void* p) { MemFree(p, label); }
};
struct SystemHeap
{
    void* Allocate(size_t size) { return malloc(size); }
    void Free(void* p) { free(p); }
};

template <class Heap>
void SmallMix(benchmark::State& state, Heap heap)
{
    const Pattern& pattern = GetPattern();
    std::vector<void*> blocks(kBatch);
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = heap.Allocate(pattern.sizes[i]);
        // Makes the pointers count as used, since a compiler may remove a malloc whose block is
        // only freed.
        benchmark::DoNotOptimize(blocks.data());
        for (int i = 0; i < kBatch; ++i)
            heap.Free(blocks[pattern.freeOrder[i]]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch * 2);
}

template <class Heap>
void TempStackOrder(benchmark::State& state, Heap heap)
{
    const Pattern& pattern = GetPattern();
    GetMemoryManager().ThreadInitialize(kMainThreadTempAllocatorSize);
    void* blocks[16];
    for (auto _ : state)
    {
        // Nested scratch buffers released in reverse order, as temporary
        // memory is used inside one function call.
        for (int round = 0; round < kBatch / 16; ++round)
        {
            // Four times the pattern's sizes, so 64 to 1024 bytes.
            for (int i = 0; i < 16; ++i)
                blocks[i] = heap.Allocate(pattern.sizes[round * 16 + i] * 4);
            benchmark::DoNotOptimize(blocks);
            for (int i = 15; i >= 0; --i)
                heap.Free(blocks[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch * 2);
    GetMemoryManager().ThreadCleanup();
}

// Blocks are allocated here and freed by a second thread.
template <class Heap>
void CrossThreadFree(benchmark::State& state, Heap heap)
{
    const Pattern& pattern = GetPattern();
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<void*> handed;
    bool quit = false;
    bool done = true;
    std::thread freer([&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            // The wait gives up the mutex and takes it back before returning. The predicate covers
            // spurious wake-ups and a notify sent before this thread first waits.
            ready.wait(lock, [&] { return quit || !done; });
            if (quit)
                return;
            for (void* p : handed)
                heap.Free(p);
            handed.clear();
            done = true;
            ready.notify_all();
        }
    });
    std::vector<void*> blocks(kBatch);
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = heap.Allocate(pattern.sizes[i]);
        std::unique_lock<std::mutex> lock(mutex);
        // Waiting for done keeps at most one batch in flight. The swap then leaves blocks with the
        // emptied vector, which resize brings back to kBatch slots. Allocation above runs without
        // the lock, so it can overlap the freeing of the previous batch.
        ready.wait(lock, [&] { return done; });
        handed.swap(blocks);
        blocks.resize(kBatch);
        done = false;
        ready.notify_all();
    }
    {
        // quit is set only after the last batch is freed. The inner scope releases the mutex
        // before join; holding it there would deadlock, as the freer needs it to see quit.
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait(lock, [&] { return done; });
        quit = true;
        ready.notify_all();
    }
    freer.join();
    state.SetItemsProcessed(state.iterations() * kBatch * 2);
}

void BM_SmallMix_Engine(benchmark::State& state) { SmallMix(state, EngineHeap{kMemDefault}); }
void BM_SmallMix_Malloc(benchmark::State& state) { SmallMix(state, SystemHeap()); }
void BM_TempStackOrder_Engine(benchmark::State& state) { TempStackOrder(state, EngineHeap{kMemTempAlloc}); }
void BM_TempStackOrder_Malloc(benchmark::State& state) { TempStackOrder(state, SystemHeap()); }
void BM_CrossThreadFree_Engine(benchmark::State& state) { CrossThreadFree(state, EngineHeap{kMemDefault}); }
void BM_CrossThreadFree_Malloc(benchmark::State& state) { CrossThreadFree(state, SystemHeap()); }
// Has no malloc twin of its own; BM_SmallMix_Malloc runs the same requests.
void BM_NewDelete_Engine(benchmark::State& state) { SmallMix(state, EngineHeap{kMemNewDelete}); }
} // namespace

BENCHMARK(BM_SmallMix_Engine);
BENCHMARK(BM_SmallMix_Malloc);
BENCHMARK(BM_TempStackOrder_Engine);
BENCHMARK(BM_TempStackOrder_Malloc);
// Wall-clock time, because the default CPU time covers the calling thread and would leave out its
// waits for the freer.
BENCHMARK(BM_CrossThreadFree_Engine)->UseRealTime();
BENCHMARK(BM_CrossThreadFree_Malloc)->UseRealTime();
BENCHMARK(BM_NewDelete_Engine);

BENCHMARK_MAIN();
