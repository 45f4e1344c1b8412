#pragma once

// The root of every engine object (BaseObject.cpp), the instance-ID registry
// (InstanceIDRegistry.cpp) and the class registry (ClassRegistry.cpp).
//
// Ownership: every Object is owned by the registry and addressed by its
// instance ID. Objects are created through Object::CreateByClassID (or a
// class's factory) and freed through DeleteObject / Object::DestroyAndFree,
// which run the destructor chain and free the memory under the object's label.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/ObjectDefines.h"

struct MonoObject;

// The four transfer visitors (serialization area). Each serializable class
// writes one templated Transfer routine; DECLARE_OBJECT_SERIALIZE and
// IMPLEMENT_OBJECT_SERIALIZE route the four transfer slots to it.
class BinaryTransferWriter;
class BinaryTransferReader;
class PointerRemapTransfer;
class TypeTreeTransfer;

enum ObjectCreationMode
{
    kCreateOnMainThread = 0,
    kCreateOnLoadingThread = 1,
    kCreateWithoutLock = 2,
};

enum HideFlags
{
    kHideInHierarchy = 1,
    kHideInspector = 2,
    kDontSave = 4,
    kNotEditable = 8,
    kHideFlagsMask = 0xF,
};

class Object;
typedef Object* ObjectFactoryFunction(MemLabelId label, ObjectCreationMode mode);
typedef void ClassCallbackFunction();
// The initialize or clean-up callback of a class whose start-up or shut-down
// step has nothing to do: every class has the same callback set in every
// program, whatever its step holds today.
void EmptyClassCallback();

struct ObjectClassInfo
{
    ObjectClassInfo* parent;
    ObjectFactoryFunction* factory;
    ClassID classID;
    std::string className;
    int size;
    bool isAbstract;
};

// What the object model needs of the persistent manager; the engine's
// start-up installs the persistent manager's. Without them no object is
// loadable.
struct PersistentObjectCallbacks
{
    Object* (*loadObject)(InstanceID id);
    Object* (*loadObjectOffMainThread)(InstanceID id);
    bool (*isObjectAvailable)(InstanceID id);
    void (*makeObjectUnpersistent)(InstanceID id, int mode);
    InstanceID (*fileAndPathIDToInstanceID)(SInt32 fileID, SInt32 pathID);
    void (*instanceIDToFileAndPathID)(InstanceID id, SInt32& fileID, SInt32& pathID);
    // The class the ID's file records for it, without reading it; -1 where
    // no file records it.
    ClassID (*storedClassID)(InstanceID id);
};
void SetPersistentObjectCallbacks(const PersistentObjectCallbacks* callbacks);

class Object
{
public:
    typedef Object Super;

    explicit Object(MemLabelId label);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Leaves the registry, unbinds the managed wrapper and clears the ID.
    virtual ~Object();

