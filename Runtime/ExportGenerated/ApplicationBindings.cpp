// Internal calls of TavroEngine.Application (the player's fixed answers,
// its folders and the relay of log entries to the scripts' receiver),
// LayerMask, Profiler and TavroEngineInternal.Reproduction.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/ApplicationPlatform.h"

#include <cstdlib>
#include <string>

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/AssetBindingsSupport.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The platform number scripts see. It starts as the device and is changed only through
// SetRuntimePlatform, which keeps it within 0..kRuntimePlatformLast.
int gRuntimePlatform = kRuntimePlatformDevice;
} // namespace

// Both ends of the range are valid. A refused number leaves the earlier platform in place, and the
// caller learns of it only through the result.
bool SetRuntimePlatform(int platform)
{
    if (platform < 0 || platform > kRuntimePlatformLast)
        return false;
    gRuntimePlatform = platform;
    return true;
}

int GetRuntimePlatform() { return gRuntimePlatform; }

// Reads a platform number from text but does not apply it; that takes a separate call to
// SetRuntimePlatform. `platform` is written only on success, so the caller's default survives bad
// input.
bool ParseRuntimePlatformOption(const char* text, int& platform)
{
    // Empty text has to be refused here: strtol would give 0 with `end` on the terminator, and the
    // check below would accept that as platform 0.
    if (text == nullptr || *text == 0)
        return false;
    char* end = nullptr;
    // Base 10 is fixed, so "010" is ten and not an octal eight. strtol skips leading spaces and
    // accepts a sign.
    long value = strtol(text, &end, 10);
    // The whole text must be a number: "8x" stops at the x and is refused, and so is "abc", where
    // nothing is read. "-1" parses but fails the range, and a number too large for long comes back
    // as LONG_MAX and fails the upper bound.
    if (end == nullptr || *end != 0 || value < 0 || value > kRuntimePlatformLast)
        return false;
    // Narrowed only after the range check on the long; the other way round, a 64-bit 4294967296
    // would turn into 0 and pass.
    platform = int(value);
    return true;
}

namespace
{
// The text scripts read as the engine's version. The version recorded in the build settings is a
// separate value, answered by GetBuildTavroVersion.
const char* const kEngineVersion = "2.1.3k5";

// Reads the variable and not a constant, so a platform set at run time shows up in scripts at
// once.
int Application_get_platform() { return gRuntimePlatform; }
ScriptingBool Application_get_isEditor() { return false; }
ScriptingBool Application_get_isWebPlayer() { return false; }
ScriptingBool Application_get_webSecurityEnabled() { return false; }
// An empty string object, not null, so scripts can use the result without a test.
ScriptingStringPtr Application_get_webSecurityHostUrl() { return ScriptingStringFromStdString(std::string()); }
ScriptingStringPtr Application_get_tavroVersion() { return ScriptingStringFromStdString(kEngineVersion); }
int Application_get_streamedBytes() { return 0; }
// Answers "complete" for every name, even one that is not in the build. The form that takes an
// index does check the build's range.
float Application_GetStreamProgressForLevelByName(ScriptingStringPtr) { return 1.0f; }

// Entries of the application's calls name the scripting API's source, as
// the player's logs always have.
const char* const kApplicationLogFile = "Runtime/ExportGenerated/iPhonePlayer-armv7/TavroEngineApplication";

void Application_Internal_ExternalCall(ScriptingStringPtr script)
{
    // There is no hosting page on this device: the call is only logged.
    std::string text = "External Call: " + ScriptingStringToStdString(script);
    // 313 stands where ReportProfilerUnsupported passes its `line`: it is the line the entry names
    // in the API source, not a position in this file.
    ReportMessageString(text, 0, kApplicationLogFile, 313, kLog, 0);
}

// The four folder getters ask for the path on each call and make a new managed string; nothing is
// cached here.
ScriptingStringPtr Application_get_dataPath() { return ScriptingStringFromStdString(GetDataPath()); }
ScriptingStringPtr Application_get_streamingAssetsPath()
{
    return ScriptingStringFromStdString(GetStreamingAssetsPath());
}
ScriptingStringPtr Application_get_persistentDataPath()
{
    return ScriptingStringFromStdString(GetPersistentDataPath());
}
ScriptingStringPtr Application_get_temporaryCachePath()
{
    return ScriptingStringFromStdString(GetTemporaryCachePath());
}

int Application_GetNumericTavroVersion(ScriptingStringPtr version)
{
    // A null version is treated like an empty one, so the parser always gets a valid C string.
    std::string text = version != nullptr ? ScriptingStringToStdString(version) : std::string();
    return (int)VersionStringToNumVersion(text.c_str());
}

// Ends the player on request. Mode 1 goes through the log with a fatal mode, while modes 0 and 2
// abort the process directly with no entry from here. Any other mode does nothing and returns to
// the script.
void Application_CommitSuicide(int mode)
{
    if (mode == 1)
        ReportMessage("Intentionally caused fatal error", 0, kApplicationLogFile, 392, kOutOfMemoryMode, 0);
    else if (mode == 0 || mode == 2)
        abort();
}

// Without build settings the count is 0, which makes every index out of range in the two checks
// below.
int LevelCount()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetLevelCount() : 0;
}

