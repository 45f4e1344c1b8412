#pragma once
// Internal calls of TavroEngine.LocalNotification, RemoteNotification and
// NotificationServices.
void RegisterNotificationBindings();
