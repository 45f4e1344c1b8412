using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// A sound asset. Its samples play through audio sources.
    public sealed class AudioClip : Object
    {
        /// Fills the array with the clip's next samples (script clips).
        public delegate void PCMReaderCallback(float[] data);

        /// Told the sample frame playback moves to (script clips).
        public delegate void PCMSetPositionCallback(int position);

        event PCMReaderCallback pcmReaderCallback;
        event PCMSetPositionCallback pcmSetPositionCallback;

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D,
                                       bool stream)
        {
            return Create(name, lengthSamples, channels, frequency, _3D, stream, null, null);
        }

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D,
                                       bool stream, PCMReaderCallback pcmreadercallback)
        {
            return Create(name, lengthSamples, channels, frequency, _3D, stream, pcmreadercallback, null);
        }

        /// A clip whose samples come from the reader (or from SetData); the
        /// reader runs at creation for the whole clip.
        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D,
                                       bool stream, PCMReaderCallback pcmreadercallback,
                                       PCMSetPositionCallback pcmsetpositioncallback)
        {
            if (name == null)
                throw new System.NullReferenceException();
            AudioClip clip = Construct_Internal();
            if (pcmreadercallback != null)
                clip.pcmReaderCallback += pcmreadercallback;
            if (pcmsetpositioncallback != null)
                clip.pcmSetPositionCallback += pcmsetpositioncallback;
            clip.Init_Internal(name, lengthSamples, channels, frequency, _3D, stream);
            return clip;
        }

        void InvokePCMReaderCallback_Internal(float[] data)
        {
            if (pcmReaderCallback != null)
                pcmReaderCallback(data);
        }

        void InvokePCMSetPositionCallback_Internal(int position)
        {
            if (pcmSetPositionCallback != null)
                pcmSetPositionCallback(position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern AudioClip Construct_Internal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init_Internal(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream);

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
