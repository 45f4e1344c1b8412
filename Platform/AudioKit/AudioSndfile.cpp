#include "Platform/AudioKit/AudioSndfile.h"

#include "Runtime/Utilities/LogAssert.h"

namespace AudioKit
{
const SndfileApi* LoadSndfile()
{
    static SndfileApi api;
    static const bool loaded = [] {
        static SystemLibrary library;
        static const char* const names[] = {TAVRO_SNDFILE_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
        static_assert(sizeof(SndfileApi) == sizeof(names) / sizeof(names[0]) * sizeof(void*),
                      "the table holds one pointer per name");
        std::string error;
        if (!library.Open({"libsndfile.so.1"}, error) ||
            !LoadSystemLibraryFunctions(library, names, &api, sizeof(names) / sizeof(names[0]), error))
        {
            ErrorString("libsndfile unavailable (no WAV, AIFF or raw sound, no WAV output): " + error);
            return false;
        }
        return true;
    }();
    return loaded ? &api : nullptr;
}
} // namespace AudioKit
