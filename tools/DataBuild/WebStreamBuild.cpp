// Packs built data files into a web stream file (LZMA or raw body, one level
// per file, CRC-32 of the packed files printed for the loader's check), and
// reads one back through the engine's web stream.

#include "tools/DataBuild/WebStreamBuild.h"

#include "PlatformDependent/CommonWebPlugin/Checksums.h"
#include "PlatformDependent/CommonWebPlugin/TavroWebStream.h"
#include "Runtime/Utilities/File.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Answers 2, which sets wrong arguments apart from the 1 given when a file cannot be read, written
// or checked.
static int WebStreamUsage()
{
    fprintf(stderr,
            "usage: TavroDataBuild --webstream <out> [--raw] <file>...\n"
            "       TavroDataBuild --check-webstream <file> [<expected crc>]\n");
    return 2;
}

// The first argument is the output and the rest are inputs. Their order on the command line is the
// order in the stream and in the checksum.
static int PackWebStream(int argc, char** argv)
{
    if (argc < 2)
        return WebStreamUsage();
    std::string out = argv[0];
    bool compress = true;
    std::vector<WebStreamEntry> files;
    for (int i = 1; i < argc; ++i)
    {
        // The switch may stand anywhere after the output name and applies to the whole stream.
        if (strcmp(argv[i], "--raw") == 0)
        {
            compress = false;
            continue;
        }
        std::string bytes;
        if (!ReadWholeFile(bytes, argv[i]))
        {
            fprintf(stderr, "Cannot read %s\n", argv[i]);
            return 1;
        }
        std::string path = argv[i];
        // Only the part after the last slash becomes the entry's name: "build/data/level0" is
        // stored as "level0".
        size_t slash = path.find_last_of('/');
        files.push_back({slash == std::string::npos ? path : path.substr(slash + 1),
                         std::vector<uint8_t>(bytes.begin(), bytes.end())});
    }
    // Reached when --raw was the only argument after the output name.
    if (files.empty())
        return WebStreamUsage();
    std::vector<uint8_t> data = BuildWebStreamData(files);
    // One level: the content is ready once every packed file is whole.
    std::vector<uint32_t> levels{uint32_t(data.size())};
    std::vector<uint8_t> file = BuildWebStreamFile(data, compress, levels, 1);
    if (!WriteBytesToFile(file.data(), int(file.size()), out))
    {
        fprintf(stderr, "Cannot write %s\n", out.c_str());
        return 1;
    }
    // The checksum runs over the contents of the inputs as if they were joined, without names or
    // headers, so --raw does not change it.
    uint32_t crc = CRC32Init();
    for (const WebStreamEntry& entry : files)
        crc = CRC32Update(crc, entry.bytes.data(), entry.bytes.size());
    printf("%s: %zu files, %zu bytes, crc %08x\n", out.c_str(), files.size(), file.size(), CRC32Finish(crc));
    return 0;
}

static int CheckWebStream(int argc, char** argv)
{
    if (argc < 1)
        return WebStreamUsage();
    std::string bytes;
    if (!ReadWholeFile(bytes, argv[0]))
    {
        fprintf(stderr, "Cannot read %s\n", argv[0]);
        return 1;
    }
    // Base 16 matches the %08x that packing prints; without the argument the stream is given 0.
    uint32_t crc = argc > 1 ? uint32_t(strtoul(argv[1], nullptr, 16)) : 0;
    TavroWebStream* stream = new TavroWebStream(nullptr, 0, crc);
    // The reference taken here is given back by Release below, after the last use of the stream
    // and its file list.
    stream->Retain();
    stream->FeedDownloadData(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), true);
    // The state is asked for only after this wait, since decompression may still be running when
    // the feed returns.
    stream->WaitForDecompression();
    int result = 0;
    if (stream->HasError() || !stream->IsReady())
    {
        fprintf(stderr, "%s: %s\n", argv[0], stream->GetError().c_str());
        result = 1;
    }
    else
    {
        for (const FileStreamEntry& entry : stream->GetFileStream()->GetFileList())
            printf("%s %u\n", entry.name.c_str(), entry.end - entry.start);
    }
    stream->Release();
    return result;
}

// The handlers receive the arguments after the command word, so their argv[0] is the first
// operand. An unknown word or no word gives -1, leaving the choice to the caller.
int WebStreamCommand(int argc, char** argv)
{
    if (argc < 2)
        return -1;
    if (strcmp(argv[1], "--webstream") == 0)
        return PackWebStream(argc - 2, argv + 2);
    if (strcmp(argv[1], "--check-webstream") == 0)
        return CheckWebStream(argc - 2, argv + 2);
    return -1;
}
