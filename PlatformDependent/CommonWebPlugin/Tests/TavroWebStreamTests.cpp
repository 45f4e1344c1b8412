/*
 * Drives memory-backed streams from feeding to the final state and checks the decoded files,
 * progress, errors and the end of the thread. Tests build a file, sometimes damage it, feed it in
 * chosen piece sizes and call WaitForDecompression, after which the results no longer change.
 * NewStream and FeedInPieces keep to the order a stream needs: Retain first, and one last call
 * flagged as the end. Where errors are expected, a LogCapture is declared before the stream, so it
 * outlives the thread that may write to it.
 */
#include "PlatformDependent/CommonWebPlugin/Checksums.h"
#include "PlatformDependent/CommonWebPlugin/TavroWebStream.h"
#include "Runtime/Utilities/LogAssert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace
{
std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> out(size);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i)
    {
        // The multiplication wraps at 32 bits by design; equal seeds give equal bytes.
        x = x * 1103515245u + 12345u;
        // Runs of repeats keep it compressible without being trivial.
        out[i] = uint8_t((x >> 24) & 0x0F);
    }
    return out;
}

// Together 240300 bytes, more than one download block of 131072, so decoding has to carry on
// across blocks.
std::vector<WebStreamEntry> SampleFiles()
{
    return {{"CAB-level0", Pattern(150000, 1)}, {"CAB-level1", Pattern(90000, 2)}, {"CAB-res.resS", Pattern(300, 3)}};
}

// Runs one CRC over the files' bytes in order, leaving out the directory. The stream expects the
// same sum, so the order of the files matters.
uint32_t FilesCRC(const std::vector<WebStreamEntry>& files)
{
    uint32_t crc = CRC32Init();
    for (const WebStreamEntry& f : files)
        crc = CRC32Update(crc, f.bytes.data(), f.bytes.size());
    return CRC32Finish(crc);
}

struct StreamDeleter
{
    void operator()(TavroWebStream* s) const { s->Release(); }
};
typedef std::unique_ptr<TavroWebStream, StreamDeleter> StreamPtr;

// Retains at once because a new stream has no references; the deleter's Release then destroys it.
// The null path keeps the data in memory, and a crc of 0 turns the check off.
StreamPtr NewStream(uint32_t crc = 0)
{
    TavroWebStream* s = new TavroWebStream(nullptr, 0, crc);
    s->Retain();
    return StreamPtr(s);
}

// A piece larger than the file gives a single call. With 10 bytes and a piece of 4, the calls
// carry 4, 4 and 2 bytes, and only the last is flagged. A piece of 0 would loop forever.
void FeedInPieces(TavroWebStream& stream, const std::vector<uint8_t>& file, size_t piece)
{
    for (size_t at = 0; at < file.size(); at += piece)
    {
        size_t n = std::min(piece, file.size() - at);
        stream.FeedDownloadData(file.data() + at, uint32_t(n), at + n == file.size());
    }
    // The loop does not run for an empty file, so the end is sent here; without it the thread
    // would go on waiting.
    if (file.empty())
        stream.FeedDownloadData(nullptr, 0, true);
}

// Sends console output to a temporary file while it lives. The destructor goes back to stderr and
// not to an earlier capture, so captures must not be nested.
class LogCapture
{
public:
    LogCapture() : m_File(tmpfile()) { SetConsoleStream(m_File); }
    ~LogCapture()
    {
        // Redirected before the file is closed, so that nothing is printed to a closed stream.
        SetConsoleStream(stderr);
        fclose(m_File);
    }
    std::string Text()
    {
        // Flushed first, so buffered output is in the file. Reading stops at the end, where later
        // output continues, so Text can be called more than once.
        fflush(m_File);
        std::string out;
        rewind(m_File);
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), m_File)) > 0)
            out.append(buffer, n);
        return out;
    }

private:
    FILE* m_File;
};
} // namespace

