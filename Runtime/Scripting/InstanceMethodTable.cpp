#include "Runtime/Scripting/InstanceMethodTable.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Runtime/Scripting/Backend/ScriptingBackend.h"

namespace
{
bool NameLess(const InstanceMethodTable::Entry& a, const InstanceMethodTable::Entry& b)
{
    return strcmp(a.first, b.first) < 0;
}

bool SameName(const InstanceMethodTable::Entry& a, const InstanceMethodTable::Entry& b)
{
    return strcmp(a.first, b.first) == 0;
}
} // namespace

InstanceMethodTable::InstanceMethodTable(const std::vector<ScriptingMethodPtr>& ownMethods,
                                         const InstanceMethodTable* inherited)
{
    std::vector<Entry> own;
    own.reserve(ownMethods.size());
    for (ScriptingMethodPtr method : ownMethods)
        if (method->isInstance)
            own.push_back(Entry(GetMethodName(method), method));
    // Of overloads, the first in metadata order answers: the sort keeps it
    // first among its equals and unique keeps the first.
    std::stable_sort(own.begin(), own.end(), NameLess);
    own.erase(std::unique(own.begin(), own.end(), SameName), own.end());
    if (inherited == nullptr)
    {
        m_Entries.swap(own);
        return;
    }
    // A name in both is taken from the first range: the class's own method
    // hides its base classes'.
    m_Entries.reserve(own.size() + inherited->m_Entries.size());
    std::set_union(own.begin(), own.end(), inherited->m_Entries.begin(), inherited->m_Entries.end(),
                   std::back_inserter(m_Entries), NameLess);
}

ScriptingMethodPtr InstanceMethodTable::Find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    std::vector<Entry>::const_iterator found =
        std::lower_bound(m_Entries.begin(), m_Entries.end(), name,
                         [](const Entry& entry, const char* key) { return strcmp(entry.first, key) < 0; });
    return found != m_Entries.end() && strcmp(found->first, name) == 0 ? found->second : nullptr;
}
