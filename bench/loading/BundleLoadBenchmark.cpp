// Asset bundle object loads per second: an uncompressed bundle of 2,000
// small assets opened from disk, every asset read through the persistent
// manager and the bundle unloaded again, on the main thread
// ("BM_BundleObjectLoads") and through the preload thread with main-thread
// integration ("BM_BundleObjectLoadsThreaded"). items_per_second counts
// objects read per second of wall-clock time on both, so the two compare
// (the threaded path's waits for hand-overs count, as they should); and
// the two in turns, paired ("BM_BundleObjectLoadsPaired").
//
// The floor of the threaded path's extra cost on the machine at hand
// ("BM_BareBlocksPaired"), without the engine: per asset, a block of the
// asset's size (through the engine's allocator, as objects are made) and one
// of its values' (64 numbers, through operator new, as the vector's) are
// made and filled, the asset block's first line is read (as integration
// reads an object's header), and at the end each asset block is read whole
// and both are freed (as the unload destroys them). On one thread it all
// runs on the main thread; on two, a thread of its own (woken for each load
// as the loading thread is) makes and fills the blocks and hands them over
// in batches of the reader's size, the main thread reads each batch as it
// comes and frees them all at the end. The two in turns, 10 rounds of 20
// loads: what two threads cost over one is the price of the blocks' lines
// going from one core to the other, and of the two threads' processors.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Misc/AssetBundleLoading.h"
#include "Runtime/Misc/AssetClassRegistration.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Threads/AtomicOps.h"
#include "bench/PairedRounds.h"

namespace
{
const int kAssetCount = 2000;
const ClassID kBenchAssetClassID = 49;

// A small asset: a name and a few hundred bytes of numbers.
class BenchAsset : public NamedObject
{
public:
    BenchAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    static ClassID GetClassIDStatic() { return kBenchAssetClassID; }
    ClassID GetClassID() const override { return kBenchAssetClassID; }
    static Object* Produce(MemLabelId label, ObjectCreationMode mode) { return ProduceHelper<BenchAsset>(label, mode); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        TRANSFER(m_Values);
    }
    void TransferWrite(BinaryTransferWriter& transfer) override { Transfer(transfer); }
    void TransferRead(BinaryTransferReader& transfer) override { Transfer(transfer); }
    void TransferRemap(PointerRemapTransfer& transfer) override { Transfer(transfer); }
    void TransferTypeTree(TypeTreeTransfer& transfer) override
    {
        transfer.BeginField("Base", "TextAsset", this, 0);
        Transfer(transfer);
        transfer.EndField();
    }
    std::vector<SInt32> m_Values;
};

void AddBenchClasses()
{
    NamedObject::RegisterClass();
    Object::AddClassToRegistry(kBenchAssetClassID, kNamedObjectClassID, "TextAsset", int(sizeof(BenchAsset)),
                               &BenchAsset::Produce, false);
}

void AppendU32(std::vector<UInt8>& out, UInt32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(UInt8(value >> shift));
}

struct Fixture
{
    std::string folder;
    std::string bundlePath;

