#include "Platform/WebRequest/DownloadBuffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace
{
const size_t kHugePage = size_t(2) << 20;

size_t RoundUp(size_t size, size_t unit)
{
    return (size + unit - 1) / unit * unit;
}
} // namespace

DownloadBuffer::~DownloadBuffer()
{
    if (m_Mapped)
        munmap(m_Data, m_Capacity);
    else
        free(m_Data);
}

bool DownloadBuffer::Reserve(size_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
    if (capacity < kHugePage)
    {
        uint8_t* grown = static_cast<uint8_t*>(realloc(m_Data, capacity));
        if (grown == nullptr)
            return false;
        m_Data = grown;
        m_Capacity = capacity;
        return true;
    }
    size_t mapped = RoundUp(capacity, kHugePage);
    void* grown;
    if (m_Mapped)
        grown = mremap(m_Data, m_Capacity, mapped, MREMAP_MAYMOVE);
    else
    {
        grown = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (grown != MAP_FAILED && m_Size > 0)
            memcpy(grown, m_Data, m_Size);
    }
    if (grown == MAP_FAILED)
        return false;
    madvise(grown, mapped, MADV_HUGEPAGE);
    if (!m_Mapped)
        free(m_Data);
    m_Data = static_cast<uint8_t*>(grown);
    m_Capacity = mapped;
    m_Mapped = true;
    return true;
}

void DownloadBuffer::Append(const uint8_t* bytes, size_t count)
{
    memcpy(m_Data + m_Size, bytes, count);
    m_Size += count;
}
