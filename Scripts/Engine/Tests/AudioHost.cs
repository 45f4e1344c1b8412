using System;
using System.IO;
using System.Runtime.CompilerServices;

namespace TavroTest
{
    /// Internal calls of the engine test host for the audio tests, and the
    /// measures taken of the WAV file the kit wrote.
    public static class AudioHost
    {
        /// Starts the audio manager with the kit writing its mix to the file;
        /// each UpdateAudio frame mixes 1024 frames.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartAudio(string wavPath);

        /// Closes the file.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopAudio();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UpdateAudio(int frames);

        /// A 16-bit mono clip of a sine tone at amplitude 0.5.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern TavroEngine.AudioClip MakeToneClip(float frequency, float seconds, int rate, bool is3D);

        /// The audio manager's clip sample array of that length (null above
        /// its capacity of 4096).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float[] ClipSampleArray(int length);

        /// Test microphones for the next StartAudio: one per name with its
        /// capability bits (PCM16 when not given), each recording the WAV
        /// file when a path is given, else a 440 Hz tone at amplitude 0.5.
        /// Empty names: the real capture devices.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetTestMicrophones(string[] names, int[] caps, string inputWav);

        /// The Ogg Vorbis bytes of a mono sine tone at amplitude 0.5.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] OggTone(float frequency, float seconds, int rate);

        public static string TempWav(string name)
        {
            return Path.Combine(Path.GetTempPath(), "tavro-audio-" + name + "-" +
                                System.Diagnostics.Process.GetCurrentProcess().Id + ".wav");
        }

        /// The interleaved float frames of a 32-bit float WAV file.
        public static float[] ReadFloatWav(string path, out int channels)
        {
            byte[] bytes = File.ReadAllBytes(path);
            channels = 0;
            int position = 12;
            float[] samples = new float[0];
            while (position + 8 <= bytes.Length)
            {
                string id = System.Text.Encoding.ASCII.GetString(bytes, position, 4);
                int size = BitConverter.ToInt32(bytes, position + 4);
                if (id == "fmt ")
                    channels = BitConverter.ToInt16(bytes, position + 10);
                else if (id == "data")
                {
                    samples = new float[size / 4];
                    Buffer.BlockCopy(bytes, position + 8, samples, 0, size);
                }
                position += 8 + size + (size & 1);
            }
            return samples;
        }

        public static float Rms(float[] samples, int channels, int channel, int first, int count)
        {
            double sum = 0;
            int n = 0;
            for (int i = first; i < first + count && i * channels + channel < samples.Length; i++, n++)
                sum += samples[i * channels + channel] * (double)samples[i * channels + channel];
            return n > 0 ? (float)Math.Sqrt(sum / n) : 0.0f;
        }
    }
}
