#pragma once
// The notification side of our application kit, simulated: local
// notifications the application schedules, presents and cancels, remote
// (push) notifications, registration for them, and the launch options that
// carry the notification a launch came from. Answered from the
// "notifications" section of the device kits' settings file:
//
//   {"local": true,
//    "token": "0a1b2c...", "registrationError": "text", "allowedTypes": 7,
//    "launchRemote": {payload}, "launchLocal": {"alertBody": "...", ...},
//    "remote": [{"time": 2.0, "payload": {payload}}]}
//
// "local" says whether the platform has local notifications at all. A
// registration is answered on the next pump: with the token (hex digits)
// when one is set, else with the error text ("registrationError", or the
// platform's own when neither is set). Payloads are JSON (see
// FoundationValue.h); "remote" is a timed script of pushes, each delivered
// once its "time" (seconds on the shell's clock since the settings were
// given) has passed. Scheduled notifications fire when their fire date
// passes on the wall clock (one without a fire date at once); a repeating
// one is scheduled again one repeat interval later.
//
// Main thread only; the delegate hears everything from UIApplicationPump.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Foundation/FoundationValue.h"

// The calendar units of a repeat interval (the platform's values).
enum
{
    kCalendarUnitEra = 2,
    kCalendarUnitYear = 4,
    kCalendarUnitMonth = 8,
    kCalendarUnitDay = 16,
    kCalendarUnitHour = 32,
    kCalendarUnitMinute = 64,
    kCalendarUnitSecond = 128,
    kCalendarUnitWeek = 256,
    kCalendarUnitWeekday = 512
};

struct UILocalNotification
{
    // Seconds since the reference date 2001-01-01 UTC.
    std::optional<double> fireDate;
    std::optional<std::string> timeZone;
    int repeatInterval = 0;
    // A calendar identifier ("gregorian", ...); none: the current calendar.
    std::optional<std::string> repeatCalendar;
    std::optional<std::string> alertBody;
    std::optional<std::string> alertAction;
    std::optional<std::string> alertLaunchImage;
    std::optional<std::string> soundName;
    bool hasAction = true;
    int applicationIconBadgeNumber = 0;
    FoundationValuePtr userInfo;
};

// Whether the platform has the class "UILocalNotification".
bool UILocalNotificationClassExists();
// UILocalNotificationDefaultSoundName; empty when the platform lacks it.
std::optional<std::string> UILocalNotificationDefaultSoundName();
// The identifier of the user's current calendar.
std::string UICurrentCalendarIdentifier();

class UIApplicationNotificationDelegate
{
public:
    virtual ~UIApplicationNotificationDelegate() {}
    virtual void didReceiveLocalNotification(const UILocalNotification& notification) = 0;
    virtual void didReceiveRemoteNotification(const FoundationValuePtr& payload) = 0;
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token) = 0;
    // `description` is null when the error has no localized description.
    virtual void didFailToRegisterForRemoteNotificationsWithError(const std::string* description) = 0;
};

void UIApplicationSetNotificationDelegate(UIApplicationNotificationDelegate* delegate);

// The shared application's notification calls.
bool UIApplicationRespondsToScheduledLocalNotifications();
void UIApplicationScheduleLocalNotification(const UILocalNotification& notification);
void UIApplicationPresentLocalNotificationNow(const UILocalNotification& notification);
void UIApplicationCancelLocalNotification(const UILocalNotification& notification);
void UIApplicationCancelAllLocalNotifications();
std::vector<UILocalNotification> UIApplicationScheduledLocalNotifications();
void UIApplicationRegisterForRemoteNotificationTypes(int types);
void UIApplicationUnregisterForRemoteNotifications();
int UIApplicationEnabledRemoteNotificationTypes();

// The launch options' notifications: a remote payload and a local
// notification, each null/empty when the launch did not come from one.
FoundationValuePtr UIApplicationLaunchRemoteNotification();
std::optional<UILocalNotification> UIApplicationLaunchLocalNotification();

// The kit's settings (the "notifications" section); replaces earlier ones,
// drops what was scheduled and any registration in flight.
void UIKitNotificationsConfigure(const nlohmann::json& settings);
// Delivers what is due: registration answers, pushes of the script by
// `now` (the shell's clock), scheduled notifications by the wall clock.
void UIApplicationPumpNotifications(double now);
// The wall clock in seconds since the reference date; a test may hold it
// (a negative value lets it run again).
double UIApplicationWallClock();
void UIApplicationHoldWallClock(double secondsSinceReferenceDate);
// Test control: a push arrives now.
void UIApplicationDeliverRemoteNotification(const FoundationValuePtr& payload);
