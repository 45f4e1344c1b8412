/*
 * Takes in a packed file piece by piece, raw or LZMA-compressed, and makes the files inside it
 * readable by range. FeedData adds bytes to a table of fixed-size blocks, passing them through the
 * decoder first when the stream is compressed. Finish comes after the last piece: it reads the
 * directory from the first block, checks that no entry is missing and then checks the CRC.
 * Failures are recorded with SetError, and Finish skips the directory when there is one. The
 * processed size tells readers how far the blocks may be read.
 */
#include "PlatformDependent/CommonWebPlugin/FileStream.h"

#include "PlatformDependent/CommonWebPlugin/Checksums.h"
#include "PlatformDependent/CommonWebPlugin/LzmaLibrary.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"


#include <algorithm>
#include <cstring>
#include <new>

static const char* const kDirectoryError = "Invalid Tavro Web File (Can't read Directory).";

FileStream::~FileStream() {}

// The entry borrows the stream's block table rather than copying the bytes, so it must not be used
// after the blocks are freed.
void FileStream::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    FileStreamEntry entry;
    entry.name = name;
    entry.start = start;
    entry.end = end;
    entry.blocks = GetBlocks();
    m_FileList.push_back(entry);
}

bool FileStream::CopyData(uint32_t offset, void* out, uint32_t length)
{
    uint8_t** blocks = GetBlocks();
    // The sum is made in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits
    // and pass.
    if (blocks == nullptr || uint64_t(offset) + length > GetProcessedSize())
        return false;
    uint8_t* dst = static_cast<uint8_t*>(out);
    while (length > 0)
    {
        uint32_t block = offset / kFileStreamBlockSize;
        uint32_t inside = offset % kFileStreamBlockSize;
        uint32_t n = std::min(length, kFileStreamBlockSize - inside);
        if (blocks[block] == nullptr)
            return false;
        memcpy(dst, blocks[block] + inside, n);
        dst += n;
        offset += n;
        length -= n;
    }
    return true;
}

// The format is a big-endian 32-bit count, then for each entry a null-terminated name, a 32-bit
// offset and a 32-bit size, also big-endian. After a failure the list keeps the entries read so
// far, so callers must go by the result. With reportError false the stream gets no error from
// here.
bool ReadDirectory(FileStream& stream, const uint8_t* data, uint32_t length, bool reportError)
{
    // FinishMemoryStream already holds this lock when it calls, so the mutex has to allow the same
    // thread to take it again.
    Mutex::AutoLock lock(stream.GetLock());
    stream.GetFileList().clear();
    if (data == nullptr || length < 4)
    {
        if (reportError)
            stream.SetError(kDirectoryError);
        return false;
    }
    uint32_t count = (uint32_t(data[0]) << 24) | (uint32_t(data[1]) << 16) | (uint32_t(data[2]) << 8) | data[3];
    uint32_t position = 4;
    for (uint32_t i = 0; i < count; ++i)
    {
        // position never exceeds length here, as the size check below covers the whole entry. A
        // count larger than the data allows ends with this search finding nothing, so the count
        // itself needs no limit.
        const void* nul = memchr(data + position, 0, length - position);
        if (nul == nullptr)
        {
            if (reportError)
                stream.SetError(kDirectoryError);
            return false;
        }
        uint32_t nameEnd = uint32_t(static_cast<const uint8_t*>(nul) - data);
        if (uint64_t(nameEnd) + 1 + 8 > length)
        {
            if (reportError)
                stream.SetError(kDirectoryError);
            return false;
        }
        std::string name(reinterpret_cast<const char*>(data + position), nameEnd - position);
        const uint8_t* p = data + nameEnd + 1;
        uint32_t offset = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        uint32_t size = (uint32_t(p[4]) << 24) | (uint32_t(p[5]) << 16) | (uint32_t(p[6]) << 8) | p[7];
        // A name a.txt at position 4 ends at 9, its numbers start at 10 and the next entry at 18.
        position = nameEnd + 1 + 8;
        // An entry whose range wraps around 32 bits would pass every later
        // bounds check against its end while its start lies beyond it.
        if (uint64_t(offset) + size > 0xFFFFFFFFu)
        {
            if (reportError)
                stream.SetError(kDirectoryError);
            return false;
        }
        stream.AddFile(name, offset, offset + size);
    }
    return true;
}

