#pragma once

// Stubs that stand in a program for a library's functions until their first
// call (written at build time by cmake/WriteStubs.cmake): each stub jumps
// through a slot, and every slot first leads to the loader, which opens the
// library, binds all the slots and goes on into the function called. The
// program then starts without mapping the library at all.

#include <cstdint>
#include <string>

class SystemLibrary;

// What the stubs of a system library are written with.
struct StubLibraryImage
{
    const char* fileName;
    void** slots;
    // The stubbed names one after another, each ending in a zero.
    const char* names;
    uint32_t count;
};

// Looks every name up in the open library and binds the slots to what it
// found: all of them, or none (false, with `error`).
bool BindStubSlots(const SystemLibrary& library, const char* names, void** slots, uint32_t count, std::string& error);

// Opens the library at `fileName` and binds the slots from it; the library
// stays open for the process once they are bound. False, with `error` and no
// slot changed, when it cannot be opened or lacks a name.
bool OpenStubLibrary(const char* fileName, const char* names, void** slots, uint32_t count, std::string& error);

// What a program does when its stubs' library cannot be opened: it reports
// `message` and ends, as when a library it was linked to is missing.
[[noreturn]] void ExitForMissingStubLibrary(const std::string& message);

// The loader of a system library's stubs: opens it and binds its slots, once.
// Without the library the program cannot go on, as when a library it was
// linked to is missing: the reason is reported and the program ends.
extern "C" void TavroOpenStubLibrary(const StubLibraryImage* image);
