// Feeds one input as a web stream file through the same steps as the
// decompression thread, without the thread: header, then the body in pieces
// into a memory sink or a disk-cache sink, then its directory and CRC (or the
// move into the cache) at the end. An input that starts like a number is a
// download cache "__info" file instead, read both ways.

#include "fuzz/web_stream/ScratchCache.h"

#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/FileStreamDiskCache.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamCache.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

namespace
{
void ReadInfoFile(const uint8_t* data, size_t size)
{
    std::string folder = JoinPath(Scratch().GetBase(), "info");
    CreateDirectoryRecursive(folder);
    WriteBytesToFile(data, int(size), JoinPath(folder, "__info"));
    int64_t time = 0, expiration = 0, oldest = 0;
    std::vector<std::string> names;
    ReadBundleInfoFile(folder, time, &names);
    ReadBundleInfoFile(folder, time, nullptr);
    ReadCacheInfoFile(folder, expiration, oldest);
    DeletePathRecursive(folder);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    ScratchCache& scratch = Scratch();
    if (size > 0 && (data[0] == '-' || (data[0] >= '0' && data[0] <= '9')))
    {
        ReadInfoFile(data, size);
        return 0;
    }

    AssetBundleHeader header;
    if (ParseWebStreamHeader(header, data, data + size) != kWebStreamParsed)
        return 0;
    const uint8_t* body = data + header.headerSize;
    uint32_t bodySize = uint32_t(size - header.headerSize);

    std::unique_ptr<FileStream> stream;
    if (header.compressed)
    {
        // A declared size beyond this only costs the fuzzer memory; the sink
        // keeps no more than it declares.
        if (bodySize >= 13)
        {
            uint32_t declared = uint32_t(body[5]) | (uint32_t(body[6]) << 8) | (uint32_t(body[7]) << 16) | (uint32_t(body[8]) << 24);
            if (declared > (16u << 20))
                return 0;
        }
        if (data[size / 3] & 1)
            stream.reset(new CompressedFileStreamDiskCache("http://fuzz/entry", 0));
        else
            stream.reset(new CompressedFileStreamMemory());
    }
    else
    {
        if (header.streamVersion < 2 || header.completeFileSize < header.headerSize)
            return 0;
        // The disk sink keeps nothing in memory, so any declared size is
        // cheap for it.
        if (data[size / 3] & 1)
            stream.reset(new UncompressedFileStreamDiskCache("http://fuzz/entry", 0, header.completeFileSize - header.headerSize));
        else
            stream.reset(new UncompressedFileStream(header.completeFileSize - header.headerSize));
    }
    stream->SetExpectedCRC(size > 4 ? data[size - 1] * 0x01010101u : 0);
    // Pieces of a size taken from the input, as downloads arrive unevenly.
    uint32_t piece = 1 + (size ? data[size / 2] : 0) * 97;
    for (uint32_t at = 0; at < bodySize && !stream->HasError(); at += piece)
        stream->FeedData(body + at, std::min(piece, bodySize - at));
    if (stream->GetProcessedSize() == stream->GetExpectedSize())
        stream->Finish();
    for (const FileStreamEntry& entry : stream->GetFileList())
    {
        uint8_t probe[16];
        uint32_t n = std::min<uint32_t>(16, entry.end - entry.start);
        stream->CopyData(entry.start, probe, n);
    }
    stream.reset();
    scratch.Check();
    return 0;
}
