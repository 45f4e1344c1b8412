#include "Runtime/BaseClasses/BaseObject.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <sparsehash/dense_hash_map>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ScriptingHost.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/BitArray.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{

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
        void* p = MemAllocateAligned(n * sizeof(T), alignof(T), kMemSTL, 0, __FILE__, __LINE__);
        if (p == nullptr)
            throw std::bad_alloc();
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

struct InstanceIDHashFunctor
{
    size_t operator()(InstanceID id) const { return InstanceIDHash(id); }
};

typedef google::dense_hash_map<InstanceID, Object*, InstanceIDHashFunctor, std::equal_to<InstanceID>,
                               RegistryAllocator<std::pair<const InstanceID, Object*>>>
    InstanceIDToObjectMap;

// The registry starts with 131072 buckets, so start-up and level loads do not
// rehash. The table grows once the expected count reaches half its buckets:
// 65536 would start it at 262144 buckets, 4 MiB filled at start-up.
const size_t kRegistryExpectedEntries = 65535;

InstanceIDToObjectMap* gIDToObject = nullptr;
InstanceID gLowestRuntimeInstanceID = -10;
bool gImmediateDestroyForbidden = false;

PersistentObjectCallbacks gPersistent = {};

Mutex& RegistryMutex()
{
    static Mutex mutex;
    return mutex;
}

// The main thread reads the registry without the lock; every other thread
// takes it, since the main thread may insert or erase at any time.
bool NeedsRegistryLock()
{
    return !Thread::CurrentThreadIsMainThread();
}

struct ClassCallbacks
{
    ClassCallbackFunction* registerClass;
    ClassCallbackFunction* initialize;
    ClassCallbackFunction* postInitialize;
    ClassCallbackFunction* cleanup;
};

struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};

std::vector<ClassCallbacks>* gClassCallbacks = nullptr;
std::map<ClassID, ObjectClassInfo>* gClassMap = nullptr;
std::map<const char*, ClassID, CStringLess>* gClassNameMap = nullptr;
ClassID gMaximumClassID = 0;
BitArray gRegisteredClasses;
BitArray gDerivationMatrix;

std::vector<ClassRegistrationAreaFunction*>& ClassRegistrationAreas()
{
    static std::vector<ClassRegistrationAreaFunction*> areas;
    return areas;
}

enum
{
    kModuleTableCapacity = 8
};
ModuleRegistration gModules[kModuleTableCapacity];
int gModuleCount = 0;
void (*gRegisterAllModules)() = nullptr;

std::map<ClassID, ObjectClassInfo>& ClassMap()
{
    if (gClassMap == nullptr)
        gClassMap = new std::map<ClassID, ObjectClassInfo>();
    return *gClassMap;
}

std::map<const char*, ClassID, CStringLess>& ClassNameMap()
{
    if (gClassNameMap == nullptr)
        gClassNameMap = new std::map<const char*, ClassID, CStringLess>();
    return *gClassNameMap;
}

void CreateIDMapIfNeeded()
{
    if (gIDToObject != nullptr)
        return;
    gIDToObject = new InstanceIDToObjectMap(kRegistryExpectedEntries);
    gIDToObject->set_empty_key(kRegistryEmptyKey);
    gIDToObject->set_deleted_key(kRegistryDeletedKey);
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
    gIDToObject->insert(std::make_pair(id, object));
}

InstanceID NextRuntimeInstanceID()
{
    gLowestRuntimeInstanceID -= 2;
    return gLowestRuntimeInstanceID;
}

