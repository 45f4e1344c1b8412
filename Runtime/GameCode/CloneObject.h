#pragma once

// Copies of engine objects made at run time: an asset on its own, or a game
// object with its whole sub-tree of child game objects and their components.
// Every source object is written with the binary transfer writer and read
// back into a fresh object of its class; references inside the copied data
// that point into the cloned set are redirected to the clones, references
// to anything outside stay as they are.

#include <unordered_set>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"

// (source instance ID, clone instance ID), sorted by source once collected.
class CloneRemapTable
{
public:
    typedef std::pair<InstanceID, InstanceID> Pair;

    void Reserve(size_t count)
    {
        m_Pairs.reserve(count);
        m_Sources.reserve(count);
    }
    // A source that is present already keeps its first clone.
    void Insert(InstanceID source, InstanceID clone);
    void Sort();
    // The clone of the source, or 0; the table must be sorted.
    InstanceID Find(InstanceID source) const;
    const std::vector<Pair>& GetPairs() const { return m_Pairs; }
    bool IsEmpty() const { return m_Pairs.empty(); }

private:
    std::vector<Pair> m_Pairs;
    std::unordered_set<InstanceID> m_Sources;
};

// Remaps the IDs of cloned sources to their clones; other IDs pass through.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const CloneRemapTable& table) : m_Table(table) {}
    SInt32 GenerateInstanceID(SInt32 instanceID, int metaFlags) override;

private:
    const CloneRemapTable& m_Table;
};

// Written bytes in 256-byte blocks, never one contiguous buffer, so one
// writer serves every object of a clone operation and the memory held is
// that of the largest single object.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    enum
    {
        kBlockSize = 256
    };
    BlockMemoryCacheWriter();
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    bool CompleteWriting(size_t size) override;
    void LockCacheBlock(size_t block, UInt8** begin, UInt8** end) override;
    void UnlockCacheBlock(size_t block) override;
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Size; }

    UInt8** GetBlocks() { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    int GetLockedCount() const { return m_Locked; }

private:
    void ResizeBlocks(size_t count);

    size_t m_Size = 0;
    int m_Locked = 0;
    std::vector<UInt8*> m_Blocks;
};

// Skeleton, copy and remap; the clones are not awake, the table is filled
// and sorted. The result is the clone of `source` or null.
Object* CloneObjectCore(Object& source, CloneRemapTable& table);
// Clears every clone's hide flags and wakes all clones together (mode 4).
void AwakeClones(const CloneRemapTable& table);

// The clone, named with the suffix "(Clone)", awake; null when it failed.
Object* CloneObject(Object& source);
// The same, its transform (if any) placed at the world position and the
// normalised rotation.
Object* CloneObjectAtPose(Object& source, const Vector3f& position, const Quaternionf& rotation);
// As CloneObjectAtPose without waking: the caller calls AwakeClones with the
// same table before dropping it.
Object* CloneObjectWithoutAwake(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                CloneRemapTable& table);
