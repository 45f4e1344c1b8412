/*
 * Writes a stream through one locked block at a time. The cursor asks its writer for a block,
 * copies bytes into it and moves to the next when it is full; the in-memory writer grows its array
 * to cover each block locked. InitWrite must come before any write, and CompleteWriting hands the
 * final position to the writer, which cuts the array to it.
 */
#include "Runtime/Serialize/CacheWriter.h"

#include <algorithm>

#include "Runtime/Utilities/LogAssert.h"

CacheWriterBase::~CacheWriterBase() {}

bool CacheWriterBase::WriteHeaderAndCloseFile(void*, size_t, size_t)
{
    return false;
}

UInt8* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

void MemoryCacheWriter::LockCacheBlock(size_t block, UInt8** begin, UInt8** end)
{
    m_LockCount++;
    size_t needed = kCacheSize * (block + 1);
    if (m_Data->size() < needed)
    {
        // Growth may move the array, so pointers from earlier locks go stale; the cursor therefore
        // holds just one block. Bytes added by the resize are zero.
        if (m_Data->capacity() < needed)
            m_Data->reserve(std::max(needed, m_Data->capacity() * 2));
        m_Data->resize(needed);
    }
    *begin = m_Data->data() + kCacheSize * block;
    *end = *begin + kCacheSize;
}

void MemoryCacheWriter::UnlockCacheBlock(size_t)
{
    m_LockCount--;
}

bool MemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Data->resize(size);
    m_Data->shrink_to_fit();
    return true;
}

CacheWrapWriter::~CacheWrapWriter()
{
    UnlockBlock();
}

void CacheWrapWriter::LockBlock(size_t block)
{
    m_Writer->LockCacheBlock(block, &m_BlockBegin, &m_BlockEnd);
    m_Block = block;
    m_BlockLocked = true;
    m_Current = m_BlockBegin;
}

void CacheWrapWriter::UnlockBlock()
{
    if (m_BlockLocked)
        m_Writer->UnlockCacheBlock(m_Block);
    m_BlockLocked = false;
}

void CacheWrapWriter::InitWrite(CacheWriterBase& writer)
{
    // Releases through the old writer, so this must precede the assignment.
    UnlockBlock();
    m_Writer = &writer;
    m_BlockSize = std::max<size_t>(writer.GetCacheSize(), 1);
    LockBlock(0);
}

void CacheWrapWriter::SetPosition(size_t position)
{
    size_t block = position / m_BlockSize;
    if (!m_BlockLocked || block != m_Block)
    {
        UnlockBlock();
        LockBlock(block);
    }
    m_Current = m_BlockBegin + (position - block * m_BlockSize);
}

// Ten bytes at position 250 with 256-byte blocks: six fill block 0, four start block 1.
void CacheWrapWriter::Write(const void* src, size_t size)
{
    const UInt8* in = static_cast<const UInt8*>(src);
    while (size > 0)
    {
        size_t available = (size_t)(m_BlockEnd - m_Current);
        if (available == 0)
        {
            SetPosition(GetPosition());
            available = (size_t)(m_BlockEnd - m_Current);
        }
        size_t n = std::min(available, size);
        std::memcpy(m_Current, in, n);
        m_Current += n;
        in += n;
        size -= n;
        // Leave the cursor in the next block once this one is full, so that
        // the position stays exact.
        if (m_Current == m_BlockEnd)
            SetPosition(GetPosition());
    }
}

void CacheWrapWriter::WriteDirect(const void* src, size_t size)
{
    // Strictly less: a write that exactly fills the block goes to Write, which moves on to the
    // next.
    if (size < (size_t)(m_BlockEnd - m_Current))
    {
        std::memcpy(m_Current, src, size);
        m_Current += size;
        return;
    }
    Write(src, size);
}

void CacheWrapWriter::Align()
{
    static const UInt8 zeros[4] = {0, 0, 0, 0};
    // Position 5 gives 3 bytes of padding, position 8 none.
    size_t pad = (4 - (GetPosition() & 3)) & 3;
    if (pad)
        WriteDirect(zeros, pad);
}

bool CacheWrapWriter::CompleteWriting()
{
    if (m_Writer == nullptr)
        return false;
    // Taken first, since GetPosition depends on the pointers and block index cleared below.
    size_t position = GetPosition();
    UnlockBlock();
    m_Current = m_BlockBegin = m_BlockEnd = nullptr;
    m_Block = 0;
    return m_Writer->CompleteWriting(position);
}
