using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// A push notification delivered to the application; made only by
    /// NotificationServices.
    public sealed class RemoteNotification
    {
        // The native record; read and written only by the engine.
#pragma warning disable 169
        IntPtr nativeHandle;
#pragma warning restore 169

        RemoteNotification() {}

        ~RemoteNotification()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();

        public extern string alertBody { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool hasAction { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int applicationIconBadgeNumber { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string soundName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        /// The payload's entries besides the platform's own.
        public extern IDictionary userInfo { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
