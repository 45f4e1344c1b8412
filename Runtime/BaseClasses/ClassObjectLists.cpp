#include "Runtime/BaseClasses/ClassObjectLists.h"

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"

namespace
{
// Keys that no object has: the map reserves one for empty and one for
// erased buckets.
const Object* const kNoObject = nullptr;
const Object* const kErasedObject = reinterpret_cast<const Object*>(uintptr_t(1));
} // namespace

size_t ClassObjectLists::PointerHash::operator()(const Object* object) const
{
    // Objects are aligned, so the low bits of their addresses say nothing:
    // they are mixed into the whole word.
    uint64_t value = uint64_t(reinterpret_cast<uintptr_t>(object));
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    return size_t(value);
}

ClassObjectLists::ClassObjectLists()
{
    m_Places.set_empty_key(kNoObject);
    m_Places.set_deleted_key(kErasedObject);
    // As the registry's table: kept at its largest size.
    m_Places.min_load_factor(0.0f);
}

bool ClassObjectLists::IsDerived(ClassID derivedID, ClassID baseID)
{
    return Object::IsDerivedFrom(derivedID, baseID);
}

void ClassObjectLists::Add(Object* object, ClassID classID)
{
    if (object == kNoObject || object == kErasedObject || m_Places.find(object) != m_Places.end())
        return;
    std::vector<Object*>& list = m_Lists[classID];
    Place place = {&list, list.size()};
    list.push_back(object);
    m_Places.insert(std::make_pair(object, place));
}

void ClassObjectLists::Remove(Object* object)
{
    google::dense_hash_map<const Object*, Place, PointerHash>::iterator found = m_Places.find(object);
    if (found == m_Places.end())
        return;
    Place place = found->second;
    m_Places.erase(found);
    std::vector<Object*>& list = *place.list;
    // The last object takes the freed slot, so removal does not depend on
    // how many objects the class has.
    Object* last = list.back();
    list.pop_back();
    if (last != object)
    {
        list[place.index] = last;
        m_Places[last].index = place.index;
    }
}

void ClassObjectLists::Clear()
{
    m_Lists.clear();
    m_Places.clear();
}