TEST(TavroWebStream, DecodesCompressedAndRawFilesFedInAnyPieces)
{
    std::vector<WebStreamEntry> files = SampleFiles();
    std::vector<uint8_t> data = BuildWebStreamData(files);
    for (bool compressed : {true, false})
    {
        std::vector<uint8_t> file = BuildWebStreamFile(data, compressed, {uint32_t(data.size() / 2), uint32_t(data.size())}, 1);
        // The sizes cover the whole file in one call, many small pieces, exactly one download
        // block, and pieces that straddle block borders.
        for (size_t piece : {size_t(1) << 30, size_t(4096), size_t(131072), size_t(70001)})
        {
            // With a CRC set, IsReady also depends on the stream being done, so it covers both
            // conditions.
            StreamPtr stream = NewStream(FilesCRC(files));
            FeedInPieces(*stream, file, piece);
            stream->WaitForDecompression();
            ASSERT_TRUE(stream->IsDone());
            ASSERT_FALSE(stream->HasError()) << stream->GetError() << " compressed " << compressed << " piece " << piece;
            EXPECT_TRUE(stream->IsReady());
            EXPECT_EQ(2, stream->GetReadyLevels());
            EXPECT_FLOAT_EQ(1.0f, stream->GetProgress());
            FileStream* fs = stream->GetFileStream();
            ASSERT_EQ(3u, fs->GetFileList().size());
            for (size_t i = 0; i < files.size(); ++i)
            {
                const FileStreamEntry& entry = fs->GetFileList()[i];
                EXPECT_EQ(files[i].name, entry.name);
                std::vector<uint8_t> bytes(entry.end - entry.start);
                // The file may lie across several of the sink's blocks; CopyData gathers it into
                // one buffer from its offset in the data.
                ASSERT_TRUE(fs->CopyData(entry.start, bytes.data(), uint32_t(bytes.size())));
                EXPECT_EQ(files[i].bytes, bytes) << entry.name;
            }
        }
    }
}

// More bytes than the stream's blocks hold at once: the feeder waits for the
// decompression thread to free blocks, and is woken by each one freed, and
// by an error that makes the rest of the download useless.
TEST(TavroWebStream, FeedingPastTheBlockLimitWaitsForFreedBlocks)
{
    // Comes to 9 * 3 * 131072 = 3538944 bytes, three times what the stream may hold at once.
    const size_t size = size_t(kMaxDownloadBlocksPerStream) * 3 * kDownloadBlockSize;
    std::vector<WebStreamEntry> files = {{"CAB-big", Pattern(size, 6)}};
    std::vector<uint8_t> data = BuildWebStreamData(files);
    std::vector<uint8_t> file = BuildWebStreamFile(data, false, {uint32_t(data.size())}, 1);
    // One byte more than a block leaves a growing remainder in the queue's last block, so pieces
    // and blocks never line up for long.
    for (size_t piece : {file.size(), size_t(kDownloadBlockSize) + 1})
    {
        StreamPtr stream = NewStream(FilesCRC(files));
        FeedInPieces(*stream, file, piece);
        stream->WaitForDecompression();
        ASSERT_FALSE(stream->HasError()) << stream->GetError() << " piece " << piece;
        EXPECT_TRUE(stream->IsReady()) << "piece " << piece;
        const FileStreamEntry& entry = stream->GetFileStream()->GetFileList().at(0);
        EXPECT_EQ(size, size_t(entry.end - entry.start));
    }

    // The header fails in the first block and the rest is never processed. The feeder must notice
    // the error when it runs out of slots, or this call would not return.
    std::vector<uint8_t> hostile(file.size(), 'x');
    LogCapture log;
    StreamPtr stream = NewStream();
    stream->FeedDownloadData(hostile.data(), uint32_t(hostile.size()), true);
    stream->WaitForDecompression();
    EXPECT_NE(std::string::npos, stream->GetError().find("Can't parse header")) << stream->GetError();
}

// Works because the queue gathers the bytes into one block, which is handed over only when full or
// when the download is complete. Parsing on arrival would see a header of one byte.
TEST(TavroWebStream, OneByteAtATimeStillParsesTheHeader)
{
    std::vector<uint8_t> data = BuildWebStreamData({{"a", {1, 2, 3, 4}}});
    std::vector<uint8_t> file = BuildWebStreamFile(data, false, {uint32_t(data.size())}, 1);
    StreamPtr stream = NewStream();
    FeedInPieces(*stream, file, 1);
    stream->WaitForDecompression();
    EXPECT_FALSE(stream->HasError()) << stream->GetError();
    EXPECT_TRUE(stream->IsReady());
}

