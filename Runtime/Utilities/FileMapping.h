#pragma once

// Bytes of a file mapped into memory copy-on-write instead of read into a
// buffer: their pages come from the system's file cache when first touched
// (a texture's pixels when it is uploaded, not when it is loaded), and a
// write to them stays private to the process. The data files are replaced
// by renaming, never rewritten in place, so a mapping keeps the bytes it was
// made from.
//
// A mapping may be shared: the pages of one mapping of a whole file serve
// every block handed out of it, and go when the last mapping holding them is
// unmapped or destroyed.

#include <cstddef>
#include <cstdint>
#include <memory>

struct FileMapping
{
    // The mapped pages, from the first page of what was mapped; unmapped
    // with the last mapping that holds them.
    std::shared_ptr<uint8_t> pages;
    // Bytes mapped from `pages` on, whole pages or up to the file's end.
    size_t length = 0;

    bool IsMapped() const { return pages != nullptr; }
};

// Maps `size` bytes at `offset` of the open file `fd`, which is `fileLength`
// bytes long, into `mapping`; returns their address. Returns null, mapping
// nothing, when the bytes do not lie wholly inside the file or the system
// refuses the mapping: the caller then reads them instead.
uint8_t* MapFileBytes(int fd, size_t fileLength, size_t offset, size_t size, FileMapping& mapping);

// Shares into `part` the `size` bytes at `offset` of what `whole` maps from
// its first page on, and returns their address; null, sharing nothing, when
// `whole` maps nothing or the bytes are not wholly inside it.
uint8_t* ShareMappedBytes(const FileMapping& whole, size_t offset, size_t size, FileMapping& part);

// Lets go of what `mapping` holds and clears it; the pages are unmapped when
// no other mapping shares them. Nothing when empty.
void UnmapFileBytes(FileMapping& mapping);
