using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Scheduling local notifications, the notifications delivered to the
    /// application, and registration for remote ones. Nothing calls into
    /// scripts when one arrives: they read the counts.
    public sealed class NotificationServices
    {
        public static extern int localNotificationCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern LocalNotification GetLocalNotification(int index);

        public static LocalNotification[] localNotifications
        {
            get
            {
                int count = localNotificationCount;
                LocalNotification[] all = new LocalNotification[count];
                for (int i = 0; i < count; i++)
                    all[i] = GetLocalNotification(i);
                return all;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ScheduleLocalNotification(LocalNotification notification);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PresentLocalNotificationNow(LocalNotification notification);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelLocalNotification(LocalNotification notification);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelAllLocalNotifications();

        public static extern LocalNotification[] scheduledLocalNotifications
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern int remoteNotificationCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RemoteNotification GetRemoteNotification(int index);

        public static RemoteNotification[] remoteNotifications
        {
            get
            {
                int count = remoteNotificationCount;
                RemoteNotification[] all = new RemoteNotification[count];
                for (int i = 0; i < count; i++)
                    all[i] = GetRemoteNotification(i);
                return all;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearLocalNotifications();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearRemoteNotifications();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterForRemoteNotificationTypes(RemoteNotificationType notificationTypes);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnregisterForRemoteNotifications();

        public static extern RemoteNotificationType enabledRemoteNotificationTypes
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        /// Null until the platform answers a registration with a token.
        public static extern byte[] deviceToken { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        /// Null unless the last registration failed.
        public static extern string registrationError { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
