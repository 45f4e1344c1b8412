/*
 * Fills a table of libsndfile functions on the first call; the static initializer runs once even
 * when several threads arrive together, so a failed open is logged once and never tried again.
 */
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
        std::string error;
        if (!OpenSystemLibraryTable(library, {"libsndfile.so.1"}, names, api, error))
        {
            ErrorString("libsndfile unavailable (no WAV, AIFF or raw sound, no WAV output): " + error);
            return false;
        }
        return true;
    }();
    return loaded ? &api : nullptr;
}
} // namespace AudioKit
