/*
 * Gives managed tests a small player loop and a view of native state that scripts cannot see.
 * RunFrames drives the time, scripts, physics, navigation, animation, particles and delayed calls
 * in a fixed order, and passes FixedStep to the time manager for the fixed part. Around it stand
 * probes that capture the console log, move script fields through the binary serializer, count or
 * drain releases waiting for the main thread, and register tags, layers and scripts. GUI events
 * take a separate path: they are queued first and handled only when a test asks for it.
 * PrepareBehaviourHost sets up the class registration and default tags, and
 * RegisterBehaviourHostProbes binds the functions to their managed names.
 */
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Mono/TestHost/BehaviourHostProbes.h"

#include "Runtime/Dynamics/PhysicsManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

#include "Platform/WebRequest/WWW.h"
#include "Runtime/Animation/AnimationScriptingReleases.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Threads/MainThreadReleases.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptFieldSerialization.h"
#include "Runtime/NavMesh/NavMeshPathRelease.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Doubles as the capture state: non-null from BeginLogCapture until EndLogCapture.
FILE* gCaptureStream = nullptr;
// Allocated by open_memstream. Buffer and size are valid only after a flush or close, and the
// buffer must be released with free.
char* gCaptureBuffer = nullptr;
size_t gCaptureSize = 0;

// RunFrames sets this again for each frame, so PrepareFixedSteps runs before the first fixed step
// of a frame and is skipped in a frame without one.
bool gFirstFixedStep = true;

// As the player loop runs a fixed step, physics included.
void FixedStep(void*)
{
    PhysicsManager* physics = GetPhysicsManagerPtr();
    if (gFirstFixedStep && physics != nullptr)
        physics->PrepareFixedSteps();
    gFirstFixedStep = false;
    // Scripts go first, so the animation and physics of the same step work with what they changed.
    // Delayed calls for the fixed step come last and see the results.
    Tavro::GetFixedBehaviourManager().Update();
    AnimatorManager::PrepareFixedPass();
    if (AnimationManager* animations = GetAnimationManagerPtr())
        animations->Update();
    if (physics != nullptr)
        physics->FixedUpdate();
    AnimatorManager::FinishFixedPass();
    GetDelayedCallManager().Update(kDelayedCallFixedStep);
}

// The frame passes in the player loop's order.
// A script component's supported-message bits; -1 for what is no script
// component.
int BehaviourSupportedMessages(MonoObject* behaviour)
{
    Object* native = ScriptingObjectToNativeObject(behaviour);
    // The class check must precede the static_cast below. -1 keeps a wrong object apart from a
    // component with no bits set, which gives 0.
    if (native == nullptr || !native->IsDerivedFrom(kMonoBehaviourClassID))
        return -1;
    return int(static_cast<MonoBehaviour*>(native)->GetSupportedMessages());
}

// Whether stored data of the class may name the field by its old name.
mono_bool AllowsFieldRename(MonoString* className, MonoString* oldName, MonoString* newName)
{
    // The temporary strings live until the end of the full expression, so the c_str pointers stay
    // valid for the whole call.
    return IsAllowedFieldRename(ScriptingStringToStdString(className).c_str(),
                                ScriptingStringToStdString(oldName).c_str(),
                                ScriptingStringToStdString(newName).c_str());
}

