using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// A scroll view on the value kit's panel: a window of 200 x 200 around
    /// the view's origin over a column of ten items 200 wide and 50 tall, from
    /// y 100 down to -400, each with a drag relay on its box.
    public sealed class ScrollScene
    {
        public readonly ValueKit kit = new ValueKit();
        public readonly ScrollViewPanel view;
        public readonly WidgetPanel clip;
        public readonly List<GameObject> items = new List<GameObject>();

        public ScrollScene(int itemCount, int clipMode)
        {
            GameObject go = kit.fixture.Make("view");
            clip = go.AddComponent<WidgetPanel>();
            clip.clipMode = clipMode;
            clip.clipRect = new Vector4(0, 0, 200, 200);
            clip.softEdge = new Vector2(10, 10);
            view = go.AddComponent<ScrollViewPanel>();
            for (int i = 0; i < itemCount; i++)
                AddItem(new Vector3(-100, 100 - 50 * i, 0), 200, 50);
        }

        public GameObject AddItem(Vector3 at, float w, float h)
        {
            GameObject item = kit.fixture.Make("item" + items.Count);
            item.transform.parent = view.transform;
            item.transform.localPosition = at;
            item.transform.localScale = new Vector3(w, h, 1);
            QuadWidget q = kit.fixture.Widget<QuadWidget>(item);
            q.pivot = WidgetPivot.TopLeft;
            KitTools.FitBoxCollider(item);
            item.AddComponent<ScrollViewDragRelay>();
            items.Add(item);
            return item;
        }

        public UIScrollBar MakeBar(string name, BarOrientation orientation)
        {
            GameObject go = kit.fixture.Make(name);
            go.transform.localPosition = new Vector3(200, 0, 0);
            UIScrollBar bar = go.AddComponent<UIScrollBar>();
            bar.background = kit.Sprite<SlicedSpriteWidget>(go.transform, name + "Track", "framed", 200, 20);
            bar.foreground = kit.Sprite<SlicedSpriteWidget>(go.transform, name + "Thumb", "framed", 20, 20);
            bar.Orientation = orientation;
            return bar;
        }

        public float Y { get { return view.transform.localPosition.y; } }

        /// The window's place on screen: the content's offset plus the clip centre.
        public Vector2 Window
        {
            get
            {
                Vector3 p = view.transform.localPosition;
                return new Vector2(p.x + clip.clipRect.x, p.y + clip.clipRect.y);
            }
        }

        /// A drag by touch from a point of the view's space by dy units, in steps.
        public void Drag(float x, float y, float dy, int steps, bool release)
        {
            Vector2 from = ValueKit.Screen(x, y);
            kit.fixture.events.Down(from.x, from.y);
            for (int i = 1; i <= steps; i++)
                kit.fixture.events.Move(from.x, from.y + dy * ValueKit.Scale * i / steps);
            if (release)
                kit.fixture.events.Up(from.x, from.y + dy * ValueKit.Scale);
        }

        public void Dispose() { kit.Dispose(); }
    }

    [TestGroup("WidgetScroll")]
    public class ScrollViewTests
    {
        ScrollScene scene;

        [TearDown]
        public void TearDown()
        {
            if (scene != null)
                scene.Dispose();
            scene = null;
        }

        ScrollScene Scene(int items, int clipMode, DragRelease release)
        {
            scene = new ScrollScene(items, clipMode);
            scene.view.releaseMotion = release;
            ControlFixture.Frame();
            return scene;
        }

        [Test]
        public void EachReleaseMotionHoldsGlidesOrSpringsBack()
        {
            // Upwards (into the content) with a stop and with momentum.
            foreach (DragRelease release in new[] { DragRelease.StopAtOnce, DragRelease.KeepMomentum })
            {
                Scene(10, 1, release);
                scene.Drag(0, -40, 20, 2, true);
                Assert.AreNear(20, scene.Y, 1e-3, release + ": the content follows the finger");
                ControlFixture.Frames(30, 1 / 30f);
                if (release == DragRelease.StopAtOnce)
                    Assert.AreNear(20, scene.Y, 1e-3, "no glide after a release that stops at once");
                else
                    Assert.IsTrue(scene.Y > 21, "the content glides on: " + scene.Y);
                Assert.AreNear(0, scene.Window.y, 1e-3, release + ": the window stays put on screen");
                // Past the top edge the content is held inside while dragged.
                scene.view.ScrollToFraction(0, 0, false);
                scene.Drag(0, 40, -40, 4, false);
                Assert.AreNear(0, scene.Y, 1e-3, release + ": held inside during the drag");
                scene.Dispose();
                scene = null;
                ControlFixture.Frame();
            }

            Scene(10, 1, DragRelease.MomentumThenSpringBack);
            scene.Drag(0, 40, -40, 4, false);
            Assert.AreNear(-40, scene.Y, 1e-3, "springy content may be dragged past the edge");
            Vector2 end = ValueKit.Screen(0, 0);
            WidgetHost.Touch(0, 3, end.x, end.y);
            ControlFixture.Frames(1, 0f);
            PanelSpring spring = scene.view.GetComponent<PanelSpring>();
            Assert.IsNotNull(spring, "the release launches the spring");
            Assert.IsTrue(spring.enabled);
            Assert.AreEqual(13f, spring.strength);
            ControlFixture.Frames(90, 1 / 60f);
            Assert.AreNear(0, scene.Y, 0.25, "sprung back to the edge");
            Assert.AreNear(0, scene.Window.y, 1e-3);
        }

        [Test]
        public void APanelSpringStopsWithinItsShareOfTheJourneyAndKeepsTheWindow()
        {
            Scene(10, 1, DragRelease.MomentumThenSpringBack);
            UIScrollBar bar = scene.MakeBar("vertical", BarOrientation.Vertical);
            scene.view.verticalBar = bar;
            PanelSpring spring = PanelSpring.Launch(scene.view.gameObject, new Vector3(0, 200, 0), 13f);
            ControlFixture.Frames(2, 0.02f);
            Assert.IsTrue(scene.Y > 0 && scene.Y < 200, "on its way: " + scene.Y);
            PanelSpring.Launch(scene.view.gameObject, new Vector3(0, 200, 0), 13f);
            int frames = 0;
            while (spring.enabled && frames < 600)
            {
                ControlFixture.Frames(1, 0.02f);
                frames++;
            }
            Assert.IsFalse(spring.enabled, "the spring switches itself off");
            float left = 200 - scene.Y;
            Assert.IsTrue(left > 0.5f && left <= 1f, "it stops within 1 unit, a two-hundredth of the way: " + left);
            Assert.AreNear(0, scene.Window.y, 1e-3, "the window stays put while the content moves");
            Assert.IsTrue(bar.Value > 0.6f, "the bars follow the spring: " + bar.Value);
        }

        [Test]
        public void MomentumDecaysAlikeAtThirtyAndSixtyFramesPerSecond()
        {
            float[] ends = new float[2];
            int[] rates = { 30, 60 };
            for (int r = 0; r < 2; r++)
            {
                Scene(10, 1, DragRelease.KeepMomentum);
                scene.view.keepInsidePanel = false;
                ControlFixture.Frames(1, 0f);
                scene.view.HandleScroll(0f);
                scene.view.momentum = new Vector3(0, 0.5f, 0);
                ControlFixture.Frames(rates[r] * 2, 1f / rates[r]);
                ends[r] = scene.Y;
                Assert.IsTrue(scene.view.momentum.magnitude < 0.5f * 0.01f, "the momentum has died down");
                scene.Dispose();
                scene = null;
                ControlFixture.Frame();
            }
            Assert.IsTrue(ends[0] > 10, "the content glided: " + ends[0]);
            Assert.AreNear(ends[0], ends[1], ends[0] * 1e-3, "the same glide at either rate");
        }

        [Test]
        public void TheWheelResetsOnReversalAndDoesNothingWithoutAFactor()
        {
            Scene(10, 1, DragRelease.KeepMomentum);
            GameObject item = scene.items[3];
            ControlFixture.Notify(item, UICamera.NotifyScroll, 1f);
            ControlFixture.Frames(10, 0.02f);
            Assert.AreEqual(0f, scene.Y, "a wheel factor of 0 does nothing");
            scene.view.wheelFactor = 0.25f;
            // wheel step, accumulated amount after it
            float[][] steps = { new[] { 1f, 0.25f }, new[] { 1f, 0.5f }, new[] { -1f, -0.25f }, new[] { 0f, 0f }, new[] { 1f, 0.25f } };
            foreach (float[] s in steps)
            {
                ControlFixture.Notify(item, UICamera.NotifyScroll, s[0]);
                Assert.AreNear(s[1], scene.view.WheelAccumulator, 1e-6, "after a step of " + s[0]);
            }
            ControlFixture.Notify(item, UICamera.NotifyScroll, -1f);
            ControlFixture.Frames(20, 0.02f);
            Assert.IsTrue(scene.Y > 0.01f, "a wheel towards the user moves the content up: " + scene.Y);
            float y = scene.Y;
            scene.view.axisScale = new Vector3(1, 0, 1);
            scene.view.momentum = Vector3.zero;
            ControlFixture.Notify(item, UICamera.NotifyScroll, -1f);
            ControlFixture.Frames(20, 0.02f);
            Assert.AreEqual(y, scene.Y, "a locked axis ignores the wheel");
        }

        [Test]
        public void BarsFollowTheContentAndTheContentFollowsTheBars()
        {
            scene = new ScrollScene(10, 1);
            scene.view.releaseMotion = DragRelease.StopAtOnce;
            UIScrollBar bar = scene.MakeBar("vertical", BarOrientation.Vertical);
            scene.view.verticalBar = bar;
            int heard = 0;
            bar.changed += b => heard++;
            ControlFixture.Frame();
            Assert.AreNear(0.4, bar.BarSize, 1e-4, "a window of 200 over 500");
            Assert.AreEqual(0f, bar.Value, "value 0 is the top");
            heard = 0;
            scene.Drag(0, -40, 100, 1, true);
            Assert.AreNear(100, scene.Y, 1e-3);
            Assert.AreNear(1 / 3.0, bar.Value, 1e-4);
            Assert.AreNear(0.4, bar.BarSize, 1e-4);
            Assert.IsTrue(heard > 0);
            Assert.AreNear(100, scene.Y, 1e-3, "the view's own bar writes do not move the content");
            bar.Value = 1f;
            Assert.AreNear(300, scene.Y, 1e-3, "the bar moves the content to the bottom");
            Assert.AreNear(0, scene.Window.y, 1e-3);
            scene.view.ScrollToFraction(0, 0.5f, false);
            Assert.AreNear(150, scene.Y, 1e-3);
            Assert.AreNear(0, scene.Window.y, 1e-3);
            scene.view.resetAnchor = new Vector2(0, 1);
            scene.view.ResetToAnchor();
            Assert.AreNear(300, scene.Y, 1e-3);
            Assert.AreNear(1, bar.Value, 1e-4);
            scene.view.resetAnchor = Vector2.zero;
            scene.view.ResetToAnchor();
            Assert.AreNear(0, scene.Y, 1e-3);
            Assert.AreEqual(0f, bar.Value);

            // Soft edges count as room: the same window over the same content.
            scene.clip.clipMode = 3;
            scene.view.RefreshScrollBars(true);
            Assert.AreNear(0.38, bar.BarSize, 1e-4);
            // Content exactly as large as the window: a full bar at value 0.
            scene.clip.clipMode = 1;
            scene.clip.ClipRect = new Vector4(0, -150, 200, 500);
            scene.view.RefreshScrollBars(true);
            Assert.AreEqual(1f, bar.BarSize);
            Assert.AreEqual(0f, bar.Value);
        }

        [Test]
        public void ALockedAxisIgnoresDragsAndFractions()
        {
            Scene(10, 1, DragRelease.KeepMomentum);
            scene.view.axisScale = new Vector3(1, 0, 1);
            scene.Drag(0, -40, 100, 2, true);
            ControlFixture.Frames(10, 0.02f);
            Assert.AreEqual(0f, scene.Y);
            Vector4 before = scene.clip.clipRect;
            scene.view.ScrollToFraction(0, 1, false);
            Assert.AreEqual(0f, scene.Y);
            Assert.AreEqual(before.y, scene.clip.clipRect.y, "nor does the window move");
        }

        [Test]
        public void RelaysFindTheirViewAndAPendingReclipAlignsTheWindow()
        {
            Scene(10, 1, DragRelease.KeepMomentum);
            Assert.AreEqual(scene.view, scene.items[0].GetComponent<ScrollViewDragRelay>().target, "found upwards");
            // An older scene's reference to another component of the view's object.
            GameObject old = scene.kit.fixture.Make("old");
            old.SetActive(false);
            ScrollViewDragRelay relay = old.AddComponent<ScrollViewDragRelay>();
            relay.legacySource = scene.clip;
            old.SetActive(true);
            Assert.AreEqual(scene.view, relay.target);
            Assert.IsNull(relay.legacySource, "converted once");

            scene.view.resetAnchor = new Vector2(0, 1);
            scene.view.reclipPending = true;
            ControlFixture.Frame();
            Assert.IsFalse(scene.view.reclipPending);
            Assert.AreNear(-300, scene.clip.clipRect.y, 1e-3, "the window moved to the anchor");
            Assert.AreEqual(0f, scene.Y, "by its clip area alone");
        }

        [Test]
        public void ContentThatFitsIsNotDraggedButTouchesStillCount()
        {
            Scene(2, 1, DragRelease.MomentumThenSpringBack);
            scene.view.lockWhenContentFits = true;
            scene.view.barVisibility = BarVisibility.WhileTouched;
            scene.Drag(0, 60, -40, 2, false);
            Assert.AreEqual(1, scene.view.TouchCount);
            Assert.AreEqual(0f, scene.Y, "content that fits stays");
            Assert.IsFalse(scene.view.IsPressed);
            Vector2 end = ValueKit.Screen(0, 20);
            WidgetHost.Touch(0, 3, end.x, end.y);
            ControlFixture.Frames(2, 0.02f);
            Assert.AreEqual(0, scene.view.TouchCount);
            scene.view.lockWhenContentFits = false;
            Assert.IsTrue(scene.view.ContentExceedsPanel, "without the lock any content may move");
        }

        [Test]
        public void BarsFadeByTheirVisibility()
        {
            scene = new ScrollScene(10, 1);
            UIScrollBar vertical = scene.MakeBar("vertical", BarOrientation.Vertical);
            UIScrollBar horizontal = scene.MakeBar("horizontal", BarOrientation.Horizontal);
            scene.view.verticalBar = vertical;
            scene.view.horizontalBar = horizontal;
            scene.view.barVisibility = BarVisibility.WhenContentOverflows;
            ControlFixture.Frame();
            Assert.AreEqual(1f, vertical.Alpha, "the content is taller than the window");
            Assert.AreEqual(0f, horizontal.Alpha, "but not wider");
            Assert.IsFalse(horizontal.foreground.gameObject.activeSelf);
            ControlFixture.Frames(5, 0.02f);
            Assert.AreEqual(1f, vertical.Alpha);
            scene.AddItem(new Vector3(-100, -450, 0), 400, 50);
            scene.view.RefreshScrollBars(true);
            ControlFixture.Frames(1, 0.1f);
            Assert.AreNear(0.6, horizontal.Alpha, 1e-4, "fades in over a sixth of a second");
            ControlFixture.Frames(1, 0.1f);
            Assert.AreEqual(1f, horizontal.Alpha);

            scene.view.barVisibility = BarVisibility.WhileTouched;
            ControlFixture.Frames(1, 0.1f);
            Assert.AreNear(0.7, vertical.Alpha, 1e-4, "untouched bars fade out over a third of a second");
            ControlFixture.Frames(3, 0.1f);
            Assert.AreEqual(0f, vertical.Alpha);
            Assert.IsFalse(vertical.foreground.gameObject.activeSelf);
            scene.Drag(0, -40, 0, 0, false);
            ControlFixture.Frames(1, 0.1f);
            Assert.AreNear(0.6, vertical.Alpha, 1e-4, "a touch brings them back");

            scene.view.barVisibility = BarVisibility.Always;
            vertical.Alpha = 0.5f;
            ControlFixture.Frames(3, 0.1f);
            Assert.AreEqual(0.5f, vertical.Alpha, "bars that are always shown are left alone");
        }
    }
}