int Application_get_levelCount() { return LevelCount(); }

// Every level of the build is in the player's data: streaming is over for
// each, and only indices outside the build are refused.
float Application_GetStreamProgressForLevel(int index)
{
    // With three levels, 0, 1 and 2 give 1.0 while -1 and 3 give 0.0. There is never a value in
    // between.
    return index >= 0 && index < LevelCount() ? 1.0f : 0.0f;
}

ScriptingBool Application_CanStreamedLevelBeLoaded(int index)
{
    return index >= 0 && index < LevelCount();
}

// Looks in two places: first the build's own level list, then the scene streams loaded separately.
// A null name is searched for as an empty one.
ScriptingBool Application_CanStreamedLevelBeLoadedByName(ScriptingStringPtr name)
{
    std::string level = name != nullptr ? ScriptingStringToStdString(name) : std::string();
    BuildSettings* settings = GetBuildSettingsPtr();
    // A level of the build needs no stream, so a hit here settles the answer.
    if (settings != nullptr && settings->FindLevelIndex(level) >= 0)
        return true;
    PersistentManager* persistent = GetPersistentManagerInstance();
    // A streamed level is known under its prefixed name: for "Arena" the stream asked for is
    // "BuildPlayer-Arena". The prefix must match the name the stream was registered with.
    return persistent != nullptr && persistent->IsStreamLoadedExplicitly("BuildPlayer-" + level);
}

int Application_GetBuildTavroVersion()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetNumericVersion() : 0;
}

ScriptingBool Application_get_isLoadingLevel()
{
    PreloadManager* preload = GetPreloadManagerPtr();
    // Queued work counts as well, so the answer can be true before any loading has begun.
    return preload != nullptr && preload->IsLoadingOrQueued();
}

int Application_get_backgroundLoadingPriority()
{
    PreloadManager* preload = GetPreloadManagerPtr();
    return preload != nullptr ? preload->GetThreadPriority() : 0;
}

void Application_set_backgroundLoadingPriority(int priority)
{
    // Without a preload manager the priority is dropped, not remembered for later; reading it back
    // then gives 0.
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->SetThreadPriority(priority);
}

ScriptingStringPtr Application_get_srcValue()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // Missing settings give an empty string, so the script never sees null here or in absoluteURL.
    return ScriptingStringFromStdString(settings != nullptr ? settings->srcValue : std::string());
}

ScriptingStringPtr Application_get_absoluteURL()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return ScriptingStringFromStdString(settings != nullptr ? settings->absoluteURL : std::string());
}

// Called by the log for each entry the scripts' receiver may see. A thread
// the runtime does not know is attached for the call: calling managed code
// from it unattached would crash the runtime.
void RelayLogEntryToScripts(const std::string& condition, const std::string& stackTrace, int type)
{
    // Entries can be logged while no script runtime is up. They are dropped for the scripts, since
    // there is no managed code to call.
    if (!IsScriptRuntimeRunning())
        return;
    MonoManager* manager = GetMonoManagerPtr();
    // Looked up for each entry and not kept, so a missing manager or method simply ends the relay
    // for that entry.
    ScriptingMethodPtr callLogCallback = manager != nullptr ? manager->GetCommonClasses().callLogCallback : nullptr;
    if (callLogCallback == nullptr)
        return;
    bool attached = false;
    // No current domain means the runtime does not know this thread. This can happen when the
    // receiver was set as threaded.
    if (GetCurrentScriptingDomain() == nullptr)
    {
        // 0 is failure: the entry is dropped, and since no attachment was made there is none to
        // release.
        if (AttachScriptingThread(GetRootScriptingDomain()) == 0)
            return;
        // Remembers that this call made the attachment. A thread that was attached before must
        // stay so after the relay, because its own managed code still depends on it.
        attached = true;
    }
    ScriptingInvocation invocation(callLogCallback);
    // Arguments are added by position, so the order text, stack trace, type has to match the
    // parameters of the managed method.
    invocation.AddString(condition.c_str());
    invocation.AddString(stackTrace.c_str());
    invocation.AddInt(type);
    invocation.Invoke();
    // Released only after the invocation has returned, and only if attached above, so each
    // attachment made here is paired with one release.
    if (attached)
        ReleaseScriptingThreadAttach();
}

