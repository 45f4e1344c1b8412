using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace WidgetTests
{
    [TestGroup("WidgetMotion")]
    public class AnimationPlayerTests
    {
        MotionFixture fixture;

        [SetUp]
        public void SetUp() { fixture = new MotionFixture(); }

        [TearDown]
        public void TearDown() { fixture.Dispose(); }

        /// An object with a one-second clip "slide" of its x from 0 to 1.
        Animation Slider(string name)
        {
            GameObject go = fixture.Make(name);
            Animation animation = go.AddComponent<Animation>();
            AnimationClip clip = fixture.Keep(new AnimationClip());
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0, 0, 1, 1));
            animation.AddClip(clip, "slide");
            return animation;
        }

        static float X(Animation a) { return a.transform.localPosition.x; }

        [Test]
        public void PlaysForwardsOnRealTimeAndReportsTheEndOnce()
        {
            Animation animation = Slider("forwards");
            FinishJournal journal = animation.gameObject.AddComponent<FinishJournal>();
            AnimationPlayer player = AnimationPlayer.StartOn(animation, "slide", 1);
            player.finishedMessage = "OnPlayed";
            MotionFixture.Frame(0.02f);
            MotionFixture.Frame(0.5f);
            Assert.AreNear(0.5, X(animation), 0.03);
            Assert.IsFalse(animation.enabled, "the engine's own update stays off");
            Assert.IsTrue(player.enabled);
            MotionFixture.Frame(0.6f);
            Assert.AreEqual(1f, X(animation));
            Assert.AreSequenceEqual(new[] { "played" }, journal.heard);
            Assert.IsFalse(player.enabled);
            MotionFixture.Frames(3, 0.1f);
            Assert.AreEqual(1, journal.heard.Count);
        }

        [Test]
        public void TogglingPlaysTheOtherWayAndBackwardsStartsFromTheEnd()
        {
            Animation animation = Slider("toggled");
            AnimationPlayer player = AnimationPlayer.StartOn(animation, "slide", 0);
            Assert.AreEqual(1, player.LastDirection, "a first toggle plays forwards");
            MotionFixture.Frames(12, 0.1f);
            Assert.AreEqual(1f, X(animation));
            AnimationPlayer.StartOn(animation, "slide", 0);
            Assert.AreEqual(-1, player.LastDirection);
            MotionFixture.Frames(12, 0.1f);
            Assert.AreEqual(0f, X(animation));
            Assert.IsFalse(player.enabled);

            Animation fresh = Slider("backwards");
            AnimationPlayer.StartOn(fresh, "slide", -1);
            MotionFixture.Frame(0.02f);
            MotionFixture.Frame(0.1f);
            Assert.AreNear(0.9, X(fresh), 0.03);
        }

        [Test]
        public void ActivationAndDeactivationFollowTheirDirections()
        {
            Animation hidden = Slider("hidden");
            hidden.gameObject.active = false;
            Assert.IsNull(AnimationPlayer.StartOn(hidden, "slide", 1, 0, 0));
            Assert.IsFalse(hidden.gameObject.active);
            AnimationPlayer shown = AnimationPlayer.StartOn(hidden, "slide", 1, 1, 1);
            Assert.IsNotNull(shown);
            Assert.IsTrue(hidden.gameObject.active);
            MotionFixture.Frames(12, 0.1f);
            Assert.IsFalse(hidden.gameObject.active, "deactivated at the end of the forward play");

            Animation kept = Slider("kept");
            AnimationPlayer back = AnimationPlayer.StartOn(kept, "slide", -1, 0, 1);
            MotionFixture.Frames(12, 0.1f);
            Assert.IsFalse(back.enabled);
            Assert.IsTrue(kept.gameObject.active, "a backwards play does not deactivate with direction 1");
        }

        [Test]
        public void APlayerWithoutAnimationTurnsItselfOff()
        {
            AnimationPlayer player = fixture.Make("bare").AddComponent<AnimationPlayer>();
            string log = BehaviourHost.Capture(() => MotionFixture.Frame(0.02f));
            Assert.IsFalse(player.enabled);
            Assert.AreEqual(-1, log.IndexOf("Exception"), log);
        }
    }
}
