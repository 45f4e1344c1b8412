/*
 * Simulates local and remote notifications from JSON settings, keeping everything in one shared
 * NotificationKit. UIKitNotificationsConfigure fills it, the scheduling and registration calls
 * change it, and UIApplicationPumpNotifications does the timed work: it answers a pending
 * registration, then delivers due scripted pushes, then fires due local notifications. Scripted
 * pushes run on the pump's own time, while local ones follow the wall clock, which can be held at
 * a fixed value. Without a delegate, whatever comes due is used up unheard.
 */
#include "Platform/UIKit/UILocalNotification.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include <nlohmann/json.hpp>

namespace
{
// Seconds from 1970 to the reference date 2001-01-01 UTC.
const double kReferenceDateFrom1970 = 978307200.0;
// The mask is 7, and applies when the settings give no integer allowedTypes.
const int kAllRemoteTypes = 1 | 2 | 4;

struct TimedPush
{
    // Seconds after the first pump that follows configuration, not a date.
    double time;
    FoundationValuePtr payload;
};

// The members up to scriptStart describe the configured script and its progress; those after it
// hold what the application has set or asked for.
struct NotificationKit
{
    bool local = false;
    std::optional<std::string> token;
    std::optional<std::string> registrationError;
    int allowedTypes = kAllRemoteTypes;
    FoundationValuePtr launchRemote;
    std::optional<UILocalNotification> launchLocal;
    std::vector<TimedPush> pushes;
    // Index of the first push not yet delivered; it relies on pushes being sorted by time.
    size_t nextPush = 0;
    // Negative until the first pump sets it.
    double scriptStart = -1.0;

