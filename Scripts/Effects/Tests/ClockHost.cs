using System.Runtime.CompilerServices;

namespace TavroTest
{
    /// Drives the real-time clock that scripts read as
    /// Time.realtimeSinceStartup: once held it moves only when advanced.
    public static class ClockHost
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Hold();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Advance(double seconds);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Release();
    }
}
