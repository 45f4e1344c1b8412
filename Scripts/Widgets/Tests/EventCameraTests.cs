using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// Notes the event camera's notifications its object receives.
    public class EventJournal : MonoBehaviour
    {
        public static readonly List<string> Events = new List<string>();
        /// Presses start in the drag components' mode: the click is cancelled
        /// past the slop.
        public bool clickWithinSlop;
        /// Typed text ends the selection, as a field that submits on Return does.
        public bool inputEndsSelection;

        void Note(string what) { Events.Add(gameObject.name + "." + what); }

        void NotifyPress(bool down)
        {
            Note("Press(" + down + ")");
            if (down && clickWithinSlop)
                UICamera.GetActivePointer().clickMode = UICamera.ClickMode.WithinSlop;
        }
        void NotifyClick() { Note("Click"); }
        void NotifyDrag(Vector2 delta) { Note("Drag"); }
        void NotifyDrop(GameObject dropped) { Note("Drop(" + dropped.name + ")"); }
        void NotifySelect(bool on) { Note("Select(" + on + ")"); }
        void NotifyHover(bool on) { Note("Hover(" + on + ")"); }
        void NotifyKey(KeyCode key) { Note("Key(" + (int)key + ")"); }
        void NotifyInput(string text)
        {
            Note("Input(" + text + ")");
            if (inputEndsSelection)
                UICamera.SetSelection(null);
        }
        void NotifyScroll(float amount) { Note("Scroll"); }
    }

    /// Event cameras and targets with trigger colliders, one world unit per
    /// screen pixel, the screen's origin at the world's (-W/2, -H/2).
    public sealed class EventScene : IDisposable
    {
        readonly List<Object> made = new List<Object>();
        int finger;

        public EventScene()
        {
            EventJournal.Events.Clear();
            UICamera.SetSelection(null);
        }

        public static float W { get { return Screen.width; } }
        public static float H { get { return Screen.height; } }

        public UICamera MakeCamera(string name, float depth, int layer, Rect viewport)
        {
            var go = new GameObject(name);
            made.Add(go);
            go.transform.position = new Vector3(0, 0, -10);
            Camera camera = go.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = H * 0.5f;
            camera.depth = depth;
            camera.cullingMask = 1 << layer;
            camera.rect = viewport;
            camera.nearClipPlane = 0.3f;
            camera.farClipPlane = 100f;
            return go.AddComponent<UICamera>();
        }

        /// A target covering the screen rectangle, on the layer.
        public EventJournal MakeTarget(string name, Rect screen, int layer)
        {
            var go = new GameObject(name);
            made.Add(go);
            go.layer = layer;
            go.transform.position = new Vector3(screen.x + screen.width * 0.5f - W * 0.5f,
                                                screen.y + screen.height * 0.5f - H * 0.5f, 0);
            BoxCollider box = go.AddComponent<BoxCollider>();
            box.size = new Vector3(screen.width, screen.height, 1);
            box.isTrigger = true;
            return go.AddComponent<EventJournal>();
        }

        /// One frame of input: the events given, then the engine's frame.
        public static void Step()
        {
            WidgetHost.BeginInputFrame();
            BehaviourHost.RunFrames(1, 0.02f);
            WidgetHost.EndInputFrame();
        }

        public void Down(float x, float y) { WidgetHost.Touch(finger, 0, x, y); Step(); }
        public void Move(float x, float y) { WidgetHost.Touch(finger, 1, x, y); Step(); }
        public void Up(float x, float y)
        {
            WidgetHost.Touch(finger, 3, x, y);
            Step();
            Step();
            finger++;
        }

        public void Tap(float x, float y)
        {
            Down(x, y);
            Up(x, y);
        }

        public void Dispose()
        {
            UICamera.SetSelection(null);
            foreach (Object o in made)
                Object.DestroyImmediate(o);
            made.Clear();
            EventJournal.Events.Clear();
        }
    }

    [TestGroup("WidgetEvents")]
    public class TouchEventTests
    {
        EventScene scene;
        EventJournal a;

        [SetUp]
        public void SetUp()
        {
            scene = new EventScene();
            scene.MakeCamera("Interface Camera", 0, 8, new Rect(0, 0, 1, 1));
            a = scene.MakeTarget("A", new Rect(0, 0, 20, 20), 8);
            scene.MakeTarget("B", new Rect(30, 0, 20, 20), 8);
        }

        [TearDown]
        public void TearDown() { scene.Dispose(); }

        [Test]
        public void ATapPressesReleasesSelectsAndClicks()
        {
            scene.Tap(10, 10);
            Assert.AreSequenceEqual(new[] { "A.Press(True)", "A.Press(False)", "A.Select(True)", "A.Click" },
                                    EventJournal.Events);
            Assert.AreEqual(a.gameObject, UICamera.GetSelection());
            EventJournal.Events.Clear();
            scene.Tap(10, 10);
            Assert.AreSequenceEqual(new[] { "A.Press(True)", "A.Press(False)", "A.Click" }, EventJournal.Events,
                                    "an object already selected is not selected again");
            EventJournal.Events.Clear();
            scene.Tap(EventScene.W - 2, EventScene.H - 2);
            Assert.AreSequenceEqual(new[] { "A.Select(False)" }, EventJournal.Events, "a press on empty space deselects");
            Assert.IsNull(UICamera.GetSelection());
        }

        [Test]
        public void AReleaseOverAnotherObjectDrops()
        {
            scene.Down(10, 10);
            scene.Move(40, 10);
            scene.Up(40, 10);
            Assert.AreSequenceEqual(new[] { "A.Press(True)", "A.Drag", "A.Press(False)", "B.Drop(A)" },
                                    EventJournal.Events);
            Assert.IsNull(UICamera.GetSelection(), "a drop selects nothing");
        }

        [Test]
        public void ADragPastTheSlopCancelsTheClick()
        {
            a.clickWithinSlop = true;
            Assert.IsTrue(Mathf.Max(40f, EventScene.H * 0.1f) == 40f, "the slop is the touch slop here");
            // moved pixels, clicks
            object[,] cases = { { 0f, true }, { 15f, true }, { 40f, true }, { 41f, false } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                EventJournal.Events.Clear();
                float moved = (float)cases[i, 0];
                scene.Down(2, 2);
                scene.Move(2, 2 + moved * 0.5f);
                scene.Move(2, 2 + moved);
                // back over the pressed object: only the total dragged counts
                scene.Up(2, 2 + moved > 18 ? 10 : 2 + moved);
                Assert.AreEqual(cases[i, 1], EventJournal.Events.Contains("A.Click"), "dragged " + moved);
            }
        }

        [Test]
        public void HighlightsCountTheirRequests()
        {
            GameObject target = a.gameObject;
            UICamera.SetHighlighted(target, true);
            UICamera.SetHighlighted(target, true);
            UICamera.SetHighlighted(target, false);
            Assert.IsTrue(UICamera.HasHighlight(target));
            Assert.AreSequenceEqual(new[] { "A.Hover(True)" }, EventJournal.Events);
            UICamera.SetHighlighted(target, false);
            Assert.IsFalse(UICamera.HasHighlight(target));
            Assert.AreSequenceEqual(new[] { "A.Hover(True)", "A.Hover(False)" }, EventJournal.Events);
            UICamera.SetHighlighted(null, true);
        }

        [Test]
        public void OnTheDeviceOnlyTouchesArePolled()
        {
            Assert.AreEqual(8, (int)Application.platform);
            UICamera handler = UICamera.ActiveHandler();
            Assert.IsFalse(handler.mouseEnabled);
            Assert.IsFalse(handler.keyboardEnabled);
            WidgetHost.SetMouse(10, 10);
            WidgetHost.SetKey(323, true);
            EventScene.Step();
            WidgetHost.SetKey(323, false);
            EventScene.Step();
            Assert.AreEqual(0, EventJournal.Events.Count, "the mouse button changes nothing");
        }
    }

    [TestGroup("WidgetEvents")]
    public class EventCameraOrderTests
    {
        [Test]
        public void DeeperCamerasAreTriedFirstWithinTheirViewport()
        {
            using (var scene = new EventScene())
            {
                UICamera back = scene.MakeCamera("Back", 0, 9, new Rect(0, 0, 1, 1));
                UICamera front = scene.MakeCamera("Front", 5, 8, new Rect(0, 0, 0.5f, 1));
                Assert.AreEqual(front, UICamera.RegisteredCameras()[0], "the list runs from the highest depth");
                Assert.AreEqual(front, UICamera.ActiveHandler());
                Assert.AreEqual(front.OwnCamera(), UICamera.HandlerCamera());
                float w = EventScene.W;
                // The front camera's viewport is the left half; its view is squeezed into it.
                scene.MakeTarget("FrontTarget", new Rect(0, 0, w, 20), 8);
                scene.MakeTarget("BackTarget", new Rect(0, 0, w, 20), 9);
                RaycastHit hit;
                Assert.IsTrue(UICamera.Raycast(new Vector3(w * 0.25f, 10, 0), out hit));
                Assert.AreEqual("FrontTarget", hit.collider.gameObject.name);
                Assert.AreEqual(front.OwnCamera(), UICamera.GetEventCamera());
                Assert.IsTrue(UICamera.Raycast(new Vector3(w * 0.75f, 10, 0), out hit), "outside the front viewport");
                Assert.AreEqual("BackTarget", hit.collider.gameObject.name);
                Assert.AreEqual(back.OwnCamera(), UICamera.GetEventCamera());
                Assert.IsFalse(UICamera.Raycast(new Vector3(w * 0.75f, EventScene.H - 2, 0), out hit));
                Assert.AreEqual(back, UICamera.EventCameraForLayer(9));
                Assert.AreEqual(front, UICamera.EventCameraForLayer(8));
                Assert.IsNull(UICamera.EventCameraForLayer(3));
                front.enabled = false;
                Assert.AreEqual(back, UICamera.ActiveHandler(), "a disabled camera does not handle input");
            }
            Assert.AreEqual(0, UICamera.RegisteredCameras().Count, "destroyed cameras unregister");
        }
    }

    /// The desktop paths: the mouse, hover and keys (the host reports platform 0).
    [TestGroup("WidgetDesktopEvents")]
    public class MouseEventTests
    {
        EventScene scene;

        [SetUp]
        public void SetUp()
        {
            scene = new EventScene();
            scene.MakeCamera("Interface Camera", 0, 8, new Rect(0, 0, 1, 1));
            scene.MakeTarget("A", new Rect(0, 0, 20, 20), 8);
            scene.MakeTarget("B", new Rect(30, 0, 20, 20), 8);
        }

        [TearDown]
        public void TearDown() { scene.Dispose(); }

        static void Mouse(float x, float y, int button, bool? down)
        {
            WidgetHost.SetMouse(x, y);
            if (down.HasValue)
                WidgetHost.SetKey(323 + button, down.Value);
            EventScene.Step();
        }

        [Test]
        public void APressOverNothingKeepsTheLastRayHit()
        {
            Mouse(40, 10, 0, true);
            Mouse(40, 10, 0, false);
            Assert.AreEqual("B", UICamera.GetLastRayHit().collider.gameObject.name);
            Mouse(300, 200, 0, true);
            Mouse(300, 200, 0, false);
            Assert.IsNotNull(UICamera.GetLastRayHit().collider, "a miss leaves the last hit");
            Assert.AreEqual("B", UICamera.GetLastRayHit().collider.gameObject.name);
        }

        [Test]
        public void TheMouseHoversPressesAndClicks()
        {
            Assert.AreEqual(0, (int)Application.platform);
            Mouse(10, 10, 0, null);
            Mouse(11, 10, 0, null);
            Assert.AreEqual("A", UICamera.GetHoverTarget() != null ? UICamera.GetHoverTarget().name : null);
            Assert.IsTrue(EventJournal.Events.Contains("A.Hover(True)"), string.Join(",", EventJournal.Events.ToArray()));
            EventJournal.Events.Clear();
            Mouse(11, 10, 0, true);
            Mouse(11, 10, 0, false);
            Assert.AreSequenceEqual(new[] { "A.Press(True)", "A.Press(False)", "A.Hover(True)", "A.Select(True)", "A.Click" },
                                    EventJournal.Events);
            EventJournal.Events.Clear();
            Mouse(40, 10, 0, null);
            Mouse(41, 10, 0, null);
            Assert.IsTrue(EventJournal.Events.Contains("A.Hover(False)"), string.Join(",", EventJournal.Events.ToArray()));
            Assert.IsTrue(EventJournal.Events.Contains("B.Hover(True)"));
        }

        [Test]
        public void APointerReportedAsTouchAndMouseClicksOnce()
        {
            // The shell reports the pointer as a touch and moves the mouse
            // with it: both reach the frame.
            Mouse(10, 10, 0, null);
            EventJournal.Events.Clear();
            WidgetHost.Touch(0, 0, 10, 10);
            Mouse(10, 10, 0, true);
            WidgetHost.Touch(0, 3, 10, 10);
            Mouse(10, 10, 0, false);
            Assert.AreEqual(1, EventJournal.Events.FindAll(e => e == "A.Click").Count,
                            string.Join(",", EventJournal.Events.ToArray()));
            Assert.AreEqual(1, EventJournal.Events.FindAll(e => e == "A.Press(True)").Count);
        }

        [Test]
        public void KeysReachTheSelection()
        {
            Mouse(10, 10, 0, null);
            Mouse(10, 10, 0, true);
            Mouse(10, 10, 0, false);
            Assert.AreEqual("A", UICamera.GetSelection().name);
            EventJournal.Events.Clear();
            // key, notification
            object[,] cases = { { 9, "A.Key(9)" }, { 274, "A.Key(274)" }, { 119, "A.Key(273)" }, { 97, "A.Key(276)" } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                EventJournal.Events.Clear();
                WidgetHost.SetKey((int)cases[i, 0], true);
                EventScene.Step();
                WidgetHost.SetKey((int)cases[i, 0], false);
                EventScene.Step();
                Assert.AreSequenceEqual(new[] { (string)cases[i, 1] }, EventJournal.Events, "key " + cases[i, 0]);
            }
            EventJournal.Events.Clear();
            WidgetHost.SetKey(27, true);
            EventScene.Step();
            WidgetHost.SetKey(27, false);
            Assert.IsNull(UICamera.GetSelection(), "escape clears the selection");
            Assert.IsTrue(EventJournal.Events.Contains("A.Select(False)"));
        }

        [Test]
        public void TextThatEndsTheSelectionLeavesTheKeysOfItsFrameToNobody()
        {
            Mouse(10, 10, 0, null);
            Mouse(10, 10, 0, true);
            Mouse(10, 10, 0, false);
            EventJournal a = UICamera.GetSelection().GetComponent<EventJournal>();
            a.inputEndsSelection = true;
            EventJournal.Events.Clear();
            // Delete types text of its own; Return and Tab come in the same frame.
            string log = BehaviourHost.Capture(() =>
            {
                foreach (int key in new[] { 127, 13, 9 })
                    WidgetHost.SetKey(key, true);
                EventScene.Step();
                foreach (int key in new[] { 127, 13, 9 })
                    WidgetHost.SetKey(key, false);
                EventScene.Step();
            });
            Assert.IsFalse(log.Contains("Exception"), log);
            // Letting go of the selection takes its keyboard highlight too.
            Assert.AreSequenceEqual(new[] { "A.Input(\b)", "A.Select(False)", "A.Hover(False)" }, EventJournal.Events,
                                    "no key reaches the object that let go of the selection");
            Assert.IsNull(UICamera.GetSelection());
        }
    }
}