    UIApplicationNotificationDelegate* delegate = nullptr;
    std::vector<UILocalNotification> scheduled;
    int enabledTypes = 0;
    bool registrationPending = false;
    // Seconds since the reference date; negative means the system clock is used.
    double heldClock = -1.0;
};

NotificationKit& Kit()
{
    static NotificationKit kit;
    return kit;
}

// A value of another type is treated like a missing one instead of making the JSON library throw.
std::optional<std::string> OptionalText(const nlohmann::json& entry, const char* name)
{
    auto it = entry.find(name);
    if (it == entry.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

UILocalNotification NotificationFromJSON(const nlohmann::json& entry)
{
    UILocalNotification notification;
    if (!entry.is_object())
        return notification;
    if (entry.contains("fireDate") && entry["fireDate"].is_number())
        notification.fireDate = entry["fireDate"].get<double>();
    notification.timeZone = OptionalText(entry, "timeZone");
    notification.alertBody = OptionalText(entry, "alertBody");
    notification.alertAction = OptionalText(entry, "alertAction");
    notification.alertLaunchImage = OptionalText(entry, "alertLaunchImage");
    notification.soundName = OptionalText(entry, "soundName");
    notification.repeatCalendar = OptionalText(entry, "repeatCalendar");
    // These defaults cover missing keys only; a value of an incompatible type makes value() throw.
    notification.hasAction = entry.value("hasAction", true);
    notification.applicationIconBadgeNumber = entry.value("applicationIconBadgeNumber", 0);
    notification.repeatInterval = entry.value("repeatInterval", 0);
    if (entry.contains("userInfo") && entry["userInfo"].is_object())
        notification.userInfo = FoundationValueFromJSON(entry["userInfo"]);
    return notification;
}

// Notifications are stored as copies without an identity, so cancelling compares all their fields.
// Two without userInfo agree on it; one with and one without do not.
bool SameNotification(const UILocalNotification& a, const UILocalNotification& b)
{
    bool sameInfo = (!a.userInfo && !b.userInfo) || (a.userInfo && b.userInfo && a.userInfo->IsEqual(*b.userInfo));
    return a.fireDate == b.fireDate && a.timeZone == b.timeZone && a.repeatInterval == b.repeatInterval &&
           a.repeatCalendar == b.repeatCalendar && a.alertBody == b.alertBody && a.alertAction == b.alertAction &&
           a.alertLaunchImage == b.alertLaunchImage && a.soundName == b.soundName && a.hasAction == b.hasAction &&
           a.applicationIconBadgeNumber == b.applicationIconBadgeNumber && sameInfo;
}

// The next fire date of a repeating notification, one calendar unit later
// (in universal time); none for units that do not repeat.
std::optional<double> NextFireDate(double fireDate, int unit)
{
    switch (unit)
    {
        case kCalendarUnitSecond:
            return fireDate + 1.0;
        case kCalendarUnitMinute:
            return fireDate + 60.0;
        case kCalendarUnitHour:
            return fireDate + 3600.0;
        case kCalendarUnitDay:
        case kCalendarUnitWeekday:
            return fireDate + 86400.0;
        case kCalendarUnitWeek:
            return fireDate + 7 * 86400.0;
        case kCalendarUnitMonth:
        case kCalendarUnitYear:
        case kCalendarUnitEra:
        {
            // The fraction is set aside because calendar arithmetic works in whole seconds, and
            // added back at the end. Rounding down keeps it non-negative for dates before the
            // reference date as well.
            double whole = std::floor(fireDate);
            time_t seconds = time_t(whole + kReferenceDateFrom1970);
            struct tm parts;
            gmtime_r(&seconds, &parts);
            // timegm normalises fields that run over: 31 January plus one month becomes 31
            // February, which in a common year is 3 March. An era is taken as 100 years.
            if (unit == kCalendarUnitMonth)
                parts.tm_mon += 1;
            else
                parts.tm_year += unit == kCalendarUnitYear ? 1 : 100;
            return double(timegm(&parts)) - kReferenceDateFrom1970 + (fireDate - whole);
        }
        default:
            return std::nullopt;
    }
}

// Accepts hex with spaces and angle brackets: "<0a 1B>" gives the bytes 10 and 27. On failure,
// bytes may already hold the leading pairs, so use it only when the result is true.
bool ParseHexToken(const std::string& text, std::vector<uint8_t>& bytes)
{
    std::string digits;
    for (char c : text)
        if (!std::isspace((unsigned char)c) && c != '<' && c != '>')
            digits += c;
    if (digits.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < digits.size(); i += 2)
    {
        // Both digits are checked first, because stoi would read "1g" as 1 and throw on "gg".
        if (!std::isxdigit((unsigned char)digits[i]) || !std::isxdigit((unsigned char)digits[i + 1]))
            return false;
        bytes.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return true;
}

void Deliver(const UILocalNotification& notification)
{
    if (Kit().delegate != nullptr)
        Kit().delegate->didReceiveLocalNotification(notification);
}
} // namespace

bool UILocalNotificationClassExists()
{
    return Kit().local;
}

std::optional<std::string> UILocalNotificationDefaultSoundName()
{
    if (!Kit().local)
        return std::nullopt;
    return std::string("UILocalNotificationDefaultSoundName");
}

std::string UICurrentCalendarIdentifier()
{
    return "gregorian";
}

void UIApplicationSetNotificationDelegate(UIApplicationNotificationDelegate* delegate)
{
    Kit().delegate = delegate;
}

bool UIApplicationRespondsToScheduledLocalNotifications()
{
    return Kit().local;
}

// Keeps a copy and does not look for duplicates. A notification with no date, or one already past,
// fires at the next pump.
void UIApplicationScheduleLocalNotification(const UILocalNotification& notification)
{
    if (Kit().local)
        Kit().scheduled.push_back(notification);
}

void UIApplicationPresentLocalNotificationNow(const UILocalNotification& notification)
{
    // The application is in front: the alert is not shown, the delegate
    // hears of it at once.
    if (Kit().local)
        Deliver(notification);
}

void UIApplicationCancelLocalNotification(const UILocalNotification& notification)
{
    std::vector<UILocalNotification>& scheduled = Kit().scheduled;
    // Removes every match. After an erase the next entry has moved into position i, so i stays
    // put.
    for (size_t i = 0; i < scheduled.size();)
        if (SameNotification(scheduled[i], notification))
            scheduled.erase(scheduled.begin() + i);
        else
            i++;
}

void UIApplicationCancelAllLocalNotifications()
{
    Kit().scheduled.clear();
}

std::vector<UILocalNotification> UIApplicationScheduledLocalNotifications()
{
    // Returns a copy, so a caller can cancel notifications while walking the result.
    return Kit().scheduled;
}

void UIApplicationRegisterForRemoteNotificationTypes(int types)
{
    NotificationKit& kit = Kit();
    // The types take effect at once, though the delegate is answered later: asking for 7 with 5
    // allowed enables 5, and without a token none.
    kit.enabledTypes = kit.token ? (types & kit.allowedTypes) : 0;
    // Only a flag, so several requests before the next pump get one answer.
    kit.registrationPending = true;
}

void UIApplicationUnregisterForRemoteNotifications()
{
    Kit().enabledTypes = 0;
    Kit().registrationPending = false;
}

int UIApplicationEnabledRemoteNotificationTypes()
{
    return Kit().enabledTypes;
}

FoundationValuePtr UIApplicationLaunchRemoteNotification()
{
    return Kit().launchRemote;
}

std::optional<UILocalNotification> UIApplicationLaunchLocalNotification()
{
    return Kit().launchLocal;
}

void UIKitNotificationsConfigure(const nlohmann::json& settings)
{
    NotificationKit& kit = Kit();
    UIApplicationNotificationDelegate* delegate = kit.delegate;
    double heldClock = kit.heldClock;
    // Starts afresh, dropping scheduled notifications, a pending registration and the script's
    // progress. The delegate and the held clock are carried over because they are set by separate
    // calls, not by the settings.
    kit = NotificationKit();
    kit.delegate = delegate;
    kit.heldClock = heldClock;
    if (!settings.is_object())
        return;
    kit.local = settings.value("local", false);
    kit.token = OptionalText(settings, "token");
    kit.registrationError = OptionalText(settings, "registrationError");
    if (settings.contains("allowedTypes") && settings["allowedTypes"].is_number_integer())
        kit.allowedTypes = settings["allowedTypes"].get<int>();
    if (settings.contains("launchRemote") && settings["launchRemote"].is_object())
        kit.launchRemote = FoundationValueFromJSON(settings["launchRemote"]);
    if (kit.local && settings.contains("launchLocal") && settings["launchLocal"].is_object())
        kit.launchLocal = NotificationFromJSON(settings["launchLocal"]);
    if (settings.contains("remote") && settings["remote"].is_array())
        for (const nlohmann::json& entry : settings["remote"])
            if (entry.is_object() && entry.contains("payload") && entry["payload"].is_object())
                kit.pushes.push_back(TimedPush{entry.value("time", 0.0), FoundationValueFromJSON(entry["payload"])});
    // The pump stops at the first push that isn't due, so order by time is required. The stable
    // sort keeps pushes with equal times in the order the settings list them.
    std::stable_sort(kit.pushes.begin(), kit.pushes.end(),
                     [](const TimedPush& a, const TimedPush& b) { return a.time < b.time; });
}

// The time passed in serves only the scripted pushes and must not be negative, as a negative start
// counts as unset.
void UIApplicationPumpNotifications(double now)
{
    NotificationKit& kit = Kit();
    if (kit.scriptStart < 0.0)
        kit.scriptStart = now;
    if (kit.registrationPending)
    {
        // Cleared before the delegate is called, so a registration made from inside the callback
        // stays pending for the next pump.
        kit.registrationPending = false;
        std::vector<uint8_t> token;
        if (kit.delegate != nullptr)
        {
            // A token that can't be parsed is answered like a missing one: with the configured
            // error, or else the built-in text.
            if (kit.token && ParseHexToken(*kit.token, token))
                kit.delegate->didRegisterForRemoteNotificationsWithDeviceToken(token);
            else if (kit.registrationError)
                kit.delegate->didFailToRegisterForRemoteNotificationsWithError(&*kit.registrationError);
            else
            {
                static const std::string kUnsupported = "remote notifications are not supported on this device";
                kit.delegate->didFailToRegisterForRemoteNotificationsWithError(&kUnsupported);
            }
        }
    }
    // If the first pump came at 12.0, a push with time 3.0 goes out at the first pump at or after
    // 15.0.
    while (kit.nextPush < kit.pushes.size() && kit.pushes[kit.nextPush].time <= now - kit.scriptStart)
    {
        // The index moves on before delivery, so a pump made from inside the callback won't
        // deliver the same push again.
        FoundationValuePtr payload = kit.pushes[kit.nextPush++].payload;
        UIApplicationDeliverRemoteNotification(payload);
    }
    // Read once, so all entries in this pass are judged against the same moment.
    double wall = UIApplicationWallClock();
    for (size_t i = 0; i < kit.scheduled.size();)
    {
        UILocalNotification& entry = kit.scheduled[i];
        if (entry.fireDate && *entry.fireDate > wall)
        {
            i++;
            continue;
        }
        // Copied because the entry is about to get its next date or be erased, while the delegate
        // must see the date that came due.
        UILocalNotification fired = entry;
        std::optional<double> next = fired.fireDate ? NextFireDate(*fired.fireDate, fired.repeatInterval)
                                                    : std::nullopt;
        // With a due date of 100, a minute's repeat and the clock at 250, it fires once; 160 and
        // 220 are skipped and 280 is stored.
        if (next)
        {
            // Every missed repetition is passed over, as the platform fires
            // a repeating notification once for each time it comes due.
            while (next && *next <= wall)
                next = NextFireDate(*next, fired.repeatInterval);
            entry.fireDate = next;
            i++;
        }
        else
            kit.scheduled.erase(kit.scheduled.begin() + i);
        // Comes last, when the list is up to date and entry is no longer used: the delegate may
        // schedule or cancel here, which can move the vector's elements.
        Deliver(fired);
    }
}

double UIApplicationWallClock()
{
    if (Kit().heldClock >= 0.0)
        return Kit().heldClock;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - kReferenceDateFrom1970;
}

// Zero or more freezes the clock at that value, so zero holds it at the reference date itself; a
// negative value returns to the system clock.
void UIApplicationHoldWallClock(double secondsSinceReferenceDate)
{
    Kit().heldClock = secondsSinceReferenceDate;
}

void UIApplicationDeliverRemoteNotification(const FoundationValuePtr& payload)
{
    // A null payload is dropped, so the delegate isn't handed one.
    if (Kit().delegate != nullptr && payload)
        Kit().delegate->didReceiveRemoteNotification(payload);
}
