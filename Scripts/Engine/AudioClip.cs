using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// A sound asset. Its samples play through audio sources.
    public sealed class AudioClip : Object
    {
        /// Length in seconds (0 until the clip has a sound).
        public extern float length { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        /// Length in sample frames.
        public extern int samples { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int channels { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int frequency { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern bool isReadyToPlay { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
