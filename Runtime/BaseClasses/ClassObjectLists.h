#pragma once

// The registry's live objects, one list per class ID, kept beside the
// instance-ID map. A search for the objects of a class walks the lists of the
// classes derived from it, not the map: the map is sized for 65535 objects,
// and walking its 131072 buckets cost more at start-up than the objects did.
//
// Each listed object carries its own place (the class it is listed under and
// its index there), so listing and unlisting touch the object and its list
// only: a level's every object comes and goes through here. An unlisted
// object leaves a hole in its list, and the holes go in one sweep once they
// are most of the list (at once when they are all of it): a level's unload
// does not move the class's last object into each freed place, a write to
// an object far away in memory for every object destroyed, and a list keeps
// the order in which its objects came, which is their order in memory.
//
// The registry owns the lists and follows the map's locking: whoever may
// insert into or erase from the map holds the registry lock where other
// threads use it, and the lists change only with the map.

#include <cstddef>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/InstanceID.h"

class Object;

class ClassObjectLists
{
public:
    ClassObjectLists() : m_Count(0) {}

    // The object joins the list of the class; an object already listed is
    // left where it is.
    void Add(Object* object, ClassID classID);
    // Nothing for an object that is not listed.
    void Remove(Object* object);
    void Clear();
    size_t GetCount() const { return m_Count; }

    // Calls visit(Object*) for every listed object whose class derives from
    // the class ID (the class itself included). The lists must not change
    // while it runs.
    template<class Visit>
    void ForEachDerivedFrom(ClassID classID, Visit visit) const;

private:
    // A class's objects in the order they were listed; null where one was
    // unlisted since the last sweep.
    struct List
    {
        std::vector<Object*> objects;
        size_t holes = 0;
    };

    static bool IsDerived(ClassID derivedID, ClassID baseID);
    // The list that holds the object at its recorded place, or null.
    List* ListHolding(const Object* object);
    // Drops the holes; the objects after one move down and take their new
    // places.
    static void Sweep(List& list);

    // Node-based: a list's address stays valid while other classes are added.
    std::map<ClassID, List> m_Lists;
    size_t m_Count;
};

template<class Visit>
void ClassObjectLists::ForEachDerivedFrom(ClassID classID, Visit visit) const
{
    for (const std::map<ClassID, List>::value_type& entry : m_Lists)
    {
        if (entry.second.objects.empty() || !IsDerived(entry.first, classID))
            continue;
        for (Object* object : entry.second.objects)
        {
            if (object != nullptr)
                visit(object);
        }
    }
}