// Runs whole frames back to back, passing the same seconds to each NextFrame call. A count of zero
// or less does nothing. The order of the passes is what tests observe, so moving one changes which
// frame a script sees a result in.
void RunFrames(int count, float seconds)
{
    for (int i = 0; i < count; ++i)
    {
        TimeManager& time = GetTimeManager();
        time.NextFrame(seconds);
        // The frame's hand-over of what the downloads' transfers received.
        UpdateWebDownloads();
        if (PreloadManager* preload = GetPreloadManagerPtr())
            preload->Update();
        DelayedCallManager& calls = GetDelayedCallManager();
        calls.Update(kDelayedCallStartOfFrame);
        // Must be set before StepFixedTime, which may call FixedStep several times or not at all.
        gFirstFixedStep = true;
        time.StepFixedTime(FixedStep, nullptr);
        // Called once per frame outside the callback, even when no fixed step ran.
        if (PhysicsManager* physics = GetPhysicsManagerPtr())
            physics->FinishFixedSteps();
        // The navigation step, before the scripts' Update.
        if (INavMeshManager* navigation = GetINavMeshManager())
            navigation->Update();
        Tavro::GetBehaviourManager().Update();
        calls.Update(kDelayedCallFramePass);
        // The prepare and finish calls enclose the animation update, just as the fixed pass
        // encloses its own.
        AnimatorManager::PrepareUpdatePass();
        if (AnimationManager* animations = GetAnimationManagerPtr())
            animations->Update();
        AnimatorManager::FinishUpdatePass();
        // Late scripts run after animation, so they can read or override the animated state of
        // this frame.
        Tavro::GetLateBehaviourManager().Update();
        // The frame pass runs a second time, so calls that became due during the animation or late
        // scripts get a turn in this frame.
        calls.Update(kDelayedCallFramePass);
        Tavro::ParticleEmitter::UpdateAllParticleEmitters();
        // Placed after scripts, animation and particles, so renderer changes they left pending are
        // flushed in the same frame.
        FlushPendingRendererUpdates();
        // The cloth scenes' step of a rendered frame.
        if (PhysicsManager* physics = GetPhysicsManagerPtr())
            physics->UpdateCloth();
        // The loop itself draws nothing through a camera; this tells the time manager that the
        // frame counts as rendered, before the end-of-frame calls run.
        time.DidRenderFrame();
        calls.Update(kDelayedCallEndOfFrame);
        // Only coroutine and download releases are drained here. Navigation path and other
        // main-thread releases wait for ProcessReleases, so a test can count them after running
        // frames.
        ProcessPendingCoroutineReleases();
        ProcessPendingWWWReleases();
    }
}

// A second call during a capture keeps the running one and its text.
void BeginLogCapture()
{
    if (gCaptureStream != nullptr)
        return;
    gCaptureStream = open_memstream(&gCaptureBuffer, &gCaptureSize);
    SetConsoleStream(gCaptureStream);
}

// Ends the capture and returns its text; without a running capture the result is an empty string,
// not null.
MonoString* EndLogCapture()
{
    if (gCaptureStream == nullptr)
        return ScriptingStringFromUTF8OrEmpty("");
    // The console must let go of the stream before it is closed, or later log output would write
    // to a closed FILE.
    SetConsoleStream(nullptr);
    // Closing flushes the stream and settles the buffer pointer and size, so the copy below has to
    // come after it.
    fclose(gCaptureStream);
    // The explicit size keeps text that follows an embedded zero byte.
    std::string text(gCaptureBuffer, gCaptureSize);
    free(gCaptureBuffer);
    // Clearing the state allows a new capture to begin.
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
    // Can be called without running a frame. Download releases are not part of this call;
    // RunFrames drains them.
    ProcessPendingCoroutineReleases();
    ProcessPendingNavMeshPathReleases();
    // Curves, events, property blocks, gradients and compute buffers.
    ProcessPendingMainThreadReleases();
}

// The navigation settings of a level loaded additively become the level's
// own, as a full level load makes them; false clears the slot again.
ScriptingBool AdoptLevelNavMeshSettings(ScriptingBool adopt)
{
    // Only the low byte of the flag decides, so a value such as 0x100 counts as false.
    if ((adopt & 0xFF) == 0)
    {
        SetContextManager(ManagerContext::kNavMeshSettings, nullptr);
        return 1;
    }
    std::vector<Object*> found;
    Object::FindObjectsOfClass(kNavMeshSettingsClassID, &found, true);
    // With no settings object loaded the slot keeps its former content, and the result tells the
    // test that nothing was adopted.
    if (found.empty())
        return 0;
    // If several settings objects are loaded, the last one in the search result is taken. The slot
    // has to be filled before the links awake below.
    SetContextManager(ManagerContext::kNavMeshSettings, found.back());
    // The level's off-mesh links register with the adopted mesh, as they do
    // when they awake after their level's settings.
    std::vector<Object*> links;
    Object::FindObjectsOfClass(kOffMeshLinkClassID, &links, true);
    // Each adopting call awakes all links found, including those that have already been awake.
    for (Object* link : links)
        link->OnAwake(kDefaultAwakeFromLoad);
    return 1;
}

int PendingNavMeshPathReleases()
{
    return int(GetPendingNavMeshPathReleaseCount());
}

int PendingAnimationReleases()
{
    return GetPendingAnimationReleaseCount();
}

int PendingDelayedCalls()
{
    return int(GetDelayedCallManager().GetPendingCount());
}

void SetPersistent(MonoObject* object, mono_bool persistent)
{
    // An object without a native counterpart is ignored.
    if (Object* native = ScriptingObjectToNativeObject(object))
        native->SetIsPersistent(persistent != 0);
}

