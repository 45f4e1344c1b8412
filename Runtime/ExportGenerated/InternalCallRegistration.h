#pragma once

// Internal calls are native functions bound to managed methods declared
// "extern" with MethodImplOptions.InternalCall. Each bindings area of this
// folder has one file with one registration function listing its calls by
// their managed names, "TavroEngine.Class::method"; start-up calls every area
// in the order of RegisterAllInternalCalls, then the player's and the
// shell's areas. A name belongs to one area. Registering a name again binds
// the new function in place of the first (for a method the runtime has not
// called yet); the names bound again are kept, so that start-up can be
// checked for two areas claiming one name.
//
// An internal call that must fail raises a managed exception through the
// raise functions of Runtime/Mono/MonoExceptions.h and returns at once, so
// that the destructors of its locals run before the runtime unwinds.

#include <cstddef>
#include <string>
#include <vector>

struct InternalCallEntry
{
    const char* name;
    const void* function;
};

// Binds one native function to the managed method of that full name. The
// name is kept, not copied: a string of the program's (the bindings' tables
// are literals) that lives to its end.
void RegisterInternalCall(const char* name, const void* function);

// Binds a table of them, in order.
void RegisterInternalCalls(const InternalCallEntry* entries, size_t count);

// Start-up binds a few thousand names; the runtime's share of that (a copy
// and a hash of each name) can run beside the rest of the start-up. From
// Begin on, registrations are listed at once and handed to the runtime in
// their order by a thread of their own, from Start on (the runtime must be
// running by then); Finish waits until every one is handed over, and binds
// directly again. No managed code may call an internal call between Begin
// and Finish.
void BeginDeferredInternalCallBinding();
void StartDeferredInternalCallBinding();
void FinishDeferredInternalCallBinding();

// The function bound under that name; null when none is. Native tests call
// the bindings through it, exactly as registered.
const void* FindRegisteredInternalCall(const char* name);

// Every name registered more than once, once per repeated registration, in
// order.
const std::vector<std::string>& GetInternalCallsBoundAgain();

template <size_t N>
inline void RegisterInternalCalls(const InternalCallEntry (&entries)[N])
{
    RegisterInternalCalls(entries, N);
}
