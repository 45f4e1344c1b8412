using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    [TestGroup("WidgetScroll")]
    public class DraggableCameraTests
    {
        ValueKit kit;
        GameObject root;

        [SetUp]
        public void SetUp()
        {
            kit = new ValueKit();
            // Widgets from world x -60 to 60 and y -20 to 20, on a layer no camera draws.
            root = kit.fixture.widgets.Keep(new GameObject("map"));
            GameObject tile = kit.fixture.widgets.MakeChild(root.transform, "tile");
            tile.transform.localScale = new Vector3(120, 40, 1);
            tile.AddComponent<QuadWidget>();
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        // A camera of the screen's size whose view is world x and y within 32 of it.
        DraggableCamera MakeCamera(DragRelease release)
        {
            GameObject go = kit.fixture.widgets.Keep(new GameObject("mapCamera"));
            go.SetActive(false);
            go.transform.position = new Vector3(0, 0, -10);
            Camera c = go.AddComponent<Camera>();
            c.orthographic = true;
            c.orthographicSize = EventScene.H * 0.5f;
            c.cullingMask = 1 << 12;
            c.depth = -5;
            DraggableCamera d = go.AddComponent<DraggableCamera>();
            d.boundsRoot = root.transform;
            d.releaseMotion = release;
            go.SetActive(true);
            ControlFixture.Frame();
            return d;
        }

        static float X(DraggableCamera d) { return d.transform.position.x; }

        [Test]
        public void TheCameraMovesAgainstTheDragAndHonoursItsAxes()
        {
            DraggableCamera d = MakeCamera(DragRelease.MomentumThenSpringBack);
            d.HandlePress(true);
            d.HandleDrag(new Vector2(10, 0));
            Assert.AreNear(-10, X(d), 1e-4);
            d.axisScale = new Vector2(1, 0);
            d.HandleDrag(new Vector2(0, 10));
            Assert.AreNear(0, d.transform.position.y, 1e-4, "a locked axis does not move");
            Assert.IsTrue(d.momentum.x < 0, "the drag builds momentum");
        }

        [Test]
        public void HeldReleasesStopAtTheEdgeAndTheSpringyOneSpringsBack()
        {
            foreach (DragRelease release in new[] { DragRelease.StopAtOnce, DragRelease.KeepMomentum })
            {
                DraggableCamera held = MakeCamera(release);
                held.HandlePress(true);
                held.HandleDrag(new Vector2(-40, 0));
                Assert.AreNear(28, X(held), 1e-3, release + ": the view stops at the content's right edge");
                Assert.AreEqual(Vector2.zero, held.momentum, release + ": and loses its momentum");
                Object.DestroyImmediate(held.gameObject);
            }
            DraggableCamera d = MakeCamera(DragRelease.MomentumThenSpringBack);
            d.HandlePress(true);
            d.HandleDrag(new Vector2(-40, 0));
            Assert.AreNear(40, X(d), 1e-3, "springy: past the edge while held");
            d.momentum = Vector2.zero;
            d.HandlePress(false);
            SpringMover mover = d.GetComponent<SpringMover>();
            Assert.IsNotNull(mover);
            Assert.AreEqual(13f, mover.strength);
            Assert.IsTrue(mover.worldSpace && mover.useRealTime);
            ControlFixture.Frames(120, 1 / 60f);
            Assert.AreNear(28, X(d), 0.05, "sprung back");
        }

        [Test]
        public void TheWheelPushesAndResetsOnReversal()
        {
            DraggableCamera d = MakeCamera(DragRelease.KeepMomentum);
            d.wheelFactor = 0.1f;
            d.HandleScroll(1f);
            d.HandleScroll(-1f);
            Assert.AreNear(-0.1, d.WheelAccumulator, 1e-6, "a reversal starts afresh");
            d.HandleScroll(0f);
            Assert.AreEqual(0f, d.WheelAccumulator, "0 counts as positive");
            d.HandleScroll(0.5f);
            ControlFixture.Frames(30, 1 / 30f);
            Assert.IsTrue(X(d) > 1f, "the wheel pushes the camera along its axes: " + X(d));
            Assert.IsTrue(X(d) <= 28.001f, "and the content stays in view");
        }

        [Test]
        public void WithoutARootItSaysSoAndSwitchesOff()
        {
            GameObject go = kit.fixture.widgets.Keep(new GameObject("lost"));
            go.AddComponent<Camera>().cullingMask = 0;
            BehaviourHost.BeginLogCapture();
            DraggableCamera d = go.AddComponent<DraggableCamera>();
            string log = BehaviourHost.EndLogCapture();
            Assert.IsFalse(d.enabled);
            Assert.IsTrue(log.Contains("lost"), "the message names the object: " + log);
            // The relays still hand it their drags, which move it against the
            // pointer; with nothing to keep in view nothing pulls it back.
            Vector3 start = go.transform.position;
            d.HandlePress(true);
            d.HandleDrag(new Vector2(5, 0));
            Assert.AreEqual(start.x - 5f * d.axisScale.x, go.transform.position.x, "moved against the drag");
            Assert.AreEqual(start.y, go.transform.position.y);
            d.HandlePress(false);
            ControlFixture.Frames(10, 1 / 30f);
            Assert.AreEqual(start.x - 5f * d.axisScale.x, go.transform.position.x, "a disabled camera does not glide");
        }

        [Test]
        public void ATouchOnARelayDragsTheCamera()
        {
            DraggableCamera d = MakeCamera(DragRelease.KeepMomentum);
            GameObject pad = kit.fixture.Make("pad");
            pad.transform.localScale = new Vector3(200, 200, 1);
            kit.fixture.Widget<QuadWidget>(pad);
            KitTools.FitBoxCollider(pad);
            CameraDragRelay relay = pad.AddComponent<CameraDragRelay>();
            relay.legacySource = d.transform;
            ControlFixture.Frame();
            Assert.AreEqual(d, relay.target, "the older reference is converted once");
            Assert.IsNull(relay.legacySource);
            Vector2 p = ValueKit.Screen(0, 0);
            kit.fixture.events.Down(p.x, p.y);
            kit.fixture.events.Move(p.x - 3, p.y);
            kit.fixture.events.Move(p.x - 6, p.y);
            Assert.AreNear(6, X(d), 1e-3, "six pixels left moves the camera six to the right");
            kit.fixture.events.Up(p.x - 6, p.y);
        }
    }

    [TestGroup("WidgetScroll")]
    public class DraggableObjectTests
    {
        ValueKit kit;
        WidgetPanel clip;

        [SetUp]
        public void SetUp()
        {
            kit = new ValueKit();
            GameObject go = kit.fixture.Make("clip");
            clip = go.AddComponent<WidgetPanel>();
            clip.clipMode = 1;
            clip.clipRect = new Vector4(0, 0, 200, 200);
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        // A 40-unit square at the window's centre that drags itself.
        DraggableObject Make(Transform parent, ObjectDragRelease release)
        {
            GameObject go = kit.fixture.Make("box");
            go.transform.parent = parent;
            go.transform.localPosition = Vector3.zero;
            go.transform.localScale = new Vector3(40, 40, 1);
            kit.fixture.Widget<QuadWidget>(go);
            KitTools.FitBoxCollider(go);
            DraggableObject d = go.AddComponent<DraggableObject>();
            d.target = go.transform;
            d.keepInsidePanel = true;
            d.releaseMotion = release;
            ControlFixture.Frame();
            return d;
        }

        void Drag(float dx, float dy, bool release)
        {
            Vector2 p = ValueKit.Screen(0, 0);
            kit.fixture.events.Down(p.x, p.y);
            for (int i = 1; i <= 3; i++)
                kit.fixture.events.Move(p.x + dx * ValueKit.Scale * i / 3, p.y + dy * ValueKit.Scale * i / 3);
            if (release)
                kit.fixture.events.Up(p.x + dx * ValueKit.Scale, p.y + dy * ValueKit.Scale);
        }

        static Vector3 At(DraggableObject d) { return d.target.localPosition; }

        [Test]
        public void ALockedAxisIgnoresThePointer()
        {
            DraggableObject d = Make(clip.transform, ObjectDragRelease.KeepMomentum);
            d.axisScale = new Vector3(1, 0, 0);
            Drag(24, 48, true);
            Assert.AreNear(24, At(d).x, 1e-3);
            Assert.AreNear(0, At(d).y, 1e-4, "no vertical motion");
        }

        [Test]
        public void ASpringyReleaseGlidesThenSpringsBackInside()
        {
            DraggableObject d = Make(clip.transform, ObjectDragRelease.MomentumThenSpringBack);
            Drag(120, 0, false);
            Assert.AreNear(120, At(d).x, 1e-3, "past the window while held");
            Vector2 end = ValueKit.Screen(120, 0);
            WidgetHost.Touch(0, 3, end.x, end.y);
            ControlFixture.Frames(1, 0f);
            SpringMover mover = d.GetComponent<SpringMover>();
            Assert.IsNotNull(mover, "the release springs back");
            Assert.IsTrue(mover.enabled && mover.useRealTime && !mover.worldSpace);
            ControlFixture.Frames(120, 1 / 60f);
            Assert.AreNear(80, At(d).x, 0.1, "its right edge back on the window's");
        }

        [Test]
        public void AStoppingReleaseIsHeldAtEachStepWithoutASpring()
        {
            DraggableObject d = Make(clip.transform, ObjectDragRelease.StopAtOnce);
            Drag(120, 0, true);
            Assert.AreNear(80, At(d).x, 1e-3, "held inside while dragged");
            d.momentum = new Vector3(5, 0, 0);
            ControlFixture.Frames(10, 0.02f);
            Assert.AreNear(80, At(d).x, 1e-3, "and at each glide step");
            SpringMover mover = d.GetComponent<SpringMover>();
            Assert.IsTrue(mover == null || !mover.enabled, "without a spring");
        }

        [Test]
        public void TheWheelResetsOnReversalAndFreeObjectsDoNotGlide()
        {
            GameObject loose = kit.fixture.widgets.Keep(new GameObject("loose"));
            loose.layer = ControlFixture.Layer;
            DraggableObject d = loose.AddComponent<DraggableObject>();
            d.target = loose.transform;
            d.wheelFactor = 0.1f;
            ControlFixture.Notify(loose, UICamera.NotifyScroll, 1f);
            ControlFixture.Notify(loose, UICamera.NotifyScroll, -1f);
            Assert.AreNear(-0.1, d.WheelAccumulator, 1e-6);
            d.keepInsidePanel = true;
            d.momentum = new Vector3(3, 0, 0);
            ControlFixture.Frames(10, 0.02f);
            Assert.AreEqual(Vector3.zero, loose.transform.position, "outside any panel there is no glide");
            Assert.IsFalse(d.keepInsidePanel, "and nothing to keep inside");
        }
    }
}
