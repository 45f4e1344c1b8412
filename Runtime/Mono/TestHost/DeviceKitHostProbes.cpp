#include "Runtime/Mono/TestHost/DeviceKitHostProbes.h"

#include <string>

#include "Platform/CoreLocation/CLLocationManager.h"
#include "Platform/Foundation/FoundationValue.h"
#include "PlatformDependent/iPhonePlayer/DeviceKits.h"
#include "PlatformDependent/iPhonePlayer/FoundationConversion.h"
#include "PlatformDependent/iPhonePlayer/MotionSensors.h"
#include "PlatformDependent/iPhonePlayer/NativeReleaseQueue.h"
#include "PlatformDependent/iPhonePlayer/NotificationBindings.h"
#include "PlatformDependent/iPhonePlayer/Notifications.h"
#include "Platform/UIKit/UILocalNotification.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/iAd/iAd.h"
#include "Platform/GameKit/GameKit.h"
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "PlatformDependent/iPhonePlayer/GameCenterBindings.h"
#include "PlatformDependent/iPhonePlayer/GameCenterCallbackQueue.h"
#include "PlatformDependent/iPhonePlayer/AdBindings.h"
#include "PlatformDependent/iPhonePlayer/AdServices.h"
#include <nlohmann/json.hpp>
#include "PlatformDependent/iPhonePlayer/VideoTexture.h"
#include "PlatformDependent/iPhonePlayer/WebCamTextureBindings.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "PlatformDependent/iPhonePlayer/SensorBindings.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Graphics/ScreenManager.h"

