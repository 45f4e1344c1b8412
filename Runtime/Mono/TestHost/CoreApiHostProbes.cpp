#include "Runtime/Mono/TestHost/CoreApiHostProbes.h"

#include <string>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefsBindings.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// Points the saved settings at a file and loads what it holds, as the
// player does at start: a second call with the same path is a restart.
void SetPlayerPrefsPath(MonoString* path)
{
    PlayerPrefs::SetStoragePath(path != nullptr ? ScriptingStringToStdString(path) : std::string());
}
} // namespace

void RegisterCoreApiHostProbes()
{
    RegisterPlayerPrefsBindings();
    static const InternalCallEntry kProbes[] = {
        {"TavroTest.CoreApiHost::SetPlayerPrefsPath", (const void*)&SetPlayerPrefsPath},
    };
    RegisterInternalCalls(kProbes);
}
