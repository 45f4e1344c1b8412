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
                                         std::shared_ptr<const InstanceMethodTable> inherited)
    : m_Registry(registry), m_Own(std::move(ownInstanceMethods)), m_Inherited(std::move(inherited))
{
    // Of overloads, the first in metadata order answers: the sort keeps it
    // first among its equals and unique keeps the first.
    std::stable_sort(m_Own.begin(), m_Own.end(), NameLess);
    m_Own.erase(std::unique(m_Own.begin(), m_Own.end(), SameName), m_Own.end());
    m_Records.reset(new std::atomic<ScriptingMethodPtr>[m_Own.size()]);
    for (size_t i = 0; i < m_Own.size(); ++i)
        m_Records[i].store(nullptr, std::memory_order_relaxed);
}

const InstanceMethodTable::Entry* InstanceMethodTable::FindOwn(const char* name) const
{
    std::vector<Entry>::const_iterator found =
        std::lower_bound(m_Own.begin(), m_Own.end(), name,
                         [](const Entry& entry, const char* key) { return strcmp(entry.first, key) < 0; });
    if (found == m_Own.end() || strcmp(found->first, name) != 0)
        return nullptr;
    return &*found;
}

ScriptingMethodPtr InstanceMethodTable::Find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    // The class's own method of the name hides its base classes'.
    for (const InstanceMethodTable* table = this; table != nullptr; table = table->m_Inherited.get())
    {
        if (const Entry* entry = table->FindOwn(name))
            return table->RecordAt(entry - table->m_Own.data());
    }
    return nullptr;
}

void InstanceMethodTable::FindEach(const InstanceMethodNames& names, std::vector<ScriptingMethodPtr>& out) const
{
    if (m_Inherited != nullptr)
        out = *m_Inherited->KeptAnswer(names);
    else
        out.assign(names.GetSlotCount(), nullptr);
    // An own method of a name hides the base classes'. A class has few
    // methods of its own and is asked about many names: each own entry is
    // looked up among the names.
    for (size_t entry = 0; entry < m_Own.size(); ++entry)
    {
        std::unordered_map<std::string_view, size_t>::const_iterator found = names.m_Index.find(m_Own[entry].first);
        if (found == names.m_Index.end())
            continue;
        ScriptingMethodPtr record = RecordAt(entry);
        for (size_t slot : names.m_Names[found->second].second)
            out[slot] = record;
    }
}

std::shared_ptr<const std::vector<ScriptingMethodPtr>>
InstanceMethodTable::KeptAnswer(const InstanceMethodNames& names) const
{
    {
        std::lock_guard<std::mutex> lock(m_AnswersLock);
        for (const auto& kept : m_Answers)
        {
            if (kept.first == names.m_Serial)
                return kept.second;
        }
    }
    // Made outside the lock: the base classes' answers it starts from take
    // their own. Two threads making it at once make the same answer, and the
    // first kept stays.
    std::shared_ptr<std::vector<ScriptingMethodPtr>> answer = std::make_shared<std::vector<ScriptingMethodPtr>>();
    FindEach(names, *answer);
    std::lock_guard<std::mutex> lock(m_AnswersLock);
    for (const auto& kept : m_Answers)
    {
        if (kept.first == names.m_Serial)
            return kept.second;
    }
    // The engine's message names change with its message set, once or twice
    // a run: a table keeps the answers of the last few sets only.
    const size_t kKeptSets = 4;
    if (m_Answers.size() == kKeptSets)
        m_Answers.erase(m_Answers.begin());
    m_Answers.emplace_back(names.m_Serial, answer);
    return answer;
}

std::vector<InstanceMethodTable::Entry> InstanceMethodTable::GetEntries() const
{
    if (m_Inherited == nullptr)
        return m_Own;
    std::vector<Entry> inherited = m_Inherited->GetEntries();
    std::vector<Entry> entries;
    entries.reserve(m_Own.size() + inherited.size());
    // A name in both is taken from the first range: the class's own method
    // hides its base classes'.
    std::set_union(m_Own.begin(), m_Own.end(), inherited.begin(), inherited.end(), std::back_inserter(entries),
                   NameLess);
    return entries;
}

ScriptingMethodPtr InstanceMethodTable::RecordAt(size_t index) const
{
    std::atomic<ScriptingMethodPtr>& slot = m_Records[index];
    ScriptingMethodPtr record = slot.load(std::memory_order_acquire);
    if (record == nullptr)
    {
        // Two threads finding it at once get the same record from the
        // registry and store the same pointer.
        BackendMethod method = ResolveBackendMethodRef(m_Own[index].second);
        if (method == nullptr)
            return nullptr;
        record = m_Registry->GetOrWrapMethod(method);
        slot.store(record, std::memory_order_release);
    }
    return record;
}

InstanceMethodNames::InstanceMethodNames(const std::vector<std::string>& names) : m_SlotCount(names.size())
{
    static std::atomic<uint64_t> s_Serials(0);
    m_Serial = ++s_Serials;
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
    // Over the kept names, which move no more.
    m_Index.reserve(m_Names.size());
    for (size_t i = 0; i < m_Names.size(); ++i)
        m_Index.emplace(m_Names[i].first, i);
}
