using System;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    static class MicrophoneSetup
    {
        public static void Grant()
        {
            if (!Application.HasUserAuthorization(UserAuthorization.Microphone))
            {
                Application.RequestUserAuthorization(UserAuthorization.Microphone);
                Application.ReplyToUserAuthorizationRequest(true);
            }
            Assert.IsTrue(Application.HasUserAuthorization(UserAuthorization.Microphone));
        }

        public static void Start(string name, string[] names, int[] caps)
        {
            AudioHost.SetTestMicrophones(names, caps, null);
            AudioHost.StartAudio(AudioHost.TempWav(name));
        }
    }

    [TestGroup("Microphone")]
    public class MicrophoneTests
    {
        [Test]
        public void DevicesHaveUniqueNamesAndTheirFrequencyRange()
        {
            MicrophoneSetup.Grant();
            MicrophoneSetup.Start("mic-names", new[] { "Mic", "Mic", "Other", "Mic" }, null);
            Assert.AreEqual("Mic|Mic 1|Other|Mic 2", string.Join("|", Microphone.devices));
            int low, high;
            Microphone.GetDeviceCaps("Mic 2", out low, out high);
            Assert.AreEqual(8000, low);
            Assert.AreEqual(48000, high);
            // Each name reaches its own driver.
            Microphone.Start("Mic 2", false, 1, 8000);
            Assert.IsTrue(Microphone.IsRecording("Mic 2"));
            Assert.IsFalse(Microphone.IsRecording("Mic"));
            AudioHost.StopAudio();
        }

        [Test]
        public void ARecordingFillsItsClipAsTheMixRunsAndEndsWhenFull()
        {
            MicrophoneSetup.Grant();
            MicrophoneSetup.Start("mic-record", new[] { "Mic" }, new[] { 0x10 });
            AudioClip clip = Microphone.Start("Mic", false, 1, 8000);
            Assert.AreEqual("Microphone", clip.name);
            Assert.AreEqual(8000, clip.samples);
            Assert.AreEqual(1, clip.channels);
            Assert.AreEqual(8000, clip.frequency);
            Assert.IsTrue(Microphone.IsRecording("Mic"));
            Assert.AreEqual(0, Microphone.GetPosition("Mic"));
            AudioHost.UpdateAudio(2);
            int position = Microphone.GetPosition("Mic");
            Assert.AreEqual(2 * 1024 * 8000 / 44100, position, "the frames the mixed time stands for");
            float[] data = new float[position];
            clip.GetData(data, 0);
            for (int i = 0; i < position; i++)
                Assert.AreNear(0.5 * Math.Sin(2 * Math.PI * 440 * i / 8000.0), data[i], 1e-4, "sample " + i);
            AudioHost.UpdateAudio(45);
            Assert.IsFalse(Microphone.IsRecording("Mic"), "a full clip ends the recording");
            AudioHost.StopAudio();
        }

        [Test]
        public void ALoopingRecordingWrapsUntilItIsEnded()
        {
            MicrophoneSetup.Grant();
            MicrophoneSetup.Start("mic-loop", new[] { "Mic" }, null);
            // Unknown and empty names record from the first device.
            Microphone.Start("no such device", true, 1, 8000);
            Assert.IsTrue(Microphone.IsRecording(""));
            AudioHost.UpdateAudio(50);
            Assert.AreEqual(50 * 1024 * 8000 / 44100 % 8000, Microphone.GetPosition(null));
            Microphone.End("Mic");
            Assert.IsFalse(Microphone.IsRecording("Mic"));
            AudioHost.StopAudio();
        }

        [Test]
        public void BadLengthsFrequenciesAndSizesAreRefused()
        {
            MicrophoneSetup.Grant();
            MicrophoneSetup.Start("mic-refused", new[] { "Mic" }, null);
            string[] cases = {
                "0 8000 Length of the recording must be greater than zero (0)",
                "1 0 Frequency must be greater than zero (0)",
                // 100000 s at 48 kHz in 16 bits overflows 32 bits and would
                // wrap to a short sound.
                "100000 48000 Failed to create sound clip for recording. result=43 (Not enough memory or resources.)",
            };
            foreach (string c in cases)
            {
                string[] parts = c.Split(new[] { ' ' }, 3);
                AudioClip clip = null;
                string log = BehaviourHost.Capture(
                    () => clip = Microphone.Start("Mic", false, int.Parse(parts[0]), int.Parse(parts[1])));
                Assert.IsNull(clip, c);
                Assert.IsTrue(log.Contains(parts[2]), log);
                Assert.IsFalse(Microphone.IsRecording("Mic"), c);
            }
            AudioHost.StopAudio();
        }

        [Test]
        public void AMicrophoneClipPlaysWhatWasRecorded()
        {
            MicrophoneSetup.Grant();
            string path = AudioHost.TempWav("mic-play");
            AudioHost.SetTestMicrophones(new[] { "Mic" }, null, null);
            AudioHost.StartAudio(path);
            AudioClip clip = Microphone.Start("Mic", true, 1, 44100);
            AudioHost.UpdateAudio(10);
            Microphone.End("Mic");
            var source = (AudioSource)new GameObject("Listener").AddComponent(typeof(AudioSource));
            source.clip = clip;
            source.Play();
            AudioHost.UpdateAudio(4);
            AudioHost.StopAudio();
            int channels;
            float[] mix = AudioHost.ReadFloatWav(path, out channels);
            System.IO.File.Delete(path);
            Assert.AreNear(0.5 / Math.Sqrt(2), AudioHost.Rms(mix, channels, 0, 11 * 1024, 2048), 0.02,
                            "the recorded tone, played");
        }
    }
}
