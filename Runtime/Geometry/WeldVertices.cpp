#include "Runtime/Geometry/WeldVertices.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
inline uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

inline uint32_t HashPosition(const Vector3f& p, uint32_t mask)
{
    uint32_t h = (FloatBits(p.x) + FloatBits(p.y) * 11U - FloatBits(p.z) * 17U) & 0x7FFFFFFFU;
    return (h ^ (h >> 22) ^ (h >> 12)) & mask;
}

inline bool SameSkin(const BoneInfluence& a, const BoneInfluence& b)
{
    for (int i = 0; i < 4; ++i)
    {
        if (!(std::fabs(a.weight[i] - b.weight[i]) < 1e-6F))
            return false;
        if (a.boneIndex[i] != b.boneIndex[i])
            return false;
    }
    return true;
}

// Finds the output vertex of every input vertex without touching the
// positions, so a caller can still refuse the result. firstInput[k] is the
// input vertex that output vertex k was first seen as. Returns the output count.
size_t BuildRemap(const dynamic_array<Vector3f>& positions, const dynamic_array<BoneInfluence>& skin,
                  uint32_t* remap, uint32_t* firstInput)
{
    const size_t n = positions.size();
    size_t tableSize = 1;
    while (tableSize < n)
        tableSize <<= 1;
    const uint32_t mask = (uint32_t)(tableSize - 1);
    const uint32_t kEnd = 0xFFFFFFFFU;

    // Chain heads, then one link per output vertex.
    std::unique_ptr<uint32_t[]> block(new uint32_t[tableSize + n]);
    uint32_t* heads = block.get();
    uint32_t* next = block.get() + tableSize;
    for (size_t i = 0; i < tableSize; ++i)
        heads[i] = kEnd;

    const bool withSkin = !skin.empty();
    size_t outCount = 0;
    for (size_t j = 0; j < n; ++j)
    {
        const Vector3f& p = positions[j];
        const uint32_t h = HashPosition(p, mask);
        uint32_t k = heads[h];
        for (; k != kEnd; k = next[k])
        {
            const size_t candidate = firstInput[k];
            if (positions[candidate] == p && (!withSkin || SameSkin(skin[candidate], skin[j])))
                break;
        }
        if (k != kEnd)
        {
            remap[j] = k;
            continue;
        }
        const uint32_t out = (uint32_t)outCount++;
        firstInput[out] = (uint32_t)j;
        remap[j] = out;
        next[out] = heads[h];
        heads[h] = out;
    }
    return outCount;
}

template <class Index>
bool Weld(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>& skin, dynamic_array<Index>& indices,
          dynamic_array<Index>& remap)
{
    const size_t n = positions.size();
    if (!skin.empty() && skin.size() != n)
    {
        ErrorString(FormatToString("Cannot weld vertices: %u skin records for %u vertices", (unsigned)skin.size(),
                                   (unsigned)n));
        remap.clear();
        return false;
    }
    for (size_t i = 0; i < indices.size(); ++i)
    {
        if ((size_t)indices[i] >= n)
        {
            ErrorString(FormatToString("Cannot weld vertices: index %u names no vertex (%u vertices)",
                                       (unsigned)indices[i], (unsigned)n));
            remap.clear();
            return false;
        }
    }

    std::unique_ptr<uint32_t[]> work(new uint32_t[2 * n + 1]);
    uint32_t* remap32 = work.get();
    uint32_t* firstInput = work.get() + n;
    const size_t outCount = BuildRemap(positions, skin, remap32, firstInput);

    const size_t kMaxVertices = (size_t)(Index)~(Index)0 + 1;
    if (outCount > kMaxVertices)
    {
        ErrorString(FormatToString("Cannot weld vertices: %u vertices remain, more than %u-bit indices can address",
                                   (unsigned)outCount, (unsigned)(sizeof(Index) * 8)));
        remap.clear();
        return false;
    }

    remap.resize_uninitialized(n);
    for (size_t j = 0; j < n; ++j)
        remap[j] = (Index)remap32[j];
    if (outCount == n)
        return false;

    // firstInput rises with k and never falls below it, so compacting in
    // ascending order reads each source before it is overwritten.
    for (size_t k = 0; k < outCount; ++k)
    {
        positions[k] = positions[firstInput[k]];
        if (!skin.empty())
            skin[k] = skin[firstInput[k]];
    }
    positions.resize_uninitialized(outCount);
    if (!skin.empty())
        skin.resize_uninitialized(outCount);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = remap[indices[i]];
    return true;
}
}

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                  dynamic_array<uint16_t>& remap)
{
    dynamic_array<BoneInfluence> noSkin(kMemGeometry);
    return Weld(positions, noSkin, indices, remap);
}

bool WeldVerticesWithSkin(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>& skin,
                          dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    return Weld(positions, skin, indices, remap);
}

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices,
                  dynamic_array<uint32_t>& remap)
{
    dynamic_array<BoneInfluence> noSkin(kMemGeometry);
    return Weld(positions, noSkin, indices, remap);
}

bool WeldVerticesWithSkin(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>& skin,
                          dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap)
{
    return Weld(positions, skin, indices, remap);
}
