/*
 * Delivers an object's bytes from streams that are divided into blocks. The CacheReaderBase
 * classes lend out a block or copy a range; CacheWrapReader holds one block locked, moves
 * m_Current through it and fetches the next when it runs out. InitRead comes first and sets the
 * range that reads must stay in, and End gives the block back. The first failed check sets
 * m_OutOfRange, which lasts until the next InitRead and turns later reads into zeros.
 */
#include "Runtime/Serialize/CacheReader.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Utilities/LogAssert.h"

CacheReaderBase::~CacheReaderBase() {}

// Null is an ordinary answer here: MapDirect passes it on without moving, so the caller can still
// copy the same bytes.
UInt8* CacheReaderBase::MapRange(size_t, size_t, FileMapping&)
{
    return nullptr;
}

UInt8* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

MemoryCacherReadBlocks::MemoryCacherReadBlocks(UInt8** blocks, size_t length, size_t blockSize)
    : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
{
}

// The last block may be short. A stream of 10 bytes in blocks of 4 has (10 + 3) / 4 = 3 blocks,
// and block 2 ends after min(4, 10 - 8) = 2 bytes.
void MemoryCacherReadBlocks::LockCacheBlock(size_t block, UInt8** begin, UInt8** end)
{
    // A block past the stream has no entry in the block list; hand out an
    // empty block instead of indexing beyond it.
    // A web stream allocates its blocks as data arrives: a list handed over
    // with a length past the data holds null entries, which must read as
    // missing bytes rather than as memory at address zero.
    if (m_BlockSize == 0 || m_Blocks == nullptr || block >= (m_Length + m_BlockSize - 1) / m_BlockSize ||
        m_Blocks[block] == nullptr)
    {
        *begin = *end = nullptr;
        return;
    }
    *begin = m_Blocks[block];
    *end = *begin + std::min(m_BlockSize, m_Length - block * m_BlockSize);
}

void MemoryCacherReadBlocks::UnlockCacheBlock(size_t) {}

void MemoryCacherReadBlocks::DirectRead(void* dst, size_t position, size_t size)
{
    UInt8* out = static_cast<UInt8*>(dst);
    while (size > 0)
    {
        size_t block = position / m_BlockSize;
        size_t offset = position - block * m_BlockSize;
        UInt8* begin;
        UInt8* end;
        LockCacheBlock(block, &begin, &end);
        size_t available = begin ? (size_t)(end - begin) : 0;
        // Reached at a missing block or the end of the stream. All that is left of the request
        // becomes zeros, so dst is filled whatever the stream holds.
        if (offset >= available)
        {
            std::memset(out, 0, size);
            return;
        }
        size_t n = std::min(size, available - offset);
        std::memcpy(out, begin + offset, n);
        UnlockCacheBlock(block);
        out += n;
        position += n;
        size -= n;
    }
}

UInt8* MemoryCacherReadBlocks::GetAddressOfMemory()
{
    return m_Blocks ? m_Blocks[0] : nullptr;
}

void MemoryCacheReader::LockCacheBlock(size_t block, UInt8** begin, UInt8** end)
{
    // Counted even for a block past the end, because CacheWrapReader marks that block as locked
    // too and will unlock it.
    m_LockCount++;
    size_t start = block * kCacheSize;
    if (start >= m_Size)
    {
        *begin = *end = nullptr;
        return;
    }
    *begin = const_cast<UInt8*>(m_Data) + start;
    *end = *begin + std::min<size_t>(kCacheSize, m_Size - start);
}

void MemoryCacheReader::UnlockCacheBlock(size_t)
{
    m_LockCount--;
}

void MemoryCacheReader::DirectRead(void* dst, size_t position, size_t size)
{
    // Comparing first keeps the subtraction from wrapping. Reading 10 bytes at position 6 of an
    // 8-byte stream copies 2 and zeroes 8.
    size_t n = position < m_Size ? std::min(size, m_Size - position) : 0;
    if (n)
        std::memcpy(dst, m_Data + position, n);
    if (n < size)
        std::memset(static_cast<UInt8*>(dst) + n, 0, size - n);
}

