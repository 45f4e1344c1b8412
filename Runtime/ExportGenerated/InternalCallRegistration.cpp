#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Scripting/Backend/ScriptingBackend.h"

namespace
{
// Every name bound so far, with its function. Hashed: the engine binds a few
// thousand names at start-up, which in a tree cost a dozen comparisons of
// long names that share their namespace each.
std::unordered_map<std::string, const void*>& RegisteredNames()
{
    static std::unordered_map<std::string, const void*> names(4096);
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
    auto found = RegisteredNames().find(name);
    return found != RegisteredNames().end() ? found->second : nullptr;
}

const std::vector<std::string>& GetInternalCallsBoundAgain()
{
    return NamesBoundAgain();
}
