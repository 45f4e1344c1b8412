using System;
using System.IO;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("Audio")]
    public class AudioApiTests
    {
        const float ToneRms = 0.35355339f; // amplitude 0.5

        static AudioSource MakeSource(string name)
        {
            var go = new GameObject(name);
            return (AudioSource)go.AddComponent(typeof(AudioSource));
        }

        [Test]
        public void SourcePlaysWithVolumeLoopAndListenerVolume()
        {
            string path = AudioHost.TempWav("play");
            AudioHost.StartAudio(path);
            AudioSource source = MakeSource("Music");
            source.playOnAwake = false;
            source.clip = AudioHost.MakeToneClip(441.0f, 10000.0f / 44100.0f, 44100, false);
            source.volume = 0.5f;
            source.loop = true;
            AudioListener.volume = 0.5f;
            Assert.AreEqual(0.5f, AudioListener.volume);
            source.Play();
            Assert.IsTrue(source.isPlaying, "playing once asked");
            AudioHost.UpdateAudio(20);
            Assert.IsTrue(source.isPlaying, "looping past the clip's end");
            source.Stop();
            Assert.IsTrue(!source.isPlaying, "stopped");
            AudioHost.UpdateAudio(4);
            AudioHost.StopAudio();
            int channels;
            float[] mix = AudioHost.ReadFloatWav(path, out channels);
            File.Delete(path);
            Assert.AreEqual(2, channels);
            Assert.IsTrue(Math.Abs(AudioHost.Rms(mix, channels, 0, 1024, 18000) - ToneRms * 0.25f) < 0.004f,
                          "volume times listener volume");
            Assert.IsTrue(AudioHost.Rms(mix, channels, 1, 21 * 1024, 2048) < 1e-5f, "silent after Stop");
            AudioListener.volume = 1.0f;
        }

        [Test]
        public void PlayOneShotSumsOnTopOfTheClip()
        {
            string path = AudioHost.TempWav("oneshot");
            AudioHost.StartAudio(path);
            AudioSource source = MakeSource("Effects");
            AudioClip blip = AudioHost.MakeToneClip(441.0f, 0.05f, 44100, false);
            source.PlayOneShot(blip, 0.5f);
            source.PlayOneShot(blip);
            source.PlayOneShot(null);
            AudioHost.UpdateAudio(4);
            AudioHost.StopAudio();
            int channels;
            float[] mix = AudioHost.ReadFloatWav(path, out channels);
            File.Delete(path);
            Assert.IsTrue(Math.Abs(AudioHost.Rms(mix, channels, 0, 0, 2000) - ToneRms * 1.5f) < 0.01f,
                          "one and a half times the tone");
        }

        [Test]
        public void DelayInSamplesAt44100IsConvertedToTheOutputRate()
        {
            string path = AudioHost.TempWav("delay");
            AudioHost.StartAudio(path);
            AudioSettings.outputSampleRate = 22050;
            Assert.AreEqual(22050, AudioSettings.outputSampleRate);
            AudioSource source = MakeSource("Late");
            source.clip = AudioHost.MakeToneClip(441.0f, 1.0f, 22050, false);
            source.Play(44100);
            AudioHost.UpdateAudio(30);
            AudioHost.StopAudio();
            int channels;
            float[] mix = AudioHost.ReadFloatWav(path, out channels);
            File.Delete(path);
            int first = -1;
            for (int i = 0; i < mix.Length / channels && first < 0; i++)
                if (Math.Abs(mix[i * channels]) > 1e-6f)
                    first = i;
            // The tone starts at zero and rises: its first sample is silent.
            Assert.AreEqual(22050 + 1, first, "22050 output samples after the first update");
        }

        [Test]
        public void EachSampleArrayLengthHasItsOwnArray()
        {
            AudioHost.StartAudio(AudioHost.TempWav("arrays"));
            float[] small = AudioHost.ClipSampleArray(256);
            float[] large = AudioHost.ClipSampleArray(4096);
            Assert.AreEqual(256, small.Length);
            Assert.AreEqual(4096, large.Length);
            Assert.IsTrue(object.ReferenceEquals(small, AudioHost.ClipSampleArray(256)), "made once");
            Assert.AreEqual(256, small.Length, "a later request of another length leaves it alone");
            Assert.IsTrue(AudioHost.ClipSampleArray(4097) == null, "above the capacity");
            AudioHost.StopAudio();
        }

        [Test]
        public void ShortcutsAndSettingsReadBack()
        {
            AudioHost.StartAudio(AudioHost.TempWav("shortcuts"));
            AudioSource source = MakeSource("Shortcut");
            Assert.AreEqual(source, source.gameObject.audio);
            Assert.AreEqual(source, source.transform.audio);
            source.spread = 90.0f;
            Assert.AreEqual(90.0f, source.spread);
            source.panLevel = 2.0f;
            Assert.AreEqual(1.0f, source.panLevel);
            source.rolloffMode = AudioRolloffMode.Linear;
            Assert.AreEqual(AudioRolloffMode.Linear, source.rolloffMode);
            float value = 1.0f;
            string log = BehaviourHost.Capture(() => value = source.minVolume);
            Assert.AreEqual(0.0f, value);
            Assert.IsTrue(log.Contains("minVolume is not supported anymore."), log);
            AudioSettings.SetDSPBufferSize(16, 4);
            int length, count;
            AudioSettings.GetDSPBufferSize(out length, out count);
            Assert.AreEqual(64, length);
            AudioSettings.SetDSPBufferSize(10000, 2);
            AudioSettings.GetDSPBufferSize(out length, out count);
            Assert.AreEqual(4096, length);
            float[] spectrum = new float[100];
            spectrum[0] = 7.0f;
            log = BehaviourHost.Capture(() => AudioListener.GetSpectrumData(spectrum, 0, FFTWindow.Hanning));
            Assert.AreEqual(7.0f, spectrum[0], "a length the kit cannot serve leaves the array");
            Assert.IsTrue(log.Length > 0, "and says so");
            AudioHost.StopAudio();
        }
    }
}
