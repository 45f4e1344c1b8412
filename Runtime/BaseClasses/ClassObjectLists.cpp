#include "Runtime/BaseClasses/ClassObjectLists.h"

#include "Runtime/BaseClasses/BaseObject.h"

bool ClassObjectLists::IsDerived(ClassID derivedID, ClassID baseID)
{
    return Object::IsDerivedFrom(derivedID, baseID);
}

std::vector<Object*>* ClassObjectLists::ListHolding(const Object* object)
{
    if (object->m_ListedClassID == Object::kNotListed)
        return nullptr;
    std::map<ClassID, std::vector<Object*>>::iterator found = m_Lists.find(object->m_ListedClassID);
    if (found == m_Lists.end())
        return nullptr;
    std::vector<Object*>& list = found->second;
    // A place left over from lists that were cleared says nothing.
    if (object->m_ClassListIndex >= list.size() || list[object->m_ClassListIndex] != object)
        return nullptr;
    return &list;
}

void ClassObjectLists::Add(Object* object, ClassID classID)
{
    if (object == nullptr || ListHolding(object) != nullptr)
        return;
    std::vector<Object*>& list = m_Lists[classID];
    object->m_ListedClassID = classID;
    object->m_ClassListIndex = UInt32(list.size());
    list.push_back(object);
    ++m_Count;
}

void ClassObjectLists::Remove(Object* object)
{
    std::vector<Object*>* list = ListHolding(object);
    if (list == nullptr)
        return;
    // The last object takes the freed slot, so removal does not depend on
    // how many objects the class has.
    const UInt32 index = object->m_ClassListIndex;
    Object* last = list->back();
    list->pop_back();
    if (last != object)
    {
        (*list)[index] = last;
        last->m_ClassListIndex = index;
    }
    object->m_ListedClassID = Object::kNotListed;
    --m_Count;
}

void ClassObjectLists::Clear()
{
    m_Lists.clear();
    m_Count = 0;
}