CacheWrapReader::CacheWrapReader()
    : m_Current(nullptr), m_BlockBegin(nullptr), m_BlockEnd(nullptr), m_Reader(nullptr), m_Block(0),
      m_BlockLocked(false), m_BlockSize(1), m_RangeStart(0), m_RangeEnd(0), m_AlignOrigin(0), m_OutOfRange(false),
      m_ActiveResourceImage(nullptr), m_ResourceImageActive(false), m_ResourceImages{nullptr, nullptr, nullptr}
{
}

CacheWrapReader::~CacheWrapReader()
{
    // Gives back a block still held, so the reader must outlive this object unless End was called
    // before.
    UnlockBlock();
}

void CacheWrapReader::LockBlock(size_t block)
{
    UInt8* begin = nullptr;
    UInt8* end = nullptr;
    m_Reader->LockCacheBlock(block, &begin, &end);
    m_Block = block;
    m_BlockLocked = true;
    // Every block handed to the inline paths stops at the range end, so an
    // object's reads can never run on into the next object's bytes.
    size_t blockStart = block * m_BlockSize;
    // With blocks of 100 bytes and a range ending at 250, block 2 is cut to its first 50 bytes and
    // block 3 comes out empty.
    if (begin == nullptr)
        end = nullptr;
    else if (m_RangeEnd < blockStart)
        end = begin;
    else if ((size_t)(end - begin) > m_RangeEnd - blockStart)
        end = begin + (m_RangeEnd - blockStart);
    m_BlockBegin = begin;
    m_BlockEnd = end;
    m_Current = begin;
}

void CacheWrapReader::UnlockBlock()
{
    // The flag keeps lock and unlock calls in pairs, so callers need not know whether a block is
    // held.
    if (m_BlockLocked)
        m_Reader->UnlockCacheBlock(m_Block);
    m_BlockLocked = false;
}

void CacheWrapReader::InitRead(CacheReaderBase& reader, size_t position, size_t size, size_t alignOrigin)
{
    // The old block has to go back to the old reader, so this comes before m_Reader changes.
    UnlockBlock();
    m_Reader = &reader;
    // At least 1, since positions are divided by it.
    m_BlockSize = std::max<size_t>(reader.GetCacheSize(), 1);
    m_RangeStart = position;
    // Stops at SIZE_MAX instead of wrapping round to a small end that would cut the range wrongly.
    m_RangeEnd = size > SIZE_MAX - position ? SIZE_MAX : position + size;
    m_AlignOrigin = alignOrigin;
    m_OutOfRange = false;
    ClearActiveResourceImage();
    // Needs the block size and range end set above, because LockBlock cuts the block by them. The
    // position is only checked by SetPosition afterwards; a block past the stream simply comes
    // back empty.
    LockBlock(position / m_BlockSize);
    SetPosition(position);
}

// Tests a read against the file's length and both ends of the object's range. In a range from 100
// to 140, 20 bytes at 130 would end at 150 and are refused, however long the file is. After one
// failure, later calls return false without another report.
bool CacheWrapReader::CheckReadRange(size_t position, size_t size)
{
    if (m_OutOfRange)
        return false;
    // Computed without wrapping: a hostile size near the top of the range must
    // not come out as a small end.
    size_t end = size > SIZE_MAX - position ? SIZE_MAX : position + size;
    size_t length = m_Reader->GetFileLength();
    if (end <= length && end <= m_RangeEnd && m_RangeStart <= position)
        return true;
    // Every object's read checks its range twice: the path is copied only for
    // a report.
    std::string path = m_Reader->GetPathName();
    if (end > length)
    {
        ReportMessageString(FormatToString("The file '%s' is corrupted! Remove it and launch tavro again!\n"
                                           "[Position out of bounds! %zu > %zu]",
                                           path.c_str(), end, length),
                            0, __FILE__, __LINE__, kCorruptDataReportMode, 0);
        m_OutOfRange = true;
    }
    if (end > m_RangeEnd)
    {
        ReportMessageString(FormatToString("The file '%s' is corrupted! Remove it and launch tavro again!\n"
                                           "[Position out of bounds! %zu > %zu]",
                                           path.c_str(), end, m_RangeEnd),
                            0, __FILE__, __LINE__, kCorruptDataReportMode, 0);
        m_OutOfRange = true;
    }
    if (m_RangeStart > position)
    {
        ReportMessageString(FormatToString("The file '%s' is corrupted! Remove it and launch tavro again!\n"
                                           "[Position out of bounds! %zu < %zu]",
                                           path.c_str(), end, m_RangeStart),
                            0, __FILE__, __LINE__, kCorruptDataReportMode, 0);
        m_OutOfRange = true;
    }
    // Leaves no bytes in the current block, so ReadDirect and Skip can't take their short path and
    // come back to the check that refuses them.
    if (m_OutOfRange)
        m_BlockEnd = m_Current;
    return !m_OutOfRange;
}