namespace
{
// The error text is searched for within the stream's message, so a case can name just its fixed
// beginning. A crc of 0 means no check.
struct FailureCase
{
    const char* what;
    std::vector<uint8_t> file;
    uint32_t crc;
    const char* error;
};

std::vector<FailureCase> FailureCases()
{
    std::vector<WebStreamEntry> files = {{"a", Pattern(5000, 4)}};
    std::vector<uint8_t> data = BuildWebStreamData(files);
    std::vector<uint8_t> compressed = BuildWebStreamFile(data, true, {uint32_t(data.size())}, 1);
    std::vector<uint8_t> raw = BuildWebStreamFile(data, false, {uint32_t(data.size())}, 1);
    AssetBundleHeader header;
    ParseWebStreamHeader(header, compressed.data(), compressed.data() + compressed.size());
    // The LZMA header starts here: one byte of properties, four of dictionary size and eight of
    // decoded size, 13 in all.
    size_t body = header.headerSize;

    std::vector<FailureCase> cases;
    cases.push_back({"not a web stream", std::vector<uint8_t>(100, 'x'), 0, "Invalid Tavro Web File (Can't parse header)."});
    cases.push_back({"empty download", {}, 0, "Invalid Tavro Web File (Can't parse header)."});
    cases.push_back({"truncated header", std::vector<uint8_t>(compressed.begin(), compressed.begin() + 20), 0,
                     "Invalid Tavro Web File (Can't parse header)."});
    // Leaves 7 of the 13 bytes, which the expected message repeats.
    std::vector<uint8_t> shortLzma(compressed.begin(), compressed.begin() + body + 7);
    cases.push_back({"LZMA header cut", shortLzma, 0, "Invalid Tavro Web File (LZMA header to short, got 7, needed 13)."});
    std::vector<uint8_t> badProps = compressed;
    // A valid LZMA properties byte is below 9 * 5 * 5 = 225, so 255 cannot be decoded.
    badProps[body] = 0xFF;
    cases.push_back({"bad LZMA properties", badProps, 0, "Invalid Tavro Web File (Couldn't Decode LZMA Header"});
    std::vector<uint8_t> longer = compressed;
    // Changes the lowest byte of the little-endian decoded size. The cast may wrap without a
    // carry, but the declared size is wrong either way.
    longer[body + 5] = uint8_t(longer[body + 5] + 10);
    cases.push_back({"LZMA size too large", longer, 0, "Bad file length."});
    std::vector<uint8_t> shorter = compressed;
    shorter[body + 5] = uint8_t(shorter[body + 5] - 10);
    cases.push_back({"LZMA size too small", shorter, 0, "Bad file length."});
    std::vector<uint8_t> cutBody(compressed.begin(), compressed.end() - 40);
    cases.push_back({"LZMA body cut", cutBody, 0, "Bad file length."});
    std::vector<uint8_t> garbage = compressed;
    // Keeps the 13-byte header and the first 7 coded bytes, so decoding starts normally and then
    // meets noise.
    for (size_t i = body + 20; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 37);
    cases.push_back({"LZMA garbage", garbage, 0, ""});
    std::vector<uint8_t> rawLonger = raw;
    rawLonger.push_back(0);
    cases.push_back({"raw more than expected", rawLonger, 0, "Bad file length."});
    std::vector<uint8_t> rawShorter(raw.begin(), raw.end() - 1);
    cases.push_back({"raw less than expected", rawShorter, 0, "Bad file length."});
    // Flipping one bit guarantees a sum different from the right one, while the file itself is
    // intact.
    cases.push_back({"CRC mismatch", compressed, FilesCRC(files) ^ 0x10, "CRC Mismatch. Expected"});
    return cases;
}
} // namespace

TEST(TavroWebStream, HostileFilesEndWithTheirError)
{
    for (const FailureCase& c : FailureCases())
    {
        LogCapture log;
        StreamPtr stream = NewStream(c.crc);
        FeedInPieces(*stream, c.file, 4096);
        stream->WaitForDecompression();
        EXPECT_TRUE(stream->IsDone()) << c.what;
        ASSERT_TRUE(stream->HasError()) << c.what;
        EXPECT_NE(std::string::npos, stream->GetError().find(c.error)) << c.what << ": " << stream->GetError();
        // Most cases carry no CRC, so this rests on the ready levels alone. UpdateProgress returns
        // early on an error and leaves them at none.
        EXPECT_FALSE(stream->IsReady()) << c.what;
    }
}

