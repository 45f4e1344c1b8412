#include "Runtime/Mono/TestHost/CoreApiHostProbes.h"

#include <string>

#include "PlatformDependent/iPhonePlayer/ApplicationShellBindings.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefsBindings.h"
#include "PlatformDependent/iPhonePlayer/ProtectedStoreBindings.h"
#include "Runtime/BaseClasses/Cursor.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Misc/Player/ApplicationPlayerBindings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

namespace
{
// Points the saved settings at a file and loads what it holds, as the
// player does at start: a second call with the same path is a restart.
void SetPlayerPrefsPath(MonoString* path)
{
    PlayerPrefs::SetStoragePath(path != nullptr ? ScriptingStringToStdString(path) : std::string());
}

// Any engine object serves as a cursor image here: the records keep only
// its instance ID and hot spot.
void SetNativeCursors(MonoObject* defaultImage, MonoObject* currentImage)
{
    SetDefaultCursor(ScriptingObjectToNativeObject(defaultImage), 1.0f, 2.0f);
    SetCursor(ScriptingObjectToNativeObject(currentImage), 5.0f, 6.0f);
}

int CurrentCursorImage() { return GetCurrentCursor().texture; }
float CurrentCursorHotSpotX() { return GetCurrentCursor().hotSpotX; }
float CurrentCursorHotSpotY() { return GetCurrentCursor().hotSpotY; }
} // namespace

void RegisterCoreApiHostProbes()
{
    RegisterPlayerPrefsBindings();
    RegisterProtectedStoreBindings();
    RegisterApplicationPlayerBindings();
    RegisterApplicationShellBindings();
    static const InternalCallEntry kProbes[] = {
        {"TavroTest.CoreApiHost::SetPlayerPrefsPath", (const void*)&SetPlayerPrefsPath},
        {"TavroTest.CoreApiHost::SetNativeCursors", (const void*)&SetNativeCursors},
        {"TavroTest.CoreApiHost::CurrentCursorImage", (const void*)&CurrentCursorImage},
        {"TavroTest.CoreApiHost::CurrentCursorHotSpotX", (const void*)&CurrentCursorHotSpotX},
        {"TavroTest.CoreApiHost::CurrentCursorHotSpotY", (const void*)&CurrentCursorHotSpotY},
    };
    RegisterInternalCalls(kProbes);
}
