#pragma once

// The header of a web stream file. Every integer is big-endian u32, every text
// NUL-terminated, nothing aligned; the body that follows the header is an
// LZMA-Alone stream ("TavroWeb") or the raw data ("TavroRaw").

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct AssetBundleHeader
{
    // (compressed end, uncompressed end) of one level: the body bytes that
    // must have arrived and the data bytes that must be available.
    typedef std::pair<uint32_t, uint32_t> LevelInfo;

    uint32_t streamVersion = 0;
    std::string firstText;
    std::string secondText;
    uint32_t sizeField = 0;
    uint32_t headerSize = 0;
    uint32_t completeFileSize = 0;
    uint32_t requiredLevelCount = 0;
    std::vector<LevelInfo> levels;
    bool parsed = false;
    bool compressed = false;
};

enum WebStreamParseResult
{
    kWebStreamParsed = 0,
    kWebStreamNeedsMoreData = 1,
    kWebStreamNotAWebStream = 2
};

extern const char* const kWebStreamCompressedSignature;
extern const char* const kWebStreamRawSignature;
// The directory of a stream kept in memory must lie within these first bytes.
const uint32_t kWebStreamDirectoryLimit = 102400;

int ParseWebStreamHeader(AssetBundleHeader& header, const uint8_t* data, const uint8_t* end);

// Writing side, used by the data build tool and the tests.
struct WebStreamEntry
{
    std::string name;
    std::vector<uint8_t> bytes;
};
void AppendBigEndian32(std::vector<uint8_t>& out, uint32_t value);
// The directory followed by the packed files' bytes.
std::vector<uint8_t> BuildWebStreamData(const std::vector<WebStreamEntry>& files);
// The header for a body of `bodySize` bytes; the level table is given in
// data bytes and its compressed ends are filled from `compressedEnds`.
std::vector<uint8_t> BuildWebStreamHeader(const AssetBundleHeader& header);
// A whole file: header and body (LZMA-Alone when `compress`). Levels given as
// uncompressed ends; their compressed ends are estimated proportionally.
std::vector<uint8_t> BuildWebStreamFile(const std::vector<uint8_t>& data, bool compress,
                                        const std::vector<uint32_t>& levelDataEnds, uint32_t requiredLevels);
// An LZMA-Alone stream with the size written in its header.
bool CompressLZMAAlone(const std::vector<uint8_t>& data, std::vector<uint8_t>& out, uint32_t preset = 6);