// Marks the object's data as bad for a reason other than its range, such as an impossible array
// count. Only the first problem is reported, since those after it usually follow from it.
void CacheWrapReader::ReportCorrupt(const char* what)
{
    if (m_OutOfRange)
        return;
    std::string path = m_Reader ? m_Reader->GetPathName() : std::string();
    ReportMessageString(FormatToString("The file '%s' is corrupted! Remove it and launch tavro again!\n[%s]",
                                       path.c_str(), what),
                        0, __FILE__, __LINE__, kCorruptDataReportMode, 0);
    m_OutOfRange = true;
    m_BlockEnd = m_Current;
}

void CacheWrapReader::SetPosition(size_t position)
{
    // A size of 0 lets the cursor stand exactly at the range end, where an object that was read
    // completely finishes.
    if (!CheckReadRange(position, 0))
        return;
    size_t block = position / m_BlockSize;
    if (!m_BlockLocked || block != m_Block)
    {
        UnlockBlock();
        LockBlock(block);
    }
    m_Current = m_BlockBegin + (position - block * m_BlockSize);
}

void CacheWrapReader::Skip(size_t size)
{
    if (size <= (size_t)(m_BlockEnd - m_Current))
        m_Current += size;
    else
    {
        size_t position = GetPosition();
        // A skip beyond the range fails in SetPosition, which leaves the cursor where it was and
        // marks the reader as out of range.
        SetPosition(size > SIZE_MAX - position ? SIZE_MAX : position + size);
    }
}

size_t CacheWrapReader::End()
{
    // Taken before the block pointers are cleared, as the position is lost with them.
    size_t position = GetPosition();
    CheckReadRange(position, 0);
    UnlockBlock();
    m_Current = m_BlockBegin = m_BlockEnd = nullptr;
    m_Block = 0;
    return position;
}

// The lower of range end and file length counts: at position 120 in a range ending at 200, a file
// of 150 bytes leaves 30. It is 0 after a failure, so ReadElementCount then refuses a positive
// count of sized elements.
size_t CacheWrapReader::GetRemaining() const
{
    if (m_OutOfRange || m_Reader == nullptr)
        return 0;
    size_t position = GetPosition();
    size_t end = std::min(m_RangeEnd, m_Reader->GetFileLength());
    return position < end ? end - position : 0;
}

void CacheWrapReader::Read(void* dst, size_t size)
{
    UInt8* out = static_cast<UInt8*>(dst);
    size_t position = GetPosition();
    // The whole size is checked before anything is copied, so a read that crosses the range end
    // gives zeros only, never half a value.
    if (!CheckReadRange(position, size))
    {
        std::memset(out, 0, size);
        return;
    }
    while (size > 0)
    {
        size_t available = (size_t)(m_BlockEnd - m_Current);
        if (available == 0)
        {
            UnlockBlock();
            LockBlock(position / m_BlockSize);
            m_Current = m_BlockBegin + (position - m_Block * m_BlockSize);
            // In a short block the cursor may land beyond the end; the comparison keeps a negative
            // difference from turning into a huge size.
            available = m_Current <= m_BlockEnd ? (size_t)(m_BlockEnd - m_Current) : 0;
            if (available == 0)
            {
                // The stream is shorter than it claimed; never loop on it.
                std::memset(out, 0, size);
                ReportCorrupt("Short block");
                return;
            }
        }
        size_t n = std::min(available, size);
        std::memcpy(out, m_Current, n);
        m_Current += n;
        out += n;
        position += n;
        size -= n;
    }
}

