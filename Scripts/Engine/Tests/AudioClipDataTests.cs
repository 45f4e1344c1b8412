using System;
using System.IO;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("AudioClipData")]
    public class AudioClipDataTests
    {
        int position;

        void Ramp(float[] data)
        {
            for (int i = 0; i < data.Length; i++)
                data[i] = (position++ % 100) / 100.0f;
        }

        [Test]
        public void ScriptClipIsFilledByItsReader()
        {
            AudioHost.StartAudio(AudioHost.TempWav("clip-reader"));
            position = 0;
            AudioClip clip = AudioClip.Create("Ramp", 3000, 2, 22050, false, false, Ramp);
            Assert.AreEqual(3000, clip.samples);
            Assert.AreEqual(2, clip.channels);
            Assert.AreEqual(22050, clip.frequency);
            Assert.AreEqual(6000, position, "the reader saw every sample once, in pieces");
            float[] data = new float[4];
            clip.GetData(data, 2999);
            Assert.AreEqual(0.98f, data[0], "the last frame");
            Assert.AreEqual(0.99f, data[1]);
            Assert.AreEqual(0.0f, data[2], "wrapped to the first");
            Assert.AreEqual(0.01f, data[3]);
            AudioHost.StopAudio();
        }

        [Test]
        public void AStreamingScriptClipIsReadWhileItPlays()
        {
            string path = AudioHost.TempWav("clip-stream");
            AudioHost.StartAudio(path);
            position = 0;
            int read = 0;
            var positions = new System.Collections.Generic.List<int>();
            AudioClip clip = AudioClip.Create("Stream", 441000, 1, 44100, false, true, data =>
            {
                read += data.Length;
                Ramp(data);
            }, p => positions.Add(p));
            Assert.AreEqual(0, read, "nothing is read at creation");
            Assert.AreEqual(441000, clip.samples);
            var source = (AudioSource)new GameObject("Streamer").AddComponent(typeof(AudioSource));
            source.clip = clip;
            source.Play();
            AudioHost.UpdateAudio(8);
            Assert.IsTrue(read >= 7 * 1024 && read < 44100, "read piece by piece as it plays: " + read);
            source.timeSamples = 22050;
            Assert.AreEqual(22050, positions[positions.Count - 1], "told of the seek");
            string log = BehaviourHost.Capture(() => clip.GetData(new float[4], 0));
            Assert.IsTrue(log.Contains("Cannot get data from streamed sample"), log);
            AudioHost.StopAudio();
            int channels;
            float[] mix = AudioHost.ReadFloatWav(path, out channels);
            File.Delete(path);
            int first = 0;
            while (first < mix.Length / channels && mix[first * channels] < 0.005f)
                first++;
            for (int i = 0; i < 50; i++)
                Assert.AreNear((i + 1) / 100.0f, mix[(first + i) * channels], 1e-5, "the reader's ramp at " + i);
        }

        [Test]
        public void ThrowingReaderLeavesSilenceAndBadSizesMakeNoSound()
        {
            AudioHost.StartAudio(AudioHost.TempWav("clip-throw"));
            AudioClip clip = AudioClip.Create("Broken", 100, 1, 44100, false, false,
                                              data => { throw new InvalidOperationException("reader failure"); });
            float[] read = new float[] { 5.0f, 5.0f };
            clip.GetData(read, 0);
            Assert.AreEqual(0.0f, read[0], "silence, not stale bytes");
            foreach (int[] c in new[] { new[] { 0, 1, 44100 }, new[] { 10, 0, 44100 }, new[] { 10, 1, -1 },
                                        new[] { int.MaxValue, 2, 44100 } })
            {
                AudioClip bad = AudioClip.Create("Bad", c[0], c[1], c[2], false, false);
                Assert.AreEqual(0, bad.samples, "no sound for " + c[0] + " " + c[1] + " " + c[2]);
            }
            try
            {
                AudioClip.Create(null, 10, 1, 44100, false, false);
                Assert.IsTrue(false, "a null name throws");
            }
            catch (NullReferenceException)
            {
            }
            AudioHost.StopAudio();
        }

        [Test]
        public void SetDataThenGetDataAndPlayback()
        {
            string path = AudioHost.TempWav("clip-setdata");
            AudioHost.StartAudio(path);
            AudioClip clip = AudioClip.Create("Written", 44100, 1, 44100, false, false);
            float[] constant = new float[44100];
            for (int i = 0; i < constant.Length; i++)
                constant[i] = 0.25f;
            clip.SetData(constant, 0);
            float[] back = new float[3];
            clip.GetData(back, 100);
            Assert.AreEqual(0.25f, back[0]);
            var go = new GameObject("Player");
            var source = (AudioSource)go.AddComponent(typeof(AudioSource));
            source.clip = clip;
            source.Play();
            AudioHost.UpdateAudio(4);
            AudioHost.StopAudio();
            int channels;
            float[] mix = AudioHost.ReadFloatWav(path, out channels);
            File.Delete(path);
            Assert.AreEqual(0.25f, mix[1000 * channels], "the written samples play");
        }
    }
}
