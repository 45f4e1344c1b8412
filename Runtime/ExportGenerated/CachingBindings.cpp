// Internal calls of TavroEngine.Caching over the download cache.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Misc/CachingManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Sizes reach scripts as signed 64-bit values; the unlimited budget is the
// largest of them rather than a negative number.
int64_t ToScriptSize(uint64_t bytes)
{
    // The comparison is made on unsigned values and before the cast, because a count above
    // INT64_MAX would otherwise turn negative. UINT64_MAX comes out as INT64_MAX, while 4096
    // passes through as 4096.
    return bytes > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(bytes);
}

ScriptingBool Caching_get_enabled() { return GetCachingManager().GetEnabled(); }
// The managed bool arrives as a number, so the test against 0 turns every non-zero value into
// true.
void Caching_set_enabled(ScriptingBool enabled) { GetCachingManager().SetEnabled(enabled != 0); }
int64_t Caching_get_spaceUsed() { return ToScriptSize(GetCachingManager().GetSpaceUsedTotal()); }
// The free space needs no clamp here, unlike the used total and the budget, and is handed on as
// the manager gives it.
int64_t Caching_get_spaceFree() { return GetCachingManager().GetSpaceFree(); }
int64_t Caching_get_maximumAvailableDiskSpace()
{
    // A budget above INT64_MAX reads as INT64_MAX, so a script that reads the value and writes it
    // back stores INT64_MAX, not the larger native figure.
    return ToScriptSize(GetCachingManager().GetMaximumAvailableDiskSpace());
}
// A negative budget from a script allows nothing rather than wrapping to
// an enormous one.
void Caching_set_maximumAvailableDiskSpace(int64_t bytes)
{
    // The sign is tested before the cast: -1 becomes 0 here, where a bare uint64_t(-1) would be
    // 18446744073709551615.
    GetCachingManager().SetMaximumAvailableDiskSpace(bytes < 0 ? 0 : uint64_t(bytes));
}
int Caching_get_expirationDelay() { return GetCachingManager().GetExpirationDelay(); }
void Caching_set_expirationDelay(int seconds) { GetCachingManager().SetExpirationDelay(seconds); }
ScriptingBool Caching_get_ready() { return GetCachingManager().IsReady(); }
ScriptingBool Caching_CleanCache() { return GetCachingManager().CleanCache(); }
ScriptingBool Caching_IsVersionCached(ScriptingStringPtr url, int version)
{
    // A null url gets the plain answer false and raises nothing; the test comes first so that the
    // string conversion is not run on null.
    if (url == nullptr)
        return false;
    return GetCachingManager().IsVersionCached(ScriptingStringToStdString(url), version);
}
ScriptingBool Caching_MarkAsUsed(ScriptingStringPtr url, int version)
{
    // Same rule as in Caching_IsVersionCached: null means false, with no exception.
    if (url == nullptr)
        return false;
    return GetCachingManager().MarkAsUsed(ScriptingStringToStdString(url), version);
}

