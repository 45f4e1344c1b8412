#pragma once
// Local and remote notifications for the scripts: the native records behind
// TavroEngine.LocalNotification and RemoteNotification, the lists of
// notifications delivered to the application, and the registration state.
// The application kit's notification delegate (installed by the shell)
// feeds them. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/FoundationValue.h"
#include "Platform/UIKit/UILocalNotification.h"

// The native handle of one LocalNotification: its notification, or none
// when the platform has no local notifications.
struct iPhoneLocalNotification
{
    std::unique_ptr<UILocalNotification> notification;
};

// One delivered remote notification.
struct iPhoneRemoteNotification
{
    std::string alertBody;
    bool hasAction = true;
    int applicationIconBadgeNumber = 0;
    std::string soundName;
    // Every top-level payload entry but "aps"; null when there is none.
    FoundationValuePtr userInfo;

    iPhoneRemoteNotification() {}
    explicit iPhoneRemoteNotification(const FoundationValuePtr& payload);
    // Copies take their own copy of the user info.
    iPhoneRemoteNotification(const iPhoneRemoteNotification& other);
    iPhoneRemoteNotification& operator=(const iPhoneRemoteNotification& other);
};

// A new cell: a new notification when the platform has them, else none.
iPhoneLocalNotification* NewLocalNotificationCell();
// A new cell holding a copy of the notification.
iPhoneLocalNotification* CopyLocalNotificationCell(const UILocalNotification& notification);

// The application delegate's entry points.
void AddReceivedLocalNotification(const UILocalNotification& notification);
void AddReceivedRemoteNotification(const FoundationValuePtr& payload);
void SetRemoteNotificationDeviceToken(const std::vector<uint8_t>& token);
// Null: the error has no description ("unknown error").
void SetRemoteNotificationRegistrationError(const std::string* description);

// The notification delegate of the application kit that calls the four
// entry points above; the shell installs it once.
void InstallNotificationDelegate();
// Hands the launch options' notifications to the lists, before the engine
// starts.
void AddLaunchNotifications();

int GetReceivedLocalNotificationCount();
const UILocalNotification& GetReceivedLocalNotification(int index);
int GetReceivedRemoteNotificationCount();
const iPhoneRemoteNotification& GetReceivedRemoteNotification(int index);
void ClearReceivedLocalNotifications();
void ClearReceivedRemoteNotifications();
// Drops the token and the error, as a new registration does.
void ClearRemoteNotificationRegistration();
const std::vector<uint8_t>* GetRemoteNotificationDeviceToken();
const std::string& GetRemoteNotificationRegistrationError();

// The calendars a repeating notification may use, by their script numbers
// 0..10; the last four only from system version 4.0 on. Rebuilt for another
// system version (tests).
enum { kCalendarIdentifierCount = 11 };
void BuildCalendarIdentifierTable(const std::string& systemVersion);
// Empty for numbers the table lacks.
std::string CalendarIdentifierFor(unsigned value);
// 0 for identifiers the table lacks.
int CalendarIdentifierValueOf(const std::string& identifier);

// Everything back to the state at process start.
void ResetNotifications();
