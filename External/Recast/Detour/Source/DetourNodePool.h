// Search nodes of the graph searches: a fixed-capacity pool found through a
// small hash, and a binary min-heap of the nodes waiting to be expanded.
#pragma once

#include <cstdint>

#include "External/Recast/Detour/Source/DetourTileFormat.h"

static const uint32_t DT_NODE_PARENT_MASK = 0x3FFFFFFFu;
static const uint32_t DT_NODE_OPEN = 0x40000000u;
static const uint32_t DT_NODE_CLOSED = 0x80000000u;
static const uint16_t DT_NULL_NODE_INDEX = 0xFFFF;
// Chains and links are 16-bit indices with 0xFFFF as their end.
static const int DT_MAX_SEARCH_NODES = 65535;

struct dtSearchNode
{
    float pos[3];
    float cost;
    float total;
    uint32_t parentAndState;
    dtPolyId poly;

    uint32_t Parent() const { return parentAndState & DT_NODE_PARENT_MASK; }
    void SetParent(uint32_t parent)
    {
        parentAndState = (parentAndState & ~DT_NODE_PARENT_MASK) | (parent & DT_NODE_PARENT_MASK);
    }
    bool IsOpen() const { return (parentAndState & DT_NODE_OPEN) != 0; }
    bool IsClosed() const { return (parentAndState & DT_NODE_CLOSED) != 0; }
};

uint32_t dtHashReference(uint32_t a);

class dtSearchNodePool
{
public:
    // A capacity above the 16-bit index range is clamped to it; Clamped()
    // tells the owner.
    dtSearchNodePool(int capacity, int bucketCount);
    ~dtSearchNodePool();
    dtSearchNodePool(const dtSearchNodePool&) = delete;
    dtSearchNodePool& operator=(const dtSearchNodePool&) = delete;

    bool Valid() const { return m_Nodes != nullptr && m_Heads != nullptr && m_Next != nullptr; }
    bool Clamped() const { return m_Clamped; }
    void Clear();
    dtSearchNode* Find(dtPolyId poly) const;
    dtSearchNode* Acquire(dtPolyId poly);
    uint32_t IndexOf(const dtSearchNode* node) const
    {
        return node != nullptr ? static_cast<uint32_t>(node - m_Nodes) + 1 : 0;
    }
    dtSearchNode* NodeAt(uint32_t index) const
    {
        return index != 0 && index <= static_cast<uint32_t>(m_NodeCount) ? &m_Nodes[index - 1] : nullptr;
    }
    int Capacity() const { return m_Capacity; }
    int BucketCount() const { return m_BucketCount; }
    int NodeCount() const { return m_NodeCount; }

private:
    dtSearchNode* m_Nodes;
    uint16_t* m_Heads;
    uint16_t* m_Next;
    int32_t m_Capacity;
    int32_t m_BucketCount;
    int32_t m_NodeCount;
    bool m_Clamped;
};

class dtOpenHeap
{
public:
    explicit dtOpenHeap(int capacity);
    ~dtOpenHeap();
    dtOpenHeap(const dtOpenHeap&) = delete;
    dtOpenHeap& operator=(const dtOpenHeap&) = delete;

    bool Valid() const { return m_Heap != nullptr; }
    void Clear() { m_Size = 0; }
    // A push beyond the capacity is dropped (the pool never hands out more
    // nodes than the heap holds when both share one capacity).
    void Push(dtSearchNode* node);
    dtSearchNode* Pop();
    void Raise(dtSearchNode* node);
    bool Empty() const { return m_Size == 0; }
    int Size() const { return m_Size; }
    int Capacity() const { return m_Capacity; }

private:
    void BubbleUp(int i, dtSearchNode* node);
    void TrickleDown(int i, dtSearchNode* node);

    dtSearchNode** m_Heap;
    int32_t m_Capacity;
    int32_t m_Size;
};
