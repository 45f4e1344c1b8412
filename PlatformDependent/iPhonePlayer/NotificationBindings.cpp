/*
 * Implements the script calls on local and remote notifications and on the service that schedules
 * and lists them. A wrapper keeps a native pointer as its handle: a local notification reaches its
 * data through a cell that may be empty, a remote one points straight at its record. Accessors
 * resolve the handle first and fall back to a default when nothing is behind it. Calls that hand
 * out notifications wrap copies, so clearing the received lists leaves wrappers intact, and
 * Destroy passes the copy to the release queue. RegisterNotificationBindings ties the functions to
 * their script names.
 */
#include "PlatformDependent/iPhonePlayer/NotificationBindings.h"

#include <cstring>

#include "PlatformDependent/iPhonePlayer/DeviceWrapperSupport.h"
#include "PlatformDependent/iPhonePlayer/FoundationConversion.h"
#include "PlatformDependent/iPhonePlayer/NativeReleaseQueue.h"
#include "PlatformDependent/iPhonePlayer/Notifications.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendValues.h"

namespace
{
// The wrapped notification; null for an empty handle (no platform class, or
// released by Destroy), which every member treats as nil.
UILocalNotification* Local(ScriptingObjectPtr self)
{
    // Either step can end in null: the handle itself after Destroy, or a cell whose notification
    // was never created. Callers see one null for both and need a single test.
    iPhoneLocalNotification* cell = (iPhoneLocalNotification*)GetWrapperHandle(self);
    return cell != nullptr ? cell->notification.get() : nullptr;
}

// A remote wrapper's handle is the record itself, with no cell between. The cast is unchecked, so
// passing a local wrapper here would read a cell as a record.
const iPhoneRemoteNotification* Remote(ScriptingObjectPtr self)
{
    return (const iPhoneRemoteNotification*)GetWrapperHandle(self);
}

// Keeps unset and empty text apart: nullopt becomes a null script string, while "" is still
// converted to a string.
ScriptingStringPtr OptionalToScripting(const std::optional<std::string>& text)
{
    return text ? ScriptingStringFromStdString(*text) : nullptr;
}

// The member pointer picks the field, so one body serves all the text properties: set_alertBody
// passes &UILocalNotification::alertBody and touches nothing else. On an empty handle the call
// does nothing and raises nothing.
void SetOptional(ScriptingObjectPtr self, std::optional<std::string> UILocalNotification::*member,
                 ScriptingStringPtr value)
{
    UILocalNotification* notification = Local(self);
    if (notification == nullptr)
        return;
    std::string text;
    // A false result means there is no string to store. The field then goes back to nullopt rather
    // than to "", and GetOptional reports it as null.
    if (ScriptingStringToOptional(value, text))
        notification->*member = text;
    else
        notification->*member = std::nullopt;
}

// Null has two sources, an empty handle and an unset field, and a script cannot tell them apart.
ScriptingStringPtr GetOptional(ScriptingObjectPtr self, std::optional<std::string> UILocalNotification::*member)
{
    UILocalNotification* notification = Local(self);
    return notification != nullptr ? OptionalToScripting(notification->*member) : nullptr;
}

void LocalNotification_InitWrapper(ScriptingObjectPtr self)
{
    // Frees what finalizers have queued before allocating another record, so a script that makes
    // many wrappers within one frame does not pile up dead ones until the next pump.
    RunPendingNativeReleases();
    // The handle is filled even when the platform has no local notifications. The cell then holds
    // a null notification, the setters do nothing, and Destroy still has a cell to delete.
    SetWrapperHandle(self, NewLocalNotificationCell());
}

// Tolerates repeated calls on one wrapper, such as one from a script and a later one from the
// finalizer: the second finds a null handle and returns.
void LocalNotification_Destroy(ScriptingObjectPtr self)
{
    iPhoneLocalNotification* cell = (iPhoneLocalNotification*)GetWrapperHandle(self);
    if (cell == nullptr)
        return;
    // Must come before the release is handed over: on the main thread the delete happens inside
    // the next call, and a handle left in place would point at freed memory.
    SetWrapperHandle(self, nullptr);
    // Captures the pointer and not self, because the managed object may already be collected when
    // the queue gets to this entry.
    ReleaseOnMainThread([cell] { delete cell; });
}

// 0.0 stands for an empty handle as well as for a notification without a fire date.
double LocalNotification_GetFireDate(ScriptingObjectPtr self)
{
    UILocalNotification* notification = Local(self);
    return notification != nullptr && notification->fireDate ? *notification->fireDate : 0.0;
}

// Stores a value in every case, so SetFireDate(0.0) leaves the field set to 0.0, not unset, though
// the getter returns 0.0 either way.
void LocalNotification_SetFireDate(ScriptingObjectPtr self, double seconds)
{
    if (UILocalNotification* notification = Local(self))
        notification->fireDate = seconds;
}

ScriptingStringPtr LocalNotification_get_timeZone(ScriptingObjectPtr self)
{
    return GetOptional(self, &UILocalNotification::timeZone);
}
// The name is stored as given; nothing here checks that it is a known time zone.
void LocalNotification_set_timeZone(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    SetOptional(self, &UILocalNotification::timeZone, value);
}

int LocalNotification_get_repeatInterval(ScriptingObjectPtr self)
{
    UILocalNotification* notification = Local(self);
    return notification != nullptr ? notification->repeatInterval : 0;
}
// The unit is kept as a raw number without a range check, unlike the calendar number below.
void LocalNotification_set_repeatInterval(ScriptingObjectPtr self, int unit)
{
    if (UILocalNotification* notification = Local(self))
        notification->repeatInterval = unit;
}

// An unset calendar reads as the current one, and so does an empty handle, so the result does not
// show whether the notification has a calendar of its own. The identifier is mapped to its script
// number: "buddhist" gives 1, and one the table lacks gives 0, the same number as "gregorian".
int LocalNotification_get_repeatCalendar(ScriptingObjectPtr self)
{
    UILocalNotification* notification = Local(self);
    std::string identifier = notification != nullptr && notification->repeatCalendar ? *notification->repeatCalendar
                                                                                       : UICurrentCalendarIdentifier();
    return CalendarIdentifierValueOf(identifier);
}
void LocalNotification_set_repeatCalendar(ScriptingObjectPtr self, int value)
{
    UILocalNotification* notification = Local(self);
    // The cast to unsigned folds the test for negative numbers into the upper bound: -1 becomes
    // 4294967295, which is not below 11, so it is ignored just like 11.
    if (notification == nullptr || unsigned(value) >= kCalendarIdentifierCount)
        return;
    std::string identifier = CalendarIdentifierFor(unsigned(value));
    // A number in range can still lack an identifier, since 7 to 10 depend on the system version.
    // Below 4.0, setting 8 yields an empty string here and the earlier calendar stays.
    if (!identifier.empty())
        notification->repeatCalendar = identifier;
}

// Null when no alert text is set, whereas the remote notification's getter returns null only for
// an empty handle.
ScriptingStringPtr LocalNotification_get_alertBody(ScriptingObjectPtr self)
{
    return GetOptional(self, &UILocalNotification::alertBody);
}
void LocalNotification_set_alertBody(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    SetOptional(self, &UILocalNotification::alertBody, value);
}
ScriptingStringPtr LocalNotification_get_alertAction(ScriptingObjectPtr self)
{
    return GetOptional(self, &UILocalNotification::alertAction);
}
void LocalNotification_set_alertAction(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    SetOptional(self, &UILocalNotification::alertAction, value);
}
ScriptingStringPtr LocalNotification_get_alertLaunchImage(ScriptingObjectPtr self)
{
    return GetOptional(self, &UILocalNotification::alertLaunchImage);
}
void LocalNotification_set_alertLaunchImage(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    SetOptional(self, &UILocalNotification::alertLaunchImage, value);
}
ScriptingStringPtr LocalNotification_get_soundName(ScriptingObjectPtr self)
{
    return GetOptional(self, &UILocalNotification::soundName);
}
void LocalNotification_set_soundName(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    SetOptional(self, &UILocalNotification::soundName, value);
}

ScriptingBool LocalNotification_get_hasAction(ScriptingObjectPtr self)
{
    UILocalNotification* notification = Local(self);
    return notification != nullptr && notification->hasAction;
}
void LocalNotification_set_hasAction(ScriptingObjectPtr self, ScriptingBool value)
{
    if (UILocalNotification* notification = Local(self))
        notification->hasAction = value;
}

int LocalNotification_get_applicationIconBadgeNumber(ScriptingObjectPtr self)
{
    UILocalNotification* notification = Local(self);
    return notification != nullptr ? notification->applicationIconBadgeNumber : 0;
}
void LocalNotification_set_applicationIconBadgeNumber(ScriptingObjectPtr self, int value)
{
    if (UILocalNotification* notification = Local(self))
        notification->applicationIconBadgeNumber = value;
}

// Takes no self, as the name belongs to the platform and not to one notification. Null when the
// platform gives no name.
ScriptingStringPtr LocalNotification_get_defaultSoundName()
{
    return OptionalToScripting(UILocalNotificationDefaultSoundName());
}

// Converts the whole dictionary again on each read, so a script that looks up several keys does
// better to keep the table.
ScriptingObjectPtr LocalNotification_get_userInfo(ScriptingObjectPtr self)
{
    UILocalNotification* notification = Local(self);
    if (notification == nullptr)
        return nullptr;
    bool raised = false;
    return NSDictionaryToHashtable(notification->userInfo, raised);
}

void LocalNotification_set_userInfo(ScriptingObjectPtr self, ScriptingObjectPtr dictionary)
{
    UILocalNotification* notification = Local(self);
    if (notification == nullptr)
        return;
    // No dictionary clears the user info.
    bool raised = false;
    FoundationValuePtr converted = ScriptingDictionaryToNSDictionary(dictionary, raised);
    // The conversion goes to a local first, so a dictionary that makes it raise leaves the
    // previous user info in place instead of half replacing it.
    if (!raised)
        notification->userInfo = converted;
}

// The record holds a plain string, not an optional, so a payload without an alert reads as empty
// text; null is left to mean a destroyed wrapper.
ScriptingStringPtr RemoteNotification_get_alertBody(ScriptingObjectPtr self)
{
    const iPhoneRemoteNotification* record = Remote(self);
    return record != nullptr ? ScriptingStringFromStdString(record->alertBody) : nullptr;
}
// A record starts with true, and only a numeric "show-view" in the payload changes that, so false
// means either such an entry or an empty handle.
ScriptingBool RemoteNotification_get_hasAction(ScriptingObjectPtr self)
{
    const iPhoneRemoteNotification* record = Remote(self);
    return record != nullptr && record->hasAction;
}
int RemoteNotification_get_applicationIconBadgeNumber(ScriptingObjectPtr self)
{
    const iPhoneRemoteNotification* record = Remote(self);
    return record != nullptr ? record->applicationIconBadgeNumber : 0;
}
ScriptingStringPtr RemoteNotification_get_soundName(ScriptingObjectPtr self)
{
    const iPhoneRemoteNotification* record = Remote(self);
    return record != nullptr ? ScriptingStringFromStdString(record->soundName) : nullptr;
}
// The payload's "aps" entry is not in the result, as the record's constructor reads it into the
// other properties.
ScriptingObjectPtr RemoteNotification_get_userInfo(ScriptingObjectPtr self)
{
    const iPhoneRemoteNotification* record = Remote(self);
    if (record == nullptr)
        return nullptr;
    bool raised = false;
    return NSDictionaryToHashtable(record->userInfo, raised);
}
void RemoteNotification_Destroy(ScriptingObjectPtr self)
{
    iPhoneRemoteNotification* record = (iPhoneRemoteNotification*)GetWrapperHandle(self);
    if (record == nullptr)
        return;
    // Same order as in LocalNotification_Destroy: the handle is cleared first, so a repeated call
    // returns early and the record is deleted once.
    SetWrapperHandle(self, nullptr);
    ReleaseOnMainThread([record] { delete record; });
}

// Counts the notifications delivered to the application, not the scheduled ones. Valid indexes for
// GetLocalNotification run from 0 to this count less one.
int NotificationServices_get_localNotificationCount()
{
    return GetReceivedLocalNotificationCount();
}

// Raises the script exception itself, so a caller only has to return on false. With a count of 2,
// indexes 0 and 1 pass while -1 and 2 raise; with an empty list every index raises.
bool InBounds(int index, int count)
{
    if (index >= 0 && index < count)
        return true;
    RaiseTavroExceptionFormat("Index out of bounds.");
    return false;
}

ScriptingObjectPtr NotificationServices_GetLocalNotification(int index)
{
    if (!InBounds(index, GetReceivedLocalNotificationCount()))
        return nullptr;
    RunPendingNativeReleases();
    // The wrapper gets its own cell, so changing it does not alter the received list, and clearing
    // the list does not invalidate the wrapper.
    iPhoneLocalNotification* cell = CopyLocalNotificationCell(GetReceivedLocalNotification(index));
    ScriptingObjectPtr wrapper = NewWrapperObject("LocalNotification", cell);
    // Without a wrapper no Destroy will ever run for this cell, so it has to be freed here.
    if (wrapper == nullptr)
        delete cell;
    return wrapper;
}

// The notification of a script's argument; raises for no argument.
bool ArgumentNotification(ScriptingObjectPtr argument, UILocalNotification*& out)
{
    if (argument == nullptr)
    {
        RaiseNullReferenceExceptionFormat("(null)");
        return false;
    }
    // An argument with an empty handle is refused without an exception, unlike a null argument:
    // the calling function then simply does nothing. On true, out is never null.
    out = Local(argument);
    return out != nullptr;
}

void NotificationServices_ScheduleLocalNotification(ScriptingObjectPtr notification)
{
    UILocalNotification* native = nullptr;
    // The platform gets the wrapper's own notification by reference, with no copy made here, and
    // is not called at all when the argument is refused.
    if (ArgumentNotification(notification, native))
        UIApplicationScheduleLocalNotification(*native);
}
void NotificationServices_PresentLocalNotificationNow(ScriptingObjectPtr notification)
{
    UILocalNotification* native = nullptr;
    if (ArgumentNotification(notification, native))
        UIApplicationPresentLocalNotificationNow(*native);
}
void NotificationServices_CancelLocalNotification(ScriptingObjectPtr notification)
{
    UILocalNotification* native = nullptr;
    if (ArgumentNotification(notification, native))
        UIApplicationCancelLocalNotification(*native);
}
void NotificationServices_CancelAllLocalNotifications()
{
    // Where the application does not support scheduled notifications the call is skipped, so
    // scripts can cancel on any system version without an error.
    if (UIApplicationRespondsToScheduledLocalNotifications())
        UIApplicationCancelAllLocalNotifications();
}

// Returns null only when the script class is missing. On a system without scheduled notifications
// the vector stays empty and scripts get an array of length 0, which they can loop over without a
// null test.
ScriptingArrayPtr NotificationServices_get_scheduledLocalNotifications()
{
    ScriptingClassPtr klass = GetEngineClass("LocalNotification");
    if (klass == nullptr)
        return nullptr;
    std::vector<UILocalNotification> scheduled;
    if (UIApplicationRespondsToScheduledLocalNotifications())
        scheduled = UIApplicationScheduledLocalNotifications();
    RunPendingNativeReleases();
    ScriptingArrayPtr array = NewScriptingArray(klass, scheduled.size());
    for (size_t i = 0; i < scheduled.size(); i++)
    {
        // Each element wraps its own copy, in the order the platform listed them. A change to an
        // element stays in that copy and does not alter the scheduled notification.
        iPhoneLocalNotification* cell = CopyLocalNotificationCell(scheduled[i]);
        SetScriptingArrayObject(array, i, NewWrapperObject("LocalNotification", cell));
    }
    return array;
}

int NotificationServices_get_remoteNotificationCount()
{
    return GetReceivedRemoteNotificationCount();
}

ScriptingObjectPtr NotificationServices_GetRemoteNotification(int index)
{
    if (!InBounds(index, GetReceivedRemoteNotificationCount()))
        return nullptr;
    RunPendingNativeReleases();
    // The copy constructor also deep-copies the user info, so the wrapper shares nothing with the
    // received list and outlives a clear of it.
    iPhoneRemoteNotification* record = new iPhoneRemoteNotification(GetReceivedRemoteNotification(index));
    ScriptingObjectPtr wrapper = NewWrapperObject("RemoteNotification", record);
    // As with local notifications, a record that found no wrapper has no other owner and is freed
    // here.
    if (wrapper == nullptr)
        delete record;
    return wrapper;
}

// Wrappers already handed out keep their copies, but indexes obtained earlier are void: the count
// drops to 0, so the indexed getter raises until something new is delivered.
void NotificationServices_ClearLocalNotifications() { ClearReceivedLocalNotifications(); }
void NotificationServices_ClearRemoteNotifications() { ClearReceivedRemoteNotifications(); }

void NotificationServices_RegisterForRemoteNotificationTypes(int types)
{
    // Dropped before the request goes out, so a script polling for the result cannot take an
    // earlier token or error for the new answer. Clearing afterwards could wipe an answer that
    // arrives during the call.
    ClearRemoteNotificationRegistration();
    UIApplicationRegisterForRemoteNotificationTypes(types);
}
void NotificationServices_UnregisterForRemoteNotifications()
{
    // From here on get_deviceToken returns null, so scripts do not go on using a token for a
    // registration they have ended.
    ClearRemoteNotificationRegistration();
    UIApplicationUnregisterForRemoteNotifications();
}
int NotificationServices_get_enabledRemoteNotificationTypes()
{
    return UIApplicationEnabledRemoteNotificationTypes();
}

// Null means that no token has arrived since the last clear. A token of zero bytes would give an
// array of length 0 instead.
ScriptingArrayPtr NotificationServices_get_deviceToken()
{
    const std::vector<uint8_t>* token = GetRemoteNotificationDeviceToken();
    if (token == nullptr)
        return nullptr;
    // Token elements are single bytes, so token->size() serves both as the array's length here and
    // as the byte count of the copy below.
    ScriptingArrayPtr bytes = NewScriptingArray(GetSystemByteClass(), token->size());
    if (!token->empty())
        memcpy(GetScriptingArrayStart(bytes, 1), token->data(), token->size());
    return bytes;
}

// Null tells scripts that no error is recorded. A failure without a description still shows up,
// because it is stored as "unknown error".
ScriptingStringPtr NotificationServices_get_registrationError()
{
    const std::string& error = GetRemoteNotificationRegistrationError();
    return error.empty() ? nullptr : ScriptingStringFromStdString(error);
}
} // namespace

