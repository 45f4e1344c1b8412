/*
 * Maps a cell of space plus a main direction to a plane through an open-addressing hash table.
 * Find and Insert derive the same 64-bit key and let FindBucket probe for it. Insert enlarges the
 * table before probing, which keeps at least half of the buckets empty, and an empty bucket is
 * what ends the probe for an absent key. Coordinates are not stored, so a match rests on the key
 * alone.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/CollisionPlaneCache.h"

#include <cmath>
#include <cstring>

namespace
{
// Must be a power of two: FindBucket masks with the size minus one, and Grow only doubles.
const size_t kInitialBuckets = 32;
const uint64_t kCellSeed = 0xDEADBEEF186726FEull;
} // namespace

uint64_t MurmurHash2_64(const void* data, int length, uint64_t seed)
{
    const uint64_t m = 0xC6A4A7935BD1E995ull;
    const int r = 47;
    uint64_t h = seed ^ (uint64_t(int64_t(length)) * m);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const int blocks = length / 8;
    for (int b = 0; b < blocks; ++b)
    {
        uint64_t k = 0;
        // Assembled by shifts, lowest byte first, so the hash does not depend on byte order or
        // alignment.
        for (int i = 0; i < 8; ++i)
            k |= uint64_t(bytes[b * 8 + i]) << (8 * i);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    const unsigned char* tail = bytes + blocks * 8;
    const int rest = length & 7;
    if (rest > 0)
    {
        for (int i = rest - 1; i >= 0; --i)
            h ^= uint64_t(tail[i]) << (8 * i);
        h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

// Floors instead of truncating so that cells keep their width across zero: with a cellSize of 0.5,
// -0.2 falls in cell -1 and 0.2 in cell 0.
int32_t CollisionPlaneCache::CellCoordinate(float value, float cellSize)
{
    // Checked: converting an infinite, NaN or out-of-range float to an
    // integer is undefined, so such cells saturate (a cell size of 0 gives
    // infinities; NaN takes the low end).
    const float c = std::floor(value / cellSize);
    if (!(c > -2147483648.0f))
        return INT32_MIN;
    // As a float this constant rounds up to 2147483648, so whatever passes the test fits the cast.
    if (c >= 2147483647.0f)
        return INT32_MAX;
    return int32_t(c);
}

uint64_t CollisionPlaneCache::CellHash(int32_t x, int32_t y, int32_t z)
{
    unsigned char bytes[12];
    const int32_t cells[3] = {x, y, z};
    for (int c = 0; c < 3; ++c)
    {
        const uint32_t u = uint32_t(cells[c]);
        for (int i = 0; i < 4; ++i)
            bytes[c * 4 + i] = (unsigned char)((u >> (8 * i)) & 0xFFu);
    }
    return MurmurHash2_64(bytes, 12, kCellSeed);
}

// Ties go to x, then y, and a zero vector gives 1. For (0.2, -3, 1) y dominates and is negative,
// which gives 3.
uint32_t CollisionPlaneCache::DirectionIndex(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0u : 1u;
    if (ay >= az)
        return d.y > 0.0f ? 2u : 3u;
    return d.z > 0.0f ? 4u : 5u;
}

uint64_t CollisionPlaneCache::Key(const Vector3f& point, const Vector3f& direction, float voxelSize)
{
    const uint64_t hash = CellHash(CellCoordinate(point.x, voxelSize), CellCoordinate(point.y, 4.0f * voxelSize),
                                   CellCoordinate(point.z, voxelSize));
    // The index changes only the low three bits, so a cell's six directions get distinct keys but
    // share a home bucket, which comes from the high half.
    return hash ^ uint64_t(DirectionIndex(direction));
}

CollisionPlaneCache::CollisionPlaneCache() : m_Entries(0)
{
    Clear();
}

CollisionPlaneCache::~CollisionPlaneCache()
{
    m_Buckets.clear();
    m_Buckets.shrink_to_fit();
}

void CollisionPlaneCache::Clear()
{
    Bucket empty;
    empty.key = kEmptyKey;
    empty.plane = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    m_Buckets.assign(kInitialBuckets, empty);
    m_Entries = 0;
}

// Returns the bucket holding the key or the first empty one, so callers must compare keys. On a
// power-of-two table these steps reach every bucket: with 32 buckets, home 30 leads to 31, 1, 4.
size_t CollisionPlaneCache::FindBucket(uint64_t key) const
{
    // Quadratic probing from the home bucket: +1, +2, +3 ... further.
    const size_t mask = m_Buckets.size() - 1;
    size_t index = size_t(key >> 32) & mask;
    for (size_t step = 1;; ++step)
    {
        const uint64_t k = m_Buckets[index].key;
        if (k == key || k == kEmptyKey)
            return index;
        index = (index + step) & mask;
    }
}

void CollisionPlaneCache::Grow(size_t entries)
{
    size_t count = kInitialBuckets;
    while (count / 2 <= entries)
        count *= 2;
    std::vector<Bucket> old;
    old.swap(m_Buckets);
    Bucket empty;
    empty.key = kEmptyKey;
    empty.plane = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    m_Buckets.assign(count, empty);
    // Positions depend on the table size, so each entry is probed afresh; m_Entries stays as it
    // was.
    for (const Bucket& b : old)
        if (b.key != kEmptyKey)
            m_Buckets[FindBucket(b.key)] = b;
}

bool CollisionPlaneCache::Find(const Vector3f& point, const Vector3f& direction, Vector4f& plane,
                               float voxelSize) const
{
    const uint64_t key = Key(point, direction, voxelSize);
    const Bucket& b = m_Buckets[FindBucket(key)];
    if (b.key != key)
        return false;
    plane = b.plane;
    return true;
}

bool CollisionPlaneCache::Insert(const Vector3f& point, const Vector3f& direction, const Vector4f& plane,
                                 float voxelSize)
{
    // Runs before the bucket reference is taken, as Grow replaces the storage. With 16 entries in
    // 32 buckets the next call grows to 64, even if it only overwrites.
    if (m_Entries + 1 > m_Buckets.size() / 2)
        Grow(m_Entries + 1);
    const uint64_t key = Key(point, direction, voxelSize);
    // The saturated corner cell shares its key with the empty marker.
    if (key == kEmptyKey)
        return true;
    Bucket& b = m_Buckets[FindBucket(key)];
    if (b.key != key)
    {
        b.key = key;
        ++m_Entries;
    }
    b.plane = plane;
    return true;
}