// Lists a script for the class, as the player's data lists the game's.
void ListScript(MonoObject* systemType)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || systemType == nullptr)
        return;
    // The returned script is not needed; the call is made for its effect of creating the script
    // when there is none yet.
    GetOrCreateMonoScriptForClass(GetScriptingTypeFromSystemType(manager->GetTypeRegistry(), systemType));
}

// Takes an ID instead of an object, so a test can still ask after the object is destroyed.
mono_bool IsAlive(int instanceID)
{
    return LookUpObjectInIDMap(instanceID) != nullptr;
}

void ConvertToBehaviour(MonoObject* value)
{
    // The result is dropped: a test only sees whether the conversion throws.
    ScriptingObjectToMonoBehaviourOrThrow(value);
}

// The script fields of one behaviour written to a stream; the stream is
// then read into the other behaviour's instance, cut by the given number of
// bytes at its end. Returns the stored size, -1 for unusable arguments.
MonoArray* WriteFields(MonoObject* source)
{
    // Returns the serialized fields as a byte array for ReadFields, or null when the source is no
    // behaviour or has no valid script instance.
    MonoBehaviour* from = ScriptingObjectToObject<MonoBehaviour>(source);
    if (from == nullptr || !from->IsInstanceValid())
        return nullptr;
    std::vector<UInt8> bytes;
    MemoryCacheWriter memory(bytes);
    BinaryTransferWriter writer;
    writer.InitWrite(memory, 0);
    TransferScriptObject(writer, from->GetInstance(), from->GetClass());
    // The bytes vector may be used only after this call has completed the writing; its size sets
    // the length of the managed array.
    writer.CompleteWriting();
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), bytes.size());
    // An empty vector may have a null data pointer, so the copy is skipped and an empty array is
    // returned.
    if (!bytes.empty())
        memcpy(mono_array_addr_with_size(array, 1, 0), bytes.data(), bytes.size());
    return array;
}

// Reads bytes from WriteFields straight into the live instance of the destination. Nothing here
// restores the old values when the result is false, so some fields may have changed by then.
mono_bool ReadFields(MonoObject* destination, MonoArray* data)
{
    MonoBehaviour* to = ScriptingObjectToObject<MonoBehaviour>(destination);
    if (to == nullptr || !to->IsInstanceValid() || data == nullptr)
        return false;
    // The reader works on a native copy, so it holds no pointer into managed memory while the
    // transfer runs.
    std::vector<UInt8> bytes(mono_array_length(data));
    if (!bytes.empty())
        memcpy(bytes.data(), mono_array_addr_with_size(data, 1, 0), bytes.size());
    MemoryCacheReader memory(bytes);
    BinaryTransferReader reader;
    reader.InitRead(memory, 0, bytes.size(), 0);
    TransferScriptObject(reader, to->GetInstance(), to->GetClass());
    // The failure state is meaningful only after the transfer, for instance when a test has passed
    // shortened data.
    return !reader.HasFailed();
}

int FrameCount()
{
    return GetTimeManager().GetFrameCount();
}

// The project's tags and layers, as the player reads them from its tag
// manager: the i-th project tag and a user layer by index.
void RegisterProjectTag(int index, MonoString* name)
{
    // The index counts from the first user tag: 0 becomes kFirstUserTag and 2 becomes
    // kFirstUserTag + 2. Anything outside the user range is silently ignored.
    if (index < 0 || kFirstUserTag + index > kLastUserTag || name == nullptr)
        return;
    TagManager::RegisterTag(UInt32(kFirstUserTag + index), ScriptingStringToStdString(name));
}

void RegisterProjectLayer(int index, MonoString* name)
{
    // Unlike for tags, the index is the layer number itself, so the layers below kFirstUserLayer
    // cannot be renamed from a test.
    if (index < kFirstUserLayer || index >= kNumLayers || name == nullptr)
        return;
    TagManager::RegisterLayer(UInt32(index), ScriptingStringToStdString(name));
}
} // namespace

// The GUI's part of a frame: events queued as the platform input queues
// them, dispatched and repainted by the GUI manager.
void QueueGUIEvent(int type, float x, float y, int keyCode, int modifiers)
{
    // Only queues the event; it has no effect until ProcessGUIEvents.
    GUIEventRecord event;
    event.type = (UInt32)type;
    event.mousePosition = Vector2f(x, y);
    // Only the low 16 bits are kept: 65537 becomes 1.
    event.keyCode = (UInt16)keyCode;
    event.modifiers = modifiers;
    event.pressure = 1.0F;
    // Every queued event is a single click at full pressure; the managed side cannot choose either
    // value.
    event.clickCount = 1;
    GetGUIManager().QueueEvent(event);
}

