#include "PlatformDependent/iPhonePlayer/DeviceKits.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Platform/AVFoundation/AVCapture.h"
#include "Platform/CoreLocation/CLLocationManager.h"
#include "Platform/CoreMotion/CMMotionManager.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/UIKit/UILocalNotification.h"
#include "Platform/iAd/iAd.h"
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "PlatformDependent/iPhonePlayer/NativeReleaseQueue.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SystemInformation.h"

namespace
{
const nlohmann::json& Section(const nlohmann::json& settings, const char* name)
{
    static const nlohmann::json kNone;
    if (!settings.is_object())
        return kNone;
    auto it = settings.find(name);
    return it != settings.end() ? *it : kNone;
}

void Configure(const nlohmann::json& settings)
{
    const nlohmann::json& motion = Section(settings, "motion");
    CoreMotionConfigure(motion);
    SetDeviceHasGyroscope(motion.is_object() && motion.value("present", true) && motion.value("gyroscope", false));
    CoreLocationConfigure(Section(settings, "location"));
    UIKitNotificationsConfigure(Section(settings, "notifications"));
    AVFoundationConfigure(Section(settings, "cameras"));
    iAdConfigure(Section(settings, "ads"));
    GameKitConfigure(Section(settings, "gameCenter"));
    ResetGameCenter();
}
} // namespace

bool ConfigureDeviceKits(const std::string& jsonText)
{
    nlohmann::json settings = nlohmann::json::parse(jsonText, nullptr, false);
    if (settings.is_discarded() || !settings.is_object())
    {
        ErrorString("The device kits' settings are not a JSON object.");
        Configure(nlohmann::json());
        return false;
    }
    Configure(settings);
    return true;
}

bool LoadDeviceKitSettings(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        ErrorString("Cannot read the device kits' settings " + path);
        Configure(nlohmann::json());
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    return ConfigureDeviceKits(text.str());
}

void ResetDeviceKits()
{
    Configure(nlohmann::json());
}

void PumpDeviceKits(double now)
{
    CoreMotionSetTime(now);
    CoreLocationPump(now);
    UIApplicationPumpNotifications(now);
    iAdPump(now);
    RunPendingNativeReleases();
}
