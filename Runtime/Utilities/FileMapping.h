#pragma once

// Bytes of a file mapped into memory copy-on-write instead of read into a
// buffer: their pages come from the system's file cache when first touched
// (a texture's pixels when it is uploaded, not when it is loaded), and a
// write to them stays private to the process. The data files are replaced
// by renaming, never rewritten in place, so a mapping keeps the bytes it was
// made from.

#include <cstddef>
#include <cstdint>

struct FileMapping
{
    void* base = nullptr;
    size_t length = 0;

    bool IsMapped() const { return base != nullptr; }
};

// Maps `size` bytes at `offset` of the open file `fd`, which is `fileLength`
// bytes long, into `mapping`; returns their address. Returns null, mapping
// nothing, when the bytes do not lie wholly inside the file or the system
// refuses the mapping: the caller then reads them instead.
uint8_t* MapFileBytes(int fd, size_t fileLength, size_t offset, size_t size, FileMapping& mapping);

// Unmaps what MapFileBytes mapped and clears `mapping`; nothing when empty.
void UnmapFileBytes(FileMapping& mapping);
