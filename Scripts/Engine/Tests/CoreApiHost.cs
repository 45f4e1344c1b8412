using System;
using System.Runtime.CompilerServices;

namespace TavroTest
{
    /// Internal calls of the engine test host for the application, saved
    /// settings and cursor tests.
    public static class CoreApiHost
    {
        /// Points the saved settings at a file and loads it, as at start-up.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetPlayerPrefsPath(string path);

        /// Makes the first object the default cursor image (hot spot 1, 2)
        /// and the second the current one (hot spot 5, 6).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNativeCursors(TavroEngine.Object defaultImage, TavroEngine.Object currentImage);

        /// Instance ID of the current cursor image.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CurrentCursorImage();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float CurrentCursorHotSpotX();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float CurrentCursorHotSpotY();
    }
}
