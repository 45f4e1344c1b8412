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

        /// Fills the array with the clip's samples (interleaved) from the
        /// sample frame offsetSamples on, wrapping past the end to the start.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetData(float[] data, int offsetSamples);

        /// Writes the array's samples into the clip from offsetSamples on, in
        /// the clip's sample format, wrapping past the end.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetData(float[] data, int offsetSamples);
    }
}
