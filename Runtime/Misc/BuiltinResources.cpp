/*
 * Turns a compiled-in table of names, classes and local IDs into a sorted list that is searched by
 * name and class. InitializeResources must run first, as it assigns the instance IDs and sorts the
 * list for FindEntry's binary search. GetResource then loads an object the first time it is asked
 * for and later finds it in the ID map.
 */
#include "Runtime/Misc/BuiltinResources.h"

#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct TableRow
{
    SInt32 localID;
    const char* name;
    const char* className;
};

const TableRow kBuiltinResourceTable[] = {
#include "Runtime/Misc/BuiltinResourceTable.inc"
};

// Orders by name and then by class, so one name may serve several classes. The sort and the search
// must both use this order.
bool EntryLess(const BuiltinResourceManager::Entry& a, const BuiltinResourceManager::Entry& b)
{
    int order = strcmp(a.name, b.name);
    return order != 0 ? order < 0 : a.classID < b.classID;
}
} // namespace

BuiltinResourceManager& GetBuiltinResourceManager()
{
    static BuiltinResourceManager manager;
    return manager;
}

// Scans the raw table by class name, so it works before the manager is initialised.
SInt32 FindBuiltinResourceLocalID(const std::string& name, const std::string& className)
{
    for (const TableRow& row : kBuiltinResourceTable)
        if (name == row.name && className == row.className)
            return row.localID;
    return 0;
}

void InitializeBuiltinResources()
{
    BuiltinResourceManager& manager = GetBuiltinResourceManager();
    if (!manager.IsReady())
        manager.InitializeResources();
}

void BuiltinResourceManager::InitializeResources()
{
    // Must be set before the loop, because RegisterResource builds each instance ID from this
    // path.
    m_FilePath = "Library/tavro default resources";
    m_Ready = true;
    m_Entries.clear();
    for (const TableRow& row : kBuiltinResourceTable)
        RegisterResource(row.localID, row.name, row.className);
    std::sort(m_Entries.begin(), m_Entries.end(), EntryLess);
}

// Appends without sorting, so an entry can be relied on in FindEntry only after a sort like the
// one in InitializeResources. The name pointer is kept, not the text, so the string must outlive
// the entry.
InstanceID BuiltinResourceManager::RegisterResource(SInt32 localID, const char* name, const char* className)
{
    Entry entry;
    entry.name = name;
    entry.classID = Object::ClassNameToClassID(className);
    entry.localID = localID;
    entry.instanceID = GetPersistentManager().PathAndLocalIDToInstanceID(m_FilePath, localID);
    m_Entries.push_back(entry);
    return entry.instanceID;
}

const BuiltinResourceManager::Entry* BuiltinResourceManager::FindEntry(ClassID classID, const std::string& name) const
{
    // The key borrows name's characters for this call only; the two zero IDs take no part in the
    // ordering.
    Entry key{name.c_str(), classID, 0, 0};
    auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), key, EntryLess);
    // The search may stop at a neighbour. With entries A/5, A/9 and B/2, looking for A/7 stops at
    // A/9, whose class differs, so the answer is null. The class must match exactly; a base class
    // finds nothing.
    if (found == m_Entries.end() || found->classID != classID || name != found->name)
        return nullptr;
    return &*found;
}

Object* BuiltinResourceManager::GetResource(ClassID classID, const std::string& name)
{
    // The halo and GUI shaders are asked for before start-up has filled the
    // table; they find nothing either, but get their error line.
    if (!m_Ready && name != "Internal-Halo.shader" && name != "Internal-GUITexture.shader")
        return nullptr;
    const Entry* entry = FindEntry(classID, name);
    if (entry == nullptr)
        return nullptr;
    Object* object = nullptr;
    if (entry->instanceID != 0)
    {
        object = LookUpObjectInIDMap(entry->instanceID);
        if (object == nullptr)
            object = LoadPersistentObject(entry->instanceID);
    }
    if (object != nullptr && object->IsDerivedFrom(classID))
        return object;
    // Reached only for a listed resource whose object did not load or is of another class; an
    // unknown name returns null above without a message.
    ErrorString("The resource " + name + " could not be loaded from the resource file!");
    return nullptr;
}
