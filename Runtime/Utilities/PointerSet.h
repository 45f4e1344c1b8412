#pragma once

// Sets and maps keyed by object pointers for one pass over a load's objects:
// open addressing in one array, sized once for the count the caller knows.
// A node-based set allocates a node per entry; over a level of tens of
// thousands of objects those allocations, and freeing them all again at the
// end of the pass, cost more than the pass itself. Null is the one pointer
// that can't be a key.

#include <cstddef>
#include <cstdint>

#include <sparsehash/dense_hash_map>
#include <sparsehash/dense_hash_set>

struct PointerHash
{
    // Objects are aligned, so the low bits of their addresses say nothing:
    // they are mixed into the whole word before the table masks them.
    size_t operator()(const void* pointer) const
    {
        uint64_t value = uint64_t(reinterpret_cast<uintptr_t>(pointer));
        value ^= value >> 33;
        value *= 0xff51afd7ed558ccdULL;
        value ^= value >> 33;
        return size_t(value);
    }
};

template<class T>
class PointerSet
{
public:
    explicit PointerSet(size_t expected) : m_Set(expected) { m_Set.set_empty_key(nullptr); }

    // False when the pointer was in the set already.
    bool Insert(const T* pointer) { return m_Set.insert(pointer).second; }
    bool Contains(const T* pointer) const { return m_Set.find(pointer) != m_Set.end(); }

private:
    google::dense_hash_set<const T*, PointerHash> m_Set;
};

template<class T, class Value>
class PointerMap
{
public:
    explicit PointerMap(size_t expected) : m_Map(expected) { m_Map.set_empty_key(nullptr); }

    // The pointer's value, value-initialized when it had none.
    Value& operator[](const T* pointer) { return m_Map[pointer]; }

private:
    google::dense_hash_map<const T*, Value, PointerHash> m_Map;
};
