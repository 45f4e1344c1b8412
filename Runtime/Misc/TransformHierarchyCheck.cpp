// The load-time check of the transform hierarchy. Destruction walks the
// hierarchy from the roots through the children lists and frees every
// transform it reaches; a transform that its father's list does not name, or
// a list entry naming a transform of another father, would outlive that walk
// or be reached after it was freed. Everything here is linear in the number
// of transforms read, with no recursion: hierarchies are as deep as the data
// make them.

#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Prefetch.h"

namespace Tavro
{

namespace
{
std::string Describe(const Transform& transform)
{
    return transform.GetGameObjectPtr() != nullptr ? FormatToString("'%s'", transform.GetName())
                                                   : std::string("a Transform without a game object");
}

void ReportCut(const Transform& transform, const std::string& what)
{
    std::string subject = transform.GetGameObjectPtr() != nullptr
                              ? FormatToString("The Transform of '%s'", transform.GetName())
                              : std::string("A Transform without a game object");
    TAVRO_REPORT(subject + " " + what, kError, transform.GetInstanceID());
}
} // namespace

void Transform::CheckLoadedHierarchy(const std::vector<Transform*>& loaded)
{
    if (loaded.empty())
        return;
    // Marks of this check on the transforms themselves: read in this load,
    // kept by its father's list, on the walk up, walked to its root.
    enum : UInt32
    {
        kInBatch = 1,
        kListed = 2,
        kOnWalk = 4,
        kDone = 8
    };
    const UInt32 pass = Object::BeginMarkPass();
    // Without its game object a transform is in no hierarchy: nothing would
    // destroy it with its father or its children. (Marked in the same walk:
    // this looks at no other transform.)
    for (size_t index = 0; index < loaded.size(); index++)
    {
        PrefetchAhead(loaded.data(), loaded.size(), index, sizeof(Transform));
        Transform* t = loaded[index];
        t->AddPassMarks(pass, kInBatch);
        if (t->GetGameObjectPtr() != nullptr || (t->m_Father.IsNull() && t->m_Children.empty()))
            continue;
        ReportCut(*t, "is cut from the hierarchy");
        t->m_Father = nullptr;
        t->m_Children.clear();
    }

    // A list keeps the entries that load, name it as their father and come
    // once. Only the father can keep a child, so a child met twice is a
    // second entry of the same list.
    for (size_t index = 0; index < loaded.size(); index++)
    {
        PrefetchAhead(loaded.data(), loaded.size(), index, sizeof(Transform));
        Transform* t = loaded[index];
        size_t kept = 0;
        for (size_t i = 0; i < t->m_Children.size(); i++)
        {
            Transform* child = t->m_Children[i].Get();
            if (child == nullptr)
                ReportCut(*t, "lists a child that can't be loaded; the entry is removed");
            else if (child->m_Father.GetInstanceID() != t->GetInstanceID())
                ReportCut(*t, "lists a child (" + Describe(*child) +
                                  ") whose father is another transform; the entry is removed");
            else if (child->GetPassMarks(pass) & kListed)
                ReportCut(*t, "lists the child " + Describe(*child) + " twice; the second entry is removed");
            else
            {
                child->AddPassMarks(pass, kListed);
                t->m_Children[kept++] = t->m_Children[i];
            }
        }
        t->m_Children.resize(kept);
    }

    // A father that its child names must list it; one read before this load
    // was checked then, and is asked.
    for (size_t index = 0; index < loaded.size(); index++)
    {
        PrefetchAhead(loaded.data(), loaded.size(), index, sizeof(Transform));
        Transform* t = loaded[index];
        Transform* father = t->GetParent();
        if (father == nullptr)
            continue;
        bool listedByFather = (father->GetPassMarks(pass) & kInBatch) ? (t->GetPassMarks(pass) & kListed) != 0
                                                                       : father->FindChild(t) != -1;
        if (listedByFather)
            continue;
        ReportCut(*t, "is not listed by its father; it becomes a root");
        t->m_Father = nullptr;
    }

    // Fathers and lists agree now; a chain of fathers that comes back to a
    // transform on it is cut where it closes. Transforms read before are
    // checked already, so a walk stops at them.
    std::vector<Transform*> walk;
    for (size_t index = 0; index < loaded.size(); index++)
    {
        PrefetchAhead(loaded.data(), loaded.size(), index, sizeof(Transform));
        Transform* start = loaded[index];
        walk.clear();
        for (Transform* t = start; t != nullptr && (t->GetPassMarks(pass) & kInBatch); t = t->GetParent())
        {
            const UInt32 seen = t->GetPassMarks(pass);
            if (seen & kDone)
                break;
            if (seen & kOnWalk)
            {
                Transform* last = walk.back();
                ReportCut(*last, "closes a cycle of fathers; it becomes a root");
                int index = t->FindChild(last);
                if (index != -1)
                    t->m_Children.erase(t->m_Children.begin() + index);
                last->m_Father = nullptr;
                break;
            }
            t->AddPassMarks(pass, kOnWalk);
            walk.push_back(t);
        }
        for (Transform* t : walk)
        {
            t->ClearPassMarks(pass, kOnWalk);
            t->AddPassMarks(pass, kDone);
        }
    }
}

bool Transform::ListsChild(InstanceID child) const
{
    for (size_t i = 0; i < m_Children.size(); i++)
    {
        if (m_Children[i].GetInstanceID() == child)
            return true;
    }
    return false;
}

// A transform read alone names a father and children that the file's other
// objects were never checked against: its father may not list it, and a
// reference that followed a list to it (a father's, or its game object's,
// read before) holds it as soon as it is let in. So it is let in only when
// its links are confirmed; what is not read yet is asked once it is, one
// father at a time (chains of fathers are as long as the data make them).
bool Transform::CheckLinksReadAlone()
{
    m_FatherUnconfirmed = 0;
    if (m_Father.IsNull())
        return true;
    if (m_Father.IsTagged() && LookUpObjectInIDMap(m_Father.GetInstanceID()) == nullptr)
    {
        m_FatherUnconfirmed = 1;
        return true;
    }
    Transform* father = m_Father.Get();
    if (father == nullptr || (father != this && father->ListsChild(GetInstanceID())))
        return true;
    PersistentManager* persistent = GetPersistentManagerInstance();
    const std::string file = persistent != nullptr ? persistent->InstanceIDToPathName(GetInstanceID()) : std::string();
    TAVRO_REPORT(FormatToString("The Transform of '%s' in '%s' is not listed by its father; it is not loaded",
                                GetName(), file.c_str()),
                 kError, father->GetInstanceID());
    return false;
}

bool Transform::ListsUnresolvedChild() const
{
    for (const TaggedObjectPtr<Transform>& child : m_Children)
    {
        if (child.IsTagged() && child.GetInstanceID() != 0)
            return true;
    }
    return false;
}

void Transform::DropChildOfAnother(const Transform& dying)
{
    if (dying.m_Father.GetInstanceID() == GetInstanceID())
        return;
    for (size_t i = 0; i < m_Children.size();)
    {
        if (!m_Children[i].IsTagged() && m_Children[i].GetWord() == reinterpret_cast<uintptr_t>(&dying))
        {
            ReportCut(*this, FormatToString("lists a child ('%s') whose father is another transform; the entry is removed",
                                            dying.GetName()));
            m_Children.erase(m_Children.begin() + (long)i);
        }
        else
            i++;
    }
}

void Transform::ConfirmFather() const
{
    m_FatherUnconfirmed = 0;
    // Read alone now if need be, with its own links checked.
    Transform* father = m_Father.Get();
    if (father == nullptr || (father != this && father->ListsChild(GetInstanceID())))
        return;
    ReportCut(*this, "is not listed by its father; it becomes a root");
    m_Father = nullptr;
}

} // namespace Tavro
