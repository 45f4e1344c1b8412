// The crowd's proximity grid: a hashed uniform grid in x-z, rebuilt every
// frame, that maps boxes to the 16-bit ids entered in the cells they cover.
#pragma once

#include <cstdint>

class dtAgentGrid
{
public:
    dtAgentGrid();
    ~dtAgentGrid();
    dtAgentGrid(const dtAgentGrid&) = delete;
    dtAgentGrid& operator=(const dtAgentGrid&) = delete;

    bool Initialize(int itemCapacity);
    void Reset(float cellWidth, float cellDepth);
    void Insert(uint16_t id, float minx, float minz, float maxx, float maxz);
    int Query(float minx, float minz, float maxx, float maxz, uint16_t* ids, int max) const;
    int ItemCount() const { return m_ItemCount; }
    int ItemCapacity() const { return m_ItemCapacity; }

private:
    struct Item
    {
        uint16_t id;
        uint16_t next;
        int16_t x;
        int16_t y;
    };
    void Release();
    int Cell(float v, float inv) const;
    uint32_t Bucket(int x, int y) const;

    float m_InvCellWidth;
    float m_InvCellDepth;
    Item* m_Items;
    int32_t m_ItemCount;
    int32_t m_ItemCapacity;
    uint16_t* m_Buckets;
    int32_t m_BucketCount;
    int32_t m_Bounds[4];
};
