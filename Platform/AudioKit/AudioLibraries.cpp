/*
 * Opens the decoder, resampler and spectrum libraries on demand and hands out their function
 * tables. The public loaders differ in table type, file name and error text; LoadOnce does the
 * work and keeps the state.
 */
#include "Platform/AudioKit/AudioLibraries.h"

#include "Runtime/Utilities/LogAssert.h"

namespace AudioKit
{
namespace
{
// The table of `Api`, filled from `fileName` on the first call; `what` says
// in the error what the process goes without.
template <class Api, size_t Count>
const Api* LoadOnce(const char* fileName, const char* const (&names)[Count], const char* what)
{
    // Statics belong to one instantiation of the template, so each library needs an Api type of
    // its own to get its own table.
    static Api api;
    // The language runs this initializer once and makes other threads wait for it. A failure is
    // kept too, so later calls return null without another attempt.
    static const bool loaded = [&] {
        static SystemLibrary library;
        std::string error;
        if (!OpenSystemLibraryTable(library, {fileName}, names, api, error))
        {
            ErrorString(std::string(fileName) + " unavailable (" + what + "): " + error);
            return false;
        }
        return true;
    }();
    return loaded ? &api : nullptr;
}
} // namespace

const VorbisfileApi* LoadVorbisfile()
{
    // Names and table members expand from one macro list, which keeps their order and count in
    // step.
    static const char* const names[] = {TAVRO_VORBISFILE_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
    return LoadOnce<VorbisfileApi>("libvorbisfile.so.3", names, "no Ogg Vorbis sound");
}

const Mpg123Api* LoadMpg123()
{
    static const char* const names[] = {TAVRO_MPG123_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
    return LoadOnce<Mpg123Api>("libmpg123.so.0", names, "no MPEG sound");
}

const OpenmptApi* LoadOpenmpt()
{
    static const char* const names[] = {TAVRO_OPENMPT_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
    return LoadOnce<OpenmptApi>("libopenmpt.so.0", names, "no tracker module");
}

const SamplerateApi* LoadSamplerate()
{
    static const char* const names[] = {TAVRO_SAMPLERATE_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
    return LoadOnce<SamplerateApi>("libsamplerate.so.0", names, "no voice away from the mix rate");
}

const KissfftApi* LoadKissfft()
{
    static const char* const names[] = {TAVRO_KISSFFT_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
    return LoadOnce<KissfftApi>("libkissfft-float.so.131", names, "no spectrum");
}
} // namespace AudioKit
