#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include "Runtime/Scripting/Backend/ScriptingBackend.h"

void RegisterInternalCall(const char* name, const void* function)
{
    AddInternalCallToBackend(name, function);
}

void RegisterInternalCalls(const InternalCallEntry* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        AddInternalCallToBackend(entries[i].name, entries[i].function);
}
