/*
 * Reads and writes the web stream format: a big-endian header, then a body whose data begins with
 * a directory of packed files. Parsing walks the bytes with a bounds-checked cursor and starts
 * again from the first byte on each call, so a caller can retry with a longer buffer. Writing
 * works from the inside out: the packed data is built first, optionally compressed, and the header
 * is then measured and filled in from the sizes. The parser and BuildWebStreamHeader must keep the
 * same field order and version conditions.
 */
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"
#include "PlatformDependent/CommonWebPlugin/LzmaLibrary.h"


#include <cstring>

const char* const kWebStreamCompressedSignature = "TavroWeb";
const char* const kWebStreamRawSignature = "TavroRaw";

namespace
{
// A failed read leaves the cursor where it was and the output untouched, so running out of bytes
// has no side effect here. The cursor stays between the start of the data and end.
struct HeaderReader
{
    const uint8_t* cursor;
    const uint8_t* end;

    bool ReadU32(uint32_t& value)
    {
        // Comparing the distance avoids forming a pointer past the end of the buffer.
        if (end - cursor < 4)
            return false;
        // The top bytes are widened first because a plain byte promotes to signed int, where
        // shifting 0x80 or more by 24 does not fit.
        value = (uint32_t(cursor[0]) << 24) | (uint32_t(cursor[1]) << 16) | (uint32_t(cursor[2]) << 8) | cursor[3];
        cursor += 4;
        return true;
    }

    bool ReadText(std::string& text)
    {
        // The search stops at the end of the available bytes, so a text whose NUL has not arrived
        // counts as missing data. An empty text is valid and takes one byte.
        const void* nul = memchr(cursor, 0, size_t(end - cursor));
        if (nul == nullptr)
            return false;
        text.assign(reinterpret_cast<const char*>(cursor), static_cast<const uint8_t*>(nul) - cursor);
        cursor = static_cast<const uint8_t*>(nul) + 1;
        return true;
    }
};
} // namespace

// Fields are stored as they are read, so after any result but kWebStreamParsed the header may be
// partly filled. The order of checks decides between waiting for more bytes and rejecting the
// stream for good.
int ParseWebStreamHeader(AssetBundleHeader& header, const uint8_t* data, const uint8_t* end)
{
    if (data == nullptr || end < data)
        return kWebStreamNeedsMoreData;
    HeaderReader reader{data, end};
    std::string signature;
    if (!reader.ReadText(signature))
        return kWebStreamNeedsMoreData;
    if (signature == kWebStreamCompressedSignature)
        header.compressed = true;
    else if (signature == kWebStreamRawSignature)
        header.compressed = false;
    else
        return kWebStreamNotAWebStream;

    if (!reader.ReadU32(header.streamVersion) || !reader.ReadText(header.firstText) ||
        !reader.ReadText(header.secondText) || !reader.ReadU32(header.sizeField) || !reader.ReadU32(header.headerSize))
        return kWebStreamNeedsMoreData;
    // From here on the whole claimed header is at hand. The size is compared in 64 bits, so a
    // large claim cannot wrap.
    if (header.headerSize > uint64_t(end - data))
        return kWebStreamNeedsMoreData;

    uint32_t levelCount = 0;
    if (!reader.ReadU32(header.requiredLevelCount) || !reader.ReadU32(levelCount))
        return kWebStreamNeedsMoreData;
    // A stream cannot require more levels than its table lists, and waiting for bytes would not
    // change that.
    if (header.requiredLevelCount > levelCount)
        return kWebStreamNotAWebStream;
    // A count that cannot fit in the bytes at hand would otherwise reserve
    // gigabytes for a table that is then cut short anyway.
    if (uint64_t(levelCount) * 8 > uint64_t(end - reader.cursor))
        return kWebStreamNeedsMoreData;
    header.levels.resize(levelCount);
    for (uint32_t i = 0; i < levelCount; ++i)
        if (!reader.ReadU32(header.levels[i].first) || !reader.ReadU32(header.levels[i].second))
            return kWebStreamNeedsMoreData;

    // Version 1 carries no file size; clearing it first keeps a reused header from showing an old
    // value.
    header.completeFileSize = 0;
    if (header.streamVersion >= 2 && !reader.ReadU32(header.completeFileSize))
        return kWebStreamNeedsMoreData;
    if (header.streamVersion >= 3)
    {
        // Version 3 adds one more number. Its value is not used, but it must be read so that the
        // cursor, and with it the size check below, covers all fields.
        uint32_t skipped;
        if (!reader.ReadU32(skipped))
            return kWebStreamNeedsMoreData;
    }
    // The body starts at header size; a header claiming to end inside its own
    // fields would make the body overlap them.
    if (header.headerSize < uint64_t(reader.cursor - data))
        return kWebStreamNotAWebStream;
    header.parsed = true;
    return kWebStreamParsed;
}