// Installs or removes the relay; the log then calls it directly. The threaded flag matters only
// when a receiver is defined, and removal always clears it.
void Application_SetLogCallbackDefined(ScriptingBool defined, ScriptingBool threaded)
{
    if (defined)
        SetLogCallback(RelayLogEntryToScripts, threaded != 0);
    else
        SetLogCallback(nullptr, false);
}

ScriptingBool Application_HasUserAuthorization(int mode)
{
    return GetUserAuthorizationManager().HasUserAuthorization(mode);
}

// The second argument is accepted to match the managed signature and has no effect; only the reply
// reaches the manager.
void Application_ReplyToUserAuthorizationRequest(ScriptingBool reply, ScriptingBool)
{
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(reply != 0);
}

int Application_GetUserAuthorizationRequestMode_Internal()
{
    return GetUserAuthorizationManager().GetPendingKinds();
}

// The handle owns the caller's reference; the manager keeps its own until
// the answer.
ScriptingObjectPtr Application_RequestUserAuthorization(int mode)
{
    // The request is started first, and its operation is then wrapped in the managed async class,
    // so the script gets an object it can wait on.
    return WrapAsyncOperation(GetScriptingManager().GetCommonClasses().asyncOperation,
                              GetUserAuthorizationManager().RequestUserAuthorization(mode));
}

// Layers are 0..31; the tag manager logs "Layer index out of bounds" for
// any other number and gives an empty name.
ScriptingStringPtr LayerMask_LayerToName(int layer)
{
    return ScriptingStringFromStdString(TagManager::LayerIndexToName(layer));
}

int LayerMask_NameToLayer(ScriptingStringPtr name)
{
    // A null name is answered with -1, which is no layer number, without asking the tag manager.
    if (name == nullptr)
        return -1;
    return TagManager::LayerNameToIndex(ScriptingStringToStdString(name));
}

// One message for all profiler setters. Only `line` differs, so the log entry shows which of them
// the script called.
void ReportProfilerUnsupported(int line)
{
    ReportMessage("Profiler is not supported in this build", 0, "Runtime/ExportGenerated/iPhonePlayer-armv7/BaseClass",
                  line, kError, 0);
}

// Scripts can ask this before using the profiler. The getters below answer "off", null or 0
// without logging; the three setters discard the value and log an error.
ScriptingBool Profiler_get_supported() { return false; }
ScriptingStringPtr Profiler_get_logFile() { return nullptr; }
void Profiler_set_logFile(ScriptingStringPtr) { ReportProfilerUnsupported(1820); }
ScriptingBool Profiler_get_enableBinaryLog() { return false; }
void Profiler_set_enableBinaryLog(ScriptingBool) { ReportProfilerUnsupported(1845); }
ScriptingBool Profiler_get_enabled() { return false; }
void Profiler_set_enabled(ScriptingBool) { ReportProfilerUnsupported(1870); }
// The sampling calls are empty on purpose of their use: they may run many times per frame, and
// staying silent here keeps scripts with sampling left in from filling the log.
void Profiler_AddFramesFromFile(ScriptingStringPtr) {}
void Profiler_BeginSampleOnly(ScriptingStringPtr) {}
void Profiler_BeginSample(ScriptingStringPtr, ScriptingObjectPtr) {}
void Profiler_EndSample() {}
// The memory figures are constant zeros, so a script must read them as "not measured" and not as
// an empty heap.
unsigned Profiler_get_usedHeapSize() { return 0; }
int Profiler_GetRuntimeMemorySize(ScriptingObjectPtr) { return 0; }
unsigned Profiler_GetMonoHeapSize() { return 0; }
unsigned Profiler_GetMonoUsedSize() { return 0; }

// Always raises, whatever the state of the player; no screenshot is taken.
void Reproduction_CaptureScreenshot()
{
    RaiseTavroExceptionFormat("This method only works with internal development builds.");
}
} // namespace

