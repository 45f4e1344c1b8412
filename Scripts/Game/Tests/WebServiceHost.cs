using System;
using System.Runtime.CompilerServices;

namespace TavroGameTests
{
    /// Internal calls of the engine test host for the web-service and
    /// purchase tests.
    static class WebServiceHost
    {
        /// Delivers the native messages queued for scripts, as the shell does
        /// once per frame (the purchase bridge answers through them).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeliverNativeMessages();

        /// From now on pages opened by Application.OpenURL are recorded, not
        /// handed to a browser; clears the record.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RecordOpenedURLs();

        /// The URLs opened since RecordOpenedURLs, one a line.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string OpenedURLs();
    }
}
