/*
 * Keeps the engine's class records by class ID and answers questions about names, parents and
 * derivation. RegisterClassCallbacks fills one slot per class; InitializeAllClasses runs the
 * register callbacks, which can add records through AddClassToRegistry, and then builds two bit
 * tables from the class map. IsDerivedFrom and IsClassRegistered read only those tables, so they
 * answer false until that has happened, while the name and info lookups read the maps directly.
 * CleanupAllClasses drops the callbacks, records and tables, but module registrations and
 * registration areas stay.
 */
#include "Runtime/BaseClasses/BaseObject.h"

#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/InstanceIDRegistry.h"
#include "Runtime/Utilities/BitArray.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct ClassCallbacks
{
    ClassCallbackFunction* registerClass;
    ClassCallbackFunction* initialize;
    ClassCallbackFunction* postInitialize;
    ClassCallbackFunction* cleanup;
};

// Orders the keys by their text. Without it the map would compare addresses, and a caller's own
// copy of a name would not be found.
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};

// Indexed by class ID. IDs without callbacks leave slots of null pointers, so each pass tests the
// pointer before it calls.
std::vector<ClassCallbacks>* gClassCallbacks = nullptr;
std::map<ClassID, ObjectClassInfo>* gClassMap = nullptr;
std::map<const char*, ClassID, CStringLess>* gClassNameMap = nullptr;
ClassID gMaximumClassID = 0;
BitArray gRegisteredClasses;
// A square table in one array: the bit at derived * maximum + base is set when derived is base
// itself or descends from it.
BitArray gDerivationMatrix;

std::vector<ClassRegistrationAreaFunction*>& ClassRegistrationAreas()
{
    // Built on the first call, so an area can be added even while other files' globals are still
    // being constructed.
    static std::vector<ClassRegistrationAreaFunction*> areas;
    return areas;
}

enum
{
    kModuleTableCapacity = 8
};

// The registry's reports name the object base's source and lines, as the
// engine's logs always have.
const char* const kRegistryReportFile = "Runtime/BaseClasses/BaseObject";
enum
{
    kMaximumTooLowLine = 821,
    kAlreadyRegisteredLine = 1115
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

} // namespace

void EmptyClassCallback()
{
}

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
    // Registering ID 5 in an empty vector makes six slots, with 0 to 4 left null. A lower ID
    // registered later finds its slot already there.
    if (gClassCallbacks->size() < size_t(classID) + 1)
        gClassCallbacks->resize(size_t(classID) + 1, ClassCallbacks());
    ClassCallbacks& slot = (*gClassCallbacks)[classID];
    // One non-null callback is enough to mark the slot as taken. If the report returns, the newer
    // callbacks replace the older ones.
    if (slot.registerClass || slot.initialize || slot.postInitialize || slot.cleanup)
        ReportMessageString(FormatToString("ClassID: %d is already registered. ClassID's have to be unique", classID),
                            0, kRegistryReportFile, kAlreadyRegisteredLine, kOutOfMemoryMode, 0);
    slot.registerClass = registerClass;
    slot.initialize = initialize;
    slot.postInitialize = postInitialize;
    slot.cleanup = cleanup;
}

// The first registration of an ID wins: a repeated call changes nothing and returns the existing
// record. The returned pointer stays valid until CleanupAllClasses deletes the map.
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
        // The parent is looked up only here and never again, so it must be registered before its
        // child. Otherwise the child's ancestor chain ends at the child.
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
    // The map is ordered by ID, so its last key is the highest.
    return gClassMap->rbegin()->first;
}

