#include "Runtime/Mono/TestHost/BehaviourHostProbes.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
FILE* gCaptureStream = nullptr;
char* gCaptureBuffer = nullptr;
size_t gCaptureSize = 0;

void FixedStep(void*)
{
    Tavro::GetFixedBehaviourManager().Update();
    GetDelayedCallManager().Update(kDelayedCallFixedStep);
}

// The frame passes in the player loop's order.
void RunFrames(int count, float seconds)
{
    for (int i = 0; i < count; ++i)
    {
        TimeManager& time = GetTimeManager();
        time.NextFrame(seconds);
        DelayedCallManager& calls = GetDelayedCallManager();
        calls.Update(kDelayedCallStartOfFrame);
        time.StepFixedTime(FixedStep, nullptr);
        Tavro::GetBehaviourManager().Update();
        calls.Update(kDelayedCallFramePass);
        Tavro::GetLateBehaviourManager().Update();
        calls.Update(kDelayedCallFramePass);
        time.DidRenderFrame();
        calls.Update(kDelayedCallEndOfFrame);
        ProcessPendingCoroutineReleases();
    }
}

void BeginLogCapture()
{
    if (gCaptureStream != nullptr)
        return;
    gCaptureStream = open_memstream(&gCaptureBuffer, &gCaptureSize);
    SetConsoleStream(gCaptureStream);
}

MonoString* EndLogCapture()
{
    if (gCaptureStream == nullptr)
        return ScriptingStringFromUTF8OrEmpty("");
    SetConsoleStream(nullptr);
    fclose(gCaptureStream);
    std::string text(gCaptureBuffer, gCaptureSize);
    free(gCaptureBuffer);
    gCaptureStream = nullptr;
    gCaptureBuffer = nullptr;
    gCaptureSize = 0;
    return ScriptingStringFromStdString(text);
}

int LiveCoroutines()
{
    return GetLiveCoroutineCount();
}

void ProcessReleases()
{
    ProcessPendingCoroutineReleases();
}

int PendingDelayedCalls()
{
    return int(GetDelayedCallManager().GetPendingCount());
}

void SetPersistent(MonoObject* object, mono_bool persistent)
{
    if (Object* native = ScriptingObjectToNativeObject(object))
        native->SetIsPersistent(persistent != 0);
}

mono_bool IsAlive(int instanceID)
{
    return LookUpObjectInIDMap(instanceID) != nullptr;
}

void ConvertToBehaviour(MonoObject* value)
{
    ScriptingObjectToMonoBehaviourOrThrow(value);
}

int FrameCount()
{
    return GetTimeManager().GetFrameCount();
}
} // namespace

void PrepareBehaviourHost()
{
    AddClassRegistrationArea(RegisterScriptBehaviourClasses);
    TagManager::RegisterDefaultTagsAndLayers();
}

void RegisterBehaviourHostProbes()
{
    static const InternalCallEntry kProbes[] = {
        {"TavroTest.BehaviourHost::RunFrames", (const void*)&RunFrames},
        {"TavroTest.BehaviourHost::BeginLogCapture", (const void*)&BeginLogCapture},
        {"TavroTest.BehaviourHost::EndLogCapture", (const void*)&EndLogCapture},
        {"TavroTest.BehaviourHost::LiveCoroutines", (const void*)&LiveCoroutines},
        {"TavroTest.BehaviourHost::ProcessReleases", (const void*)&ProcessReleases},
        {"TavroTest.BehaviourHost::PendingDelayedCalls", (const void*)&PendingDelayedCalls},
        {"TavroTest.BehaviourHost::SetPersistent", (const void*)&SetPersistent},
        {"TavroTest.BehaviourHost::IsAlive", (const void*)&IsAlive},
        {"TavroTest.BehaviourHost::FrameCount", (const void*)&FrameCount},
        {"TavroTest.BehaviourHost::ConvertToBehaviour", (const void*)&ConvertToBehaviour},
    };
    RegisterInternalCalls(kProbes);
}