template<class Collect>
int CollectObjectsOfClass(ClassID classID, Collect collect)
{
    bool locked = NeedsRegistryLock();
    if (locked)
        LockObjectIDMap();
    int count = 0;
    if (gIDToObject != nullptr)
    {
        for (InstanceIDToObjectMap::const_iterator i = gIDToObject->begin(); i != gIDToObject->end(); ++i)
        {
            Object* object = i->second;
            if (object != nullptr && Object::IsDerivedFrom(object->GetClassID(), classID))
            {
                ++count;
                collect(object);
            }
        }
    }
    if (locked)
        UnlockObjectIDMap();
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

// ---------------------------------------------------------------------------
// Object

Object::Object(MemLabelId label)
    : m_InstanceID(0), m_PersistentWord(0), m_MemLabel(label), m_Flags(0), m_GCHandle(0), m_ScriptingObject(nullptr)
{
}

Object::~Object()
{
    // Only this object's own entry leaves the map: an object of the loading
    // thread that was never integrated must not erase another object's entry.
    if (gIDToObject != nullptr && m_InstanceID != 0 && LookUpUnlocked(m_InstanceID) == this)
        gIDToObject->erase(m_InstanceID);
    if (m_ScriptingObject != nullptr || m_GCHandle != 0)
        SetCachedScriptingObject(this, nullptr);
    m_InstanceID = 0;
}

void Object::SetHideFlags(int flags)
{
    m_Flags = (m_Flags & ~UInt32(kHideFlagsMask)) | (UInt32(flags) & kHideFlagsMask);
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_PersistentWord |= 1u;
    else
        m_PersistentWord &= ~1u;
}

void* Object::AllocateObjectMemory(size_t size, size_t alignment, MemLabelId label)
{
    return MemAllocateAligned(size, alignment, label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void Object::SetCachedScriptingObject(Object* object, MonoObject* wrapper)
{
    if (object == nullptr)
        return;
    ScriptingHost& host = GetScriptingHost();
    if (wrapper != nullptr)
    {
        // Mended: binding over an existing handle used to leave the old handle
        // allocated for ever, and an old wrapper kept a native pointer that
        // would dangle once the object is gone.
        if (object->m_GCHandle != 0)
            host.FreeHandle(object->m_GCHandle);
        if (object->m_ScriptingObject != nullptr && object->m_ScriptingObject != wrapper)
            host.ClearNativePointer(object->m_ScriptingObject);
        object->m_GCHandle = host.NewPinnedHandle(wrapper);
        object->m_ScriptingObject = wrapper;
        return;
    }
    if (object->m_ScriptingObject != nullptr)
        host.ClearNativePointer(object->m_ScriptingObject);
    // A weakened binding has a handle but no wrapper; its handle is released
    // as well so that destroying the object then does not leak it.
    if (object->m_GCHandle != 0)
        host.FreeHandle(object->m_GCHandle);
    object->m_GCHandle = 0;
    object->m_ScriptingObject = nullptr;
}

void WeakenScriptingObjectBinding(Object* object)
{
    if (object == nullptr || object->m_GCHandle == 0)
        return;
    ScriptingHost& host = GetScriptingHost();
    MonoObject* target = object->m_ScriptingObject;
    if (target == nullptr)
        target = host.GetHandleTarget(object->m_GCHandle);
    UInt32 weak = target != nullptr ? host.NewWeakHandle(target) : 0;
    Object::SetCachedScriptingObject(object, nullptr);
    object->m_GCHandle = weak;
}

bool RestoreScriptingObjectBinding(Object* object)
{
    if (object == nullptr || object->m_GCHandle == 0)
        return false;
    UInt32 handle = object->m_GCHandle;
    ScriptingHost& host = GetScriptingHost();
    MonoObject* target = host.GetHandleTarget(handle);
    host.FreeHandle(handle);
    object->m_GCHandle = 0;
    object->m_ScriptingObject = nullptr;
    if (target == nullptr)
        return false;
    Object::SetCachedScriptingObject(object, target);
    return true;
}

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

void Object::DestroyAndFree(Object* object)
{
    if (object == nullptr)
        return;
    MemLabelId label = object->m_MemLabel;
    object->~Object();
    MemFree(object, label);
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
    if (out && sorted && count > 0)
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
    ObjectIDMapLock lock;
    return LookUpUnlocked(id);
}

Object* LoadPersistentObject(InstanceID id)
{
    if (id <= 0 || gPersistent.loadObject == nullptr)
        return nullptr;
    return gPersistent.loadObject(id);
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
    RegistryMutex().Lock();
}

void UnlockObjectIDMap()
{
    RegistryMutex().Unlock();
}

size_t GetObjectIDMapSize()
{
    ObjectIDMapLock lock;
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

// ---------------------------------------------------------------------------
// Class registry

void RegisterMaximumClassID(ClassID maximum)
{
    gMaximumClassID = maximum;
}

ClassID Object::GetMaximumClassID()
{
    return gMaximumClassID;
}

void Object::RegisterClass()
{
    AddClassToRegistry(kObjectClassID, -1, "Object", int(sizeof(Object)), nullptr, true);
}

void Object::RegisterClassCallbacks(ClassID classID, ClassCallbackFunction* registerClass,
                                    ClassCallbackFunction* initialize, ClassCallbackFunction* postInitialize,
                                    ClassCallbackFunction* cleanup)
{
    if (classID < 0)
        return;
    if (gClassCallbacks == nullptr)
        gClassCallbacks = new std::vector<ClassCallbacks>();
    if (gClassCallbacks->size() < size_t(classID) + 1)
        gClassCallbacks->resize(size_t(classID) + 1, ClassCallbacks());
    ClassCallbacks& slot = (*gClassCallbacks)[classID];
    if (slot.registerClass || slot.initialize || slot.postInitialize || slot.cleanup)
        ReportMessageString(FormatToString("ClassID: %d is already registered. ClassID's have to be unique", classID),
                            0, __FILE__, __LINE__, kOutOfMemoryMode, 0);
    slot.registerClass = registerClass;
    slot.initialize = initialize;
    slot.postInitialize = postInitialize;
    slot.cleanup = cleanup;
}

ObjectClassInfo* Object::AddClassToRegistry(ClassID classID, ClassID parentID, const char* name, int size,
                                            ObjectFactoryFunction* factory, bool isAbstract)
{
    std::map<ClassID, ObjectClassInfo>& classes = ClassMap();
    std::map<ClassID, ObjectClassInfo>::iterator existing = classes.find(classID);
    if (existing != classes.end())
        return &existing->second;

    ObjectClassInfo* parent = nullptr;
    if (parentID != -1)
    {
        std::map<ClassID, ObjectClassInfo>::iterator p = classes.find(parentID);
        if (p != classes.end())
            parent = &p->second;
    }
    ObjectClassInfo& info = classes[classID];
    info.parent = parent;
    info.factory = factory;
    info.classID = classID;
    info.className = name;
    info.size = size;
    info.isAbstract = isAbstract;
    // The name map's keys point at the record's own string, which stays put:
    // map nodes never move.
    ClassNameMap().insert(std::make_pair(info.className.c_str(), classID));
    return &info;
}

ClassID Object::GetHighestRegisteredClassID()
{
    if (gClassMap == nullptr || gClassMap->empty())
        return -1;
    return gClassMap->rbegin()->first;
}

void Object::InitializeAllClasses()
{
    CreateIDMapIfNeeded();
    if (gClassCallbacks == nullptr)
        return;
    for (size_t i = 0; i < gClassCallbacks->size(); ++i)
    {
        ClassCallbackFunction* registerClass = (*gClassCallbacks)[i].registerClass;
        if (registerClass)
            registerClass();
    }

    ClassID highest = GetHighestRegisteredClassID();
    if (gMaximumClassID == 0)
        gMaximumClassID = highest + 1;
    if (gMaximumClassID < highest + 1)
        ReportMessageString("Predefined maximum classID is too low. Please change RegisterMaximumClassID in "
                            "RegisterAllClasses to the highest possible classID used in a player + 1.",
                            0, __FILE__, __LINE__, kOutOfMemoryMode, 0);

    UInt32 maximum = UInt32(std::max(gMaximumClassID, 0));
    gRegisteredClasses.Resize(0);
    gRegisteredClasses.Resize(maximum, false);
    gDerivationMatrix.Resize(0);
    gDerivationMatrix.Resize(maximum * maximum, false);
    std::map<ClassID, ObjectClassInfo>& classes = ClassMap();
    for (std::map<ClassID, ObjectClassInfo>::iterator i = classes.begin(); i != classes.end(); ++i)
    {
        if (i->first < 0 || UInt32(i->first) >= maximum)
            continue;
        gRegisteredClasses.Set(UInt32(i->first));
        for (const ObjectClassInfo* ancestor = &i->second; ancestor != nullptr; ancestor = ancestor->parent)
        {
            if (ancestor->classID >= 0 && UInt32(ancestor->classID) < maximum)
                gDerivationMatrix.Set(UInt32(i->first) * maximum + UInt32(ancestor->classID));
        }
    }
}

void Object::CallInitializeClassCallbacks()
{
    if (gClassCallbacks == nullptr)
        return;
    for (size_t i = 0; i < gClassCallbacks->size(); ++i)
    {
        if ((*gClassCallbacks)[i].initialize)
            (*gClassCallbacks)[i].initialize();
    }
}

void Object::CallPostInitializeClassCallbacks()
{
    if (gClassCallbacks == nullptr)
        return;
    for (size_t i = 0; i < gClassCallbacks->size(); ++i)
    {
        if ((*gClassCallbacks)[i].postInitialize)
            (*gClassCallbacks)[i].postInitialize();
    }
}

void Object::CleanupAllClasses()
{
    if (gClassCallbacks != nullptr)
    {
        for (size_t i = 0; i < gClassCallbacks->size(); ++i)
        {
            if ((*gClassCallbacks)[i].cleanup)
                (*gClassCallbacks)[i].cleanup();
        }
    }
    delete gClassCallbacks;
    gClassCallbacks = nullptr;
    {
        ObjectIDMapLock lock;
        delete gIDToObject;
        gIDToObject = nullptr;
    }
    // The class records go too, so that a later start-up registers afresh.
    delete gClassNameMap;
    gClassNameMap = nullptr;
    delete gClassMap;
    gClassMap = nullptr;
    gRegisteredClasses.Resize(0);
    gDerivationMatrix.Resize(0);
    gMaximumClassID = 0;
}

const ObjectClassInfo* Object::ClassIDToClassInfo(ClassID classID)
{
    if (gClassMap == nullptr)
        return nullptr;
    std::map<ClassID, ObjectClassInfo>::const_iterator found = gClassMap->find(classID);
    return found == gClassMap->end() ? nullptr : &found->second;
}

const std::string& Object::ClassIDToClassName(ClassID classID)
{
    static const std::string empty;
    const ObjectClassInfo* info = ClassIDToClassInfo(classID);
    return info ? info->className : empty;
}

const std::string& Object::GetClassName(const Object& object)
{
    return ClassIDToClassName(object.GetClassID());
}

ClassID Object::ClassNameToClassID(const char* name)
{
    if (name == nullptr || gClassNameMap == nullptr)
        return -1;
    std::map<const char*, ClassID, CStringLess>::const_iterator found = gClassNameMap->find(name);
    return found == gClassNameMap->end() ? -1 : found->second;
}

ClassID Object::ClassNameStringToClassID(const std::string& name)
{
    return ClassNameToClassID(name.c_str());
}

ClassID Object::GetSuperClassID(ClassID classID)
{
    const ObjectClassInfo* info = ClassIDToClassInfo(classID);
    if (info == nullptr || info->parent == nullptr)
        return 0;
    return info->parent->classID;
}

bool Object::IsDerivedFrom(ClassID derivedID, ClassID baseID)
{
    UInt32 maximum = gRegisteredClasses.GetBitCount();
    if (derivedID < 0 || baseID < 0 || UInt32(derivedID) >= maximum || UInt32(baseID) >= maximum)
        return false;
    return gDerivationMatrix.Test(UInt32(derivedID) * maximum + UInt32(baseID));
}

bool Object::IsClassRegistered(ClassID classID)
{
    if (classID < 0 || UInt32(classID) >= gRegisteredClasses.GetBitCount())
        return false;
    return gRegisteredClasses.Test(UInt32(classID));
}

void Object::FindDerivedClasses(ClassID baseID, std::vector<ClassID>& out, bool onlyConcrete)
{
    if (gClassMap == nullptr)
        return;
    for (std::map<ClassID, ObjectClassInfo>::const_iterator i = gClassMap->begin(); i != gClassMap->end(); ++i)
    {
        if (!IsDerivedFrom(i->first, baseID))
            continue;
        if (onlyConcrete && i->second.isAbstract)
            continue;
        out.push_back(i->first);
    }
}

const std::map<ClassID, ObjectClassInfo>& Object::GetClassMap()
{
    return ClassMap();
}

void AddClassRegistrationArea(ClassRegistrationAreaFunction* function)
{
    if (function == nullptr)
        return;
    std::vector<ClassRegistrationAreaFunction*>& areas = ClassRegistrationAreas();
    if (std::find(areas.begin(), areas.end(), function) == areas.end())
        areas.push_back(function);
}

const std::vector<ClassRegistrationAreaFunction*>& GetClassRegistrationAreas()
{
    return ClassRegistrationAreas();
}

void AddModuleRegistration(const ModuleRegistration& module)
{
    if (gModuleCount >= kModuleTableCapacity)
    {
        ErrorString("Too many engine modules registered");
        return;
    }
    gModules[gModuleCount++] = module;
}

void SetAllModulesRegistration(void (*registerAllModules)())
{
    gRegisterAllModules = registerAllModules;
}

int GetModuleRegistrationCount()
{
    return gModuleCount;
}

void RegisterModuleClasses(void* argument)
{
    if (gModuleCount == 0 && gRegisterAllModules)
        gRegisterAllModules();
    for (int i = 0; i < gModuleCount; ++i)
    {
        if (gModules[i].registerClasses)
            gModules[i].registerClasses(argument);
    }
}
