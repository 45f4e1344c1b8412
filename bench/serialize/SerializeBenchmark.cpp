// Reading a generated serialized file of 10,000 small objects and one
// 64 MiB byte array, with a plain memcpy of the same bytes beside it.
//   serialize_bench --benchmark_filter=LargeArray   (read vs memcpy throughput)
//   serialize_bench --benchmark_filter=SmallObjects (objects per second)

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The program generates its own input: BenchFile serializes the objects in memory, writes them to
// one temporary file and hands out its path. Each object type has a single Transfer template that
// serves both writing, through Serialize, and reading, through the ReadLarge and ReadSmall
// callbacks given to ReadObjectData, so the two directions share one layout. File generation,
// opening and entry look-ups happen before the timed loops, and the opened files are kept in
// function statics for later runs.
const size_t kLargeArraySize = 64u << 20;
const int kSmallObjectCount = 10000;
// The small objects take ids 1 to 10,000, so the large one gets 10,001.
const SInt32 kLargeLocalID = kSmallObjectCount + 1;

struct SmallObject
{
    DECLARE_SERIALIZE_NO_PPTR(SmallObject)
    SInt32 m_ID = 0;
    float m_Position[3] = {0, 0, 0};
    bool m_Active = false;
    std::string m_Name;
};
template<class TransferFunction>
void SmallObject::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ID);
    transfer.Transfer(m_Position[0], "x");
    transfer.Transfer(m_Position[1], "y");
    transfer.Transfer(m_Position[2], "z");
    TRANSFER(m_Active);
    // The padding after the bool is part of the file layout; since the writer and the reader both
    // run this line, they stay in step.
    transfer.Align();
    TRANSFER(m_Name);
}

struct LargeObject
{
    DECLARE_SERIALIZE_NO_PPTR(LargeObject)
    std::vector<UInt8> m_Data;
};
template<class TransferFunction>
void LargeObject::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Data);
}

// Takes a non-const reference because the same Transfer also fills objects when reading. The
// transfer is completed before the bytes are returned.
template<class T>
std::vector<UInt8> Serialize(T& value)
{
    std::vector<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryTransferWriter transfer;
    transfer.InitWrite(writer, 0);
    value.Transfer(transfer);
    transfer.CompleteWriting();
    return bytes;
}

// The generated file, written once per process.
const std::string& BenchFile()
{
    // Doubles as the flag for "already written": it is empty only before the first call.
    static std::string path;
    if (!path.empty())
        return path;
    // The process id keeps benchmarks running at the same time from sharing a file.
    path = "/tmp/tavro-serialize-bench-" + std::to_string(getpid()) + ".assets";
    SerializedFileWriter writer;
    for (int i = 0; i < kSmallObjectCount; i++)
    {
        SmallObject small;
        small.m_ID = i;
        small.m_Position[0] = (float)i;
        small.m_Active = (i & 1) != 0;
        // Names run from 7 characters (object0) to 10 (object9999), so the objects differ slightly
        // in size.
        small.m_Name = "object" + std::to_string(i);
        writer.AddObject(i + 1, 49, Serialize(small));
    }
    LargeObject large;
    large.m_Data.resize(kLargeArraySize);
    // The cast keeps the low byte: i = 2 gives 262, stored as 6. As 131 is odd, all 256 byte
    // values appear before the pattern repeats.
    for (size_t i = 0; i < kLargeArraySize; i++)
        large.m_Data[i] = (UInt8)(i * 131);
    writer.AddObject(kLargeLocalID, 49, Serialize(large));
    writer.WriteToFile(path);
    // The lambda can be a plain function pointer because path is static and needs no capture. It
    // is registered after path was constructed, so it runs before path is destroyed.
    atexit([] { unlink(path.c_str()); });
    return path;
}

// Both benchmarks that read from disk share this one open file, so opening it is never timed.
SerializedFile& OpenBenchFile()
{
    static SerializedFile* file = nullptr;
    if (file == nullptr)
    {
        file = new SerializedFile();
        file->InitializeRead(BenchFile(), nullptr, FileCacherRead::kSerializedFileCacheSize, 2, 0, 0);
    }
    return *file;
}

