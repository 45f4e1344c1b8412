using TavroEngine;
using TavroTest;
using Tavro.Game.Effects;

namespace TavroEffectsTests
{
    [TestGroup("Effects")]
    public class EffectsTests
    {
        [Test]
        public void TheEmitterStartsAfterTheDelayAndFadesOverOneSecond()
        {
            GameObject go = new GameObject("Sparks");
            try
            {
                EllipsoidParticleEmitter emitter = go.AddComponent<EllipsoidParticleEmitter>();
                emitter.minEmission = 40;
                emitter.maxEmission = 60;
                go.SetActiveRecursively(false);
                EmitterTimer timer = go.AddComponent<EmitterTimer>();
                timer.delay = 2;
                timer.fadeLead = 1;
                go.SetActiveRecursively(true);
                BehaviourHost.RunFrames(1, 0.25f);
                Assert.IsFalse(emitter.emit, "off until the delay has passed");
                BehaviourHost.RunFrames(7, 0.25f);
                Assert.IsTrue(emitter.emit, "on after 2 s");
                Assert.AreEqual(60f, emitter.maxEmission, "full emission before the fade");
                BehaviourHost.RunFrames(4, 0.25f);
                Assert.AreEqual(60f, emitter.maxEmission, "the fade's first frame still has its full factor");
                BehaviourHost.RunFrames(1, 0.25f);
                Assert.AreEqual(30f, emitter.minEmission);
                Assert.AreEqual(45f, emitter.maxEmission);
                BehaviourHost.RunFrames(4, 0.25f);
                Assert.AreEqual(0f, emitter.minEmission, "faded out one second on");
                Assert.AreEqual(0f, emitter.maxEmission);
                BehaviourHost.RunFrames(2, 0.25f);
                Assert.AreEqual(0f, emitter.maxEmission, "the factor stays at 0");
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void TheCounterShowsFrameTimeAndRateOncePerInterval()
        {
            Assert.AreEqual("16.67 ms (60 fps)", FrameRateCounter.Format(1000f / 60f, 60f));
            GameObject go = new GameObject("Counter");
            ClockHost.Hold();
            try
            {
                FrameRateCounter counter = go.AddComponent<FrameRateCounter>();
                // Its first frame counts: 60 frames, the last just past one second.
                BehaviourHost.RunFrames(1, 0f);
                for (int i = 0; i < 58; i++)
                {
                    ClockHost.Advance(1.0 / 60.0);
                    BehaviourHost.RunFrames(1, 1f / 60f);
                }
                Assert.IsNull(counter.Display, "nothing within the interval");
                ClockHost.Advance(2.0 / 60.0 + 0.0001);
                BehaviourHost.RunFrames(1, 1f / 60f);
                Assert.IsNotNull(counter.Display);
                Assert.AreEqual(FrameRateCounter.TextObjectName, counter.Display.gameObject.name);
                Assert.AreEqual((int)HideFlags.HideAndDontSave, (int)counter.Display.gameObject.hideFlags);
                Assert.AreEqual(new Vector2(5, 20), counter.Display.pixelOffset);
                Assert.AreEqual("16.67 ms (60 fps)", counter.Display.text);
                GameObject shown = counter.Display.gameObject;
                Object.DestroyImmediate(counter);
                Assert.IsTrue(shown == null, "the text goes with the counter");
            }
            finally
            {
                ClockHost.Release();
                Object.DestroyImmediate(go);
            }
        }
    }
}
