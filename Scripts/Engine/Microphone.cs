using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Recording from the device's microphones into audio clips. Nothing is
    /// listed or recorded until the user granted the microphone
    /// (Application.RequestUserAuthorization). A device name that is not
    /// listed, or null or "", means the first device.
    public sealed class Microphone
    {
        /// Starts recording into a new clip of lengthSec seconds at frequency
        /// Hz (one channel); with loop the recording wraps to the clip's
        /// start, else it ends when the clip is full. Null when it cannot.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AudioClip Start(string deviceName, bool loop, int lengthSec, int frequency);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void End(string deviceName);

        /// The devices' names, each unique.
        public static extern string[] devices { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsRecording(string deviceName);

        /// The sample frame the recording writes next, within its clip.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetPosition(string deviceName);

        /// The range of recording frequencies the device supports.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GetDeviceCaps(string deviceName, out int minFreq, out int maxFreq);
    }
}