UInt8* CacheWrapReader::MapDirect(size_t size, size_t readable, FileMapping& mapping)
{
    // A short or damaged stream goes the copying way, which reports it.
    if (m_Reader == nullptr || size == 0 || size > GetRemaining() || readable > SIZE_MAX - size)
        return nullptr;
    size_t position = GetPosition();
    // The extra readable bytes are mapped but not consumed: with a size of 100 and 16 readable,
    // 116 bytes are asked for and the cursor moves by 100, to the next field.
    UInt8* data = m_Reader->MapRange(position, size + readable, mapping);
    if (data != nullptr)
        SetPosition(position + size);
    return data;
}

void CacheWrapReader::ReadDirect(void* dst, size_t size)
{
    if (size <= (size_t)(m_BlockEnd - m_Current))
    {
        std::memcpy(dst, m_Current, size);
        m_Current += size;
        return;
    }
    UInt8* out = static_cast<UInt8*>(dst);
    size_t position = GetPosition();
    if (!CheckReadRange(position, size))
    {
        std::memset(out, 0, size);
        return;
    }
    // Large reads go in three steps: up to a block boundary, whole blocks straight from the
    // reader, then the rest. With blocks of 100, 400 bytes from position 250 are split into 50,
    // 300 and 50.
    size_t offsetInBlock = position % m_BlockSize;
    if (offsetInBlock != 0)
    {
        size_t n = std::min(size, m_BlockSize - offsetInBlock);
        Read(out, n);
        out += n;
        position += n;
        size -= n;
    }
    size_t whole = size / m_BlockSize;
    if (whole > 0)
    {
        size_t n = whole * m_BlockSize;
        m_Reader->DirectRead(out, position, n);
        out += n;
        position += n;
        size -= n;
        // DirectRead does not move the cursor, so without this the rest would be read from the old
        // place.
        SetPosition(position);
    }
    while (size > 0)
    {
        size_t n = std::min(size, m_BlockSize);
        Read(out, n);
        out += n;
        size -= n;
    }
}

void CacheWrapReader::Align()
{
    // Counted from the file's start, not from position 0 of the stream: the
    // writer pads relative to the file, and a file at an odd offset inside a
    // bundle read with stream-absolute padding comes out shifted and corrupt.
    size_t position = GetPosition() - m_AlignOrigin;
    // At 9 bytes from the origin the pad is (4 - 1) & 3 = 3. The outer mask turns the 4 of an
    // aligned position into 0.
    size_t pad = (4 - (position & 3)) & 3;
    if (pad)
        Skip(pad);
}

void CacheWrapReader::SetResourceImages(ResourceImage* const images[kResourceImageCount])
{
    // Only the pointers are kept, so the images must stay alive while this reader uses them. A
    // null list clears the slots.
    for (int i = 0; i < kResourceImageCount; i++)
        m_ResourceImages[i] = images ? images[i] : nullptr;
}

UInt8* CacheWrapReader::FetchResourceImage(size_t offset, size_t size)
{
    std::string path = m_Reader ? m_Reader->GetPathName() : std::string();
    // A missing image is logged but does not set m_OutOfRange: the array keeps its former content
    // and the object's other fields are still read.
    if (m_ActiveResourceImage == nullptr || m_ActiveResourceImage->GetData() == nullptr)
    {
        ErrorString("Resource image for '" + path + "' couldn't be loaded!");
        return nullptr;
    }
    size_t imageSize = m_ActiveResourceImage->GetSize();
    // Written without offset + size, which could wrap. In an image of 100 bytes, 20 bytes at
    // offset 90 are refused because only 10 remain.
    if (offset > imageSize || size > imageSize - offset)
    {
        ReportCorrupt("Resource image range out of bounds");
        return nullptr;
    }
    return m_ActiveResourceImage->GetData() + offset;
}

StreamedResourceInfo CacheWrapReader::MakeStreamedResourceInfo(size_t offset, size_t size) const
{
    StreamedResourceInfo info;
    info.offset = offset;
    info.size = size;
    // Without an active image the path keeps its default, and offset and size are still filled in.
    if (m_ActiveResourceImage)
        info.path = m_ActiveResourceImage->GetPath();
    return info;
}
