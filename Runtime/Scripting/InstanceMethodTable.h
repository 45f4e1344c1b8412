#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/Scripting/ScriptingMethod.h"

class ScriptingMethodRegistry;

// Names that are looked up together in method tables (FindEach), each given
// one or more slots of the answer: slot i is the i-th name given. Made once
// for a set of names that many tables are asked about.
class InstanceMethodNames
{
public:
    explicit InstanceMethodNames(const std::vector<std::string>& names);
    // The index views the kept names: a copy would view the original's.
    InstanceMethodNames(const InstanceMethodNames&) = delete;
    InstanceMethodNames& operator=(const InstanceMethodNames&) = delete;
    size_t GetSlotCount() const { return m_SlotCount; }

private:
    friend class InstanceMethodTable;
    // Each name once, in name order, with its slots.
    std::vector<std::pair<std::string, std::vector<size_t>>> m_Names;
    // Where each name stands in m_Names.
    std::unordered_map<std::string_view, size_t> m_Index;
    size_t m_SlotCount;
    // Tells one set from another in the tables' kept answers.
    uint64_t m_Serial;
};

// The instance methods a class answers to by name: for each name, the first
// instance method in metadata order of the class itself or, failing that, of
// the nearest base class that has one. Built by the method registry, once per
// class, over its base class's table, which it holds: a look-up the class's
// own methods do not answer goes on to the base class, so a class's table
// holds only its own methods, and every class under a base shares the base's
// records. Immutable after but for the records: a method's record, and the
// runtime's method object under it, are made (through the registry, one per
// runtime method) when a look-up first finds it, since few of a script
// class's inherited methods are ever called. The names are the runtime's own
// strings, valid, like the records, until the next assembly reload.
class InstanceMethodTable
{
public:
    typedef std::pair<const char*, BackendMethodRef> Entry;

    // The class's own instance methods in metadata order with their names,
    // over the table of its base class (null for a root class).
    InstanceMethodTable(ScriptingMethodRegistry* registry, std::vector<Entry> ownInstanceMethods,
                        std::shared_ptr<const InstanceMethodTable> inherited);

    // Null when the class has no instance method of that name.
    ScriptingMethodPtr Find(const char* name) const;
    // Find of each name: out has the names' slot count, and a slot whose
    // name no table has is set to null. The base class's answer, kept by it
    // for the next class under it, is overlaid with the own entries the
    // names hold.
    void FindEach(const InstanceMethodNames& names, std::vector<ScriptingMethodPtr>& out) const;
    // Every entry, by name: the own entries and those of the base classes
    // that they do not hide, gathered on each call.
    std::vector<Entry> GetEntries() const;
    // The entries of the class's own methods, by name.
    const std::vector<Entry>& GetOwnEntries() const { return m_Own; }

private:
    // The own entry of that name; null when there is none.
    const Entry* FindOwn(const char* name) const;
    // FindEach's answer for the names, made once and kept: asked of a base
    // class by each class under it. The last few name sets' answers are kept.
    std::shared_ptr<const std::vector<ScriptingMethodPtr>> KeptAnswer(const InstanceMethodNames& names) const;
    ScriptingMethodPtr RecordAt(size_t index) const;

    ScriptingMethodRegistry* m_Registry;
    std::vector<Entry> m_Own;
    std::shared_ptr<const InstanceMethodTable> m_Inherited;
    // Parallel to m_Own; null until the entry is first found.
    std::unique_ptr<std::atomic<ScriptingMethodPtr>[]> m_Records;
    // KeptAnswer's answers by name set.
    mutable std::mutex m_AnswersLock;
    mutable std::vector<std::pair<uint64_t, std::shared_ptr<const std::vector<ScriptingMethodPtr>>>> m_Answers;
};
