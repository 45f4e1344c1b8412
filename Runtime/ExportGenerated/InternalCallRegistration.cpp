#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Runtime/Scripting/Backend/ScriptingBackend.h"

namespace
{
// Every binding in the order it was made. The look-up by name is built from
// it only when something asks (the tests and start-up checks): hashing a few
// thousand names at every start, for a table the player never reads, was a
// third of the binding's cost.
std::vector<InternalCallEntry>& Bindings()
{
    static std::vector<InternalCallEntry> bindings;
    return bindings;
}

struct NameIndex
{
    // Over the callers' strings, not copies of them.
    std::unordered_map<std::string_view, const void*> functions;
    std::vector<std::string> boundAgain;
    size_t indexed = 0;
};

// Brought up to date with every binding made since it was last read.
NameIndex& IndexedBindings()
{
    static NameIndex index;
    const std::vector<InternalCallEntry>& bindings = Bindings();
    if (index.indexed == 0)
        index.functions.reserve(bindings.size());
    for (; index.indexed < bindings.size(); ++index.indexed)
    {
        const InternalCallEntry& entry = bindings[index.indexed];
        auto bound = index.functions.emplace(entry.name, entry.function);
        if (!bound.second)
        {
            bound.first->second = entry.function;
            index.boundAgain.push_back(entry.name);
        }
    }
    return index;
}
} // namespace

void RegisterInternalCall(const char* name, const void* function)
{
    if (name == nullptr)
        return;
    std::vector<InternalCallEntry>& bindings = Bindings();
    if (bindings.empty())
        bindings.reserve(4096);
    bindings.push_back({name, function});
    AddInternalCallToBackend(name, function);
}

void RegisterInternalCalls(const InternalCallEntry* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        RegisterInternalCall(entries[i].name, entries[i].function);
}

const void* FindRegisteredInternalCall(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const NameIndex& index = IndexedBindings();
    auto found = index.functions.find(name);
    return found != index.functions.end() ? found->second : nullptr;
}

const std::vector<std::string>& GetInternalCallsBoundAgain()
{
    return IndexedBindings().boundAgain;
}
