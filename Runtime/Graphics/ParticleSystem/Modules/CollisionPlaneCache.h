#pragma once

// The planes that world-collision raycasts found, by cell of space and main
// direction of motion: particles that start a step in a cell, moving mainly
// the same way, take the plane without casting a ray. Cells are voxelSize
// wide and deep and four times as tall. Entries are added or overwritten,
// never removed, for as long as the collision module lives.

#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

// MurmurHash64A, the 64-bit member of the MurmurHash2 family.
uint64_t MurmurHash2_64(const void* data, int length, uint64_t seed);

class CollisionPlaneCache
{
public:
    CollisionPlaneCache();
    ~CollisionPlaneCache();

    // Plane as (normal x, y, z, distance): normal . p + distance = 0.
    bool Find(const Vector3f& point, const Vector3f& direction, Vector4f& plane, float voxelSize) const;
    bool Insert(const Vector3f& point, const Vector3f& direction, const Vector4f& plane, float voxelSize);
    void Clear();

    size_t GetBucketCount() const { return m_Buckets.size(); }
    size_t GetEntryCount() const { return m_Entries; }

    // The pieces of the key, for tests and for the module.
    static int32_t CellCoordinate(float value, float cellSize);
    static uint64_t CellHash(int32_t x, int32_t y, int32_t z);
    static uint32_t DirectionIndex(const Vector3f& direction);
    static uint64_t Key(const Vector3f& point, const Vector3f& direction, float voxelSize);

    static constexpr uint64_t kEmptyKey = 0x3555CD51212C1F9Cull;
    static constexpr uint64_t kErasedKey = 0x463564B6713E957Bull;

private:
    struct Bucket
    {
        uint64_t key;
        Vector4f plane;
    };
    size_t FindBucket(uint64_t key) const;
    void Grow(size_t entries);

    std::vector<Bucket> m_Buckets;
    size_t m_Entries;
};
