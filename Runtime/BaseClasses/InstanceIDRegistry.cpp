#include "Runtime/BaseClasses/InstanceIDRegistry.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sys/mman.h>

#include <sparsehash/dense_hash_map>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassObjectLists.h"
#include "Runtime/Threads/ReadMostlyLock.h"
#include "Runtime/Threads/Thread.h"

namespace
{

// The registry's table is filled with the empty key in one pass as soon as
// it is made, every page written; a table of 2 MiB or more (a level of some
// 65536 objects) is backed by huge pages, so that the pass costs a few page
// faults instead of one per 4 KiB page, which on a virtual machine cost more
// than the filling. Only advice: the kernel may decline it.
const size_t kHugePageSize = size_t(2) << 20;

void AdviseHugePages(void* start, size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    uintptr_t begin = (uintptr_t(start) + kHugePageSize - 1) & ~(kHugePageSize - 1);
    uintptr_t end = (uintptr_t(start) + bytes) & ~(kHugePageSize - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

// The allocator interface sparsehash expects (rebind and the old typedefs),
// over the engine's labelled allocation.
template<class T>
class RegistryAllocator
{
public:
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    template<class U>
    struct rebind
    {
        typedef RegistryAllocator<U> other;
    };

    RegistryAllocator() {}
    template<class U>
    RegistryAllocator(const RegistryAllocator<U>&) {}

    pointer allocate(size_type n, const void* = nullptr)
    {
        size_t bytes = n * sizeof(T);
        bool huge = bytes >= kHugePageSize;
        void* p = MemAllocateAligned(bytes, huge ? kHugePageSize : alignof(T), kMemSTL, 0, __FILE__, __LINE__);
        if (p == nullptr)
            throw std::bad_alloc();
        if (huge)
            AdviseHugePages(p, bytes);
        return static_cast<pointer>(p);
    }
    void deallocate(pointer p, size_type) { MemFree(p, kMemSTL); }
    size_type max_size() const { return std::numeric_limits<size_type>::max() / sizeof(T); }
    void construct(pointer p, const T& value) { new (p) T(value); }
    void destroy(pointer p) { p->~T(); }
    template<class U>
    bool operator==(const RegistryAllocator<U>&) const { return true; }
    template<class U>
    bool operator!=(const RegistryAllocator<U>&) const { return false; }
};

// Instance IDs are handed out in steps of two, and a level's objects are
// made, looked up and destroyed in runs of neighbouring IDs. 64 neighbours
// share a group of 64 buckets (a kilobyte) and the groups are scattered over
// the table: a run walks the table a cache line at a time, and a large
// level's walks in ID order meet a new group (a cache and TLB miss in a
// table of megabytes) every 32 game objects. Groups of eight made that every
// four game objects, which the level's every pass of look-ups paid; a miss
// leaves a full group after about ten probes instead of three.
struct InstanceIDHashFunctor
{
    size_t operator()(InstanceID id) const
    {
        UInt32 value = UInt32(id) >> 1;
        return (size_t(InstanceIDHash(InstanceID(value >> 6))) << 6) | (value & 63u);
    }
};

typedef google::dense_hash_map<InstanceID, Object*, InstanceIDHashFunctor, std::equal_to<InstanceID>,
                               RegistryAllocator<std::pair<const InstanceID, Object*>>>
    InstanceIDToObjectMap;

// The registry starts with 2048 buckets (32 KiB). It grows once its count
// reaches half its buckets, a load makes room for all its objects at once
// (ReserveIDMapEntries), and the first erase shrinks a table that is less
// than a fifth full: the 131072 buckets it once started with were 2 MiB
// filled at every start-up and then shrunk to the player's few hundred
// objects before the first frame.
const size_t kRegistryExpectedEntries = 1023;

InstanceIDToObjectMap* gIDToObject = nullptr;
// The map's objects by class, for searches; made and freed with the map.
ClassObjectLists* gObjectsByClass = nullptr;
InstanceID gLowestRuntimeInstanceID = -10;
bool gImmediateDestroyForbidden = false;

PersistentObjectCallbacks gPersistent = {};

// Changes take the write lock. Look-ups off the main thread take the read
// lock, so threads that only look objects up do not hold each other back.
ReadMostlyLock& RegistryLock()
{
    static ReadMostlyLock lock;
    return lock;
}

// The main thread reads the registry without a lock; every other thread
// takes the read lock, since the main thread may insert or erase at any time.
bool NeedsRegistryLock()
{
    return !Thread::CurrentThreadIsMainThread();
}

Object* LookUpUnlocked(InstanceID id)
{
    if (gIDToObject == nullptr)
        return nullptr;
    // The reserved keys must never reach the map: it asserts on them.
    if (id == kRegistryEmptyKey || id == kRegistryDeletedKey)
        return nullptr;
    InstanceIDToObjectMap::const_iterator found = gIDToObject->find(id);
    return found == gIDToObject->end() ? nullptr : found->second;
}

void InsertUnlocked(Object* object)
{
    CreateIDMapIfNeeded();
    InstanceID id = object->GetInstanceID();
    if (id == 0 || id == kRegistryEmptyKey || id == kRegistryDeletedKey)
        return;
    if (gIDToObject->insert(std::make_pair(id, object)).second)
        gObjectsByClass->Add(object, object->GetClassID());
}

InstanceID NextRuntimeInstanceID()
{
    gLowestRuntimeInstanceID -= 2;
    return gLowestRuntimeInstanceID;
}

template<class Collect>
int CollectObjectsOfClass(ClassID classID, Collect collect)
{
    bool taken = NeedsRegistryLock() && RegistryLock().LockRead();
    int count = 0;
    if (gObjectsByClass != nullptr)
    {
        gObjectsByClass->ForEachDerivedFrom(classID, [&count, &collect](Object* object) {
            ++count;
            collect(object);
        });
    }
    RegistryLock().UnlockRead(taken);
    return count;
}

} // namespace

UInt32 InstanceIDHash(InstanceID id)
{
    UInt32 a = UInt32(id);
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

void SetPersistentObjectCallbacks(const PersistentObjectCallbacks* callbacks)
{
    gPersistent = callbacks ? *callbacks : PersistentObjectCallbacks();
}

void CreateIDMapIfNeeded()
{
    if (gIDToObject != nullptr)
        return;
    gIDToObject = new InstanceIDToObjectMap(kRegistryExpectedEntries);
    gIDToObject->set_empty_key(kRegistryEmptyKey);
    gIDToObject->set_deleted_key(kRegistryDeletedKey);
    gObjectsByClass = new ClassObjectLists();
}

void EraseOwnIDMapEntry(const Object* object)
{
    // Only this object's own entry leaves the map: an object of the loading
    // thread that was never integrated must not erase another object's entry.
    InstanceID id = object->GetInstanceID();
    if (gIDToObject != nullptr && id != 0 && LookUpUnlocked(id) == object)
    {
        gIDToObject->erase(id);
        gObjectsByClass->Remove(const_cast<Object*>(object));
    }
}

void ReserveIDMapEntries(size_t additional)
{
    CreateIDMapIfNeeded();
    // A table that lost most of its entries (the last level unloaded) is
    // shrunk here first and then sized once for what comes; otherwise it
    // would shrink at the first insertion and double its way back up,
    // rehashing every entry at each step. (It keeps the default shrink
    // factor: without one, every purge of erased entries would double it,
    // and a game that keeps making and destroying objects would grow it
    // without bound.)
    gIDToObject->resize(gIDToObject->size() + additional);
}

void DestroyIDMap()
{
    ObjectIDMapLock lock;
    delete gIDToObject;
    gIDToObject = nullptr;
    delete gObjectsByClass;
    gObjectsByClass = nullptr;
}

// ---------------------------------------------------------------------------
// Instance IDs

void Object::AllocateInstanceID(Object* object)
{
    ObjectIDMapLock lock;
    object->m_InstanceID = NextRuntimeInstanceID();
    InsertUnlocked(object);
}

void Object::ClampRuntimeInstanceIDCounter()
{
    ObjectIDMapLock lock;
    if (gLowestRuntimeInstanceID > -10000)
        gLowestRuntimeInstanceID = -10000;
}

InstanceID Object::GetRuntimeInstanceIDCounter()
{
    ObjectIDMapLock lock;
    return gLowestRuntimeInstanceID;
}

Object* Object::CreateByClassID(ClassID classID, InstanceID instanceID, MemLabelId label, ObjectCreationMode mode)
{
    const ObjectClassInfo* info = ClassIDToClassInfo(classID);
    if (info == nullptr || info->factory == nullptr)
        return nullptr;
    Object* object = info->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        if (mode == kCreateWithoutLock)
            InsertUnlocked(object);
        else if (mode == kCreateOnMainThread)
            RegisterObjectInIDMapLocked(object);
        // Loading-thread objects enter the registry when they are integrated.
    }
    else if (mode == kCreateWithoutLock)
    {
        object->m_InstanceID = NextRuntimeInstanceID();
        InsertUnlocked(object);
    }
    else
    {
        AllocateInstanceID(object);
    }
    return object;
}

void DestroyAndFreeLocked(Object* object)
{
    if (object == nullptr)
        return;
    ObjectIDMapLock lock;
    Object::DestroyAndFree(object);
}

void DeleteObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent() && gPersistent.makeObjectUnpersistent)
        gPersistent.makeObjectUnpersistent(object->GetInstanceID(), 1);
    ObjectIDMapLock lock;
    Object::DestroyAndFree(object);
}