    // Slots in the order of the engine's object interface.
    virtual void OnAwake(int mode) { (void)mode; }
    virtual void ThreadAwake() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetToContextDefaults() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) { (void)name; }
    virtual bool KeepWithoutFollowingReferences() const { return false; }
    virtual ClassID GetClassID() const { return kObjectClassID; }
    virtual void SetHideFlags(int flags);
    virtual int GetRuntimeMemorySize() const { return 0; }
    virtual bool IsScriptBehaviour() const { return false; }
    virtual void TransferWrite(BinaryTransferWriter& transfer) { (void)transfer; }
    virtual void TransferRead(BinaryTransferReader& transfer) { (void)transfer; }
    virtual void TransferRemap(PointerRemapTransfer& transfer) { (void)transfer; }
    virtual void TransferTypeTree(TypeTreeTransfer& transfer) { (void)transfer; }

    // The base of every class's Transfer routine: Object has no serialized
    // fields.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { (void)transfer; }

    InstanceID GetInstanceID() const { return m_InstanceID; }
    // For the persistent manager, which hands out file IDs.
    void SetInstanceID(InstanceID id) { m_InstanceID = id; }
    MemLabelId GetMemoryLabel() const { return m_MemLabel; }

    bool IsPersistent() const { return (m_PersistentWord & 1u) != 0; }
    void SetIsPersistent(bool persistent);

    int GetHideFlags() const { return int(m_Flags & kHideFlagsMask); }
    // Bits 4 to 11 are temporary marks of the unused-asset collector.
    UInt32 GetTemporaryFlags() const { return (m_Flags >> 4) & 0xFFu; }
    void SetTemporaryFlags(UInt32 marks) { m_Flags = (m_Flags & ~0xFF0u) | ((marks & 0xFFu) << 4); }

    // Up to four marks a pass over many objects keeps on the objects
    // themselves instead of in a table keyed by their addresses (the load's
    // checks of tens of thousands of objects). They belong to the pass that
    // set them: a new pass sees none, so nothing has to clear them. Main
    // thread only.
    static UInt32 BeginMarkPass();
    UInt32 GetPassMarks(UInt32 pass) const { return (m_PassMarks >> 4) == pass ? (m_PassMarks & 0xFu) : 0u; }
    void AddPassMarks(UInt32 pass, UInt32 marks) { m_PassMarks = (pass << 4) | GetPassMarks(pass) | (marks & 0xFu); }
    void ClearPassMarks(UInt32 pass, UInt32 marks) { m_PassMarks = (pass << 4) | (GetPassMarks(pass) & ~marks); }

    bool IsDerivedFrom(ClassID baseID) const { return IsDerivedFrom(GetClassID(), baseID); }
    template<class T>
    bool IsDerivedFrom() const { return IsDerivedFrom(GetClassID(), T::GetClassIDStatic()); }

    // Managed wrapper binding.
    friend void WeakenScriptingObjectBinding(Object* object);
    friend bool RestoreScriptingObjectBinding(Object* object);
    UInt32 GetGCHandle() const { return m_GCHandle; }
    MonoObject* GetCachedScriptingObject() const { return m_ScriptingObject; }
    static void SetCachedScriptingObject(Object* object, MonoObject* wrapper);

    // Instance IDs and the registry.
    static void AllocateInstanceID(Object* object);
    static void ClampRuntimeInstanceIDCounter();
    static InstanceID GetRuntimeInstanceIDCounter();
    static Object* CreateByClassID(ClassID classID, InstanceID instanceID, MemLabelId label, ObjectCreationMode mode);
    static void DestroyAndFree(Object* object);

    static int FindObjectsOfClass(ClassID classID, std::vector<Object*>* out, bool sorted);
    static int FindInstanceIDsOfClass(ClassID classID, std::vector<InstanceID>* out, bool sorted);
    template<class T>
    static void FindObjectsOfType(std::vector<T*>& out)
    {
        std::vector<Object*> found;
        FindObjectsOfClass(T::GetClassIDStatic(), &found, false);
        for (Object* o : found)
            out.push_back(static_cast<T*>(o));
    }

    // Class registry.
    static void RegisterClass();
    static ClassID GetClassIDStatic() { return kObjectClassID; }
    static const char* GetClassStringStatic() { return "Object"; }
    static bool IsAbstract() { return true; }

    static void RegisterClassCallbacks(ClassID classID, ClassCallbackFunction* registerClass,
                                       ClassCallbackFunction* initialize, ClassCallbackFunction* postInitialize,
                                       ClassCallbackFunction* cleanup);
    static ObjectClassInfo* AddClassToRegistry(ClassID classID, ClassID parentID, const char* name, int size,
                                               ObjectFactoryFunction* factory, bool isAbstract);
    static void InitializeAllClasses();
    static void CallInitializeClassCallbacks();
    static void CallPostInitializeClassCallbacks();
    static void CleanupAllClasses();

    static const ObjectClassInfo* ClassIDToClassInfo(ClassID classID);
    static const std::string& ClassIDToClassName(ClassID classID);
    static const std::string& GetClassName(const Object& object);
    static ClassID ClassNameToClassID(const char* name);
    static ClassID ClassNameStringToClassID(const std::string& name);
    static ClassID GetSuperClassID(ClassID classID);
    // Mended: IDs outside the derivation table (negative, at or above the
    // maximum) answer false instead of reading past the bit table.
    static bool IsDerivedFrom(ClassID derivedID, ClassID baseID);
    static bool IsClassRegistered(ClassID classID);
    static void FindDerivedClasses(ClassID baseID, std::vector<ClassID>& out, bool onlyConcrete);
    static ClassID GetMaximumClassID();
    static ClassID GetHighestRegisteredClassID();
    static const std::map<ClassID, ObjectClassInfo>& GetClassMap();
    // Which of the start-up and shut-down callbacks a class registered
    // (kClassInitializeCallback | kClassPostInitializeCallback | kClassCleanupCallback).
    enum
    {
        kClassInitializeCallback = 1,
        kClassPostInitializeCallback = 2,
        kClassCleanupCallback = 4
    };
    static int GetClassCallbackKinds(ClassID classID);

    template<class T>
    static T* Produce(InstanceID instanceID = 0, MemLabelId label = kMemBaseObject,
                      ObjectCreationMode mode = kCreateOnMainThread)
    {
        return static_cast<T*>(CreateByClassID(T::GetClassIDStatic(), instanceID, label, mode));
    }

