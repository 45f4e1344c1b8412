using System;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace WidgetTests
{
    [TestGroup("WidgetMotion")]
    public class RealTimeTests
    {
        MotionFixture fixture;

        [SetUp]
        public void SetUp() { fixture = new MotionFixture(); }

        [TearDown]
        public void TearDown() { fixture.Dispose(); }

        [Test]
        public void DeltasComeInWholeMillisecondsAndCarryTheRest()
        {
            DeltaProbe probe = fixture.Make("probe").AddComponent<DeltaProbe>();
            ClockHost.Advance(0.0164);
            Assert.AreNear(0.016, probe.Take(), 1e-6);
            ClockHost.Advance(0.0164);
            Assert.AreNear(0.017, probe.Take(), 1e-6);
            Assert.AreNear(0.017, probe.realDelta, 1e-6);
            // The same instant hands out nothing.
            Assert.AreEqual(0f, probe.Take());
            double real = 0.0328, handed = 0.033;
            for (int i = 0; i < 100; i++)
            {
                ClockHost.Advance(0.0164);
                real += 0.0164;
                handed += probe.Take();
            }
            Assert.AreNear(real, handed, 0.0005);
            // A clock that goes backwards adds nothing; the paused game does not matter.
            ClockHost.Advance(-1.0);
            Assert.AreEqual(0f, probe.Take());
            Assert.AreEqual(0f, Time.timeScale);
            ClockHost.Advance(0.05);
            Assert.AreNear(0.05, probe.Take(), 0.0011);
        }
    }

    [TestGroup("WidgetMotion")]
    public class TweenTests
    {
        MotionFixture fixture;

        [SetUp]
        public void SetUp() { fixture = new MotionFixture(); }

        [TearDown]
        public void TearDown() { fixture.Dispose(); }

        /// A position tween of the x axis from 0 to 1, started by a first frame.
        PositionTween Slide(float duration, TweenStyle style, TweenEasing easing, bool sharper)
        {
            GameObject go = fixture.Make("slide");
            PositionTween tween = PositionTween.StartOn(go, duration, new Vector3(1, 0, 0));
            tween.style = style;
            tween.easing = easing;
            tween.sharperEasing = sharper;
            MotionFixture.Frame(0.02f);
            return tween;
        }

        [Test]
        public void ProgressWrapsByStyle()
        {
            // duration, style, real steps, progress, still playing, direction
            object[][] cases =
            {
                new object[] { 0.5f, TweenStyle.Once, new[] { 0.25f }, 0.5f, true, 1f },
                new object[] { 0.5f, TweenStyle.Once, new[] { 0.25f, 0.35f }, 1f, false, 1f },
                new object[] { 0f, TweenStyle.Once, new[] { 0.002f }, 1f, false, 1f },
                new object[] { 1f, TweenStyle.Loop, new[] { 0.5f, 0.75f }, 0.25f, true, 1f },
                new object[] { 1f, TweenStyle.PingPong, new[] { 0.9f, 0.3f }, 0.8f, true, -1f },
                new object[] { 1f, TweenStyle.PingPong, new[] { 0.9f, 0.3f, 0.9f }, 0.1f, true, 1f },
            };
            foreach (object[] c in cases)
            {
                PositionTween tween = Slide((float)c[0], (TweenStyle)c[1], TweenEasing.Linear, false);
                foreach (float step in (float[])c[2])
                    MotionFixture.Frame(step);
                string what = c[1] + " over " + string.Join(",", Array.ConvertAll((float[])c[2], s => s.ToString()));
                Assert.AreNear((float)c[3], tween.progress, 1e-4, what);
                Assert.AreEqual((bool)c[4], tween.enabled, what);
                Assert.AreEqual((float)c[5], tween.Direction, what);
                Assert.AreNear(Mathf.ClampToUnit(tween.progress), tween.transform.localPosition.x, 1e-4, what);
            }
        }

        [Test]
        public void EasingsShapeTheBlend()
        {
            // easing, sharper, the x at a quarter of the way
            object[][] cases =
            {
                new object[] { TweenEasing.Linear, false, 0.25f },
                new object[] { TweenEasing.Linear, true, 0.25f },
                new object[] { TweenEasing.EaseIn, false, 0.0761204f },
                new object[] { TweenEasing.EaseIn, true, 0.0057943f },
                new object[] { TweenEasing.EaseOut, false, 0.3826834f },
                new object[] { TweenEasing.EaseOut, true, 0.6189203f },
                new object[] { TweenEasing.EaseInOut, false, 0.0908451f },
                new object[] { TweenEasing.EaseInOut, true, 0.0165057f },
            };
            foreach (object[] c in cases)
            {
                PositionTween tween = Slide(1f, TweenStyle.Once, (TweenEasing)c[0], (bool)c[1]);
                MotionFixture.Frame(0.25f);
                Assert.AreNear((float)c[2], tween.transform.localPosition.x, 2e-5, c[0] + " sharper " + c[1]);
            }
            PositionTween half = Slide(1f, TweenStyle.Once, TweenEasing.EaseIn, false);
            MotionFixture.Frame(0.5f);
            Assert.AreNear(0.2929, half.transform.localPosition.x, 1e-4);
        }

        [Test]
        public void AFinishedTweenTellsItsReceiverWhichMayRestartIt()
        {
            PositionTween tween = Slide(0.5f, TweenStyle.Once, TweenEasing.Linear, false);
            GameObject receiver = fixture.Make("receiver");
            FinishJournal journal = receiver.AddComponent<FinishJournal>();
            journal.reverseOnce = true;
            tween.messageTarget = receiver;
            tween.finishedMessage = "OnTweenDone";
            MotionFixture.Frame(0.6f);
            Assert.AreSequenceEqual(new[] { "PositionTween@1" }, journal.heard);
            Assert.IsTrue(tween.enabled, "the receiver turned it round");
            Assert.AreEqual(-1f, tween.Direction);
            MotionFixture.Frame(0.25f);
            Assert.AreNear(0.5, tween.transform.localPosition.x, 1e-4);
            MotionFixture.Frame(0.3f);
            Assert.AreSequenceEqual(new[] { "PositionTween@1", "PositionTween@0" }, journal.heard);
            Assert.IsFalse(tween.enabled);
            Assert.AreEqual(0f, tween.transform.localPosition.x);

            // Without a target the tween's own object hears it.
            FinishJournal own = tween.gameObject.AddComponent<FinishJournal>();
            tween.messageTarget = null;
            tween.Play(true);
            MotionFixture.Frame(0.6f);
            Assert.AreSequenceEqual(new[] { "PositionTween@1" }, own.heard);
            Assert.IsFalse(tween.enabled);
        }

        [Test]
        public void ToggleAndDurationChangesChooseTheDirection()
        {
            PositionTween tween = Slide(1f, TweenStyle.Once, TweenEasing.Linear, false);
            tween.enabled = false;
            tween.progress = 0f;
            tween.Toggle();
            Assert.AreEqual(1f, tween.Direction, "from the start a toggle plays forwards");
            MotionFixture.Frame(0.3f);
            tween.Toggle();
            Assert.AreEqual(-1f, tween.Direction, "under way it turns round");
            MotionFixture.Frame(0.1f);
            Assert.AreNear(0.2, tween.progress, 1e-4);
            // A new duration also turns a backwards tween forwards.
            tween.duration = 0.5f;
            MotionFixture.Frame(0.1f);
            Assert.AreEqual(1f, tween.Direction);
            Assert.AreNear(0.4, tween.progress, 1e-4);
            tween.ResetToStart();
            Assert.AreEqual(0f, tween.progress);
        }

        [Test]
        public void TimeSpentDisabledDoesNotCount()
        {
            PositionTween tween = Slide(0.5f, TweenStyle.Once, TweenEasing.Linear, false);
            MotionFixture.Frame(0.6f);
            Assert.IsFalse(tween.enabled);
            MotionFixture.Frames(5, 1f);
            tween.Play(false);
            MotionFixture.Frame(0.1f);
            Assert.AreNear(0.8, tween.progress, 1e-4, "played again, it starts from where it stopped");
        }

        [Test]
        public void ColourRotationScaleAndPlacementTweensReachTheirEnds()
        {
            GameObject lit = fixture.Make("lit");
            Light light = lit.AddComponent<Light>();
            light.color = Color.white;
            ColourTween dim = ColourTween.StartOn(lit, 0.2f, new Color(0, 0, 0, 1));
            GameObject turned = fixture.Make("turned");
            RotationTween turn = RotationTween.StartOn(turned, 0.2f, Quaternion.FromEulerDegrees(0, 0, 90));
            GameObject grown = fixture.Make("grown");
            ScaleTween grow = ScaleTween.StartOn(grown, 0.2f, new Vector3(2, 3, 1));
            GameObject a = fixture.Make("a");
            GameObject b = fixture.Make("b");
            a.transform.position = new Vector3(-4, 0, 0);
            b.transform.position = new Vector3(4, 2, 0);
            b.transform.localScale = new Vector3(3, 3, 3);
            GameObject placed = fixture.Make("placed");
            TransformTween place = TransformTween.StartOn(placed, 0.2f, a.transform, b.transform);
            MotionFixture.Frame(0.02f);
            MotionFixture.Frame(0.1f);
            Assert.AreNear(0.5, light.color.r, 1e-3);
            Assert.IsTrue(light.enabled);
            Assert.AreNear(45, turned.transform.localRotation.eulerDegrees.z, 0.01);
            Assert.AreNear(2, grown.transform.localScale.y, 1e-4);
            Assert.AreNear(0, placed.transform.position.x, 1e-4);
            Assert.AreNear(2, placed.transform.localScale.x, 1e-4);
            MotionFixture.Frame(0.15f);
            Assert.AreEqual(0f, light.color.g);
            Assert.IsFalse(light.enabled, "a light tweened to black goes out");
            Assert.AreNear(90, turned.transform.localRotation.eulerDegrees.z, 0.01);
            Assert.AreEqual(new Vector3(2, 3, 1), grown.transform.localScale);
            Assert.AreEqual(new Vector3(4, 2, 0), placed.transform.position);
            foreach (TweenBase t in new TweenBase[] { dim, turn, grow, place })
                Assert.IsFalse(t.enabled, t.GetType().Name);
        }

        [Test]
        public void ASpringMoverLandsExactlyOnItsTargetAndStops()
        {
            GameObject go = fixture.Make("spring");
            go.transform.localPosition = new Vector3(100, 0, 0);
            SpringMover mover = SpringMover.StartOn(go, Vector3.zero, 10f);
            mover.useRealTime = true;
            int frames = 0;
            while (mover.enabled && frames < 500)
            {
                MotionFixture.Frame(0.02f);
                frames++;
                if (mover.enabled)
                    Assert.IsTrue(go.transform.localPosition.x > 0.1f, "it snaps once within a thousandth of the way");
            }
            Assert.IsFalse(mover.enabled);
            Assert.AreEqual(Vector3.zero, go.transform.localPosition);
            Assert.IsTrue(frames > 10, "the spring glides, paused game or not");
        }
    }
}
