#include "Runtime/Scripting/InstanceMethodTable.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingMethodRegistry.h"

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

InstanceMethodTable::InstanceMethodTable(ScriptingMethodRegistry* registry, std::vector<Entry> ownInstanceMethods,
                                         const InstanceMethodTable* inherited)
    : m_Registry(registry), m_Own(std::move(ownInstanceMethods))
{
    // Of overloads, the first in metadata order answers: the sort keeps it
    // first among its equals and unique keeps the first.
    std::stable_sort(m_Own.begin(), m_Own.end(), NameLess);
    m_Own.erase(std::unique(m_Own.begin(), m_Own.end(), SameName), m_Own.end());
    if (inherited == nullptr)
        m_Entries = m_Own;
    else
    {
        // A name in both is taken from the first range: the class's own method
        // hides its base classes'.
        m_Entries.reserve(m_Own.size() + inherited->m_Entries.size());
        std::set_union(m_Own.begin(), m_Own.end(), inherited->m_Entries.begin(), inherited->m_Entries.end(),
                       std::back_inserter(m_Entries), NameLess);
    }
    m_Records.reset(new std::atomic<ScriptingMethodPtr>[m_Entries.size()]);
    for (size_t i = 0; i < m_Entries.size(); ++i)
        m_Records[i].store(nullptr, std::memory_order_relaxed);
}

ScriptingMethodPtr InstanceMethodTable::Find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    std::vector<Entry>::const_iterator found =
        std::lower_bound(m_Entries.begin(), m_Entries.end(), name,
                         [](const Entry& entry, const char* key) { return strcmp(entry.first, key) < 0; });
    if (found == m_Entries.end() || strcmp(found->first, name) != 0)
        return nullptr;
    return RecordAt(found - m_Entries.begin());
}

void InstanceMethodTable::FindEach(const InstanceMethodNames& names, std::vector<ScriptingMethodPtr>& out) const
{
    out.assign(names.GetSlotCount(), nullptr);
    // Both are in name order: one merge instead of a search per name.
    size_t entry = 0;
    for (const std::pair<std::string, std::vector<size_t>>& name : names.m_Names)
    {
        int order = 1;
        while (entry < m_Entries.size() && (order = strcmp(m_Entries[entry].first, name.first.c_str())) < 0)
            ++entry;
        if (entry == m_Entries.size())
            break;
        if (order != 0)
            continue;
        ScriptingMethodPtr record = RecordAt(entry);
        for (size_t slot : name.second)
            out[slot] = record;
    }
}

ScriptingMethodPtr InstanceMethodTable::RecordAt(size_t index) const
{
    std::atomic<ScriptingMethodPtr>& slot = m_Records[index];
    ScriptingMethodPtr record = slot.load(std::memory_order_acquire);
    if (record == nullptr)
    {
        // Two threads finding it at once get the same record from the
        // registry and store the same pointer.
        BackendMethod method = ResolveBackendMethodRef(m_Entries[index].second);
        if (method == nullptr)
            return nullptr;
        record = m_Registry->GetOrWrapMethod(method);
        slot.store(record, std::memory_order_release);
    }
    return record;
}

InstanceMethodNames::InstanceMethodNames(const std::vector<std::string>& names) : m_SlotCount(names.size())
{
    std::vector<std::pair<std::string, size_t>> sorted;
    sorted.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        sorted.push_back(std::make_pair(names[i], i));
    // The table compares with strcmp, so the names are ordered as it does.
    std::sort(sorted.begin(), sorted.end(),
              [](const std::pair<std::string, size_t>& a, const std::pair<std::string, size_t>& b) {
                  int order = strcmp(a.first.c_str(), b.first.c_str());
                  return order != 0 ? order < 0 : a.second < b.second;
              });
    for (const std::pair<std::string, size_t>& name : sorted)
    {
        if (m_Names.empty() || m_Names.back().first != name.first)
            m_Names.push_back(std::make_pair(name.first, std::vector<size_t>()));
        m_Names.back().second.push_back(name.second);
    }
}
