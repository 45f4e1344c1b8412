/*
 * Binds a stubbed library's slots to its real functions on the first call. TavroOpenStubLibrary
 * takes one thread at a time through OpenStubLibrary, which opens the library and hands it to
 * BindStubSlots; a failure ends in ExitForMissingStubLibrary, so a return means the slots are
 * bound.
 */
#include "Runtime/Utilities/StubLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SystemLibrary.h"

bool BindStubSlots(const SystemLibrary& library, const char* names, void** slots, uint32_t count, std::string& error)
{
    // Found addresses wait here, so a missing name returns before any slot has changed.
    std::vector<void*> functions;
    functions.reserve(count);
    const char* name = names;
    for (uint32_t i = 0; i < count; i++, name += std::strlen(name) + 1)
    {
        void* function = library.Find(name, error);
        if (function == nullptr)
            return false;
        functions.push_back(function);
    }
    // A thread in a stub reads its slot once: the loader's entry before this
    // store, the function after it.
    for (uint32_t i = 0; i < count; i++)
        __atomic_store_n(&slots[i], functions[i], __ATOMIC_RELEASE);
    return true;
}

bool OpenStubLibrary(const char* fileName, const char* names, void** slots, uint32_t count, std::string& error)
{
    std::unique_ptr<SystemLibrary> library(new SystemLibrary());
    if (!library->Open({fileName}, error) || !BindStubSlots(*library, names, slots, count, error))
        return false;
    // The stubs lead into it from now on.
    library.release();
    return true;
}

void ExitForMissingStubLibrary(const std::string& message)
{
    ErrorString(message);
    // _Exit need not flush stdio buffers, so the report is pushed out first.
    std::fflush(nullptr);
    std::_Exit(127);
}

extern "C" void TavroOpenStubLibrary(const StubLibraryImage* image)
{
    static std::mutex mutex;
    static std::vector<const StubLibraryImage*> bound;
    // Held while the library opens: a second thread waits, then finds the image in `bound` and
    // returns.
    std::lock_guard<std::mutex> lock(mutex);
    if (std::find(bound.begin(), bound.end(), image) != bound.end())
        return;
    std::string error;
    if (!OpenStubLibrary(image->fileName, image->names, image->slots, image->count, error))
        ExitForMissingStubLibrary(std::string("Couldn't open ") + image->fileName + ": " + error);
    bound.push_back(image);
}
