/*
 * Maps byte ranges of an open file and hands out addresses inside the mapping; the shared
 * pointer's deleter unmaps the pages once the last holder lets go.
 */
#include "Runtime/Utilities/FileMapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include "Runtime/Utilities/LogAssert.h"

uint8_t* MapFileBytes(int fd, size_t fileLength, size_t offset, size_t size, FileMapping& mapping)
{
    mapping = FileMapping();
    // Comparing size with what is left after offset avoids the wraparound that offset + size could
    // have.
    if (fd < 0 || size == 0 || offset > fileLength || size > fileLength - offset)
        return nullptr;
    static const size_t pageSize = size_t(sysconf(_SC_PAGESIZE));
    // mmap needs a page-aligned file offset: with 4096-byte pages, offset 5000 and size 100 give
    // start 4096, length 1004 and a returned address 904 bytes into the mapping.
    const size_t start = offset - offset % pageSize;
    const size_t length = offset - start + size;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, off_t(start));
    if (base == MAP_FAILED)
        return nullptr;
    mapping.pages = std::shared_ptr<uint8_t>(static_cast<uint8_t*>(base), [length](uint8_t* pages) {
        if (munmap(pages, length) != 0)
            ErrorString("Could not unmap file bytes");
    });
    mapping.length = length;
    return mapping.pages.get() + (offset - start);
}

uint8_t* ShareMappedBytes(const FileMapping& whole, size_t offset, size_t size, FileMapping& part)
{
    part = FileMapping();
    if (!whole.IsMapped() || size == 0 || offset > whole.length || size > whole.length - offset)
        return nullptr;
    part = whole;
    return whole.pages.get() + offset;
}

void UnmapFileBytes(FileMapping& mapping)
{
    mapping = FileMapping();
}
