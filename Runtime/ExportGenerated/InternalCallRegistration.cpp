#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include "Runtime/Mono/MonoIncludes.h"

void RegisterInternalCall(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}

void RegisterInternalCalls(const InternalCallEntry* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        mono_add_internal_call(entries[i].name, entries[i].function);
}