// An expected CRC of 0 means no check. The sum runs over the entries' bytes in directory order, so
// bytes that belong to no entry are not covered, and the file list must be complete before this is
// called.
void VerifyFileStreamCRC(FileStream& stream)
{
    if (stream.GetExpectedCRC() == 0)
        return;
    uint32_t crc = CRC32Init();
    std::vector<uint8_t> buffer;
    for (const FileStreamEntry& entry : stream.GetFileList())
    {
        if (entry.blocks == nullptr)
            continue;
        uint32_t position = entry.start;
        while (position < entry.end)
        {
            uint32_t n = std::min(entry.end - position, kFileStreamBlockSize - position % kFileStreamBlockSize);
            const uint8_t* block = entry.blocks[position / kFileStreamBlockSize];
            if (block == nullptr)
                break;
            crc = CRC32Update(crc, block + position % kFileStreamBlockSize, n);
            position += n;
        }
    }
    crc = CRC32Finish(crc);
    if (crc != stream.GetExpectedCRC())
        stream.SetError(FormatToString("CRC Mismatch. Expected %x, got %x. Will not load AssetBundle",
                                       stream.GetExpectedCRC(), crc));
}

// Blocks

FileStreamBlocks::~FileStreamBlocks() { Free(); }

// Can be called again: the count is 0 whenever the table is null, so the loop then touches
// nothing. Blocks not yet allocated are null, which delete[] accepts.
void FileStreamBlocks::Free()
{
    uint8_t** blocks = m_Blocks.exchange(nullptr);
    for (uint32_t i = 0; i < m_BlockCount; ++i)
        delete[] blocks[i];
    delete[] blocks;
    m_BlockCount = 0;
}

bool FileStreamBlocks::Reserve(uint32_t expectedSize)
{
    if (m_Blocks.load() != nullptr)
        return true;
    uint32_t count = expectedSize / kFileStreamBlockSize + 1;
    uint8_t** blocks = new (std::nothrow) uint8_t*[count];
    if (blocks == nullptr)
    {
        ConsolePrintf("Could not allocate decompress buffer blocks array (size %u)\n", expectedSize);
        return false;
    }
    // The entries are nulled and the count is set before the pointer is stored, so whoever loads
    // the pointer finds a finished table.
    std::fill(blocks, blocks + count, nullptr);
    m_BlockCount = count;
    m_Blocks.store(blocks);
    return true;
}

// Blocks are allocated when first written to. Before Reserve the count is 0 and a write of at
// least one byte fails; a write that fails midway leaves its earlier blocks filled.
bool FileStreamBlocks::Write(uint32_t position, const uint8_t* bytes, uint32_t count)
{
    while (count > 0)
    {
        uint32_t index = position / kFileStreamBlockSize;
        if (index >= m_BlockCount)
            return false;
        uint8_t** blocks = m_Blocks.load();
        if (blocks[index] == nullptr)
        {
            blocks[index] = new (std::nothrow) uint8_t[kFileStreamBlockSize];
            if (blocks[index] == nullptr)
            {
                ConsolePrintf("Could not allocate small decompress buffer block (size %u)\n", kFileStreamBlockSize);
                return false;
            }
        }
        uint32_t inside = position % kFileStreamBlockSize;
        uint32_t n = std::min(count, kFileStreamBlockSize - inside);
        memcpy(blocks[index] + inside, bytes, n);
        bytes += n;
        position += n;
        count -= n;
    }
    return true;
}

// Compressed streams

struct CompressedFileStream::Decoder
{
    explicit Decoder(const LzmaApi& library) : lzma(library) {}
    const LzmaApi& lzma;
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_options_lzma* options = nullptr;
};

CompressedFileStream::CompressedFileStream() {}

CompressedFileStream::~CompressedFileStream() { FreeDecoder(); }