namespace
{
std::string Text(ScriptingStringPtr text)
{
    return text != nullptr ? ScriptingStringToStdString(text) : std::string();
}

// The kits take these settings (JSON text); the sensors and the
// notification lists start over.
ScriptingBool DeviceKitHost_Configure(ScriptingStringPtr json)
{
    RunPendingNativeReleases();
    ResetMotionSensors();
    ResetNotifications();
    return ConfigureDeviceKits(Text(json));
}

// As the application delegate does when launched from a notification.
void DeviceKitHost_AddLaunchNotifications()
{
    AddLaunchNotifications();
}

void DeviceKitHost_HoldWallClock(double secondsSinceReferenceDate)
{
    UIApplicationHoldWallClock(secondsSinceReferenceDate);
}

void DeviceKitHost_DeliverRemoteNotification(ScriptingStringPtr json)
{
    UIApplicationDeliverRemoteNotification(FoundationValueFromJSONText(Text(json)));
}

void DeviceKitHost_SetSystemVersionForCalendars(ScriptingStringPtr version)
{
    BuildCalendarIdentifierTable(Text(version));
}

// The ads' pause requests, kept instead of pausing the host.
bool gAdPaused = false;
void RecordAdPause(bool paused)
{
    gAdPaused = paused;
}
ScriptingBool DeviceKitHost_AdPaused() { return gAdPaused; }

// As the root view controller around an interface rotation.
void DeviceKitHost_Rotate(int orientation)
{
    NotificationCenterPost(kTavroViewWillRotate);
    GetScreenManager().SetScreenOrientation(orientation);
    NotificationCenterPost(kTavroViewDidRotate);
}

void DeviceKitHost_SetScreen(int width, int height, float scale)
{
    GetScreenManager().SetWindowSize(width, height);
    SetAdShellServices(AdShellServices{&RecordAdPause, scale});
}

// An ad event (JSON, as in the kit's script) happens now.
void DeviceKitHost_DeliverAdEvent(ScriptingStringPtr json)
{
    nlohmann::json event = nlohmann::json::parse(Text(json), nullptr, false);
    if (!event.is_discarded())
        iAdDeliver(event);
}

// The player loop's per-frame update of the video textures.
void DeviceKitHost_TickVideoTextures()
{
    BaseVideoTexture::UpdateAll();
}

int DeviceKitHost_PendingNativeReleaseCount()
{
    return int(GetPendingNativeReleaseCount());
}

// One frame of the shell at `now` on its clock: the kits deliver, the
// gyroscope is sampled.
void DeviceKitHost_Frame(double now)
{
    PumpDeviceKits(now);
    SampleGyroscope();
}

void DeviceKitHost_SetScreenOrientation(int orientation)
{
    GetScreenManager().SetScreenOrientation(orientation);
}

void DeviceKitHost_DeliverHeading(double magnetic, double trueHeading, float x, float y, float z, double timestamp)
{
    CoreLocationDeliverHeading(CLHeading{magnetic, trueHeading, x, y, z, timestamp});
}

void DeviceKitHost_DeliverFailure()
{
    CoreLocationDeliverFailure(0, "The location is unknown.");
}

// A value tree from JSON text (with the "$short", "$float", "$date" and
// "$data" forms) as scripts would receive it.
ScriptingObjectPtr DeviceKitHost_FromFoundation(ScriptingStringPtr json)
{
    FoundationValuePtr value = FoundationValueFromJSONText(Text(json));
    if (!value)
        return nullptr;
    bool raised = false;
    return NSObjectToScripting(value, raised);
}

// The tree a script's value becomes, described; "nil" for none.
ScriptingStringPtr DeviceKitHost_DescribeAsFoundation(ScriptingObjectPtr object)
{
    bool raised = false;
    FoundationValuePtr value = ScriptingToNSObject(object, raised);
    if (raised)
        return nullptr;
    return ScriptingStringFromStdString(value ? value->Describe() : "nil");
}

// An array that holds itself, as the platform's mutable arrays can.
ScriptingObjectPtr DeviceKitHost_SelfHoldingArray()
{
    FoundationValuePtr array = FoundationValue::MakeArray();
    array->AddElement(FoundationValue::MakeInt(1));
    array->AddElement(array);
    bool raised = false;
    ScriptingObjectPtr result = NSObjectToScripting(array, raised);
    // Break the cycle so the tree is freed.
    array->RemoveAllElements();
    return result;
}
// The game-service kit: its completions are made, then one player-loop
// delivery step runs.
void DeviceKitHost_GameCenterFrame()
{
    GameKitWaitIdle();
    DeliverGameCenterCallbacks();
}

// Waits for the kit's completions without delivering.
void DeviceKitHost_WaitForGameKit()
{
    GameKitWaitIdle();
}

int DeviceKitHost_QueuedGameCenterCallbacks()
{
    return int(GetGameCenterCallbackQueue().GetQueuedCount());
}

void DeviceKitHost_InjectGameKitError(ScriptingStringPtr operation, int code, ScriptingStringPtr description)
{
    GameKitInjectError(Text(operation), code, Text(description));
}

// The modal view on screen ("achievements", "leaderboard/<category>/<scope>")
// or null.
ScriptingStringPtr DeviceKitHost_GameKitView()
{
    std::optional<GKModalView> view = GameKitModalView();
    if (!view)
        return nullptr;
    std::string text = view->kind;
    if (view->kind == "leaderboard")
        text += "/" + view->category.value_or("(default)") + "/" + std::to_string(view->timeScope);
    return ScriptingStringFromStdString(text);
}

ScriptingBool DeviceKitHost_GameKitTouch(int phase)
{
    return GameKitHandleTouch(phase);
}

ScriptingBool DeviceKitHost_DismissGameKitView()
{
    return GameKitDismissModalView();
}

// The percentage the service holds for an achievement; -1 for none.
double DeviceKitHost_GameKitAchievement(ScriptingStringPtr identifier)
{
    std::string id = Text(identifier);
    for (const GKAchievement& achievement : GameKitReportedAchievements())
        if (achievement.identifier == id)
            return achievement.percentComplete;
    return -1.0;
}

int DeviceKitHost_GameKitScoreCount(ScriptingStringPtr category)
{
    return int(GameKitScores(Text(category)).size());
}
} // namespace

