#include "PlatformDependent/CommonWebPlugin/LzmaLibrary.h"

#include <string>

#include "Runtime/Utilities/LogAssert.h"

const LzmaApi* GetLzmaLibrary()
{
    static const char* const names[] = {TAVRO_LZMA_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
    static SystemLibrary library;
    static LzmaApi api;
    static const bool opened = [] {
        std::string error;
        if (OpenSystemLibraryTable(library, {"liblzma.so.5"}, names, api, error))
            return true;
        ErrorString("LZMA streams cannot be packed or unpacked: " + error);
        return false;
    }();
    return opened ? &api : nullptr;
}
