using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// The kind of device the player runs on.
    public enum DeviceKind
    {
        Unknown = 0,
        Handheld = 1,
    }

    /// Facts about the device the player runs on.
    public sealed class SystemInfo
    {
        public SystemInfo() { }

        public static extern string operatingSystem { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string processorType { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int processorCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        /// In megabytes.
        public static extern int systemMemorySize { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string deviceName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int graphicsPixelFillrate { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool supportsAccelerometer { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool supportsLocationService { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern DeviceKind deviceType { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