void AppendBigEndian32(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

static void AppendText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

std::vector<uint8_t> BuildWebStreamData(const std::vector<WebStreamEntry>& files)
{
    // Offsets in the entries count from the start of the data, so the directory's size must be
    // known before the first entry is written: 4 for the count, then name, NUL and 8 bytes per
    // file. Files "a" with 2 bytes and "b" with 1 give 4 + 10 + 10 = 24, placing them at 24 and
    // 26.
    size_t directorySize = 4;
    for (const WebStreamEntry& file : files)
        directorySize += file.name.size() + 1 + 8;
    std::vector<uint8_t> out;
    AppendBigEndian32(out, uint32_t(files.size()));
    uint32_t offset = uint32_t(directorySize);
    for (const WebStreamEntry& file : files)
    {
        AppendText(out, file.name);
        AppendBigEndian32(out, offset);
        AppendBigEndian32(out, uint32_t(file.bytes.size()));
        offset += uint32_t(file.bytes.size());
    }
    for (const WebStreamEntry& file : files)
        out.insert(out.end(), file.bytes.begin(), file.bytes.end());
    return out;
}

// Writes headerSize and completeFileSize as given. A caller that needs the real size builds once,
// takes the length, stores it and builds again; the length stays the same because numbers have a
// fixed width.
std::vector<uint8_t> BuildWebStreamHeader(const AssetBundleHeader& header)
{
    std::vector<uint8_t> out;
    AppendText(out, header.compressed ? kWebStreamCompressedSignature : kWebStreamRawSignature);
    AppendBigEndian32(out, header.streamVersion);
    AppendText(out, header.firstText);
    AppendText(out, header.secondText);
    AppendBigEndian32(out, header.sizeField);
    AppendBigEndian32(out, header.headerSize);
    AppendBigEndian32(out, header.requiredLevelCount);
    AppendBigEndian32(out, uint32_t(header.levels.size()));
    for (const AssetBundleHeader::LevelInfo& level : header.levels)
    {
        AppendBigEndian32(out, level.first);
        AppendBigEndian32(out, level.second);
    }
    if (header.streamVersion >= 2)
        AppendBigEndian32(out, header.completeFileSize);
    if (header.streamVersion >= 3)
        AppendBigEndian32(out, 0);
    return out;
}

bool CompressLZMAAlone(const std::vector<uint8_t>& data, std::vector<uint8_t>& out, uint32_t preset)
{
    const LzmaApi* lzma = GetLzmaLibrary();
    if (lzma == nullptr)
        return false;
    lzma_options_lzma options;
    // The preset call returns true on failure, unlike the calls below that return LZMA_OK on
    // success.
    if (lzma->lzma_lzma_preset(&options, preset))
        return false;
    lzma_filter filters[2];
    filters[0].id = LZMA_FILTER_LZMA1;
    filters[0].options = &options;
    // This entry ends the filter list, which liblzma walks without being given a length.
    filters[1].id = LZMA_VLI_UNKNOWN;
    filters[1].options = nullptr;

    // The LZMA-Alone header: properties, then the size, which the readers
    // need (they size their buffers from it) so it is never left unknown.
    uint8_t props[5];
    if (lzma->lzma_properties_encode(&filters[0], props) != LZMA_OK)
        return false;
    out.assign(props, props + 5);
    // Eight bytes, lowest first, unlike the big-endian numbers elsewhere in the format. With the
    // five property bytes the header is 13 bytes long; the raw encoder writes none of it itself.
    uint64_t size = data.size();
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(size >> (8 * i)));

    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma->lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return false;
    stream.next_in = data.data();
    stream.avail_in = data.size();
    uint8_t buffer[65536];
    lzma_ret ret;
    // All input is supplied at once, so LZMA_FINISH is right from the first call. LZMA_OK means
    // more output is waiting, and only the filled part of the buffer is appended each round. Any
    // other code ends the loop, with LZMA_STREAM_END the one that means success.
    do
    {
        stream.next_out = buffer;
        stream.avail_out = sizeof(buffer);
        ret = lzma->lzma_code(&stream, LZMA_FINISH);
        out.insert(out.end(), buffer, buffer + (sizeof(buffer) - stream.avail_out));
    } while (ret == LZMA_OK);
    lzma->lzma_end(&stream);
    return ret == LZMA_STREAM_END;
}

std::vector<uint8_t> BuildWebStreamFile(const std::vector<uint8_t>& data, bool compress,
                                        const std::vector<uint32_t>& levelDataEnds, uint32_t requiredLevels)
{
    std::vector<uint8_t> body;
    if (compress)
        CompressLZMAAlone(data, body);
    else
        body = data;

    AssetBundleHeader header;
    header.streamVersion = 3;
    header.firstText = "1.0";
    header.secondText = "tavro";
    header.compressed = compress;
    header.requiredLevelCount = requiredLevels;
    for (uint32_t end : levelDataEnds)
    {
        // Scales the level's end by the compression ratio, in 64 bits so the product does not
        // overflow: with 1000 data bytes and a 400-byte body, an end of 250 becomes 100. Empty
        // data is handled apart to avoid dividing by zero.
        uint64_t compressedEnd = data.empty() ? body.size() : uint64_t(end) * body.size() / data.size();
        // An end past the data would scale beyond the body: 1500 would give 600, so it is held at
        // 400.
        if (end >= data.size())
            compressedEnd = body.size();
        header.levels.push_back(AssetBundleHeader::LevelInfo(uint32_t(compressedEnd), end));
    }
    // The levels must all be in the table before this measurement, as each adds eight bytes. The
    // file size depends on the result, so it follows.
    header.headerSize = uint32_t(BuildWebStreamHeader(header).size());
    header.completeFileSize = uint32_t(header.headerSize + body.size());
    header.sizeField = header.completeFileSize;
    std::vector<uint8_t> out = BuildWebStreamHeader(header);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
