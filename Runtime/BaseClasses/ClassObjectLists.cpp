#include "Runtime/BaseClasses/ClassObjectLists.h"

#include "Runtime/BaseClasses/BaseObject.h"

bool ClassObjectLists::IsDerived(ClassID derivedID, ClassID baseID)
{
    return Object::IsDerivedFrom(derivedID, baseID);
}

ClassObjectLists::List* ClassObjectLists::ListHolding(const Object* object)
{
    if (object->m_ListedClassID == Object::kNotListed)
        return nullptr;
    std::map<ClassID, List>::iterator found = m_Lists.find(object->m_ListedClassID);
    if (found == m_Lists.end())
        return nullptr;
    List& list = found->second;
    // A place left over from lists that were cleared says nothing.
    if (object->m_ClassListIndex >= list.objects.size() || list.objects[object->m_ClassListIndex] != object)
        return nullptr;
    return &list;
}

void ClassObjectLists::Add(Object* object, ClassID classID)
{
    if (object == nullptr || ListHolding(object) != nullptr)
        return;
    List& list = m_Lists[classID];
    object->m_ListedClassID = classID;
    object->m_ClassListIndex = UInt32(list.objects.size());
    list.objects.push_back(object);
    ++m_Count;
}

void ClassObjectLists::Remove(Object* object)
{
    List* list = ListHolding(object);
    if (list == nullptr)
        return;
    list->objects[object->m_ClassListIndex] = nullptr;
    list->holes++;
    object->m_ListedClassID = Object::kNotListed;
    --m_Count;
    // Each sweep moves at most a quarter of the list, the objects that
    // outlived three times as many: removal stays constant work on average,
    // and a search walks at most four places per listed object.
    if (list->holes == list->objects.size())
    {
        list->objects.clear();
        list->holes = 0;
    }
    else if (list->holes * 4 > list->objects.size() * 3)
        Sweep(*list);
}

void ClassObjectLists::Sweep(List& list)
{
    size_t kept = 0;
    for (Object* object : list.objects)
    {
        if (object == nullptr)
            continue;
        object->m_ClassListIndex = UInt32(kept);
        list.objects[kept++] = object;
    }
    list.objects.resize(kept);
    list.holes = 0;
}

void ClassObjectLists::Clear()
{
    m_Lists.clear();
    m_Count = 0;
}