// Each entry pairs a full script name with a function. The cast to const void* discards the
// signature, so the compiler cannot notice when a function's parameters or return type stop
// matching the script declaration; change both together. Functions for instance members take self
// first, while those for static members take only the script's own arguments.
void RegisterNotificationBindings()
{
    // Static storage keeps the table in place after this function returns, so pointers into it
    // stay valid.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.LocalNotification::InitWrapper", (const void*)&LocalNotification_InitWrapper},
        {"TavroEngine.LocalNotification::Destroy", (const void*)&LocalNotification_Destroy},
        {"TavroEngine.LocalNotification::GetFireDate", (const void*)&LocalNotification_GetFireDate},
        {"TavroEngine.LocalNotification::SetFireDate", (const void*)&LocalNotification_SetFireDate},
        {"TavroEngine.LocalNotification::get_timeZone", (const void*)&LocalNotification_get_timeZone},
        {"TavroEngine.LocalNotification::set_timeZone", (const void*)&LocalNotification_set_timeZone},
        {"TavroEngine.LocalNotification::get_repeatInterval", (const void*)&LocalNotification_get_repeatInterval},
        {"TavroEngine.LocalNotification::set_repeatInterval", (const void*)&LocalNotification_set_repeatInterval},
        {"TavroEngine.LocalNotification::get_repeatCalendar", (const void*)&LocalNotification_get_repeatCalendar},
        {"TavroEngine.LocalNotification::set_repeatCalendar", (const void*)&LocalNotification_set_repeatCalendar},
        {"TavroEngine.LocalNotification::get_alertBody", (const void*)&LocalNotification_get_alertBody},
        {"TavroEngine.LocalNotification::set_alertBody", (const void*)&LocalNotification_set_alertBody},
        {"TavroEngine.LocalNotification::get_alertAction", (const void*)&LocalNotification_get_alertAction},
        {"TavroEngine.LocalNotification::set_alertAction", (const void*)&LocalNotification_set_alertAction},
        {"TavroEngine.LocalNotification::get_alertLaunchImage", (const void*)&LocalNotification_get_alertLaunchImage},
        {"TavroEngine.LocalNotification::set_alertLaunchImage", (const void*)&LocalNotification_set_alertLaunchImage},
        {"TavroEngine.LocalNotification::get_soundName", (const void*)&LocalNotification_get_soundName},
        {"TavroEngine.LocalNotification::set_soundName", (const void*)&LocalNotification_set_soundName},
        {"TavroEngine.LocalNotification::get_hasAction", (const void*)&LocalNotification_get_hasAction},
        {"TavroEngine.LocalNotification::set_hasAction", (const void*)&LocalNotification_set_hasAction},
        {"TavroEngine.LocalNotification::get_applicationIconBadgeNumber",
         (const void*)&LocalNotification_get_applicationIconBadgeNumber},
        {"TavroEngine.LocalNotification::set_applicationIconBadgeNumber",
         (const void*)&LocalNotification_set_applicationIconBadgeNumber},
        {"TavroEngine.LocalNotification::get_defaultSoundName", (const void*)&LocalNotification_get_defaultSoundName},
        {"TavroEngine.LocalNotification::get_userInfo", (const void*)&LocalNotification_get_userInfo},
        {"TavroEngine.LocalNotification::set_userInfo", (const void*)&LocalNotification_set_userInfo},
        {"TavroEngine.RemoteNotification::get_alertBody", (const void*)&RemoteNotification_get_alertBody},
        {"TavroEngine.RemoteNotification::get_hasAction", (const void*)&RemoteNotification_get_hasAction},
        {"TavroEngine.RemoteNotification::get_applicationIconBadgeNumber",
         (const void*)&RemoteNotification_get_applicationIconBadgeNumber},
        {"TavroEngine.RemoteNotification::get_soundName", (const void*)&RemoteNotification_get_soundName},
        {"TavroEngine.RemoteNotification::get_userInfo", (const void*)&RemoteNotification_get_userInfo},
        {"TavroEngine.RemoteNotification::Destroy", (const void*)&RemoteNotification_Destroy},
        {"TavroEngine.NotificationServices::get_localNotificationCount",
         (const void*)&NotificationServices_get_localNotificationCount},
        {"TavroEngine.NotificationServices::GetLocalNotification",
         (const void*)&NotificationServices_GetLocalNotification},
        {"TavroEngine.NotificationServices::ScheduleLocalNotification",
         (const void*)&NotificationServices_ScheduleLocalNotification},
        {"TavroEngine.NotificationServices::PresentLocalNotificationNow",
         (const void*)&NotificationServices_PresentLocalNotificationNow},
        {"TavroEngine.NotificationServices::CancelLocalNotification",
         (const void*)&NotificationServices_CancelLocalNotification},
        {"TavroEngine.NotificationServices::CancelAllLocalNotifications",
         (const void*)&NotificationServices_CancelAllLocalNotifications},
        {"TavroEngine.NotificationServices::get_scheduledLocalNotifications",
         (const void*)&NotificationServices_get_scheduledLocalNotifications},
        {"TavroEngine.NotificationServices::get_remoteNotificationCount",
         (const void*)&NotificationServices_get_remoteNotificationCount},
        {"TavroEngine.NotificationServices::GetRemoteNotification",
         (const void*)&NotificationServices_GetRemoteNotification},
        {"TavroEngine.NotificationServices::ClearLocalNotifications",
         (const void*)&NotificationServices_ClearLocalNotifications},
        {"TavroEngine.NotificationServices::ClearRemoteNotifications",
         (const void*)&NotificationServices_ClearRemoteNotifications},
        {"TavroEngine.NotificationServices::RegisterForRemoteNotificationTypes",
         (const void*)&NotificationServices_RegisterForRemoteNotificationTypes},
        {"TavroEngine.NotificationServices::UnregisterForRemoteNotifications",
         (const void*)&NotificationServices_UnregisterForRemoteNotifications},
        {"TavroEngine.NotificationServices::get_enabledRemoteNotificationTypes",
         (const void*)&NotificationServices_get_enabledRemoteNotificationTypes},
        {"TavroEngine.NotificationServices::get_deviceToken", (const void*)&NotificationServices_get_deviceToken},
        {"TavroEngine.NotificationServices::get_registrationError",
         (const void*)&NotificationServices_get_registrationError},
    };
    RegisterInternalCalls(kCalls);
}