void RegisterApplicationBindings()
{
    // Names are written out in full and must equal the managed namespace, class and method. The
    // cast to const void* removes the types, so a changed parameter list has to be kept in step
    // with the managed side by hand.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Application::get_platform", (const void*)&Application_get_platform},
        {"TavroEngine.Application::get_isEditor", (const void*)&Application_get_isEditor},
        {"TavroEngine.Application::get_isWebPlayer", (const void*)&Application_get_isWebPlayer},
        {"TavroEngine.Application::get_webSecurityEnabled", (const void*)&Application_get_webSecurityEnabled},
        {"TavroEngine.Application::get_webSecurityHostUrl", (const void*)&Application_get_webSecurityHostUrl},
        {"TavroEngine.Application::get_tavroVersion", (const void*)&Application_get_tavroVersion},
        {"TavroEngine.Application::get_streamedBytes", (const void*)&Application_get_streamedBytes},
        {"TavroEngine.Application::GetStreamProgressForLevelByName",
         (const void*)&Application_GetStreamProgressForLevelByName},
        {"TavroEngine.Application::Internal_ExternalCall", (const void*)&Application_Internal_ExternalCall},
        {"TavroEngine.Application::get_dataPath", (const void*)&Application_get_dataPath},
        {"TavroEngine.Application::get_streamingAssetsPath", (const void*)&Application_get_streamingAssetsPath},
        {"TavroEngine.Application::get_persistentDataPath", (const void*)&Application_get_persistentDataPath},
        {"TavroEngine.Application::get_temporaryCachePath", (const void*)&Application_get_temporaryCachePath},
        {"TavroEngine.Application::GetNumericTavroVersion", (const void*)&Application_GetNumericTavroVersion},
        {"TavroEngine.Application::CommitSuicide", (const void*)&Application_CommitSuicide},
        {"TavroEngine.Application::get_levelCount", (const void*)&Application_get_levelCount},
        {"TavroEngine.Application::GetStreamProgressForLevel", (const void*)&Application_GetStreamProgressForLevel},
        {"TavroEngine.Application::CanStreamedLevelBeLoaded", (const void*)&Application_CanStreamedLevelBeLoaded},
        {"TavroEngine.Application::CanStreamedLevelBeLoadedByName",
         (const void*)&Application_CanStreamedLevelBeLoadedByName},
        {"TavroEngine.Application::GetBuildTavroVersion", (const void*)&Application_GetBuildTavroVersion},
        {"TavroEngine.Application::get_isLoadingLevel", (const void*)&Application_get_isLoadingLevel},
        {"TavroEngine.Application::get_backgroundLoadingPriority",
         (const void*)&Application_get_backgroundLoadingPriority},
        {"TavroEngine.Application::set_backgroundLoadingPriority",
         (const void*)&Application_set_backgroundLoadingPriority},
        {"TavroEngine.Application::get_srcValue", (const void*)&Application_get_srcValue},
        {"TavroEngine.Application::get_absoluteURL", (const void*)&Application_get_absoluteURL},
        {"TavroEngine.Application::SetLogCallbackDefined", (const void*)&Application_SetLogCallbackDefined},
        {"TavroEngine.Application::HasUserAuthorization", (const void*)&Application_HasUserAuthorization},
        {"TavroEngine.Application::ReplyToUserAuthorizationRequest",
         (const void*)&Application_ReplyToUserAuthorizationRequest},
        {"TavroEngine.Application::GetUserAuthorizationRequestMode_Internal",
         (const void*)&Application_GetUserAuthorizationRequestMode_Internal},
        {"TavroEngine.Application::RequestUserAuthorization", (const void*)&Application_RequestUserAuthorization},
        {"TavroEngine.LayerMask::LayerToName", (const void*)&LayerMask_LayerToName},
        {"TavroEngine.LayerMask::NameToLayer", (const void*)&LayerMask_NameToLayer},
        {"TavroEngine.Profiler::get_supported", (const void*)&Profiler_get_supported},
        {"TavroEngine.Profiler::get_logFile", (const void*)&Profiler_get_logFile},
        {"TavroEngine.Profiler::set_logFile", (const void*)&Profiler_set_logFile},
        {"TavroEngine.Profiler::get_enableBinaryLog", (const void*)&Profiler_get_enableBinaryLog},
        {"TavroEngine.Profiler::set_enableBinaryLog", (const void*)&Profiler_set_enableBinaryLog},
        {"TavroEngine.Profiler::get_enabled", (const void*)&Profiler_get_enabled},
        {"TavroEngine.Profiler::set_enabled", (const void*)&Profiler_set_enabled},
        {"TavroEngine.Profiler::AddFramesFromFile", (const void*)&Profiler_AddFramesFromFile},
        {"TavroEngine.Profiler::BeginSampleOnly", (const void*)&Profiler_BeginSampleOnly},
        {"TavroEngine.Profiler::BeginSample", (const void*)&Profiler_BeginSample},
        {"TavroEngine.Profiler::EndSample", (const void*)&Profiler_EndSample},
        {"TavroEngine.Profiler::get_usedHeapSize", (const void*)&Profiler_get_usedHeapSize},
        {"TavroEngine.Profiler::GetRuntimeMemorySize", (const void*)&Profiler_GetRuntimeMemorySize},
        {"TavroEngine.Profiler::GetMonoHeapSize", (const void*)&Profiler_GetMonoHeapSize},
        {"TavroEngine.Profiler::GetMonoUsedSize", (const void*)&Profiler_GetMonoUsedSize},
        {"TavroEngineInternal.Reproduction::CaptureScreenshot", (const void*)&Reproduction_CaptureScreenshot},
    };
    // Run this before scripts use these classes: the functions have internal linkage and are
    // handed out only through this table.
    RegisterInternalCalls(kCalls);
}

