/*
 * Opens liblzma on demand, using one macro list for both names and table members.
 */
#include "PlatformDependent/CommonWebPlugin/LzmaLibrary.h"

const LzmaApi* GetLzmaLibrary()
{
    static const char* const names[] = {TAVRO_LZMA_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
    return OpenSystemLibraryTableOnce<LzmaApi>({"liblzma.so.5"}, names, "LZMA streams cannot be packed or unpacked");
}
