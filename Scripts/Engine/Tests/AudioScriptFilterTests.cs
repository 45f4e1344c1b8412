using System;
using System.IO;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    /// Halves what passes and notes the blocks it was handed.
    public class HalvingFilter : MonoBehaviour
    {
        public int calls;
        public int length;
        public int channels;
        public bool throws;

        void OnAudioFilterRead(float[] data, int channelCount)
        {
            calls++;
            length = data.Length;
            channels = channelCount;
            if (throws)
                throw new InvalidOperationException("filter failure");
            for (int i = 0; i < data.Length; i++)
                data[i] *= 0.5f;
        }
    }

    /// Writes a constant: a source without a clip plays it.
    public class ConstantGenerator : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channelCount)
        {
            for (int i = 0; i < data.Length; i++)
                data[i] = 0.25f;
        }
    }

    /// Counts the blocks it filters while its own OnEnable and OnDisable
    /// run, each of which mixes a few blocks itself.
    public class EdgeFilter : MonoBehaviour
    {
        public int calls;
        public int callsInEnable = -1;
        public int callsInDisable = -1;

        void OnAudioFilterRead(float[] data, int channelCount) { calls++; }

        void OnEnable()
        {
            int before = calls;
            AudioHost.UpdateAudio(3);
            callsInEnable = calls - before;
        }

        void OnDisable()
        {
            int before = calls;
            AudioHost.UpdateAudio(3);
            callsInDisable = calls - before;
        }
    }

    [TestGroup("AudioScriptFilter")]
    public class AudioScriptFilterTests
    {
        const float ToneRms = 0.35355339f; // amplitude 0.5

        static float MixRms(string path, int first, int count)
        {
            int channels;
            float[] mix = AudioHost.ReadFloatWav(path, out channels);
            File.Delete(path);
            return AudioHost.Rms(mix, channels, 0, first, count);
        }

        static HalvingFilter MakeFilteredSource(string name, out AudioSource source)
        {
            var go = new GameObject(name);
            source = (AudioSource)go.AddComponent(typeof(AudioSource));
            source.playOnAwake = false;
            source.clip = AudioHost.MakeToneClip(441.0f, 2.0f, 44100, false);
            return go.AddComponent<HalvingFilter>();
        }

        [Test]
        public void FilterRewritesStereoBlocksOfItsSource()
        {
            string path = AudioHost.TempWav("script-filter");
            AudioHost.StartAudio(path);
            AudioSource source;
            HalvingFilter filter = MakeFilteredSource("Filtered", out source);
            source.Play();
            AudioHost.UpdateAudio(10);
            Assert.IsTrue(filter.calls >= 9, "a call per block, got " + filter.calls);
            Assert.AreEqual(2048, filter.length, "1024 stereo frames");
            Assert.AreEqual(2, filter.channels);
            AudioHost.StopAudio();
            Assert.IsTrue(Math.Abs(MixRms(path, 1024, 8000) - ToneRms * 0.5f) < 0.004f, "halved");
        }

        [Test]
        public void DisabledOrThrowingFilterPassesTheInput()
        {
            foreach (bool disable in new[] { true, false })
            {
                string path = AudioHost.TempWav("script-filter-pass");
                AudioHost.StartAudio(path);
                AudioSource source;
                HalvingFilter filter = MakeFilteredSource("Passing", out source);
                if (disable)
                    filter.enabled = false;
                else
                    filter.throws = true;
                source.Play();
                AudioHost.UpdateAudio(6);
                if (disable)
                    Assert.AreEqual(0, filter.calls, "a disabled filter is bypassed");
                else
                    Assert.IsTrue(filter.calls >= 5, "called again after throwing");
                AudioHost.StopAudio();
                Assert.IsTrue(Math.Abs(MixRms(path, 1024, 4000) - ToneRms) < 0.004f,
                              disable ? "disabled: unchanged" : "throwing: unchanged");
            }
        }

        [Test]
        public void TheFilterJoinsAfterOnEnableAndLeavesAfterOnDisable()
        {
            string path = AudioHost.TempWav("script-filter-edges");
            AudioHost.StartAudio(path);
            var go = new GameObject("Edges");
            var source = (AudioSource)go.AddComponent(typeof(AudioSource));
            source.playOnAwake = false;
            source.clip = AudioHost.MakeToneClip(441.0f, 2.0f, 44100, false);
            EdgeFilter filter = go.AddComponent<EdgeFilter>();
            source.Play();
            AudioHost.UpdateAudio(3);
            Assert.IsTrue(filter.calls >= 2, "filtering while enabled, got " + filter.calls);
            filter.enabled = false;
            int whileDisabled = filter.calls;
            AudioHost.UpdateAudio(3);
            Assert.AreEqual(whileDisabled, filter.calls, "passing its input while disabled");
            filter.enabled = true;
            Assert.AreEqual(0, filter.callsInEnable, "not yet filtering while OnEnable runs");
            AudioHost.UpdateAudio(3);
            Assert.IsTrue(filter.calls >= whileDisabled + 2, "filtering again once enabled, got " + filter.calls);
            // Destroyed while enabled and playing: its OnDisable still sees
            // the blocks it filters.
            TavroEngine.Object.DestroyImmediate(filter);
            Assert.IsTrue(filter.callsInDisable >= 2, "still filtering while OnDisable runs, got " + filter.callsInDisable);
            TavroEngine.Object.DestroyImmediate(go);
            AudioHost.StopAudio();
            File.Delete(path);
        }

        [Test]
        public void SourceWithoutClipPlaysTheScriptsSignal()
        {
            string path = AudioHost.TempWav("script-signal");
            AudioHost.StartAudio(path);
            var go = new GameObject("Synth");
            var source = (AudioSource)go.AddComponent(typeof(AudioSource));
            source.playOnAwake = false;
            ConstantGenerator generator = go.AddComponent<ConstantGenerator>();
            source.volume = 0.5f;
            source.Play();
            Assert.IsTrue(source.isPlaying, "playing the unit");
            AudioHost.UpdateAudio(4);
            TavroEngine.Object.DestroyImmediate(generator);
            Assert.IsTrue(!source.isPlaying, "destroying the script stops the source");
            AudioHost.UpdateAudio(2);
            AudioHost.StopAudio();
            int channels;
            float[] mix = AudioHost.ReadFloatWav(path, out channels);
            File.Delete(path);
            Assert.AreEqual(0.125f, mix[2048 * channels], "the constant at half volume");
            Assert.AreEqual(0.0f, mix[mix.Length - 1], "silent once stopped");
        }

        [Test]
        public void TheScriptsSignalFadesWithDistanceLikeAClip()
        {
            string path = AudioHost.TempWav("script-signal-far");
            AudioHost.StartAudio(path);
            var go = new GameObject("FarSynth");
            go.transform.position = new Vector3(0.0f, 0.0f, 10.0f);
            var source = (AudioSource)go.AddComponent(typeof(AudioSource));
            source.playOnAwake = false;
            go.AddComponent<ConstantGenerator>();
            source.Play();
            AudioHost.UpdateAudio(4);
            AudioHost.StopAudio();
            int channels;
            float[] mix = AudioHost.ReadFloatWav(path, out channels);
            File.Delete(path);
            float left = Math.Abs(mix[2048 * channels]), right = Math.Abs(mix[2048 * channels + 1]);
            // 10 units away with the default rolloff (minimum distance 1) the
            // constant 0.25 comes at a tenth, shared between the speakers.
            Assert.IsTrue(left + right > 0.0f, "heard");
            Assert.IsTrue(left < 0.05f && right < 0.05f, "attenuated: " + left + ", " + right);
            TavroEngine.Object.DestroyImmediate(go);
        }

        [Test]
        public void DestroyingThePlayingSourceFirstLeavesTheScriptUsable()
        {
            AudioHost.StartAudio(AudioHost.TempWav("script-signal-order"));
            var go = new GameObject("Synth");
            var source = (AudioSource)go.AddComponent(typeof(AudioSource));
            source.playOnAwake = false;
            ConstantGenerator generator = go.AddComponent<ConstantGenerator>();
            source.Play();
            AudioHost.UpdateAudio(2);
            TavroEngine.Object.DestroyImmediate(source);
            AudioHost.UpdateAudio(2);
            TavroEngine.Object.DestroyImmediate(generator);
            AudioHost.UpdateAudio(1);
            AudioHost.StopAudio();
        }
    }
}
