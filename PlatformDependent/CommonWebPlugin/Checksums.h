#pragma once

// CRC-32 as zlib computes it (IEEE 802.3, bit-reflected, all-ones start and
// final complement) and the SHA-1 text that names cached downloads.

#include <cstddef>
#include <cstdint>
#include <string>

uint32_t CRC32Init();
uint32_t CRC32Update(uint32_t crc, const void* data, size_t length);
uint32_t CRC32Finish(uint32_t crc);

// 40 lower-case hex digits of the SHA-1 digest of the bytes.
std::string ComputeSHA1HexString(const void* data, size_t length);
