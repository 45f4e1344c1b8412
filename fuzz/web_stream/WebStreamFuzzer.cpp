// Feeds one input as a web stream file through the same steps as the
// decompression thread, without the thread: header, then the body in pieces
// into a memory sink, then its directory and CRC at the end.

#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        SetConsoleStream(fopen("/dev/null", "w"));
        return true;
    }();
    (void)quiet;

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
        stream.reset(new CompressedFileStreamMemory());
    }
    else
    {
        if (header.streamVersion < 2 || header.completeFileSize < header.headerSize)
            return 0;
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
    return 0;
}