// The single extra byte arrives in the same block as the valid data, so this checks that the sink
// takes what it expects and reports the remainder.
TEST(TavroWebStream, ExcessRawBytesAreReportedAndDropped)
{
    std::vector<uint8_t> data = BuildWebStreamData({{"a", {9, 9}}});
    std::vector<uint8_t> file = BuildWebStreamFile(data, false, {uint32_t(data.size())}, 1);
    file.push_back(1);
    LogCapture log;
    StreamPtr stream = NewStream();
    FeedInPieces(*stream, file, 4096);
    stream->WaitForDecompression();
    EXPECT_EQ("Bad file length.", stream->GetError());
    EXPECT_NE(std::string::npos, log.Text().find("Processing more than expected")) << log.Text();
}

// Bodies whose length is not the one their header says, from a broken or
// hostile server: the memory sinks hold no more than the header declares,
// and the stream ends with its length error alone, having read no directory,
// packed file or CRC from past what they hold. The first is a two-file
// stream whose LZMA header declares 200 bytes while its body decodes to
// more.
TEST(TavroWebStream, BodiesOfTheWrongLengthEndWithTheirLengthErrorAndNoFiles)
{
    // Read from a fixture, because the builder writes headers that match their bodies.
    std::vector<uint8_t> lying;
    {
        FILE* file = fopen(TAVRO_SOURCE_DIR "/PlatformDependent/CommonWebPlugin/Tests/Fixtures/lzma-body-longer-than-declared.bin", "rb");
        ASSERT_NE(nullptr, file);
        uint8_t buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
            lying.insert(lying.end(), buffer, buffer + n);
        fclose(file);
    }
    // Raw: a file that fills the first data block nearly whole, then bytes
    // past its declared end for three blocks more.
    std::vector<uint8_t> data = BuildWebStreamData({{"CAB-a", Pattern(kFileStreamBlockSize - 200, 7)}});
    std::vector<uint8_t> raw = BuildWebStreamFile(data, false, {uint32_t(data.size())}, 1);
    // Fed along with a header that still declares the shorter body, so a sink that kept them would
    // grow past its declared size.
    std::vector<uint8_t> extra = Pattern(3 * kFileStreamBlockSize, 8);
    raw.insert(raw.end(), extra.begin(), extra.end());
    // LZMA cut short: its directory and first file have arrived.
    std::vector<WebStreamEntry> files = {{"CAB-a", Pattern(1000, 9)}, {"CAB-b", Pattern(200000, 10)}};
    std::vector<uint8_t> whole = BuildWebStreamData(files);
    std::vector<uint8_t> compressed = BuildWebStreamFile(whole, true, {uint32_t(whole.size())}, 1);
    // Half of the compressed bytes, flagged as the end of the download.
    std::vector<uint8_t> cut(compressed.begin(), compressed.begin() + compressed.size() / 2);
    struct Case
    {
        const char* what;
        // A reference, so the three vectors must outlive the table; they are locals of the same
        // test.
        const std::vector<uint8_t>& file;
    } cases[] = {{"LZMA longer", lying}, {"raw longer", raw}, {"LZMA cut short", cut}};
    for (const Case& c : cases)
    {
        // The sum belongs to the cut file and fits none of the bodies as fed. The error must still
        // be the length, since FinishStream compares sizes before the CRC can matter.
        for (uint32_t crc : {0u, FilesCRC(files)})
        {
            SCOPED_TRACE(std::string(c.what) + (crc ? " with a CRC" : ""));
            LogCapture log;
            StreamPtr stream = NewStream(crc);
            FeedInPieces(*stream, c.file, 15556);
            stream->WaitForDecompression();
            EXPECT_TRUE(stream->IsDone());
            EXPECT_EQ("Bad file length.", stream->GetError());
            EXPECT_FALSE(stream->IsReady());
            FileStream* sink = stream->GetFileStream();
            ASSERT_NE(nullptr, sink);
            EXPECT_LE(sink->GetProcessedSize(), sink->GetExpectedSize());
            // No update ran before the error, and the sink was told of the wrong length before
            // Finish, so neither path read the directory.
            EXPECT_TRUE(sink->GetFileList().empty());
        }
    }
}

