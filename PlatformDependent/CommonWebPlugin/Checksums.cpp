/*
 * Computes two checksums over byte buffers. A CRC-32 is built up by CRC32Init, any number of
 * CRC32Update calls and one CRC32Finish, with the caller carrying the running value between them.
 * SHA-1 is done in one call, on a state that lives on the stack and is used for a single message.
 */
#include "PlatformDependent/CommonWebPlugin/Checksums.h"

#include <cstdio>
#include <cstring>

namespace
{
struct CRCTable
{
    uint32_t entries[256];
    CRCTable()
    {
        for (uint32_t n = 0; n < 256; ++n)
        {
            uint32_t c = n;
            // Eight rounds carry one byte through the reflected polynomial. For n = 128 seven
            // shifts bring c down to 1, and the eighth makes the entry 0xEDB88320.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            entries[n] = c;
        }
    }
};

const CRCTable& GetCRCTable()
{
    static const CRCTable table;
    return table;
}

inline uint32_t RotateLeft(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

struct SHA1State
{
    uint32_t h[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    uint8_t block[64];
    size_t used = 0;
    uint64_t totalBytes = 0;

    void Compress(const uint8_t* p)
    {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i)
            w[i] = (uint32_t(p[i * 4]) << 24) | (uint32_t(p[i * 4 + 1]) << 16) | (uint32_t(p[i * 4 + 2]) << 8) | p[i * 4 + 3];
        for (int i = 16; i < 80; ++i)
            w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i)
        {
            uint32_t f, k;
            if (i < 20) { f = (b & c) | (~b & d); k = 0x5A827999u; }
            else if (i < 40) { f = b ^ c ^ d; k = 0x6ED9EBA1u; }
            else if (i < 60) { f = (b & c) | (b & d) | (c & d); k = 0x8F1BBCDCu; }
            else { f = b ^ c ^ d; k = 0xCA62C1D6u; }
            uint32_t t = RotateLeft(a, 5) + f + e + k + w[i];
            e = d; d = c; c = RotateLeft(b, 30); b = a; a = t;
        }
        h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e;
    }

    void Update(const uint8_t* data, size_t length)
    {
        totalBytes += length;
        while (length > 0)
        {
            // Tops the block up to 64 bytes and no further. With 60 bytes waiting, a piece of 10
            // gives 4 to this block and leaves 6 in the next.
            size_t n = 64 - used < length ? 64 - used : length;
            memcpy(block + used, data, n);
            used += n; data += n; length -= n;
            if (used == 64) { Compress(block); used = 0; }
        }
    }

    void Final(uint8_t digest[20])
    {
        // Taken before the padding, because Update counts the padding bytes too.
        uint64_t bits = totalBytes * 8;
        uint8_t pad = 0x80;
        Update(&pad, 1);
        uint8_t zero = 0;
        // The last 8 bytes of the final block are for the length. A 3-byte message gets 0x80 and
        // 52 zeros; a 60-byte one has no room left, so its zeros run on into another block.
        while (used != 56)
            Update(&zero, 1);
        uint8_t lengthBytes[8];
        for (int i = 0; i < 8; ++i)
            lengthBytes[i] = uint8_t(bits >> (56 - 8 * i));
        Update(lengthBytes, 8);
        for (int i = 0; i < 20; ++i)
            digest[i] = uint8_t(h[i / 4] >> (24 - 8 * (i % 4)));
    }
};
} // namespace

uint32_t CRC32Init() { return 0xFFFFFFFFu; }

uint32_t CRC32Update(uint32_t crc, const void* data, size_t length)
{
    const CRCTable& table = GetCRCTable();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i)
        crc = table.entries[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t CRC32Finish(uint32_t crc) { return ~crc; }

std::string ComputeSHA1HexString(const void* data, size_t length)
{
    SHA1State state;
    state.Update(static_cast<const uint8_t*>(data), length);
    uint8_t digest[20];
    state.Final(digest);
    char text[41];
    // Each write puts its terminating null where the next pair begins; the last one needs the 41st
    // byte.
    for (int i = 0; i < 20; ++i)
        snprintf(text + i * 2, 3, "%02x", digest[i]);
    return std::string(text, 40);
}
