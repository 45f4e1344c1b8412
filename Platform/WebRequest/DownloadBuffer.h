#pragma once

// The bytes of a download in memory. Large bodies live in anonymous
// mappings asked for transparent huge pages: the first touch of a fresh
// page is most of the cost of keeping a download, and 2 MiB pages take it
// 512 times less often.

#include <cstddef>
#include <cstdint>

class DownloadBuffer
{
public:
    DownloadBuffer() {}
    ~DownloadBuffer();
    DownloadBuffer(const DownloadBuffer&) = delete;
    DownloadBuffer& operator=(const DownloadBuffer&) = delete;

    // False when the memory cannot be had; the buffer stays as it was.
    bool Reserve(size_t capacity);
    // Within the reserved capacity.
    void Append(const uint8_t* bytes, size_t count);

    const uint8_t* Data() const { return m_Data; }
    uint8_t* Data() { return m_Data; }
    size_t Size() const { return m_Size; }
    size_t Capacity() const { return m_Capacity; }
    bool Empty() const { return m_Size == 0; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    bool m_Mapped = false;
};
