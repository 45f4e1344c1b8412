/*
 * Keeps the delivered notifications, the outcome of remote registration and the calendar table in
 * process-wide state. The platform's delegate callbacks and the launch options feed the lists,
 * each delivery being copied into a record the list owns. Readers get references into that state,
 * which a later clear or reset ends, so they copy what they want to keep. The calendar table is
 * built on first lookup and translates between script numbers and platform identifiers.
 */
#include "PlatformDependent/iPhonePlayer/Notifications.h"

#include <map>

#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"

namespace
{
struct NotificationState
{
    std::vector<std::unique_ptr<iPhoneLocalNotification>> local;
    std::vector<std::unique_ptr<iPhoneRemoteNotification>> remote;
    std::string registrationError;
    // Null until a token arrives, which keeps "no token" apart from a token without bytes.
    std::unique_ptr<std::vector<uint8_t>> deviceToken;
};

NotificationState gState;

// Both maps are filled together from one list, so a number and its identifier are either present
// in both or absent from both.
struct CalendarTable
{
    bool built = false;
    std::map<unsigned, std::string> identifiers;
    std::map<std::string, int> values;
};

CalendarTable gCalendars;

const CalendarTable& Calendars()
{
    // Builds for the running system only when no table exists; one built explicitly for another
    // version stays in use until it is rebuilt or reset.
    if (!gCalendars.built)
        BuildCalendarIdentifierTable(GetSystemVersion());
    return gCalendars;
}

class NotificationDelegate : public UIApplicationNotificationDelegate
{
public:
    void didReceiveLocalNotification(const UILocalNotification& notification) override
    {
        AddReceivedLocalNotification(notification);
    }
    void didReceiveRemoteNotification(const FoundationValuePtr& payload) override
    {
        AddReceivedRemoteNotification(payload);
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token) override
    {
        SetRemoteNotificationDeviceToken(token);
    }
    void didFailToRegisterForRemoteNotificationsWithError(const std::string* description) override
    {
        SetRemoteNotificationRegistrationError(description);
    }
};

// A global, so the pointer given to the application stays valid while the process runs.
NotificationDelegate gDelegate;

// Null values and values of another kind become empty text, so a malformed payload entry cannot
// fail the parse.
std::string TextOf(const FoundationValuePtr& value)
{
    return value && value->IsKind(FoundationValue::kString) ? value->GetString() : std::string();
}
} // namespace

// Splits a payload into the script's properties and its user info. For example, {"aps": {"alert":
// {"body": "Hi", "show-view": 0}, "badge": 3}, "id": 7} gives alertBody "Hi", hasAction false,
// badge number 3, an empty soundName and a userInfo holding just "id". A payload that is null or
// no dictionary leaves the defaults.
iPhoneRemoteNotification::iPhoneRemoteNotification(const FoundationValuePtr& source)
{
    if (!source || !source->IsKind(FoundationValue::kDictionary))
        return;
    // The entries put into userInfo below are taken from this copy, so the record does not share
    // them with the sender's payload.
    FoundationValuePtr payload = source->DeepCopy();
    for (const auto& entry : payload->GetEntries())
    {
        bool isAps = entry.first->IsKind(FoundationValue::kString) && entry.first->GetString() == "aps";
        if (!isAps)
        {
            // Created on the first entry that needs it, which keeps userInfo null for a payload
            // holding only "aps".
            if (!userInfo)
                userInfo = FoundationValue::MakeDictionary();
            userInfo->SetValueForKey(entry.first, entry.second);
            continue;
        }
        const FoundationValuePtr& aps = entry.second;
        // An "aps" of another kind is dropped: it sets no property and does not go into userInfo
        // either.
        if (!aps->IsKind(FoundationValue::kDictionary))
            continue;
        if (FoundationValuePtr alert = aps->GetValueForKey("alert"))
        {
            if (alert->IsKind(FoundationValue::kDictionary))
            {
                if (FoundationValuePtr body = alert->GetValueForKey("body"))
                    alertBody = TextOf(body);
                FoundationValuePtr showView = alert->GetValueForKey("show-view");
                if (showView && showView->IsKind(FoundationValue::kNumber))
                    hasAction = showView->GetBoolValue();
            }
            else
                alertBody = TextOf(alert);
        }
        FoundationValuePtr badge = aps->GetValueForKey("badge");
        if (badge && badge->IsKind(FoundationValue::kNumber))
            applicationIconBadgeNumber = badge->GetIntValue();
        if (FoundationValuePtr sound = aps->GetValueForKey("sound"))
            soundName = TextOf(sound);
    }
}

iPhoneRemoteNotification::iPhoneRemoteNotification(const iPhoneRemoteNotification& other)
    : alertBody(other.alertBody),
      hasAction(other.hasAction),
      applicationIconBadgeNumber(other.applicationIconBadgeNumber),
      soundName(other.soundName),
      userInfo(other.userInfo ? other.userInfo->DeepCopy() : nullptr)
{
}