void CompressedFileStream::FreeDecoder()
{
    if (m_Decoder != nullptr)
    {
        // lzma_end accepts a stream that was only set to LZMA_STREAM_INIT, so this also serves a
        // header that failed to decode. The options come from liblzma's default allocator, hence
        // free and not delete.
        m_Decoder->lzma.lzma_end(&m_Decoder->stream);
        free(m_Decoder->options);
        delete m_Decoder;
        m_Decoder = nullptr;
    }
    delete[] m_Output;
    m_Output = nullptr;
}

uint32_t CompressedFileStream::GetProcessedSize() const
{
    return uint32_t(std::min<uint64_t>(m_Decompressed.load(), 0xFFFFFFFFu));
}

void CompressedFileStream::Finish() { FreeDecoder(); }

void CompressedFileStream::FeedData(const uint8_t* bytes, uint32_t count)
{
    if (HasError())
        return;
    if (!m_Started)
    {
        // The first piece must hold the whole 13-byte header: five bytes of LZMA properties, then
        // the length, least significant byte first. Length bytes 00 00 10 00 give 1048576.
        if (count < 13)
        {
            SetError(FormatToString("Invalid Tavro Web File (LZMA header to short, got %d, needed %d).", int(count), 13));
            return;
        }
        const LzmaApi* lzma = GetLzmaLibrary();
        if (lzma == nullptr)
        {
            SetError("Invalid Tavro Web File (Decompression Failure).");
            return;
        }
        m_Decoder = new Decoder(*lzma);
        lzma_filter filters[2];
        filters[0].id = LZMA_FILTER_LZMA1;
        filters[0].options = nullptr;
        filters[1].id = LZMA_VLI_UNKNOWN;
        filters[1].options = nullptr;
        m_UncompressedSize = uint32_t(bytes[5]) | (uint32_t(bytes[6]) << 8) | (uint32_t(bytes[7]) << 16) | (uint32_t(bytes[8]) << 24);
        lzma_ret ret = lzma->lzma_properties_decode(&filters[0], nullptr, bytes, 5);
        if (ret == LZMA_OK)
        {
            m_Decoder->options = static_cast<lzma_options_lzma*>(filters[0].options);
            // The decoder allocates the whole dictionary the properties ask
            // for, up to 4 GiB from five hostile bytes; a dictionary larger
            // than the data it decodes is never used, so it is cut down to that.
            uint32_t needed = std::max<uint32_t>(m_UncompressedSize, LZMA_DICT_SIZE_MIN);
            // For 1 MiB of data a 64 MiB dictionary becomes 1 MiB; for 100 bytes it becomes
            // LZMA_DICT_SIZE_MIN.
            if (m_Decoder->options->dict_size > needed)
                m_Decoder->options->dict_size = needed;
            ret = lzma->lzma_raw_decoder(&m_Decoder->stream, filters);
        }
        if (ret != LZMA_OK)
        {
            SetError(FormatToString("Invalid Tavro Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)",
                                    int(ret), bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]));
            FreeDecoder();
            return;
        }
        m_Output = new (std::nothrow) uint8_t[kDecompressBufferSize];
        if (m_Output == nullptr)
        {
            SetError("Invalid Tavro Web File (Decompression Failure).");
            return;
        }
        m_Started = true;
        bytes += 13;
        count -= 13;
    }
    if (m_Decoder == nullptr)
        return;

    lzma_stream& stream = m_Decoder->stream;
    stream.next_in = bytes;
    stream.avail_in = count;
    while (stream.avail_in > 0)
    {
        stream.next_out = m_Output;
        stream.avail_out = kDecompressBufferSize;
        lzma_ret ret = m_Decoder->lzma.lzma_code(&stream, LZMA_RUN);
        uint32_t produced = uint32_t(kDecompressBufferSize - stream.avail_out);
        if (ret != LZMA_OK && ret != LZMA_STREAM_END)
        {
            SetError("Invalid Tavro Web File (Decompression Failure).");
            return;
        }
        if (produced > 0)
        {
            // A body that decodes to more than its header declares lies
            // about its length. The sinks are sized for the declared length,
            // and what they count as processed is what the directory, the
            // packed files and the CRC are read from: it must never run past
            // what they hold.
            if (m_Decompressed.load() + produced > m_UncompressedSize)
            {
                // With 100 bytes declared and 90 passed on, a round of 20 ends here and none of
                // the 20 is written.
                SetError(kBadFileLengthError);
                return;
            }
            // The memory sink takes the old total as its write position, so the total goes up
            // after this call.
            WriteDecompressed(produced);
            m_Decompressed += produced;
            if (HasError())
                return;
        }
        // Bytes behind the end marker are not part of the data; they are
        // left unread rather than spinning on a decoder that takes nothing.
        if (ret == LZMA_STREAM_END)
            break;
    }
}