protected:
    // Runs the constructor of T in memory allocated under the label; the
    // factories of the registered classes are built from this.
    template<class T>
    static Object* ProduceHelper(MemLabelId label, ObjectCreationMode mode)
    {
        void* memory = AllocateObjectMemory(sizeof(T), alignof(T), label);
        if (memory == nullptr)
            return nullptr;
        return new (memory) T(label, mode);
    }

private:
    static void* AllocateObjectMemory(size_t size, size_t alignment, MemLabelId label);

    friend class ClassObjectLists;
    static const ClassID kNotListed = -1;

    InstanceID m_InstanceID;
    UInt32 m_PersistentWord;
    MemLabelId m_MemLabel;
    UInt32 m_Flags;
    UInt32 m_GCHandle;
    // The registry's class lists: the class the object is listed under
    // (kNotListed when it is not) and its index in that list.
    UInt32 m_ClassListIndex;
    ClassID m_ListedClassID;
    // The pass number (upper 28 bits) and its marks (lower 4); in what was
    // padding before the pointer.
    UInt32 m_PassMarks;
    MonoObject* m_ScriptingObject;
};

void RegisterMaximumClassID(ClassID maximum);

// Registration of all engine classes. Each area hands over its registration
// routine (one file per area); RegisterAllClasses records the object model's
// classes, every area's callbacks in the order given, then the modules'.
typedef void ClassRegistrationAreaFunction();
void AddClassRegistrationArea(ClassRegistrationAreaFunction* function);
const std::vector<ClassRegistrationAreaFunction*>& GetClassRegistrationAreas();
void RegisterObjectModelClasses();
void RegisterAllClasses();

struct ModuleRegistration
{
    void (*registerClasses)(void* argument);
    void (*unused)(void* argument);
};
void AddModuleRegistration(const ModuleRegistration& module);
void RegisterModuleClasses(void* argument);
// Fills the module table with the engine's built-in modules; set by the area
// that owns them (the navigation module). Without it the table stays empty.
void SetAllModulesRegistration(void (*registerAllModules)());
int GetModuleRegistrationCount();

// Registry access.
void RegisterObjectInIDMap(Object* object);
void RegisterObjectInIDMapLocked(Object* object);
Object* LookUpObjectInIDMap(InstanceID id);
Object* LookUpObjectInIDMapLocked(InstanceID id);
Object* FindObjectByIDLocked(InstanceID id);
Object* LoadPersistentObject(InstanceID id);
// For a reference that names a class: an object its file records as another
// class is not read for it (null), nor is one in memory handed out, nor one
// that the awake of its read on the main thread destroyed.
Object* FindObjectOfClassByIDLocked(InstanceID id, ClassID classID);
Object* LoadPersistentObjectOfClass(InstanceID id, ClassID classID);
bool IsObjectAvailable(InstanceID id);
void RemoveLoadedInstanceIDs(InstanceID* ids, int count);
InstanceID FileAndPathIDToInstanceID(SInt32 fileID, SInt32 pathID);
void InstanceIDToFileAndPathID(InstanceID id, SInt32& fileID, SInt32& pathID);
void LockObjectIDMap();
void UnlockObjectIDMap();
size_t GetObjectIDMapSize();
bool IsObjectIDMapCreated();

struct ObjectIDMapLock
{
    ObjectIDMapLock() { LockObjectIDMap(); }
    ~ObjectIDMapLock() { UnlockObjectIDMap(); }
    ObjectIDMapLock(const ObjectIDMapLock&) = delete;
    ObjectIDMapLock& operator=(const ObjectIDMapLock&) = delete;
};

void DestroyAndFreeLocked(Object* object);
void DeleteObject(Object* object);
void DestroyObjectByInstanceID(InstanceID id);

void SetImmediateDestroyForbidden(bool forbidden);
bool IsImmediateDestroyForbidden();

// Managed wrapper binding used by the unused-asset collector.
void WeakenScriptingObjectBinding(Object* object);
bool RestoreScriptingObjectBinding(Object* object);

// The Jenkins 32-bit integer hash that places IDs in the registry.
UInt32 InstanceIDHash(InstanceID id);

#include "Runtime/BaseClasses/PPtr.h"
