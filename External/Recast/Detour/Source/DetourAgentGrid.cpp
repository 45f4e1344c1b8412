/*
 * Hashes the grid cells that boxes cover into bucket chains, so nearby ids are found without
 * testing every box. Initialize allocates an item pool and bucket heads, and Reset empties both
 * before a rebuild. Insert then adds one item per covered cell, linked by 16-bit index, and Query
 * walks the chains of the cells its box touches. Insert and Query must run under the same cell
 * sizes, because stored cells are not recomputed.
 */
#include "External/Recast/Detour/Source/DetourAgentGrid.h"

#include <cmath>
#include <cstring>

#include "External/Recast/Detour/Source/DetourAlloc.h"
#include "External/Recast/Detour/Source/DetourMath.h"

dtAgentGrid::dtAgentGrid()
    : m_InvCellWidth(1), m_InvCellDepth(1), m_Items(nullptr), m_ItemCount(0), m_ItemCapacity(0), m_Buckets(nullptr),
      m_BucketCount(0)
{
    // Inverted bounds mean empty: Query's range then starts at 65535 and ends at -65535, so its
    // loops never run.
    m_Bounds[0] = m_Bounds[1] = 0xFFFF;
    m_Bounds[2] = m_Bounds[3] = -0xFFFF;
}

dtAgentGrid::~dtAgentGrid()
{
    Release();
}

void dtAgentGrid::Release()
{
    dtFree(m_Items);
    dtFree(m_Buckets);
    m_Items = nullptr;
    m_Buckets = nullptr;
    m_ItemCapacity = m_BucketCount = m_ItemCount = 0;
}

bool dtAgentGrid::Initialize(int itemCapacity)
{
    Release();
    if (itemCapacity < 1)
        itemCapacity = 1;
    // Item links are 16-bit with 0xFFFF as the end.
    if (itemCapacity > 0xFFFF)
        itemCapacity = 0xFFFF;
    // Bucket masks with the count minus one, which needs a power of two; 100 items get 128
    // buckets.
    m_BucketCount = static_cast<int32_t>(dtNextPow2(static_cast<unsigned int>(itemCapacity)));
    m_Items = static_cast<Item*>(dtAlloc(sizeof(Item) * itemCapacity));
    m_Buckets = static_cast<uint16_t*>(dtAlloc(sizeof(uint16_t) * m_BucketCount));
    if (m_Items == nullptr || m_Buckets == nullptr)
    {
        Release();
        return false;
    }
    m_ItemCapacity = itemCapacity;
    Reset(1, 1);
    return true;
}

void dtAgentGrid::Reset(float cellWidth, float cellDepth)
{
    // Bytes of 0xFF make every head 0xFFFF, the end mark; old items need no clearing once no chain
    // reaches them.
    if (m_Buckets != nullptr)
        std::memset(m_Buckets, 0xFF, sizeof(uint16_t) * m_BucketCount);
    m_ItemCount = 0;
    m_Bounds[0] = m_Bounds[1] = 0xFFFF;
    m_Bounds[2] = m_Bounds[3] = -0xFFFF;
    m_InvCellWidth = cellWidth > 0 ? 1.0f / cellWidth : 1.0f;
    m_InvCellDepth = cellDepth > 0 ? 1.0f / cellDepth : 1.0f;
}

// Flooring keeps cells equal in size across zero: with cells of size 1, -0.5 falls in cell -1,
// where truncation would put it in cell 0.
int dtAgentGrid::Cell(float v, float inv) const
{
    // Items keep 16-bit cells; far-away positions share the edge cells, and a
    // position that is not a number (converting it would be undefined) the
    // origin's.
    const float cell = std::floor(v * inv);
    if (!(cell == cell))
        return 0;
    return static_cast<int>(dtClampf(cell, -32767.0f, 32767.0f));
}

uint32_t dtAgentGrid::Bucket(int x, int y) const
{
    return ((static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u)) &
           static_cast<uint32_t>(m_BucketCount - 1);
}

// Capacity counts covered cells, not ids: a box over 3 by 2 cells uses six items. Once the pool is
// full the remaining cells are dropped.
void dtAgentGrid::Insert(uint16_t id, float minx, float minz, float maxx, float maxz)
{
    if (m_Items == nullptr)
        return;
    const int x0 = Cell(minx, m_InvCellWidth), y0 = Cell(minz, m_InvCellDepth);
    const int x1 = Cell(maxx, m_InvCellWidth), y1 = Cell(maxz, m_InvCellDepth);
    m_Bounds[0] = std::min(m_Bounds[0], x0);
    m_Bounds[1] = std::min(m_Bounds[1], y0);
    m_Bounds[2] = std::max(m_Bounds[2], x1);
    m_Bounds[3] = std::max(m_Bounds[3], y1);
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            if (m_ItemCount >= m_ItemCapacity)
                return;
            const uint32_t b = Bucket(x, y);
            // With at most 65535 items the highest index is 65534, so it never equals the end
            // mark.
            const uint16_t idx = static_cast<uint16_t>(m_ItemCount++);
            Item& item = m_Items[idx];
            item.id = id;
            item.x = static_cast<int16_t>(x);
            item.y = static_cast<int16_t>(y);
            item.next = m_Buckets[b];
            m_Buckets[b] = idx;
        }
    }
}

int dtAgentGrid::Query(float minx, float minz, float maxx, float maxz, uint16_t* ids, int max) const
{
    if (m_Items == nullptr || max <= 0)
        return 0;
    // Clamping to the inserted bounds keeps a huge query box from walking empty cells.
    const int x0 = std::max(m_Bounds[0], Cell(minx, m_InvCellWidth));
    const int y0 = std::max(m_Bounds[1], Cell(minz, m_InvCellDepth));
    const int x1 = std::min(m_Bounds[2], Cell(maxx, m_InvCellWidth));
    const int y1 = std::min(m_Bounds[3], Cell(maxz, m_InvCellDepth));
    int n = 0;
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            for (uint16_t i = m_Buckets[Bucket(x, y)]; i != 0xFFFF; i = m_Items[i].next)
            {
                const Item& item = m_Items[i];
                // Different cells can hash to one bucket, so the stored cell decides.
                if (item.x != x || item.y != y)
                    continue;
                // A box spanning several cells has an item in each, but its id is reported once.
                bool seen = false;
                for (int k = 0; k < n && !seen; ++k)
                    seen = ids[k] == item.id;
                if (seen)
                    continue;
                ids[n++] = item.id;
                if (n >= max)
                    return n;
            }
        }
    }
    return n;
}