// An entry that ends beyond the decoded data is left out without an error here; FinishMemoryStream
// notices by the count. With 1000 bytes decoded, an entry from 900 to 1100 is dropped.
void CompressedFileStreamMemory::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    if (GetProcessedSize() >= end)
        FileStream::AddFile(name, start, end);
}

void CompressedFileStreamMemory::WriteDecompressed(uint32_t count)
{
    if (!m_Blocks.Reserve(GetExpectedSize()))
    {
        SetError("Invalid Tavro Web File (Decompression Failure).");
        return;
    }
    if (!m_Blocks.Write(uint32_t(m_Decompressed.load()), GetOutput(), count))
        SetError("Invalid Tavro Web File (Decompression Failure).");
}

// The directory has to fit in the first block, as it is parsed from one contiguous buffer. The
// lock is held until the CRC is checked, so others who take it see no half-read list.
static void FinishMemoryStream(FileStream& stream)
{
    Mutex::AutoLock lock(stream.GetLock());
    uint8_t** blocks = stream.GetBlocks();
    uint32_t length = std::min(stream.GetProcessedSize(), kFileStreamBlockSize);
    if (blocks == nullptr || blocks[0] == nullptr)
        length = 0;
    if (!ReadDirectory(stream, length ? blocks[0] : nullptr, length))
        return;
    // Entries whose range lies past the end of the data were left out of the
    // list; a bundle missing a file must not load as if it were whole.
    uint32_t declared = (uint32_t(blocks[0][0]) << 24) | (uint32_t(blocks[0][1]) << 16) | (uint32_t(blocks[0][2]) << 8) | blocks[0][3];
    if (declared != stream.GetFileList().size())
    {
        stream.SetError(kDirectoryError);
        return;
    }
    VerifyFileStreamCRC(stream);
}

void CompressedFileStreamMemory::Finish()
{
    if (!HasError())
        FinishMemoryStream(*this);
    // The decoder is freed whether or not there was an error. The blocks stay, since the entries
    // point into them.
    CompressedFileStream::Finish();
}

// Raw streams

void UncompressedFileStream::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    if (GetProcessedSize() >= end)
        FileStream::AddFile(name, start, end);
}

void UncompressedFileStream::FeedData(const uint8_t* bytes, uint32_t count)
{
    if (count == 0)
        return;
    if (!m_Blocks.Reserve(m_ExpectedSize))
        return;
    uint64_t position = m_Received.load();
    uint64_t received = position + count;
    // The piece is refused as a whole, not just its tail: with 100 bytes expected and 80 stored, a
    // piece of 30 makes 110 and none of it is written.
    if (received > m_ExpectedSize)
    {
        // The excess is dropped and the stream is longer than its header
        // says. The received count stays at what the blocks hold: the
        // directory and the packed files are read up to it.
        ErrorString(FormatToString("Processing more than expected, %d < %d", int(received), int(m_ExpectedSize)));
        SetError(kBadFileLengthError);
        return;
    }
    if (!m_Blocks.Write(uint32_t(position), bytes, count))
        SetError("Invalid Tavro Web File (Decompression Failure).");
    m_Received.store(received);
}

// There is no decoder to free, so a stream with an error has nothing left to do here.
void UncompressedFileStream::Finish()
{
    if (!HasError())
        FinishMemoryStream(*this);
}
