using System;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    [TestGroup("ScreenBase")]
    public class ScreenBaseTests
    {
        ScreenFixture f;

        [SetUp]
        public void SetUp() { f = new ScreenFixture(); }

        [TearDown]
        public void TearDown() { f.Dispose(); }

        [Test]
        public void ScreensRegisterByNameAndTheFirstOfANameStays()
        {
            RecordingScreen first = f.Screen<RecordingScreen>("Hall");
            BehaviourHost.BeginLogCapture();
            GameObject other = f.Keep(new GameObject(first.gameObject.name));
            RecordingScreen second = other.AddComponent<RecordingScreen>();
            string log = BehaviourHost.EndLogCapture();
            Assert.AreEqual(first, ScreenBase.Find(first.gameObject.name));
            Assert.IsTrue(log.Contains(ScreenBase.DuplicateScreenPrefix + first.gameObject.name + ScreenBase.DuplicateScreenSuffix), log);
            Assert.AreEqual(1, second.inits, "the second still initialises");
            Object.DestroyImmediate(first.gameObject);
            Assert.IsNull(ScreenBase.Find(second.gameObject.name), "a destroyed screen reads as missing");
            ScreenBase.SetScreenVisible(second.gameObject.name, true);
            ScreenBase.SetScreenVisible("no such screen", true);
            Assert.AreEqual(0, second.calls.Count);
        }

        [Test]
        public void AScreenOfALevelLoadedAgainTakesOverItsName()
        {
            RecordingScreen first = f.Screen<RecordingScreen>("Chat Log");
            string name = first.gameObject.name;
            Object.DestroyImmediate(first.gameObject);
            GameObject again = f.Keep(new GameObject(name));
            RecordingScreen second = again.AddComponent<RecordingScreen>();
            Assert.AreEqual(second, ScreenBase.Find(name));
            ScreenBase.SetScreenVisible(name, true);
            Assert.AreSequenceEqual(new[] { "show" }, second.calls);
            ScreenBase.Screens.Remove(name);
        }

        [Test]
        public void ElementsAreCollectedOncePerName()
        {
            GameObject root = f.Object("Shop");
            GameObject a = f.Object("Item", root.transform);
            GameObject b = f.Keep(new GameObject(a.name));
            b.transform.parent = root.transform;
            GameObject hidden = f.Object("Hidden", root.transform);
            ScreenElement ea = a.AddComponent<ScreenElement>(), eb = b.AddComponent<ScreenElement>();
            hidden.AddComponent<ScreenElement>();
            hidden.SetActiveRecursively(false);
            BehaviourHost.BeginLogCapture();
            PlainScreen screen = root.AddComponent<PlainScreen>();
            string log = BehaviourHost.EndLogCapture();
            Assert.AreEqual(1, screen.elements.Count, "inactive elements are not collected");
            Assert.AreEqual(ea, screen.elements[a.name]);
            Assert.AreEqual(screen, ea.owner);
            Assert.IsNull(eb.owner);
            Assert.IsTrue(log.Contains(ScreenBase.DuplicateElementPrefix + a.name), log);
            ea.SetVisible(false);
            Assert.IsFalse(ea.IsVisible());
            Assert.IsFalse(a.active);
        }

        [Test]
        public void ApplyVisibilityCases()
        {
            GameObject group = f.Object("Lobby group");
            RecordingScreen hall = f.Screen<RecordingScreen>("Hall", group);
            RecordingScreen rooms = f.Screen<RecordingScreen>("Rooms", group);
            RecordingScreen loose = f.Screen<RecordingScreen>("Loose");
            WidgetPanel view = hall.gameObject.AddComponent<WidgetPanel>();
            hall.view = view;

            // The first hide deactivates an active object although isShown was false.
            hall.ApplyVisibility(false, false);
            Assert.IsFalse(hall.gameObject.active);
            Assert.IsFalse(view.enabled);

            ScreenBase.SetScreenVisible(hall.gameObject.name, true);
            Assert.IsTrue(hall.isShown && hall.gameObject.active && view.enabled);
            Assert.AreEqual("hide", rooms.calls[rooms.calls.Count - 1], "the group's others are hidden first");
            Assert.IsFalse(rooms.gameObject.active);
            Assert.AreEqual(0, loose.calls.Count, "screens outside the group are left alone");
            Assert.IsTrue(loose.gameObject.active);

            rooms.ApplyVisibility(true, false);
            Assert.IsFalse(hall.isShown || hall.gameObject.active);
            Assert.IsTrue(rooms.isShown && rooms.gameObject.active);

            // Shown twice: nothing the second time, unless deactivated meanwhile.
            rooms.ApplyVisibility(true, false);
            Assert.IsTrue(rooms.gameObject.active);
            rooms.gameObject.SetActiveRecursively(false);
            rooms.ApplyVisibility(true, false);
            Assert.IsTrue(rooms.gameObject.active, "shown again");
        }

        [Test]
        public void AHideWithATransitionEndsWhenTheTransitionDoes()
        {
            GameObject from = f.Object("From"), to = f.Object("To");
            from.transform.localScale = Vector3.zero;
            to.transform.localScale = Vector3.one;
            GameObject go = f.Object("Popup");
            WidgetPanel view = go.AddComponent<WidgetPanel>();
            TransformTransition t = go.AddComponent<TransformTransition>();
            t.enabled = false;
            t.from = from.transform;
            t.to = to.transform;
            PlainScreen screen = go.AddComponent<PlainScreen>();
            Assert.AreEqual(t, screen.transition);
            Assert.AreEqual(view, screen.view);

            screen.ApplyVisibility(true, false);
            Assert.IsTrue(t.enabled && view.enabled && go.active);
            t.Step(0.15f);
            Assert.AreNear(0.5, t.factor, 1e-5);
            // Hidden halfway: the play turns back from the middle and the
            // object stays active until it ends.
            screen.ApplyVisibility(false, false);
            Assert.AreEqual(-1, t.Direction());
            t.Step(0.1f);
            Assert.IsTrue(go.active, "active while the transition runs backwards");
            t.Step(0.1f);
            Assert.AreEqual(0f, t.factor);
            Assert.IsFalse(go.active, "the shrunk screen is deactivated");
            Assert.IsFalse(view.enabled);
            Assert.IsFalse(t.enabled);
        }

        [Test]
        public void AHideToASmallScaleOnlyRefreshesTheView()
        {
            GameObject from = f.Object("From"), to = f.Object("To");
            from.transform.localScale = new Vector3(0.002f, 0.002f, 0.002f);
            GameObject go = f.Object("Popup");
            WidgetPanel view = go.AddComponent<WidgetPanel>();
            TransformTransition t = go.AddComponent<TransformTransition>();
            t.enabled = false;
            t.from = from.transform;
            t.to = to.transform;
            PlainScreen screen = go.AddComponent<PlainScreen>();
            screen.ApplyVisibility(true, false);
            t.Step(1f);
            Assert.AreEqual(1f, t.factor);
            Assert.IsFalse(t.enabled, "a forward play ends at 1");
            screen.ApplyVisibility(false, false);
            t.Step(1f);
            Assert.IsTrue(go.active && view.enabled, "still visible at a scale of 0.002");
            Assert.AreNear(0.002, go.transform.localScale.x, 1e-6);
        }

        [Test]
        public void TransitionSteps()
        {
            GameObject go = f.Object("Tween");
            TransformTransition t = go.AddComponent<TransformTransition>();
            t.enabled = false;
            Assert.AreNear(3.3333333, t.AmountPerDelta, 1e-6);
            t.duration = 0;
            Assert.AreEqual(1000f, t.AmountPerDelta);
            t.Play(true);
            t.Step(0.02f);
            Assert.AreEqual(1f, t.factor, "a duration of 0 ends in the next frame");
            Assert.IsFalse(t.enabled);
            t.Toggle();
            Assert.AreEqual(-1, t.Direction());
            t.ResetToStart();
            Assert.AreEqual(1f, t.factor);

            t.duration = 1f;
            t.style = ScreenTransition.Loop;
            t.factor = 0.9f;
            t.Play(true);
            t.Step(0.3f);
            Assert.AreNear(0.2, t.factor, 1e-5);
            t.style = ScreenTransition.PingPong;
            t.factor = 0.9f;
            t.Step(0.3f);
            Assert.AreNear(0.8, t.factor, 1e-5);
            Assert.AreEqual(-1, t.Direction(), "turned at the end");
            t.factor = 0.1f;
            t.Step(0.3f);
            Assert.AreNear(0.2, t.factor, 1e-5);
            Assert.AreEqual(1, t.Direction());

            TransformTransition begun = TransformTransition.Begin(go, 0.5f, go.transform, go.transform);
            Assert.AreEqual(t, begun);
            Assert.IsTrue(begun.enabled && begun.factor == 0f && begun.style == ScreenTransition.Once);
        }

        [Test]
        public void EasingTable()
        {
            var cases = new[]
            {
                new { method = ScreenTransition.Linear, steeper = false, v = 0.25f, eased = 0.25 },
                new { method = ScreenTransition.EaseIn, steeper = false, v = 0f, eased = 0.0 },
                new { method = ScreenTransition.EaseIn, steeper = false, v = 1f, eased = 1.0 },
                new { method = ScreenTransition.EaseIn, steeper = false, v = 0.5f, eased = 1 - Math.Sin(Math.PI / 4) },
                new { method = ScreenTransition.EaseIn, steeper = true, v = 0.5f, eased = Math.Pow(1 - Math.Sin(Math.PI / 4), 2) },
                new { method = ScreenTransition.EaseOut, steeper = false, v = 0.5f, eased = Math.Sin(Math.PI / 4) },
                new { method = ScreenTransition.EaseOut, steeper = true, v = 0.5f, eased = 1 - Math.Pow(1 - Math.Sin(Math.PI / 4), 2) },
                new { method = ScreenTransition.EaseInOut, steeper = false, v = 0.5f, eased = 0.5 },
                new { method = ScreenTransition.EaseInOut, steeper = false, v = 0.25f, eased = 0.25 - 1 / (2 * Math.PI) },
                new { method = ScreenTransition.EaseInOut, steeper = true, v = 0.5f, eased = 0.5 },
                new { method = ScreenTransition.EaseInOut, steeper = true, v = 0.25f, eased = 0.5 - (1 - Math.Pow(1 - Math.Abs(2 * (0.25 - 1 / (2 * Math.PI)) - 1), 2)) * 0.5 },
            };
            foreach (var c in cases)
                Assert.AreNear(c.eased, ScreenTransition.Ease(c.method, c.steeper, c.v), 1e-5,
                               c.method + " " + c.steeper + " " + c.v);
        }
    }
}