    Fixture()
    {
        RegisterMaximumClassID(kLargestEditorClassID);
        Object::RegisterClassCallbacks(kBenchAssetClassID, AddBenchClasses, nullptr, nullptr, nullptr);
        RegisterAssetClasses();
        Object::InitializeAllClasses();
        // As the engine's start-up does: objects load through the manager.
        SetPersistentObjectCallbacks(&GetPersistentManagerObjectCallbacks());
        char pattern[] = "/tmp/tavro-bundle-bench-XXXXXX";
        folder = mkdtemp(pattern);
        std::string serialized = folder + "/CAB-bench";
        {
            PathNamePersistentManager writer(0, 0);
            AssetBundle* bundle = Object::Produce<AssetBundle>();
            writer.MakeObjectPersistent(bundle->GetInstanceID(), serialized, 1);
            for (int i = 0; i < kAssetCount; i++)
            {
                BenchAsset* asset = Object::Produce<BenchAsset>();
                asset->SetName(("asset" + std::to_string(i)).c_str());
                asset->m_Values.assign(64, i);
                writer.MakeObjectPersistent(asset->GetInstanceID(), serialized, i + 2);
                bundle->m_PreloadTable.push_back(PPtr<Object>(asset));
                AssetInfo info;
                info.preloadIndex = i;
                info.preloadSize = 1;
                info.asset = PPtr<Object>(asset);
                bundle->m_Container.insert(std::make_pair("assets/" + std::to_string(i), info));
            }
            bundle->m_MainAsset.preloadIndex = 0;
            bundle->m_MainAsset.preloadSize = kAssetCount;
            bundle->m_MainAsset.asset = bundle->m_PreloadTable.back();
            writer.WriteFile(serialized);
            std::vector<Object*> all;
            Object::FindObjectsOfClass(kObjectClassID, &all, false);
            for (Object* object : all)
            {
                object->SetIsPersistent(false);
                DestroyAndFreeLocked(object);
            }
        }
        std::vector<UInt8> file;
        FILE* in = fopen(serialized.c_str(), "rb");
        for (int c; in != nullptr && (c = fgetc(in)) != EOF;)
            file.push_back(UInt8(c));
        if (in != nullptr)
            fclose(in);
        unlink(serialized.c_str());

        // Header (59 bytes), then a directory padded so the file starts at
        // 84: serialized files align their fields to absolute positions.
        std::vector<UInt8> out;
        const char* texts[] = {"TavroRaw", "3.x.x", "2.1.3k5"};
        out.insert(out.end(), texts[0], texts[0] + 9);
        AppendU32(out, 3);
        out.insert(out.end(), texts[1], texts[1] + 6);
        out.insert(out.end(), texts[2], texts[2] + 8);
        AppendU32(out, 0);
        AppendU32(out, 59);
        AppendU32(out, 1);
        AppendU32(out, 1);
        UInt32 total = 84 + UInt32(file.size());
        AppendU32(out, total);
        AppendU32(out, total);
        AppendU32(out, total);
        AppendU32(out, 25);
        AppendU32(out, 1);
        out.insert(out.end(), "CAB-bench", "CAB-bench" + 10);
        AppendU32(out, 25);
        AppendU32(out, UInt32(file.size()));
        out.insert(out.end(), 3, 0);
        out.insert(out.end(), file.begin(), file.end());
        bundlePath = folder + "/bench.tavro3d";
        FILE* output = fopen(bundlePath.c_str(), "wb");
        if (output != nullptr)
        {
            fwrite(out.data(), 1, out.size(), output);
            fclose(output);
        }
    }
    ~Fixture()
    {
        unlink(bundlePath.c_str());
        rmdir(folder.c_str());
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

// One load of the whole bundle and its unload: the objects read, or 0 when
// the bundle did not open.
int LoadOnMainThread(const Fixture& fixture)
{
    AssetBundle* bundle = CreateAssetBundleFromFile(fixture.bundlePath);
    if (bundle == nullptr)
        return 0;
    LoadAssetBundlePreloadRange(*bundle, bundle->m_MainAsset);
    const int loaded = int(bundle->m_PreloadTable.size());
    UnloadAssetBundleFiles(*bundle, true);
    return loaded;
}

int LoadThroughPreloadThread(const Fixture& fixture)
{
    AssetBundle* bundle = CreateAssetBundleFromFile(fixture.bundlePath);
    if (bundle == nullptr)
        return 0;
    PreloadLevelOperation* operation = StartAssetBundleAssetLoad(*bundle, "");
    GetPreloadManager().WaitUntilIdle();
    operation->Release();
    const int loaded = int(bundle->m_PreloadTable.size());
    UnloadAssetBundleFiles(*bundle, true);
    return loaded;
}

void RunLoads(benchmark::State& state, int (*load)(const Fixture&))
{
    Fixture& fixture = GetFixture();
    PathNamePersistentManager persistent(0, 0);
    int64_t loaded = 0;
    for (auto _ : state)
    {
        const int objects = load(fixture);
        if (objects == 0)
        {
            state.SkipWithError("the bundle did not open");
            return;
        }
        loaded += objects;
    }
    ReleasePreloadManager();
    state.SetItemsProcessed(loaded);
}

void BM_BundleObjectLoads(benchmark::State& state)
{
    RunLoads(state, LoadOnMainThread);
}
BENCHMARK(BM_BundleObjectLoads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BundleObjectLoadsThreaded(benchmark::State& state)
{
    RunLoads(state, LoadThroughPreloadThread);
}
BENCHMARK(BM_BundleObjectLoadsThreaded)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two paths in turns, 10 rounds of 20 loads each: "threaded_over_main"
// is the median of the rounds' ratios of the threaded path's time to the
// main thread's.
void BM_BundleObjectLoadsPaired(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    PathNamePersistentManager persistent(0, 0);
    auto none = [] {};
    for (auto _ : state)
    {
        PairedFigures figures = RunPairedRounds(10, 20, {none, [&fixture] { LoadOnMainThread(fixture); }},
                                                {none, [&fixture] { LoadThroughPreloadThread(fixture); }});
        state.counters["main_ms"] = figures.firstMicroseconds / 1000.0;
        state.counters["threaded_ms"] = figures.secondMicroseconds / 1000.0;
        state.counters["threaded_over_main"] = figures.ratio;
    }
    ReleasePreloadManager();
}
BENCHMARK(BM_BundleObjectLoadsPaired)->Iterations(1)->Unit(benchmark::kMillisecond);

const size_t kBareValuesBytes = 64 * sizeof(SInt32);
const int kBareBatch = PersistentManager::kIntegrationHandOverBatch;

struct BareAsset
{
    char* asset;
    char* values;
};

void MakeBareAsset(BareAsset& made, int index)
{
    made.asset = static_cast<char*>(MemAllocateAligned(sizeof(BenchAsset), 16, kMemBaseObject, 0, __FILE__, __LINE__));
    memset(made.asset, index & 0xff, sizeof(BenchAsset));
    made.values = static_cast<char*>(::operator new(kBareValuesBytes));
    memset(made.values, index & 0xff, kBareValuesBytes);
}

uint64_t ReadAndFreeBareAssets(std::vector<BareAsset>& assets)
{
    uint64_t sum = 0;
    for (BareAsset& made : assets)
    {
        for (size_t i = 0; i < sizeof(BenchAsset); i += 64)
            sum += uint64_t(made.asset[i]);
        ::operator delete(made.values);
        MemFree(made.asset, kMemBaseObject);
    }
    return sum;
}

// The blocks' maker on a thread of its own: it sleeps until a load is asked
// for, as the loading thread does between operations, and publishes how many
// assets it has made after each batch.
class BareMaker
{
public:
    explicit BareMaker(std::vector<BareAsset>& assets) : m_Assets(assets), m_Thread([this] { Run(); }) {}
    ~BareMaker()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_Asked.notify_one();
        m_Thread.join();
    }
    void Ask()
    {
        m_Made.store(0, std::memory_order_relaxed);
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Loads++;
        }
        m_Asked.notify_one();
    }
    int Made() const { return m_Made.load(std::memory_order_acquire); }

private:
    void Run()
    {
        unsigned done = 0;
        for (;;)
        {
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Asked.wait(lock, [this, done] { return m_Quit || m_Loads != done; });
                if (m_Quit)
                    return;
                done = m_Loads;
            }
            for (int start = 0; start < kAssetCount; start += kBareBatch)
            {
                const int end = std::min(kAssetCount, start + kBareBatch);
                for (int i = start; i < end; i++)
                    MakeBareAsset(m_Assets[size_t(i)], i);
                m_Made.store(end, std::memory_order_release);
            }
        }
    }

