/*
 * Hands out search nodes keyed by polygon reference and orders the waiting ones by total cost. The
 * pool hashes a reference to a bucket and follows a chain of 16-bit indices; its node array never
 * moves, so the heap can store plain pointers. A search acquires a node, sets its total, then
 * pushes it, and calls Raise after lowering the total of a queued node. Clearing the pool makes
 * earlier node pointers stale.
 */
#include "External/Recast/Detour/Source/DetourNodePool.h"

#include <cstring>

#include "External/Recast/Detour/Source/DetourAlloc.h"

uint32_t dtHashReference(uint32_t a)
{
    // Unsigned arithmetic wraps, and the shifts spread high bits into the low ones, which are all
    // the bucket mask keeps.
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

dtSearchNodePool::dtSearchNodePool(int capacity, int bucketCount)
    : m_Nodes(nullptr), m_Heads(nullptr), m_Next(nullptr), m_Capacity(0), m_BucketCount(0), m_NodeCount(0),
      m_Clamped(false)
{
    // Node indices are 16-bit with 0xFFFF as the chain end: a larger
    // capacity would wrap indices and corrupt the chains.
    if (capacity > DT_MAX_SEARCH_NODES)
    {
        capacity = DT_MAX_SEARCH_NODES;
        m_Clamped = true;
    }
    if (capacity < 1)
        capacity = 1;
    if (bucketCount < 1)
        bucketCount = 1;
    m_Capacity = capacity;
    m_BucketCount = bucketCount;
    m_Nodes = static_cast<dtSearchNode*>(dtAlloc(sizeof(dtSearchNode) * capacity));
    m_Next = static_cast<uint16_t*>(dtAlloc(sizeof(uint16_t) * capacity));
    m_Heads = static_cast<uint16_t*>(dtAlloc(sizeof(uint16_t) * bucketCount));
    if (m_Nodes != nullptr)
        std::memset(m_Nodes, 0, sizeof(dtSearchNode) * capacity);
    if (m_Next != nullptr)
        std::memset(m_Next, 0xFF, sizeof(uint16_t) * capacity);
    if (m_Heads != nullptr)
        std::memset(m_Heads, 0xFF, sizeof(uint16_t) * bucketCount);
}

dtSearchNodePool::~dtSearchNodePool()
{
    dtFree(m_Nodes);
    dtFree(m_Next);
    dtFree(m_Heads);
}

void dtSearchNodePool::Clear()
{
    // Resetting the heads is enough, because Acquire rewrites a node and its link before either is
    // reachable again.
    if (m_Heads != nullptr)
        std::memset(m_Heads, 0xFF, sizeof(uint16_t) * m_BucketCount);
    m_NodeCount = 0;
}

dtSearchNode* dtSearchNodePool::Find(dtPolyId poly) const
{
    if (!Valid())
        return nullptr;
    // The mask reaches every bucket only if the count is a power of two: 8 gives mask 7, while 6
    // gives mask 5 and leaves buckets 2 and 3 empty.
    const uint32_t bucket = dtHashReference(poly) & static_cast<uint32_t>(m_BucketCount - 1);
    for (uint16_t i = m_Heads[bucket]; i != DT_NULL_NODE_INDEX; i = m_Next[i])
    {
        if (m_Nodes[i].poly == poly)
            return &m_Nodes[i];
    }
    return nullptr;
}

dtSearchNode* dtSearchNodePool::Acquire(dtPolyId poly)
{
    if (!Valid())
        return nullptr;
    const uint32_t bucket = dtHashReference(poly) & static_cast<uint32_t>(m_BucketCount - 1);
    for (uint16_t i = m_Heads[bucket]; i != DT_NULL_NODE_INDEX; i = m_Next[i])
    {
        if (m_Nodes[i].poly == poly)
            return &m_Nodes[i];
    }
    if (m_NodeCount >= m_Capacity)
        return nullptr;
    const uint16_t i = static_cast<uint16_t>(m_NodeCount);
    m_NodeCount++;
    dtSearchNode* node = &m_Nodes[i];
    // The position is not reset, so the caller must fill it in for a new node. A zero
    // parentAndState tells a new node from one already visited.
    node->cost = 0;
    node->total = 0;
    node->parentAndState = 0;
    node->poly = poly;
    m_Next[i] = m_Heads[bucket];
    m_Heads[bucket] = i;
    return node;
}

dtOpenHeap::dtOpenHeap(int capacity) : m_Heap(nullptr), m_Capacity(capacity < 1 ? 1 : capacity), m_Size(0)
{
    // With capacity 4 there are five slots, and Push refuses once five are filled.
    m_Heap = static_cast<dtSearchNode**>(dtAlloc(sizeof(dtSearchNode*) * (m_Capacity + 1)));
}

dtOpenHeap::~dtOpenHeap()
{
    dtFree(m_Heap);
}

void dtOpenHeap::BubbleUp(int i, dtSearchNode* node)
{
    int parent = (i - 1) / 2;
    while (i > 0 && m_Heap[parent]->total > node->total)
    {
        m_Heap[i] = m_Heap[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    m_Heap[i] = node;
}

void dtOpenHeap::TrickleDown(int i, dtSearchNode* node)
{
    // The gap sinks to a leaf along the smaller children, then BubbleUp lifts the node into place.
    // Popping totals 1, 3, 2, 5 moves 2 to the root and leaves 2, 3, 5.
    int child = i * 2 + 1;
    while (child < m_Size)
    {
        if (child + 1 < m_Size && m_Heap[child]->total > m_Heap[child + 1]->total)
            child++;
        m_Heap[i] = m_Heap[child];
        i = child;
        child = i * 2 + 1;
    }
    BubbleUp(i, node);
}

void dtOpenHeap::Push(dtSearchNode* node)
{
    if (m_Heap == nullptr || m_Size > m_Capacity)
        return;
    m_Size++;
    BubbleUp(m_Size - 1, node);
}

dtSearchNode* dtOpenHeap::Pop()
{
    if (m_Size == 0)
        return nullptr;
    dtSearchNode* result = m_Heap[0];
    m_Size--;
    if (m_Size > 0)
        TrickleDown(0, m_Heap[m_Size]);
    return result;
}

void dtOpenHeap::Raise(dtSearchNode* node)
{
    // Finds the node by linear scan and only moves it up, so its total must have dropped, not
    // grown. A node not in the heap is ignored.
    for (int i = 0; i < m_Size; ++i)
    {
        if (m_Heap[i] == node)
        {
            BubbleUp(i, node);
            return;
        }
    }
}
