/*
 * Opens system libraries with dlopen and looks their functions up by name.
 * OpenSystemLibraryTableOrReport runs the whole path: Open fills the handles,
 * LoadSystemLibraryFunctions has Find search them for each name, and a failure at either step
 * leaves its reason in one error string that is then logged.
 */
#include "Runtime/Utilities/SystemLibrary.h"

#include <cstring>

#include <dlfcn.h>

#include "Runtime/Utilities/LogAssert.h"

bool SystemLibrary::Open(std::initializer_list<const char*> fileNames, std::string& error)
{
    // An open object keeps its first libraries: later file names are not looked at.
    if (!m_Handles.empty())
        return true;
    std::vector<void*> handles;
    std::string names;
    for (const char* fileName : fileNames)
    {
        // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL
        // keeps the library's symbols out of other libraries' lookups.
        void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            // Read before the dlclose calls below, which may replace the message.
            const char* why = dlerror();
            error = std::string("could not load ") + fileName + (why != nullptr ? std::string(": ") + why : std::string());
            for (void* opened : handles)
                dlclose(opened);
            return false;
        }
        handles.push_back(handle);
        names += names.empty() ? fileName : std::string(", ") + fileName;
    }
    m_Handles.swap(handles);
    m_FileNames = names;
    return true;
}

void* SystemLibrary::Find(const char* name, std::string& error) const
{
    // Handles are tried in opening order, so the first library with the name wins.
    for (void* handle : m_Handles)
    {
        if (void* symbol = dlsym(handle, name))
            return symbol;
    }
    error = std::string("no function ") + name + " in " + (m_Handles.empty() ? std::string("no open library") : m_FileNames);
    return nullptr;
}

bool LoadSystemLibraryFunctions(const SystemLibrary& library, const char* const* names, void* table, size_t count,
                                std::string& error)
{
    std::vector<void*> found(count, nullptr);
    for (size_t i = 0; i < count; ++i)
    {
        found[i] = library.Find(names[i], error);
        if (found[i] == nullptr)
            return false;
    }
    // The table is a struct of function pointers only, laid out like an
    // array of them; it is written whole or not at all.
    memcpy(table, found.data(), count * sizeof(void*));
    return true;
}

bool OpenSystemLibraryTableOrReport(SystemLibrary& library, std::initializer_list<const char*> fileNames,
                                    const char* const* names, void* table, size_t count, const char* failure)
{
    std::string error;
    if (library.Open(fileNames, error) && LoadSystemLibraryFunctions(library, names, table, count, error))
        return true;
    ErrorString(std::string(failure) + ": " + error);
    return false;
}
