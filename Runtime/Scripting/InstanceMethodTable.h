#pragma once

#include <utility>
#include <vector>

#include "Runtime/Scripting/ScriptingMethod.h"

// The instance methods a class answers to by name: for each name, the first
// instance method in metadata order of the class itself or, failing that, of
// the nearest base class that has one. Built by the method registry, once per
// class, and immutable after; the names are the runtime's own strings, valid,
// like the records, until the next assembly reload.
class InstanceMethodTable
{
public:
    typedef std::pair<const char*, ScriptingMethodPtr> Entry;

    // The class's own methods in metadata order, over the table of its base
    // class (null for a root class).
    InstanceMethodTable(const std::vector<ScriptingMethodPtr>& ownMethods, const InstanceMethodTable* inherited);

    // Null when the class has no instance method of that name.
    ScriptingMethodPtr Find(const char* name) const;
    // Every entry, by name.
    const std::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    std::vector<Entry> m_Entries;
};