void DestroyObjectByInstanceID(InstanceID id)
{
    if (gPersistent.makeObjectUnpersistent)
        gPersistent.makeObjectUnpersistent(id, 0);
    ObjectIDMapLock lock;
    DestroyAndFreeLocked(LookUpUnlocked(id));
}

int Object::FindObjectsOfClass(ClassID classID, std::vector<Object*>* out, bool sorted)
{
    size_t first = out ? out->size() : 0;
    int count = CollectObjectsOfClass(classID, [out](Object* object) {
        if (out)
            out->push_back(object);
    });
    if (out && sorted && count > 0)
        std::sort(out->begin() + first, out->end(),
                  [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return count;
}

int Object::FindInstanceIDsOfClass(ClassID classID, std::vector<InstanceID>* out, bool sorted)
{
    size_t first = out ? out->size() : 0;
    int count = CollectObjectsOfClass(classID, [out](Object* object) {
        if (out)
            out->push_back(object->GetInstanceID());
    });
    if (out && sorted && count > 0 && !std::is_sorted(out->begin() + first, out->end()))
        std::sort(out->begin() + first, out->end());
    return count;
}

// ---------------------------------------------------------------------------
// Registry access

void RegisterObjectInIDMap(Object* object)
{
    if (object != nullptr)
        InsertUnlocked(object);
}

void RegisterObjectInIDMapLocked(Object* object)
{
    ObjectIDMapLock lock;
    RegisterObjectInIDMap(object);
}

Object* LookUpObjectInIDMap(InstanceID id)
{
    // Mended: off the main thread the unlocked read raced with insertions and
    // erasures; other threads now always take the lock.
    if (NeedsRegistryLock())
        return LookUpObjectInIDMapLocked(id);
    return LookUpUnlocked(id);
}

Object* LookUpObjectInIDMapLocked(InstanceID id)
{
    ReadMostlyLock::ReadScope lock(RegistryLock());
    return LookUpUnlocked(id);
}

Object* LoadPersistentObject(InstanceID id)
{
    if (id <= 0 || gPersistent.loadObject == nullptr)
        return nullptr;
    return gPersistent.loadObject(id);
}

namespace
{
// An ID whose file records a class that is not the one asked for.
bool StoredAsAnotherClass(InstanceID id, ClassID classID)
{
    if (id <= 0 || gPersistent.storedClassID == nullptr)
        return false;
    const ClassID stored = gPersistent.storedClassID(id);
    return stored != -1 && !Object::IsDerivedFrom(stored, classID);
}

Object* OfClass(Object* object, ClassID classID)
{
    return object != nullptr && object->IsDerivedFrom(classID) ? object : nullptr;
}

// What a load handed back, if it is of the class. The load wakes what it
// read, and that awake may have destroyed it (a script replacing itself):
// the address handed back is then freed memory, or that of an object made
// there since. Only while the ID map still names that address under the ID
// does it hold a live object of the ID, so the map is asked before its class
// is read; one gone is nothing, as a refused one is.
Object* LoadedOfClass(InstanceID id, Object* loaded, ClassID classID)
{
    if (loaded == nullptr || LookUpObjectInIDMap(id) != loaded)
        return nullptr;
    return OfClass(loaded, classID);
}
} // namespace

Object* LoadPersistentObjectOfClass(InstanceID id, ClassID classID)
{
    if (StoredAsAnotherClass(id, classID))
        return nullptr;
    return LoadedOfClass(id, LoadPersistentObject(id), classID);
}

Object* FindObjectOfClassByIDLocked(InstanceID id, ClassID classID)
{
    if (id == 0)
        return nullptr;
    Object* object = NeedsRegistryLock() ? LookUpObjectInIDMapLocked(id) : LookUpUnlocked(id);
    if (object != nullptr || StoredAsAnotherClass(id, classID))
        return OfClass(object, classID);
    // Off the main thread a load hands out the loading thread's objects
    // before they enter the map (the main thread enters them as it
    // integrates them, and only then wakes them): what it gives is taken as
    // it is.
    if (NeedsRegistryLock())
        return OfClass(FindObjectByIDLocked(id), classID);
    return LoadedOfClass(id, LoadPersistentObject(id), classID);
}

Object* FindObjectByIDLocked(InstanceID id)
{
    if (id == 0)
        return nullptr;
    if (NeedsRegistryLock())
    {
        Object* object = LookUpObjectInIDMapLocked(id);
        // The registry lock is released before the persistent manager is
        // asked: its own mutex comes first in the engine's lock order.
        if (object == nullptr && id > 0 && gPersistent.loadObjectOffMainThread)
            object = gPersistent.loadObjectOffMainThread(id);
        return object;
    }
    Object* object = LookUpUnlocked(id);
    if (object == nullptr)
        object = LoadPersistentObject(id);
    return object;
}

bool IsObjectAvailable(InstanceID id)
{
    if (id == 0)
        return false;
    if (LookUpObjectInIDMap(id) != nullptr)
        return true;
    // Run-time objects never come from a file: a missing negative ID is gone.
    if (id < 0 || gPersistent.isObjectAvailable == nullptr)
        return false;
    return gPersistent.isObjectAvailable(id);
}

void RemoveLoadedInstanceIDs(InstanceID* ids, int count)
{
    if (ids == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        if (LookUpUnlocked(ids[i]) != nullptr)
            ids[i] = 0;
    }
}

InstanceID FileAndPathIDToInstanceID(SInt32 fileID, SInt32 pathID)
{
    if (gPersistent.fileAndPathIDToInstanceID == nullptr)
        return 0;
    return gPersistent.fileAndPathIDToInstanceID(fileID, pathID);
}

void InstanceIDToFileAndPathID(InstanceID id, SInt32& fileID, SInt32& pathID)
{
    fileID = 0;
    pathID = 0;
    if (gPersistent.instanceIDToFileAndPathID)
        gPersistent.instanceIDToFileAndPathID(id, fileID, pathID);
}

void LockObjectIDMap()
{
    RegistryLock().LockWrite();
}

void UnlockObjectIDMap()
{
    RegistryLock().UnlockWrite();
}

size_t GetObjectIDMapSize()
{
    ReadMostlyLock::ReadScope lock(RegistryLock());
    return gIDToObject ? gIDToObject->size() : 0;
}

bool IsObjectIDMapCreated()
{
    return gIDToObject != nullptr;
}

void SetImmediateDestroyForbidden(bool forbidden)
{
    gImmediateDestroyForbidden = forbidden;
}

bool IsImmediateDestroyForbidden()
{
    return gImmediateDestroyForbidden;
}