TEST(TavroWebStream, LevelProgressAndRangeChecks)
{
    std::vector<uint8_t> data = BuildWebStreamData({{"a", Pattern(250000, 5)}});
    // The first level ends at 1000 and the second with the data, and both are required.
    std::vector<uint8_t> file = BuildWebStreamFile(data, false, {1000, uint32_t(data.size())}, 2);
    AssetBundleHeader header;
    ASSERT_EQ(kWebStreamParsed, ParseWebStreamHeader(header, file.data(), file.data() + file.size()));

    LogCapture log;
    StreamPtr stream = NewStream();
    // Nothing has been fed, so there is no header yet and the progress is a plain 0.
    EXPECT_EQ(0.0f, stream->GetProgress());
    // The first download block holds the header and the first level.
    stream->FeedDownloadData(file.data(), kDownloadBlockSize, false);
    // Polls for up to 400 * 5 ms, about two seconds. Exactly one full block was fed because a
    // partial one would stay queued until the download ends, and no level would ever arrive.
    for (int i = 0; i < 400 && stream->GetReadyLevels() < 1; ++i)
    {
        Thread::Sleep(0.005);
        stream->UpdateProgress();
    }
    EXPECT_EQ(1, stream->GetReadyLevels());
    // One of the two required levels is not enough.
    EXPECT_FALSE(stream->IsReady());
    EXPECT_FLOAT_EQ(1.0f, stream->GetProgressForLevel(0));
    // About 131072 of 250000 bytes have been fed, roughly half of the second level.
    float second = stream->GetProgressForLevel(1);
    EXPECT_GT(second, 0.0f);
    EXPECT_LT(second, 1.0f);
    // The indexes just below and just above the valid 0 and 1; both give 0 and log the range
    // error.
    for (int bad : {-1, 2})
        EXPECT_EQ(0.0f, stream->GetProgressForLevel(bad));
    EXPECT_NE(std::string::npos, log.Text().find("GetProgressForLevel level index is out of range"));

    stream->FeedDownloadData(file.data() + kDownloadBlockSize, uint32_t(file.size() - kDownloadBlockSize), true);
    stream->WaitForDecompression();
    EXPECT_TRUE(stream->IsReady());
    EXPECT_EQ(2, stream->GetReadyLevels());
}

// The thread is still waiting for data when the scope ends. Release has to wake and join it, so a
// missed wake would show up as a hang here.
TEST(TavroWebStream, ReleasedWhileDownloadingStopsItsThread)
{
    std::vector<uint8_t> data = BuildWebStreamData({{"a", Pattern(400000, 6)}});
    std::vector<uint8_t> file = BuildWebStreamFile(data, true, {uint32_t(data.size())}, 1);
    // Compared relative to this count, so streams of other tests do not matter.
    int before = TavroWebStream::GetActiveStreamCount();
    {
        StreamPtr stream = NewStream();
        stream->FeedDownloadData(file.data(), uint32_t(file.size() / 2), false);
        EXPECT_EQ(before + 1, TavroWebStream::GetActiveStreamCount());
    }
    EXPECT_EQ(before, TavroWebStream::GetActiveStreamCount());
}

// A dictionary never needs to be larger than the decoded data, so a decoder can cap it. The small
// file must still decode and pass its CRC.
TEST(TavroWebStream, HugeDictionaryInTheLZMAPropertiesIsNotAllocated)
{
    std::vector<WebStreamEntry> files = {{"a", Pattern(20000, 7)}};
    std::vector<uint8_t> data = BuildWebStreamData(files);
    std::vector<uint8_t> file = BuildWebStreamFile(data, true, {uint32_t(data.size())}, 1);
    AssetBundleHeader header;
    ASSERT_EQ(kWebStreamParsed, ParseWebStreamHeader(header, file.data(), file.data() + file.size()));
    // Dictionary size of the properties (little-endian after the first byte).
    for (int i = 1; i <= 4; ++i)
        file[header.headerSize + i] = 0xFF;
    // The four bytes now read FF FF FF F0, which little-endian is 0xF0FFFFFF, about 4 billion
    // bytes for a file of 20000. The properties byte before them and the size after them stay
    // valid.
    file[header.headerSize + 4] = 0xF0;
    StreamPtr stream = NewStream(FilesCRC(files));
    FeedInPieces(*stream, file, 65536);
    stream->WaitForDecompression();
    EXPECT_FALSE(stream->HasError()) << stream->GetError();
    EXPECT_TRUE(stream->IsReady());
}