void Object::InitializeAllClasses()
{
    CreateIDMapIfNeeded();
    if (gClassCallbacks == nullptr)
        return;
    // The vector is indexed afresh on each step, because a register callback that adds further
    // callbacks can make it grow and move.
    for (size_t i = 0; i < gClassCallbacks->size(); ++i)
    {
        ClassCallbackFunction* registerClass = (*gClassCallbacks)[i].registerClass;
        if (registerClass)
            registerClass();
    }

    ClassID highest = GetHighestRegisteredClassID();
    // Without a preset maximum the tables are sized to fit: a highest ID of 3 gives 4. With no
    // classes the highest is -1, which gives 0 and empty tables.
    if (gMaximumClassID == 0)
        gMaximumClassID = highest + 1;
    // If the report returns, classes at or above the maximum are left out of both bit tables,
    // though they remain in the class map.
    if (gMaximumClassID < highest + 1)
        ReportMessageString("Predefined maximum classID is too low. Please change RegisterMaximumClassID in "
                            "RegisterAllClasses to the highest possible classID used in a player + 1.",
                            0, kRegistryReportFile, kMaximumTooLowLine, kOutOfMemoryMode, 0);

    UInt32 maximum = UInt32(std::max(gMaximumClassID, 0));
    // Emptied first, so that after the second resize each bit is a new one and starts as false.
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
        // The walk starts at the class itself, so a class counts as derived from itself. With a
        // maximum of 4, class 2 under class 0 sets bits 2 * 4 + 2 = 10 and 2 * 4 + 0 = 8.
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

// The cleanup callbacks run first, while the class records can still be looked up. Pointers and
// name references handed out earlier are invalid afterwards, and callbacks must be registered
// again before another start-up.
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
    DestroyIDMap();
    // The class records go too, so that a later start-up registers afresh.
    delete gClassNameMap;
    gClassNameMap = nullptr;
    // Deleted after the name map, whose keys point into these records.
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
    // Static because a reference is returned; it serves every unknown ID.
    static const std::string empty;
    const ObjectClassInfo* info = ClassIDToClassInfo(classID);
    return info ? info->className : empty;
}

const std::string& Object::GetClassName(const Object& object)
{
    return ClassIDToClassName(object.GetClassID());
}

// Returns -1 for a null or unknown name. When two classes share a name, the one registered first
// is found, as the map's insert keeps the existing entry.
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
    // An unregistered class and a class without a parent both give 0, so the result alone does not
    // tell them apart.
    if (info == nullptr || info->parent == nullptr)
        return 0;
    return info->parent->classID;
}

bool Object::IsDerivedFrom(ClassID derivedID, ClassID baseID)
{
    // The row width is the size the tables were built with. gMaximumClassID could have been set
    // again since, which would make the index point into the wrong row.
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

// Appends to out without clearing it, in ascending ID order. The base class is itself included,
// unless it is abstract and only concrete classes are wanted.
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

// Gives a bit mask of the later callbacks. A slot with only a register callback gives 0, the same
// as an unknown class.
int Object::GetClassCallbackKinds(ClassID classID)
{
    if (gClassCallbacks == nullptr || classID < 0 || size_t(classID) >= gClassCallbacks->size())
        return 0;
    const ClassCallbacks& slot = (*gClassCallbacks)[classID];
    return (slot.initialize ? kClassInitializeCallback : 0) | (slot.postInitialize ? kClassPostInitializeCallback : 0) |
           (slot.cleanup ? kClassCleanupCallback : 0);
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
    // Adding the same function twice keeps one entry, so the list holds no repeats.
    if (std::find(areas.begin(), areas.end(), function) == areas.end())
        areas.push_back(function);
}

const std::vector<ClassRegistrationAreaFunction*>& GetClassRegistrationAreas()
{
    return ClassRegistrationAreas();
}

void AddModuleRegistration(const ModuleRegistration& module)
{
    // The table has a fixed size: with eight entries present, a ninth is reported and dropped.
    // Repeated modules are not filtered out.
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
    // The hook is the fallback for an empty table and is expected to fill it. Once a module has
    // been added, by the hook or directly, it is not called again.
    if (gModuleCount == 0 && gRegisterAllModules)
        gRegisterAllModules();
    for (int i = 0; i < gModuleCount; ++i)
    {
        if (gModules[i].registerClasses)
            gModules[i].registerClasses(argument);
    }
}
