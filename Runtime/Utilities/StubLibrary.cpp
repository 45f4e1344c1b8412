#include "Runtime/Utilities/StubLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SystemLibrary.h"

bool BindStubSlots(const SystemLibrary& library, const char* names, void** slots, uint32_t count, std::string& error)
{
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

extern "C" void TavroOpenStubLibrary(const StubLibraryImage* image)
{
    static std::mutex mutex;
    static std::vector<const StubLibraryImage*> bound;
    std::lock_guard<std::mutex> lock(mutex);
    if (std::find(bound.begin(), bound.end(), image) != bound.end())
        return;
    // Kept open for the process: the stubs lead into it from now on.
    SystemLibrary* library = new SystemLibrary();
    std::string error;
    if (!library->Open({image->fileName}, error) ||
        !BindStubSlots(*library, image->names, image->slots, image->count, error))
    {
        ErrorString(std::string("Couldn't open ") + image->fileName + ": " + error);
        std::fflush(nullptr);
        std::_Exit(127);
    }
    bound.push_back(image);
}
