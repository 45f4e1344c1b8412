#pragma once

// The registry's live objects, one list per class ID, kept beside the
// instance-ID map. A search for the objects of a class walks the lists of the
// classes derived from it, not the map: the map is sized for 65535 objects,
// and walking its 131072 buckets cost more at start-up than the objects did.
//
// The registry owns the lists and follows the map's locking: whoever may
// insert into or erase from the map holds the registry lock where other
// threads use it, and the lists change only with the map.

#include <map>
#include <vector>

#include <sparsehash/dense_hash_map>

#include "Runtime/BaseClasses/InstanceID.h"

class Object;

class ClassObjectLists
{
public:
    ClassObjectLists();

    // The object joins the list of the class; an object already listed is
    // left where it is.
    void Add(Object* object, ClassID classID);
    // Nothing for an object that is not listed.
    void Remove(Object* object);
    void Clear();
    size_t GetCount() const { return m_Places.size(); }
    // Room for `additional` more objects without a rehash on the way.
    void Reserve(size_t additional) { m_Places.resize(m_Places.size() + additional); }

    // Calls visit(Object*) for every listed object whose class derives from
    // the class ID (the class itself included). The lists must not change
    // while it runs.
    template<class Visit>
    void ForEachDerivedFrom(ClassID classID, Visit visit) const;

private:
    struct Place
    {
        std::vector<Object*>* list;
        size_t index;
    };
    struct PointerHash
    {
        size_t operator()(const Object* object) const;
    };

    static bool IsDerived(ClassID derivedID, ClassID baseID);

    // Node-based: a list's address stays valid while other classes are added.
    std::map<ClassID, std::vector<Object*>> m_Lists;
    google::dense_hash_map<const Object*, Place, PointerHash> m_Places;
};

template<class Visit>
void ClassObjectLists::ForEachDerivedFrom(ClassID classID, Visit visit) const
{
    for (const std::map<ClassID, std::vector<Object*>>::value_type& entry : m_Lists)
    {
        if (entry.second.empty() || !IsDerived(entry.first, classID))
            continue;
        for (Object* object : entry.second)
            visit(object);
    }
}
