/*
 * Connects the managed Application class to the player: the Application_ functions turn scripting
 * values into native ones, forward to the player's own functions and convert the result back.
 * Level loading and the run-in-background flag go through functions that native code can call too.
 * Scripts reach the rest only through the table handed over by RegisterApplicationPlayerBindings.
 */
#include "Runtime/Misc/Player/ApplicationPlayerBindings.h"

#include "Runtime/ExportGenerated/AssetBindingsSupport.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/LevelLookup.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Player/TargetFrameRate.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/LogAssert.h"

PreloadLevelOperation* ApplicationLoadLevel(const std::string& name, int index, bool additive,
                                            bool mustCompleteNextFrame)
{
    std::string path;
    std::string sharedPath;
    int levelIndex = -1;
    // Fills both paths and levelIndex. The later steps take levelIndex, not index, because index
    // is -1 when the level was asked for by name.
    if (!ResolveLevelPaths(name, index, path, sharedPath, levelIndex))
        return nullptr;
    // A damaged level is refused before the scene is touched.
    if (!CheckLevelFilesBeforeLoad(name, levelIndex, path, sharedPath))
        return nullptr;
    return StartLevelLoad(path, sharedPath, levelIndex, additive ? kLoadAdditive : kLoadSingle,
                          mustCompleteNextFrame);
}

bool GetRunInBackground()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // Without player settings the flag reads as false, and the setter below does nothing.
    return settings != nullptr && settings->runInBackground;
}

void SetRunInBackground(bool run)
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // Setting the value the flag already has stops here, so a second true does not resume a player
    // that was paused in between.
    if (settings == nullptr || settings->runInBackground == run)
        return;
    settings->runInBackground = run;
    // Only turning the flag on touches the pause state; turning it off leaves a running player
    // running.
    if (run)
        SetPlayerPause(kPlayerRunning);
}

namespace
{
ScriptingObjectPtr Application_LoadLevelAsync(ScriptingStringPtr name, int index, ScriptingBool additive,
                                              ScriptingBool mustCompleteNextFrame)
{
    // A null name becomes an empty string, so a script can load by index alone.
    std::string levelName = name != nullptr ? ScriptingStringToStdString(name) : std::string();
    PreloadLevelOperation* operation = ApplicationLoadLevel(levelName, index, additive != 0, mustCompleteNextFrame != 0);
    // Null covers both an unresolved level and one whose files failed their check; the script gets
    // null instead of an operation.
    if (operation == nullptr)
        return nullptr;
    return WrapAsyncOperation(GetScriptingManager().GetCommonClasses().asyncOperation, operation);
}

ScriptingStringPtr Application_get_loadedLevelName()
{
    return ScriptingStringFromStdString(GetLoadedLevelName());
}

// Scripts run only while the player plays; there is no edit mode here.
ScriptingBool Application_get_isPlaying() { return true; }

void Application_DontDestroyOnLoad(ScriptingObjectPtr object)
{
    // A managed object with no native object behind it is ignored silently.
    if (Object* target = ScriptingObjectToNativeObject(object))
        MarkDontDestroyOnLoad(target);
}

ScriptingBool Application_get_runInBackground() { return GetRunInBackground(); }
void Application_set_runInBackground(ScriptingBool run) { SetRunInBackground(run != 0); }

int Application_get_targetFrameRate() { return GetTargetFrameRate(); }
void Application_set_targetFrameRate(int rate) { SetTargetFrameRate(rate); }

void Application_CaptureScreenshot(ScriptingStringPtr fileName, int superSize)
{
    // Checked before the conversion below, so a null name is reported and no screenshot is queued.
    if (fileName == nullptr)
    {
        ErrorString("CaptureScreenshot: the file name is null");
        return;
    }
    QueueScreenshot(ScriptingStringToStdString(fileName), superSize);
}
} // namespace

void RegisterApplicationPlayerBindings()
{
    // The cast to const void* drops each function's signature, so the compiler cannot notice a
    // mismatch with the managed declaration. Change parameters or return types on both sides
    // together.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.Application::LoadLevelAsync", (const void*)&Application_LoadLevelAsync},
        {"TavroEngine.Application::get_loadedLevelName", (const void*)&Application_get_loadedLevelName},
        {"TavroEngine.Application::get_isPlaying", (const void*)&Application_get_isPlaying},
        {"TavroEngine.Application::DontDestroyOnLoad", (const void*)&Application_DontDestroyOnLoad},
        {"TavroEngine.Application::get_runInBackground", (const void*)&Application_get_runInBackground},
        {"TavroEngine.Application::set_runInBackground", (const void*)&Application_set_runInBackground},
        {"TavroEngine.Application::get_targetFrameRate", (const void*)&Application_get_targetFrameRate},
        {"TavroEngine.Application::set_targetFrameRate", (const void*)&Application_set_targetFrameRate},
        {"TavroEngine.Application::CaptureScreenshot", (const void*)&Application_CaptureScreenshot},
    };
    RegisterInternalCalls(entries);
}
