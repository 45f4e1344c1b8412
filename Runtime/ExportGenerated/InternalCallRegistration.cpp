#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <map>
#include <string>

#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Every name bound so far, with its function: the runtime itself would let
// a later binding replace an earlier one without a word.
std::map<std::string, const void*>& RegisteredNames()
{
    static std::map<std::string, const void*> names;
    return names;
}
} // namespace

void RegisterInternalCall(const char* name, const void* function)
{
    if (!RegisteredNames().emplace(name, function).second)
    {
        ErrorString(FormatToString("The internal call %s is registered twice; the first registration is kept", name));
        return;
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