// The void pointer must be the LargeObject that was handed to ReadObjectData with this callback.
void ReadLarge(BinaryTransferReader& transfer, void* user)
{
    static_cast<LargeObject*>(user)->Transfer(transfer);
}

void ReadSmall(BinaryTransferReader& transfer, void* user)
{
    static_cast<SmallObject*>(user)->Transfer(transfer);
}

void BM_ReadLargeArray(benchmark::State& state)
{
    SerializedFile& file = OpenBenchFile();
    const SerializedObjectEntry* entry = file.FindEntry(kLargeLocalID);
    LargeObject large;
    // Reserved up front and reused by every read, so filling it to 64 MiB needs no new allocation
    // inside the loop.
    large.m_Data.reserve(kLargeArraySize);
    for (auto _ : state)
    {
        size_t bytesRead = 0;
        file.ReadObjectData(*entry, 0, ReadLarge, &large, bytesRead);
        benchmark::DoNotOptimize(large.m_Data.data());
        // A count that differs from the entry's size means that Transfer did not consume exactly
        // the object that was stored.
        if (bytesRead != entry->byteSize)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kLargeArraySize);
}
BENCHMARK(BM_ReadLargeArray)->Unit(benchmark::kMillisecond);

// The same file held in memory blocks, as web streams and bundles are read.
void BM_ReadLargeArrayFromMemory(benchmark::State& state)
{
    // Static because the file opened below is kept between runs and reads through pointers into
    // these bytes; the vector must not be resized once the blocks are taken.
    static std::vector<UInt8> bytes;
    static std::vector<UInt8*> blocks;
    static SerializedFile* file = nullptr;
    if (file == nullptr)
    {
        FILE* in = fopen(BenchFile().c_str(), "rb");
        fseek(in, 0, SEEK_END);
        bytes.resize((size_t)ftell(in));
        fseek(in, 0, SEEK_SET);
        if (fread(bytes.data(), 1, bytes.size(), in) != bytes.size())
            state.SkipWithError("could not read the file");
        fclose(in);
        // The blocks are views into one buffer, not copies. Two and a half blocks' worth of data
        // gives three pointers, and the total size passed below tells where the last one ends.
        for (size_t at = 0; at < bytes.size(); at += SerializedFile::kMemoryBlockSize)
            blocks.push_back(bytes.data() + at);
        file = new SerializedFile();
        file->InitializeReadFromMemory("bench", blocks.data(), bytes.size(), 0, 0);
    }
    const SerializedObjectEntry* entry = file->FindEntry(kLargeLocalID);
    LargeObject large;
    large.m_Data.reserve(kLargeArraySize);
    for (auto _ : state)
    {
        size_t bytesRead = 0;
        file->ReadObjectData(*entry, 0, ReadLarge, &large, bytesRead);
        benchmark::DoNotOptimize(large.m_Data.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kLargeArraySize);
}
BENCHMARK(BM_ReadLargeArrayFromMemory)->Unit(benchmark::kMillisecond);

void BM_MemcpyLargeArray(benchmark::State& state)
{
    // Filling both vectors touches their memory in advance, so first-use page faults do not count
    // against the copy.
    std::vector<UInt8> source(kLargeArraySize, 1);
    std::vector<UInt8> destination(kLargeArraySize, 0);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), kLargeArraySize);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kLargeArraySize);
}
BENCHMARK(BM_MemcpyLargeArray)->Unit(benchmark::kMillisecond);

void BM_ReadSmallObjects(benchmark::State& state)
{
    SerializedFile& file = OpenBenchFile();
    std::vector<const SerializedObjectEntry*> entries;
    // Entries are looked up once here, so the loop times only reading the objects.
    for (SInt32 id = 1; id <= kSmallObjectCount; id++)
        entries.push_back(file.FindEntry(id));
    // One object takes all the reads, so no object is constructed per entry.
    SmallObject small;
    for (auto _ : state)
    {
        for (const SerializedObjectEntry* entry : entries)
        {
            size_t bytesRead = 0;
            file.ReadObjectData(*entry, 0, ReadSmall, &small, bytesRead);
            benchmark::DoNotOptimize(small.m_ID);
        }
    }
    state.SetItemsProcessed((int64_t)state.iterations() * kSmallObjectCount);
}
BENCHMARK(BM_ReadSmallObjects)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