    std::vector<BareAsset>& m_Assets;
    std::mutex m_Mutex;
    std::condition_variable m_Asked;
    unsigned m_Loads = 0;
    bool m_Quit = false;
    std::atomic<int> m_Made{0};
    std::thread m_Thread;
};

void BM_BareBlocksPaired(benchmark::State& state)
{
    GetFixture();
    std::vector<BareAsset> assets(static_cast<size_t>(kAssetCount));
    BareMaker maker(assets);
    uint64_t sum = 0;
    // Each side's time to the last asset made and read, and of the frees,
    // added up over its loads.
    double made[2] = {0, 0};
    double freed[2] = {0, 0};
    int loads[2] = {0, 0};
    auto now = [] { return std::chrono::steady_clock::now(); };
    auto micros = [](std::chrono::steady_clock::duration elapsed) {
        return std::chrono::duration<double, std::micro>(elapsed).count();
    };
    auto none = [] {};
    auto oneThread = [&] {
        const auto start = now();
        for (int i = 0; i < kAssetCount; i++)
        {
            MakeBareAsset(assets[size_t(i)], i);
            sum += uint64_t(assets[size_t(i)].asset[0]);
        }
        const auto read = now();
        sum += ReadAndFreeBareAssets(assets);
        made[0] += micros(read - start);
        freed[0] += micros(now() - read);
        loads[0]++;
    };
    auto twoThreads = [&] {
        const auto start = now();
        maker.Ask();
        for (int read = 0; read < kAssetCount;)
        {
            const int ready = maker.Made();
            if (ready == read)
            {
                CpuRelax();
                continue;
            }
            for (; read < ready; read++)
                sum += uint64_t(assets[size_t(read)].asset[0]);
        }
        const auto read = now();
        sum += ReadAndFreeBareAssets(assets);
        made[1] += micros(read - start);
        freed[1] += micros(now() - read);
        loads[1]++;
    };
    for (auto _ : state)
    {
        PairedFigures figures = RunPairedRounds(10, 20, {none, oneThread}, {none, twoThreads});
        state.counters["one_thread_us"] = figures.firstMicroseconds;
        state.counters["two_threads_us"] = figures.secondMicroseconds;
        state.counters["two_over_one"] = figures.ratio;
        state.counters["make_one_us"] = made[0] / loads[0];
        state.counters["make_two_us"] = made[1] / loads[1];
        state.counters["free_one_us"] = freed[0] / loads[0];
        state.counters["free_two_us"] = freed[1] / loads[1];
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BareBlocksPaired)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