// RunFrames makes no GUI calls, so a test has to call this and RepaintGUI itself.
void ProcessGUIEvents()
{
    GetGUIManager().ProcessQueuedEvents();
}

void RepaintGUI()
{
    GetGUIManager().Repaint();
}

ScriptingBool GUIMouseUsed()
{
    return GetGUIManager().GetMouseUsed();
}

int PendingGradientReleases()
{
    return (int)GetPendingGradientReleaseCount();
}

// The pointer is only passed on to pick out the releases of one record; it is not read here.
int PendingReleasesOf(void* record)
{
    return (int)GetPendingMainThreadReleaseCountOf(record);
}

int PendingGUIEventReleases()
{
    return (int)GetPendingGUIEventRecordReleaseCount();
}

// Drains the event records alone, leaving the other kinds of pending releases to ProcessReleases.
void ReleaseGUIEventRecords()
{
    ReleasePendingGUIEventRecords();
}

void PrepareBehaviourHost()
{
    // Hands over only the registration function, so this has to happen before the host registers
    // its classes.
    AddClassRegistrationArea(RegisterScriptBehaviourClasses);
    TagManager::RegisterDefaultTagsAndLayers();
}

void RegisterBehaviourHostProbes()
{
    // The strings must match the managed declarations exactly. Nearly all entries share the native
    // function's name; SupportedMessages is bound to BehaviourSupportedMessages.
    static const InternalCallEntry kProbes[] = {
        {"TavroTest.BehaviourHost::RunFrames", (const void*)&RunFrames},
        {"TavroTest.BehaviourHost::SupportedMessages", (const void*)&BehaviourSupportedMessages},
        {"TavroTest.BehaviourHost::AllowsFieldRename", (const void*)&AllowsFieldRename},
        {"TavroTest.BehaviourHost::BeginLogCapture", (const void*)&BeginLogCapture},
        {"TavroTest.BehaviourHost::EndLogCapture", (const void*)&EndLogCapture},
        {"TavroTest.BehaviourHost::LiveCoroutines", (const void*)&LiveCoroutines},
        {"TavroTest.BehaviourHost::ProcessReleases", (const void*)&ProcessReleases},
        {"TavroTest.BehaviourHost::PendingAnimationReleases", (const void*)&PendingAnimationReleases},
        {"TavroTest.BehaviourHost::PendingNavMeshPathReleases", (const void*)&PendingNavMeshPathReleases},
        {"TavroTest.BehaviourHost::AdoptLevelNavMeshSettings", (const void*)&AdoptLevelNavMeshSettings},
        {"TavroTest.BehaviourHost::PendingDelayedCalls", (const void*)&PendingDelayedCalls},
        {"TavroTest.BehaviourHost::SetPersistent", (const void*)&SetPersistent},
        {"TavroTest.BehaviourHost::IsAlive", (const void*)&IsAlive},
        {"TavroTest.BehaviourHost::ListScript", (const void*)&ListScript},
        {"TavroTest.BehaviourHost::FrameCount", (const void*)&FrameCount},
        {"TavroTest.BehaviourHost::RegisterProjectTag", (const void*)&RegisterProjectTag},
        {"TavroTest.BehaviourHost::RegisterProjectLayer", (const void*)&RegisterProjectLayer},
        {"TavroTest.BehaviourHost::ConvertToBehaviour", (const void*)&ConvertToBehaviour},
        {"TavroTest.BehaviourHost::WriteFields", (const void*)&WriteFields},
        {"TavroTest.BehaviourHost::ReadFields", (const void*)&ReadFields},
        {"TavroTest.BehaviourHost::QueueGUIEvent", (const void*)&QueueGUIEvent},
        {"TavroTest.BehaviourHost::ProcessGUIEvents", (const void*)&ProcessGUIEvents},
        {"TavroTest.BehaviourHost::RepaintGUI", (const void*)&RepaintGUI},
        {"TavroTest.BehaviourHost::GUIMouseUsed", (const void*)&GUIMouseUsed},
        {"TavroTest.BehaviourHost::PendingGUIEventReleases", (const void*)&PendingGUIEventReleases},
        {"TavroTest.BehaviourHost::PendingGradientReleases", (const void*)&PendingGradientReleases},
        {"TavroTest.BehaviourHost::PendingReleasesOf", (const void*)&PendingReleasesOf},
        {"TavroTest.BehaviourHost::ReleaseGUIEventRecords", (const void*)&ReleaseGUIEventRecords},
    };
    RegisterInternalCalls(kProbes);
}
