#pragma once

// A system library opened when first needed instead of at start-up. The
// media and network libraries pull in a hundred more of their own; linked
// into the player, the dynamic loader maps and relocates all of them before
// main, for a movie or a download that most runs never start. Their users
// look the functions they call up once into a table of pointers:
//
//   #define MY_FUNCTIONS(X) X(foo_open) X(foo_close)
//   struct FooApi { MY_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER) };
//   static const char* const names[] = {MY_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
//   ... OpenSystemLibraryTable(library, {"libfoo.so.1"}, names, table, error)
//
// or, opened once for the process on the first call and said once in the
// log when it cannot be:
//
//   const FooApi* foo = OpenSystemLibraryTableOnce<FooApi>({"libfoo.so.1"}, names, "Foo: no foo");

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#define TAVRO_SYSTEM_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
#define TAVRO_SYSTEM_LIBRARY_NAME(name) #name,

class SystemLibrary
{
public:
    SystemLibrary() = default;
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;
    // The library stays loaded to the process's exit: code of it (a thread,
    // a callback) may still run when its user goes away.
    ~SystemLibrary() = default;

    // Opens the libraries by their file names ("libfoo.so.1"), once: all of
    // them, or none (false, with the loader's message in `error`).
    bool Open(std::initializer_list<const char*> fileNames, std::string& error);
    bool IsOpen() const { return !m_Handles.empty(); }

    // The address of a function of the open libraries (or of what they
    // depend on), or null with `error`.
    void* Find(const char* name, std::string& error) const;

private:
    std::vector<void*> m_Handles;
    std::string m_FileNames;
};

// Fills `table` (a struct of `count` function pointers, in the order of
// `names`) from `library`. Either every pointer is found, or the table is
// left cleared and `error` names the first missing function.
bool LoadSystemLibraryFunctions(const SystemLibrary& library, const char* const* names, void* table, size_t count,
                                std::string& error);

// Opens `fileNames` into `library` and fills `table` from `names`, one name
// for each of the table's pointers: a library's first use, all or nothing.
template <class Table, size_t Count>
bool OpenSystemLibraryTable(SystemLibrary& library, std::initializer_list<const char*> fileNames,
                            const char* const (&names)[Count], Table& table, std::string& error)
{
    static_assert(sizeof(Table) == Count * sizeof(void*), "the table holds one pointer per name");
    return library.Open(fileNames, error) && LoadSystemLibraryFunctions(library, names, &table, Count, error);
}

// Opens `fileNames` into `library` and fills `table` from `names`; when that
// fails, logs `failure` with the loader's message and returns false.
bool OpenSystemLibraryTableOrReport(SystemLibrary& library, std::initializer_list<const char*> fileNames,
                                    const char* const* names, void* table, size_t count, const char* failure);

// The table of one library, opened on the first call from any thread and
// kept for the process: null, the failure said once, when it cannot be
// opened. One table type stands for one library.
template <class Table, size_t Count>
const Table* OpenSystemLibraryTableOnce(std::initializer_list<const char*> fileNames,
                                        const char* const (&names)[Count], const char* failure)
{
    static_assert(sizeof(Table) == Count * sizeof(void*), "the table holds one pointer per name");
    static SystemLibrary library;
    static Table table;
    static const bool opened = OpenSystemLibraryTableOrReport(library, fileNames, names, &table, Count, failure);
    return opened ? &table : nullptr;
}
