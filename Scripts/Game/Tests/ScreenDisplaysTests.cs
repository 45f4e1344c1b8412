using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;

namespace TavroGameTests
{
    /// The size watcher and the lobby's text displays; the group also runs as
    /// a desktop player, where the watcher only shrinks its layout.
    [TestGroup("ScreenDisplays")]
    public class ScreenDisplaysTests
    {
        ScreenFixture f;

        [SetUp]
        public void SetUp() { f = new ScreenFixture(); }

        [TearDown]
        public void TearDown() { f.Dispose(); }

        [Test]
        public void SizeClasses()
        {
            int[,] cases =
            {
                { 1136, 640, 1 }, { 1920, 1080, 1 }, { 960, 640, 4 }, { 1024, 768, 5 }, { 1280, 800, 3 },
                { 800, 480, 2 }, { 172, 100, 2 }, { 163, 100, 3 }, { 640, 960, 5 }, { 100, 0, 1 }, { 0, 0, 5 },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
                Assert.AreEqual(cases[i, 2], ScreenSizeWatcher.Classify(cases[i, 0], cases[i, 1]),
                                cases[i, 0] + "x" + cases[i, 1]);
        }

        ScreenSizeWatcher Watcher(string name, GameObject swapRoot)
        {
            GameObject go = f.Object(name);
            go.SetActiveRecursively(false);
            ScreenSizeWatcher w = go.AddComponent<ScreenSizeWatcher>();
            w.layoutRoot = f.Object(name + " layout").transform;
            w.enlargedRoot = f.Object(name + " enlarged").transform;
            w.extraRootA = f.Object(name + " a").transform;
            w.extraRootB = f.Object(name + " b").transform;
            w.swapRoot = swapRoot;
            return w;
        }

        [Test]
        public void TheClassIsWorkedOutOnceAFrameAfterTheFirstWatcherStarts()
        {
            bool mobile = Player.IsMobileOrEditorPlatform();
            ScreenSizeWatcher.SizeClass = 0;
            List<int> raised = new List<int>();
            Action<int> note = c => raised.Add(c);
            ScreenSizeWatcher.SizeChanged += note;
            try
            {
                SpriteAtlas small = f.Object("small").AddComponent<SpriteAtlas>();
                SpriteAtlas other = f.Object("other").AddComponent<SpriteAtlas>();
                SpriteAtlas large = f.Object("large").AddComponent<SpriteAtlas>();
                GameObject swapRoot = f.Object("sprites");
                SpriteWidget a = f.Object("a", swapRoot.transform).AddComponent<SpriteWidget>();
                SpriteWidget b = f.Object("b", swapRoot.transform).AddComponent<SpriteWidget>();
                SpriteWidget c = f.Object("c", swapRoot.transform).AddComponent<SpriteWidget>();
                a.SetAtlas(small);
                b.SetAtlas(other);
                c.SetAtlas(null);
                ScreenSizeWatcher w = Watcher("watcher", swapRoot);
                w.firstFrom = small;
                w.secondFrom = large;
                w.firstTo = large;
                w.enlargedRoot.localScale = new Vector3(3, 3, 3);
                w.gameObject.SetActiveRecursively(true);
                Assert.AreEqual(mobile ? large : small, a.atlas);
                Assert.AreEqual(other, b.atlas);
                Assert.AreEqual(mobile ? new Vector3(1, 1, 1) : new Vector3(0.8f, 0.8f, 0.8f), w.layoutRoot.localScale);

                ScreenFixture.Frames(1);
                Assert.AreEqual(0, raised.Count, "not in the frame the watcher starts");
                ScreenFixture.Frames(1);
                int expected = ScreenSizeWatcher.Classify(Screen.width, Screen.height);
                Assert.AreEqual(expected, ScreenSizeWatcher.SizeClass);
                Assert.AreSequenceEqual(new[] { expected }, raised, "raised once, also for the other subscribers");
                Vector3 enlarged = expected == 5 ? new Vector3(0.8f, 0.8f, 0.8f) : new Vector3(1.2f, 1.2f, 1.2f);
                Assert.AreEqual(mobile ? enlarged : new Vector3(3, 3, 3), w.enlargedRoot.localScale,
                                "only a phone's or tablet's watcher lays itself out");

                ScreenSizeWatcher late = Watcher("late", swapRoot);
                late.enlargedRoot.localScale = new Vector3(2, 2, 2);
                late.gameObject.SetActiveRecursively(true);
                ScreenFixture.Frames(3);
                Assert.AreEqual(1, raised.Count, "a later watcher raises nothing");
                Assert.AreEqual(new Vector3(2, 2, 2), late.enlargedRoot.localScale);
            }
            finally
            {
                ScreenSizeWatcher.SizeChanged -= note;
            }
        }

        [Test]
        public void TheClassHandlerScalesTheFourRoots()
        {
            ScreenSizeWatcher w = Watcher("handler", null);
            w.ApplySizeClass(3);
            Assert.AreEqual(Vector3.one, w.extraRootA.localScale);
            Assert.AreEqual(new Vector3(1.2f, 1.2f, 1.2f), w.enlargedRoot.localScale);
            w.ApplySizeClass(5);
            foreach (Transform t in new[] { w.layoutRoot, w.enlargedRoot, w.extraRootA, w.extraRootB })
                Assert.AreEqual(new Vector3(0.8f, 0.8f, 0.8f), t.localScale);
            w.ApplySizeClass(6);
            Assert.AreEqual(new Vector3(0.8f, 0.8f, 0.8f), w.layoutRoot.localScale, "other values change nothing");
        }

        /// A label whose box is its transform's scale (a label without a font
        /// measures one unit).
        TextLabelWidget Label(string name, Transform parent, float width, float height)
        {
            TextLabelWidget label = f.Object(name, parent).AddComponent<TextLabelWidget>();
            label.transform.localPosition = Vector3.zero;
            label.transform.localScale = new Vector3(width, height, 1);
            return label;
        }

        [Test]
        public void ABubbleFitsItsTextAndHidesAfterItsTime()
        {
            GameObject go = f.Object("Bubble");
            WidgetPanel view = go.AddComponent<WidgetPanel>();
            TextBubble bubble = go.AddComponent<TextBubble>();
            bubble.label = Label("Text", go.transform, 100, 20);
            bubble.background = f.Object("Back", go.transform).AddComponent<UIWidget>();
            ScreenFixture.Frames(1);
            Assert.IsFalse(view.enabled, "hidden after it starts");

            bubble.Show("你好", 10f);
            Assert.AreEqual(new Vector3(112, 32, 1), bubble.background.transform.localScale);
            Assert.AreEqual("你好", bubble.label.Text);
            Assert.IsTrue(view.enabled);
            ScreenFixture.Frames(250);
            bubble.Show("再见", 10f);
            ScreenFixture.Frames(350);
            Assert.IsTrue(view.enabled, "12 s after the first show, 7 after the second");
            ScreenFixture.Frames(160);
            Assert.IsFalse(view.enabled, "10 s after the second show");

            bubble.Show("一直");
            ScreenFixture.Frames(600);
            Assert.IsTrue(view.enabled, "without a time it stays");
            bubble.Hide();
            Assert.IsFalse(view.enabled);
        }

        [Test]
        public void MarqueeTextsScrollInOrderAtFiftyUnitsASecond()
        {
            GameObject panelObject = f.Object("Marquee");
            WidgetPanel panel = panelObject.AddComponent<WidgetPanel>();
            panel.clipMode = 1;
            panel.clipRect = new Vector4(0, 0, 200, 40);
            panelObject.SetActiveRecursively(false);
            AnnouncementMarquee marquee = panelObject.AddComponent<AnnouncementMarquee>();
            // Wider than the clip area: it still starts and ends outside it.
            marquee.scrollingLabel = Label("Line", panelObject.transform, 300, 20);
            marquee.scrollingLabel.transform.localPosition = new Vector3(0, 7, 0);
            panelObject.SetActiveRecursively(true);
            Transform t = marquee.scrollingLabel.transform;

            AnnouncementMarquee.ShowNext();
            Assert.IsFalse(AnnouncementMarquee.Busy, "nothing queued: still idle");
            AnnouncementMarquee.Enqueue("一");
            AnnouncementMarquee.Enqueue("二");
            AnnouncementMarquee.Enqueue("三");
            Assert.AreEqual(2, AnnouncementMarquee.Queued);
            Assert.AreEqual("一", marquee.scrollingLabel.Text);
            // reach = 200 / 2 + 300 / 2; the first step already moved by one frame.
            float reach = 250f;
            List<string> order = new List<string> { "一" };
            List<float> xs = new List<float>();
            for (int frame = 0; frame < 2000 && order.Count < 4; frame++)
            {
                ScreenFixture.Frames(1);
                xs.Add(t.localPosition.x);
                if (marquee.scrollingLabel.Text != order[order.Count - 1]) order.Add(marquee.scrollingLabel.Text);
                if (!AnnouncementMarquee.Busy) { order.Add("idle"); break; }
            }
            Assert.AreEqual("一,二,三,idle", string.Join(",", order.ToArray()));
            Assert.AreNear(reach - 2 * 50f * 0.02f, xs[0], 1e-3, "50 units a second");
            Assert.AreEqual(7f, t.localPosition.y);
            Assert.IsTrue(t.localPosition.x <= -reach, "ends beyond the left edge");
            // 500 units at one unit a frame, three times: 500 frames each.
            Assert.AreEqual(3 * 500, xs.Count, "no pause between texts");
        }

        [Test]
        public void AFloatingLabelFliesForOneSecondThenGoes()
        {
            GameObject holder = f.Object("Floating");
            holder.SetActiveRecursively(false);
            FloatingText floating = holder.AddComponent<FloatingText>();
            floating.startAnchor = f.Object("Start").transform;
            floating.endAnchor = f.Object("End").transform;
            floating.endAnchor.position = new Vector3(0, 100, 0);
            floating.endAnchor.localScale = new Vector3(3, 3, 3);
            floating.template = Label("Template", holder.transform, 2, 2);
            floating.template.SetFirstColor(Color.red);
            floating.template.SetDepth(9);
            holder.SetActiveRecursively(true);

            GameObject flying = FloatingText.Show("+100", Color.white, Color.white);
            TextLabelWidget label = flying.GetComponent<TextLabelWidget>();
            Assert.AreEqual("+100", label.Text);
            Assert.AreEqual(Color.red, label.FirstColor);
            Assert.AreEqual(9, label.GetDepth());
            Assert.AreEqual(holder.transform, flying.transform.parent);
            // Frames of 1/32 s add up to exactly one second.
            BehaviourHost.RunFrames(16, 0.03125f);
            Assert.AreNear(50, flying.transform.position.y, 1e-2, "half way after half a second");
            Assert.AreNear(2, flying.transform.localScale.x, 1e-3);
            BehaviourHost.RunFrames(16, 0.03125f);
            Assert.IsTrue(flying != null, "still there in the frame its second runs out");
            Assert.AreNear(100, flying.transform.position.y, 1e-2);
            BehaviourHost.RunFrames(1, 0.03125f);
            Assert.IsTrue(flying == null, "gone the frame after");
        }
    }
}

namespace TavroGameTests
{
    /// The same cases as a desktop player.
    [TestGroup("ScreenDisplaysDesktop")]
    public class ScreenDisplaysDesktopTests : ScreenDisplaysTests { }
}