void RegisterDeviceKitHostProbes()
{
    static const InternalCallEntry kProbes[] = {
        {"TavroTest.DeviceKitHost::Configure", (const void*)&DeviceKitHost_Configure},
        {"TavroTest.DeviceKitHost::Frame", (const void*)&DeviceKitHost_Frame},
        {"TavroTest.DeviceKitHost::SetScreenOrientation", (const void*)&DeviceKitHost_SetScreenOrientation},
        {"TavroTest.DeviceKitHost::DeliverHeading", (const void*)&DeviceKitHost_DeliverHeading},
        {"TavroTest.DeviceKitHost::DeliverFailure", (const void*)&DeviceKitHost_DeliverFailure},
        {"TavroTest.DeviceKitHost::FromFoundation", (const void*)&DeviceKitHost_FromFoundation},
        {"TavroTest.DeviceKitHost::DescribeAsFoundation", (const void*)&DeviceKitHost_DescribeAsFoundation},
        {"TavroTest.DeviceKitHost::SelfHoldingArray", (const void*)&DeviceKitHost_SelfHoldingArray},
        {"TavroTest.DeviceKitHost::AddLaunchNotifications", (const void*)&DeviceKitHost_AddLaunchNotifications},
        {"TavroTest.DeviceKitHost::HoldWallClock", (const void*)&DeviceKitHost_HoldWallClock},
        {"TavroTest.DeviceKitHost::DeliverRemoteNotification", (const void*)&DeviceKitHost_DeliverRemoteNotification},
        {"TavroTest.DeviceKitHost::SetSystemVersionForCalendars",
         (const void*)&DeviceKitHost_SetSystemVersionForCalendars},
        {"TavroTest.DeviceKitHost::PendingNativeReleaseCount", (const void*)&DeviceKitHost_PendingNativeReleaseCount},
        {"TavroTest.DeviceKitHost::TickVideoTextures", (const void*)&DeviceKitHost_TickVideoTextures},
        {"TavroTest.DeviceKitHost::Rotate", (const void*)&DeviceKitHost_Rotate},
        {"TavroTest.DeviceKitHost::SetScreen", (const void*)&DeviceKitHost_SetScreen},
        {"TavroTest.DeviceKitHost::DeliverAdEvent", (const void*)&DeviceKitHost_DeliverAdEvent},
        {"TavroTest.DeviceKitHost::AdPaused", (const void*)&DeviceKitHost_AdPaused},
        {"TavroTest.DeviceKitHost::GameCenterFrame", (const void*)&DeviceKitHost_GameCenterFrame},
        {"TavroTest.DeviceKitHost::WaitForGameKit", (const void*)&DeviceKitHost_WaitForGameKit},
        {"TavroTest.DeviceKitHost::QueuedGameCenterCallbacks", (const void*)&DeviceKitHost_QueuedGameCenterCallbacks},
        {"TavroTest.DeviceKitHost::InjectGameKitError", (const void*)&DeviceKitHost_InjectGameKitError},
        {"TavroTest.DeviceKitHost::GameKitView", (const void*)&DeviceKitHost_GameKitView},
        {"TavroTest.DeviceKitHost::GameKitTouch", (const void*)&DeviceKitHost_GameKitTouch},
        {"TavroTest.DeviceKitHost::DismissGameKitView", (const void*)&DeviceKitHost_DismissGameKitView},
        {"TavroTest.DeviceKitHost::GameKitAchievement", (const void*)&DeviceKitHost_GameKitAchievement},
        {"TavroTest.DeviceKitHost::GameKitScoreCount", (const void*)&DeviceKitHost_GameKitScoreCount},
    };
    RegisterInternalCalls(kProbes);
    RegisterSensorBindings();
    RegisterNotificationBindings();
    RegisterWebCamTextureBindings();
    RegisterAdBindings();
    RegisterGameCenterBindings();
    SetAdShellServices(AdShellServices{&RecordAdPause, 1.0f});
    // The shell's class area of the camera texture (the host registers its
    // classes after the probes).
    AddClassRegistrationArea(RegisterDeviceClasses);
    // The shell's installation of the notification delegate.
    InstallNotificationDelegate();
}

void CleanupDeviceKitHostProbes()
{
    ResetMotionSensors();
    ResetNotifications();
    ResetDeviceKits();
    RunPendingNativeReleases();
}