iPhoneRemoteNotification& iPhoneRemoteNotification::operator=(const iPhoneRemoteNotification& other)
{
    // Self-assignment would only replace the user info with a deep copy of itself.
    if (this != &other)
    {
        alertBody = other.alertBody;
        hasAction = other.hasAction;
        applicationIconBadgeNumber = other.applicationIconBadgeNumber;
        soundName = other.soundName;
        userInfo = other.userInfo ? other.userInfo->DeepCopy() : nullptr;
    }
    return *this;
}

iPhoneLocalNotification* NewLocalNotificationCell()
{
    iPhoneLocalNotification* cell = new iPhoneLocalNotification();
    if (UILocalNotificationClassExists())
        cell->notification.reset(new UILocalNotification());
    return cell;
}

iPhoneLocalNotification* CopyLocalNotificationCell(const UILocalNotification& notification)
{
    iPhoneLocalNotification* cell = new iPhoneLocalNotification();
    cell->notification.reset(new UILocalNotification(notification));
    // Replaces the user info taken over by the plain copy above, so the two notifications hold
    // separate dictionaries.
    if (notification.userInfo)
        cell->notification->userInfo = notification.userInfo->DeepCopy();
    return cell;
}

void AddReceivedLocalNotification(const UILocalNotification& notification)
{
    gState.local.emplace_back(CopyLocalNotificationCell(notification));
}

void AddReceivedRemoteNotification(const FoundationValuePtr& payload)
{
    gState.remote.emplace_back(new iPhoneRemoteNotification(payload));
}

void SetRemoteNotificationDeviceToken(const std::vector<uint8_t>& token)
{
    gState.deviceToken.reset(new std::vector<uint8_t>(token));
}

void SetRemoteNotificationRegistrationError(const std::string* description)
{
    gState.registrationError = description != nullptr ? *description : "unknown error";
}

void InstallNotificationDelegate()
{
    UIApplicationSetNotificationDelegate(&gDelegate);
}

void AddLaunchNotifications()
{
    if (FoundationValuePtr payload = UIApplicationLaunchRemoteNotification())
        AddReceivedRemoteNotification(payload);
    if (std::optional<UILocalNotification> local = UIApplicationLaunchLocalNotification())
        AddReceivedLocalNotification(*local);
}

int GetReceivedLocalNotificationCount()
{
    return int(gState.local.size());
}

const UILocalNotification& GetReceivedLocalNotification(int index)
{
    // Performs no bounds check, so callers test the index first. The notification is never null
    // here, because the list is filled through CopyLocalNotificationCell, which always sets one.
    return *gState.local[size_t(index)]->notification;
}

int GetReceivedRemoteNotificationCount()
{
    return int(gState.remote.size());
}

const iPhoneRemoteNotification& GetReceivedRemoteNotification(int index)
{
    return *gState.remote[size_t(index)];
}

void ClearReceivedLocalNotifications()
{
    gState.local.clear();
}

void ClearReceivedRemoteNotifications()
{
    gState.remote.clear();
}

void ClearRemoteNotificationRegistration()
{
    gState.registrationError.clear();
    gState.deviceToken.reset();
}

const std::vector<uint8_t>* GetRemoteNotificationDeviceToken()
{
    return gState.deviceToken.get();
}

const std::string& GetRemoteNotificationRegistrationError()
{
    return gState.registrationError;
}

void BuildCalendarIdentifierTable(const std::string& systemVersion)
{
    static const char* const kIdentifiers[kCalendarIdentifierCount] = {
        "gregorian", "buddhist", "chinese", "hebrew", "islamic", "islamic-civil",
        "japanese", "roc", "persian", "indian", "iso8601"};
    // Starts from an empty table; otherwise a rebuild for a version below 4.0 would keep numbers 7
    // to 10 from an earlier build.
    gCalendars = CalendarTable();
    gCalendars.built = true;
    bool atLeast40 = IsVersionInRange(systemVersion, "4.0", "4294967295");
    for (unsigned value = 0; value < kCalendarIdentifierCount; value++)
    {
        // Position in the list is the script number, so the order must not change. Below 4.0 "roc"
        // (7) to "iso8601" (10) are left out, and lookups for them take the not-found path.
        if (value >= 7 && !atLeast40)
            continue;
        gCalendars.identifiers[value] = kIdentifiers[value];
        gCalendars.values[kIdentifiers[value]] = int(value);
    }
}

std::string CalendarIdentifierFor(unsigned value)
{
    const CalendarTable& table = Calendars();
    auto it = table.identifiers.find(value);
    return it != table.identifiers.end() ? it->second : std::string();
}

int CalendarIdentifierValueOf(const std::string& identifier)
{
    const CalendarTable& table = Calendars();
    auto it = table.values.find(identifier);
    return it != table.values.end() ? it->second : 0;
}

void ResetNotifications()
{
    gState.local.clear();
    gState.remote.clear();
    ClearRemoteNotificationRegistration();
    // Also marks the table as not built, so the next lookup builds it for the running system. The
    // installed delegate stays in place.
    gCalendars = CalendarTable();
}
