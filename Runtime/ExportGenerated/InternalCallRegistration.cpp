#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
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

// The bindings list is written under this lock while a binder thread hands
// them to the runtime (see BeginDeferredInternalCallBinding).
std::mutex s_BindingsLock;
std::condition_variable s_BindingsAdded;
bool s_Deferring = false;
bool s_BinderDone = false;
size_t s_Handed = 0;
std::thread s_Binder;

void HandBindingsToBackend()
{
    std::unique_lock<std::mutex> lock(s_BindingsLock);
    std::vector<InternalCallEntry> batch;
    for (;;)
    {
        s_BindingsAdded.wait(lock, [] { return s_Handed < Bindings().size() || s_BinderDone; });
        if (s_Handed == Bindings().size())
            return;
        // The runtime is given them outside the lock, in order: a name bound
        // again still replaces the first.
        batch.assign(Bindings().begin() + s_Handed, Bindings().end());
        s_Handed = Bindings().size();
        lock.unlock();
        for (const InternalCallEntry& entry : batch)
            AddInternalCallToBackend(entry.name, entry.function);
        lock.lock();
    }
}

// Brought up to date with every binding made since it was last read.
NameIndex& IndexedBindings()
{
    std::lock_guard<std::mutex> lock(s_BindingsLock);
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

namespace
{
// True when the binder thread hands them over; false when the caller does.
bool AddBindings(const InternalCallEntry* entries, size_t count)
{
    std::lock_guard<std::mutex> lock(s_BindingsLock);
    std::vector<InternalCallEntry>& bindings = Bindings();
    if (bindings.empty())
        bindings.reserve(4096);
    for (size_t i = 0; i < count; ++i)
    {
        if (entries[i].name != nullptr)
            bindings.push_back(entries[i]);
    }
    if (!s_Deferring)
        return false;
    s_BindingsAdded.notify_one();
    return true;
}
} // namespace

void RegisterInternalCall(const char* name, const void* function)
{
    InternalCallEntry entry = {name, function};
    RegisterInternalCalls(&entry, 1);
}

void RegisterInternalCalls(const InternalCallEntry* entries, size_t count)
{
    if (AddBindings(entries, count))
        return;
    for (size_t i = 0; i < count; ++i)
    {
        if (entries[i].name != nullptr)
            AddInternalCallToBackend(entries[i].name, entries[i].function);
    }
}

void BeginDeferredInternalCallBinding()
{
    std::lock_guard<std::mutex> lock(s_BindingsLock);
    if (s_Deferring)
        return;
    s_Deferring = true;
    s_BinderDone = false;
    s_Handed = Bindings().size();
}

void StartDeferredInternalCallBinding()
{
    std::lock_guard<std::mutex> lock(s_BindingsLock);
    if (!s_Deferring || s_Binder.joinable())
        return;
    s_Binder = std::thread(HandBindingsToBackend);
    // A start-up that fails before the scripts load still ends the thread
    // before the program's statics go.
    static bool exitHook = false;
    if (!exitHook)
        exitHook = atexit(FinishDeferredInternalCallBinding) == 0;
}

void FinishDeferredInternalCallBinding()
{
    {
        std::lock_guard<std::mutex> lock(s_BindingsLock);
        if (!s_Deferring)
            return;
        s_BinderDone = true;
    }
    s_BindingsAdded.notify_one();
    if (s_Binder.joinable())
        s_Binder.join();
    // A binder that never started leaves the rest to this thread.
    std::vector<InternalCallEntry> rest;
    {
        std::lock_guard<std::mutex> lock(s_BindingsLock);
        rest.assign(Bindings().begin() + s_Handed, Bindings().end());
        s_Handed = Bindings().size();
        s_Deferring = false;
    }
    for (const InternalCallEntry& entry : rest)
        AddInternalCallToBackend(entry.name, entry.function);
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
