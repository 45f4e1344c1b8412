using System;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("AudioEffects")]
    public class AudioEffectsApiTests
    {
        static GameObject MakeObject(string name)
        {
            var go = new GameObject(name);
            var source = (AudioSource)go.AddComponent(typeof(AudioSource));
            source.playOnAwake = false;
            return go;
        }

        static void Throws<T>(Action action, string message) where T : Exception
        {
            try
            {
                action();
            }
            catch (T)
            {
                return;
            }
            Assert.IsTrue(false, message);
        }

        [Test]
        public void FilterSettersStoreTheirValuesUnclamped()
        {
            AudioHost.StartAudio(AudioHost.TempWav("fx-values"));
            GameObject go = MakeObject("Fx");
            var chorus = (AudioChorusFilter)go.AddComponent(typeof(AudioChorusFilter));
            chorus.delay = 500.0f;
            Assert.AreEqual(500.0f, chorus.delay);
            chorus.feedback = 0.25f;
            Assert.AreEqual(0.25f, chorus.feedback);
            var lowpass = (AudioLowPassFilter)go.AddComponent(typeof(AudioLowPassFilter));
            Assert.AreEqual(5000.0f, lowpass.cutoffFrequency);
            lowpass.lowpassResonaceQ = 3.0f;
            Assert.AreEqual(3.0f, lowpass.lowpassResonaceQ);
            var highpass = (AudioHighPassFilter)go.AddComponent(typeof(AudioHighPassFilter));
            highpass.highpassResonaceQ = 2.0f;
            Assert.AreEqual(2.0f, highpass.highpassResonaceQ);
            var distortion = (AudioDistortionFilter)go.AddComponent(typeof(AudioDistortionFilter));
            distortion.distortionLevel = 0.75f;
            Assert.AreEqual(0.75f, distortion.distortionLevel);
            AudioHost.StopAudio();
        }

        [Test]
        public void EchoDelayIsWholeMillisecondsSaturated()
        {
            AudioHost.StartAudio(AudioHost.TempWav("fx-echo"));
            var echo = (AudioEchoFilter)MakeObject("Echo").AddComponent(typeof(AudioEchoFilter));
            float[][] cases = { new[] { 12.9f, 12.0f }, new[] { -4.0f, 0.0f }, new[] { float.NaN, 0.0f },
                                new[] { 1e12f, 4294967295.0f }, new[] { 7.0f, 7.0f } };
            foreach (float[] c in cases)
            {
                echo.delay = c[0];
                Assert.AreEqual(c[1], echo.delay, "delay " + c[0]);
            }
            echo.wetMix = 0.5f;
            Assert.AreEqual(0.5f, echo.wetMix);
            AudioHost.StopAudio();
        }

        [Test]
        public void ReverbFilterPresetWinsOverItsFields()
        {
            AudioHost.StartAudio(AudioHost.TempWav("fx-reverb"));
            var reverb = (AudioReverbFilter)MakeObject("Reverb").AddComponent(typeof(AudioReverbFilter));
            Assert.AreEqual(AudioReverbPreset.User, reverb.reverbPreset);
            reverb.reverbPreset = AudioReverbPreset.Generic;
            reverb.room = -500.0f;
            Assert.AreEqual(-1000.0f, reverb.room, "the push re-applies the preset");
            reverb.reverbPreset = AudioReverbPreset.User;
            reverb.room = -500.0f;
            Assert.AreEqual(-500.0f, reverb.room);
            reverb.dryLevel = -200.0f;
            Assert.AreEqual(-200.0f, reverb.dryLevel);
            AudioHost.StopAudio();
        }

        [Test]
        public void ReverbZoneClampsAndKeepsItsOwnValues()
        {
            AudioHost.StartAudio(AudioHost.TempWav("fx-zone"));
            var zone = (AudioReverbZone)new GameObject("Hall").AddComponent(typeof(AudioReverbZone));
            Assert.AreEqual(AudioReverbPreset.Generic, zone.reverbPreset);
            Assert.AreEqual(10.0f, zone.minDistance);
            Assert.AreEqual(-1000, zone.room);
            Assert.AreEqual(1.49f, zone.decayTime);
            zone.maxDistance = 5.0f;
            Assert.AreEqual(10.0f, zone.maxDistance, "below the minimum: the minimum");
            zone.minDistance = -3.0f;
            Assert.AreEqual(0.0f, zone.minDistance);
            zone.reflectionsDelay = 0.02f;
            Assert.AreEqual(0.02f, zone.reflectionsDelay);
            zone.reflectionsDelay = 0.5f;
            Assert.AreEqual(0.3f, zone.reflectionsDelay);
            zone.HFReference = 500.0f;
            Assert.AreEqual(1000.0f, zone.HFReference);
            zone.roomRolloffFactor = 5.0f;
            Assert.AreEqual(5.0f, zone.roomRolloffFactor);
            zone.reverbPreset = AudioReverbPreset.Cave;
            Assert.AreEqual(0.0f, zone.roomRolloffFactor, "a preset resets the rolloff factor");
            Assert.AreEqual(2.91f, zone.decayTime);
            AudioHost.StopAudio();
        }

        [Test]
        public void DestroyedComponentsRaiseNullReference()
        {
            AudioHost.StartAudio(AudioHost.TempWav("fx-destroyed"));
            GameObject go = MakeObject("Gone");
            var lowpass = (AudioLowPassFilter)go.AddComponent(typeof(AudioLowPassFilter));
            var zone = (AudioReverbZone)go.AddComponent(typeof(AudioReverbZone));
            DestroyNow(lowpass);
            DestroyNow(zone);
            Throws<NullReferenceException>(() => GC.KeepAlive(lowpass.cutoffFrequency), "filter getter");
            Throws<NullReferenceException>(() => lowpass.cutoffFrequency = 1.0f, "filter setter");
            Throws<NullReferenceException>(() => zone.room = -10, "zone setter");
            AudioLowPassFilter none = null;
            Throws<NullReferenceException>(() => none.cutoffFrequency = 1.0f, "null reference");
            AudioHost.StopAudio();
        }

        static void DestroyNow(TavroEngine.Object target)
        {
            TavroEngine.Object.DestroyImmediate(target);
        }
    }
}
