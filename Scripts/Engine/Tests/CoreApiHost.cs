using System;
using System.Runtime.CompilerServices;

namespace TavroTest
{
    /// Internal calls of the engine test host for the application, saved
    /// settings and cursor tests.
    static class CoreApiHost
    {
        /// Points the saved settings at a file and loads it, as at start-up.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetPlayerPrefsPath(string path);
    }
}
