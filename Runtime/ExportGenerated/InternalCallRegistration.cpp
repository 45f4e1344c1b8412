#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Runtime/Scripting/Backend/ScriptingBackend.h"

namespace
{
// Every name bound so far, with its function. Hashed: the engine binds a few
// thousand names at start-up, which in a tree cost a dozen comparisons of
// long names that share their namespace each. Over the callers' strings, not
// copies of them: a copy of each was a few hundred kilobytes of heap made and
// touched at every start.
std::unordered_map<std::string_view, const void*>& RegisteredNames()
{
    static std::unordered_map<std::string_view, const void*> names(4096);
    return names;
}

std::vector<std::string>& NamesBoundAgain()
{
    static std::vector<std::string> names;
    return names;
}
} // namespace

void RegisterInternalCall(const char* name, const void* function)
{
    if (name == nullptr)
        return;
    auto bound = RegisteredNames().emplace(name, function);
    if (!bound.second)
    {
        bound.first->second = function;
        NamesBoundAgain().push_back(name);
    }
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
    auto found = RegisteredNames().find(name);
    return found != RegisteredNames().end() ? found->second : nullptr;
}

const std::vector<std::string>& GetInternalCallsBoundAgain()
{
    return NamesBoundAgain();
}