// Names and figures of the named caches, read by the managed index as two
// parallel arrays: the name, then (bytes used, expiry time) per cache.
ScriptingArrayPtr Caching_Internal_GetIndexNames()
{
    // The names keep the order of GetCacheIndex, which is what ties them to the figures: name i
    // belongs to figures 2i and 2i + 1. Sorting or filtering here alone would break that pairing.
    std::vector<std::string> names;
    for (BundleCache* cache : GetCacheIndex())
        names.push_back(cache->GetPath());
    return StringVectorToScriptingArray(names);
}
ScriptingArrayPtr Caching_Internal_GetIndexFigures()
{
    std::vector<BundleCache*>& index = GetCacheIndex();
    // Two slots are reserved per cache, so three caches give an array of 6 and the last cache
    // fills slots 4 and 5. An empty index gives an empty array and the loop does not run.
    ScriptingArrayPtr array = NewScriptingArray(GetSystemInt32Class(), index.size() * 2);
    // The elements are written straight into the managed array, so the element size given here
    // must match the Int32 class the array was created with.
    int32_t* figures = static_cast<int32_t*>(GetScriptingArrayStart(array, sizeof(int32_t)));
    for (size_t i = 0; i < index.size(); ++i)
    {
        figures[i * 2] = int32_t(uint32_t(index[i]->GetUsed()));
        figures[i * 2 + 1] = int32_t(index[i]->GetExpirationTime());
    }
    return array;
}
ScriptingBool Caching_CleanNamedCache(ScriptingStringPtr name)
{
    if (name == nullptr)
        return false;
    return CleanNamedCache(ScriptingStringToStdString(name));
}
// The cached files of the bundle (url, version) get or lose the
// do-not-back-up mark; nothing happens when it is not cached.
void Caching_SetNoBackupFlag(ScriptingStringPtr url, int version)
{
    // There is no result to report through, so a null url is silently ignored.
    if (url != nullptr)
        GetCachingManager().SetNoBackupFlags(ScriptingStringToStdString(url), version);
}
void Caching_ResetNoBackupFlag(ScriptingStringPtr url, int version)
{
    if (url != nullptr)
        GetCachingManager().ClearNoBackupFlags(ScriptingStringToStdString(url), version);
}
ScriptingBool Caching_DeleteFromCache(ScriptingStringPtr)
{
    return false;
}
int Caching_GetVersionFromCache(ScriptingStringPtr)
{
    return -1;
}
} // namespace

void RegisterCachingBindings()
{
    // Each entry pairs the managed name with a function whose type is erased by the cast to const
    // void*. The compiler therefore can't check a signature against its managed declaration;
    // change both together.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Caching::get_enabled", (const void*)&Caching_get_enabled},
        {"TavroEngine.Caching::set_enabled", (const void*)&Caching_set_enabled},
        {"TavroEngine.Caching::get_spaceUsed", (const void*)&Caching_get_spaceUsed},
        {"TavroEngine.Caching::get_spaceFree", (const void*)&Caching_get_spaceFree},
        {"TavroEngine.Caching::get_maximumAvailableDiskSpace", (const void*)&Caching_get_maximumAvailableDiskSpace},
        {"TavroEngine.Caching::set_maximumAvailableDiskSpace", (const void*)&Caching_set_maximumAvailableDiskSpace},
        {"TavroEngine.Caching::get_expirationDelay", (const void*)&Caching_get_expirationDelay},
        {"TavroEngine.Caching::set_expirationDelay", (const void*)&Caching_set_expirationDelay},
        {"TavroEngine.Caching::get_ready", (const void*)&Caching_get_ready},
        {"TavroEngine.Caching::CleanCache", (const void*)&Caching_CleanCache},
        {"TavroEngine.Caching::IsVersionCached", (const void*)&Caching_IsVersionCached},
        {"TavroEngine.Caching::MarkAsUsed", (const void*)&Caching_MarkAsUsed},
        {"TavroEngine.Caching::Internal_GetIndexNames", (const void*)&Caching_Internal_GetIndexNames},
        {"TavroEngine.Caching::Internal_GetIndexFigures", (const void*)&Caching_Internal_GetIndexFigures},
        {"TavroEngine.Caching::CleanNamedCache", (const void*)&Caching_CleanNamedCache},
        {"TavroEngine.Caching::SetNoBackupFlag", (const void*)&Caching_SetNoBackupFlag},
        {"TavroEngine.Caching::ResetNoBackupFlag", (const void*)&Caching_ResetNoBackupFlag},
        {"TavroEngine.Caching::DeleteFromCache", (const void*)&Caching_DeleteFromCache},
        {"TavroEngine.Caching::GetVersionFromCache", (const void*)&Caching_GetVersionFromCache},
    };
    RegisterInternalCalls(kCalls);
}
