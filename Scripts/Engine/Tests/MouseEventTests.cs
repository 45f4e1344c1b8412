using System;
using System.Collections.Generic;
using System.Reflection;
using TavroEngine;
using TavroEngineInternal;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace MouseEventTests
{
    /// Records the mouse messages its game object receives.
    public class MouseJournal : MonoBehaviour
    {
        public static List<string> Events = new List<string>();

        void Note(string what) { Events.Add(gameObject.name + "." + what); }
        void OnMouseDown() { Note("Down"); }
        void OnMouseUpAsButton() { Note("UpAsButton"); }
        void OnMouseUp() { Note("Up"); }
        void OnMouseDrag() { Note("Drag"); }
        void OnMouseOver() { Note("Over"); }
        void OnMouseExit() { Note("Exit"); }
        void OnMouseEnter() { Note("Enter"); }
    }

    /// Stands in for the camera component of a scripted camera.
    public class CameraStandIn : MonoBehaviour
    {
    }

    /// A camera whose hits are scripted: colliders and GUI elements are
    /// screen rectangles with the layer of their game object.
    class ScriptedCamera : IPointerCamera
    {
        public struct Target
        {
            public Rect area;
            public GameObject gameObject;
        }

        public readonly List<Target> colliders = new List<Target>();
        public readonly List<Target> elements = new List<Target>();
        readonly Component owner;

        public ScriptedCamera(string name)
        {
            owner = new GameObject(name).AddComponent<CameraStandIn>();
            pixelRect = new Rect(0, 0, 100, 100);
            farClipPlane = 1000.0f;
            cullingMask = -1;
        }

        public Component camera { get { return owner; } }
        public bool hasTargetTexture { get; set; }
        public Rect pixelRect { get; set; }
        public float farClipPlane { get; set; }
        public int cullingMask { get; set; }
        public int clearFlags { get; set; }
        public float lastDistance;
        public int lastMask;

        static GameObject Find(List<Target> targets, Vector3 position, int layerMask)
        {
            foreach (Target t in targets)
            {
                if (t.gameObject != null && t.area.Contains(position) && (layerMask & (1 << t.gameObject.layer)) != 0)
                    return t.gameObject;
            }
            return null;
        }

        public GameObject HitTestGUI(Vector3 position) { return Find(elements, position, -1); }

        public GameObject Raycast(Vector3 position, float distance, int layerMask)
        {
            lastDistance = distance;
            lastMask = layerMask;
            return Find(colliders, position, layerMask);
        }

        public void AddCollider(GameObject go, Rect area) { colliders.Add(new Target { area = area, gameObject = go }); }
        public void AddElement(GameObject go, Rect area) { elements.Add(new Target { area = area, gameObject = go }); }
    }

    class ScriptedInput : IMouseEventSource
    {
        public Vector3 position;
        public bool down;
        public bool held;
        public IPointerCamera[] cameras = new IPointerCamera[0];

        public Vector3 mousePosition { get { return position; } }
        public bool GetButtonDown() { return down; }
        public bool GetButton() { return held; }
        public IPointerCamera[] allCameras { get { return cameras; } }
    }

    [TestGroup("MouseEvents")]
    public class SendMouseEventsTests
    {
        static readonly Type kDispatcher = typeof(Object).Assembly.GetType("TavroEngine.SendMouseEvents");
        ScriptedInput input;
        ScriptedCamera camera;
        List<Object> made;

        GameObject Receiver(string name)
        {
            var go = new GameObject(name);
            go.AddComponent<MouseJournal>();
            made.Add(go);
            return go;
        }

        [SetUp]
        public void SetUp()
        {
            MouseJournal.Events.Clear();
            made = new List<Object>();
            kDispatcher.GetMethod("Reset", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, null);
            camera = new ScriptedCamera("camera");
            made.Add(camera.camera.gameObject);
            input = new ScriptedInput { cameras = new IPointerCamera[] { camera } };
            kDispatcher.GetProperty("source", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, input, null);
        }

        [TearDown]
        public void TearDown()
        {
            kDispatcher.GetProperty("source", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, null, null);
            foreach (Object o in made)
                Object.DestroyImmediate(o);
        }

        // One frame: the pointer at (x, y) with the button as given.
        string Frame(float x, float y, bool down, bool held, int mouseUsed = 0)
        {
            input.position = new Vector3(x, y, 0);
            input.down = down;
            input.held = held;
            kDispatcher.GetMethod("DoSendMouseEvents", BindingFlags.Static | BindingFlags.NonPublic)
                .Invoke(null, new object[] { mouseUsed, 1 });
            string text = string.Join(",", MouseJournal.Events.ToArray());
            MouseJournal.Events.Clear();
            return text;
        }

        [Test]
        public void PressAndReleaseOverTheSameObject()
        {
            camera.AddCollider(Receiver("tile"), new Rect(10, 10, 20, 20));
            Assert.AreEqual("tile.Enter,tile.Over", Frame(15, 15, false, false));
            Assert.AreEqual("tile.Down,tile.Over", Frame(15, 15, true, true));
            Assert.AreEqual("tile.Drag,tile.Over", Frame(16, 16, false, true));
            Assert.AreEqual("tile.UpAsButton,tile.Up,tile.Over", Frame(16, 16, false, false));
            Assert.AreEqual("tile.Exit", Frame(80, 80, false, false));
            Assert.AreEqual("", Frame(80, 80, false, false));
        }

        [Test]
        public void DragOffAndReleaseElsewhere()
        {
            camera.AddCollider(Receiver("tile"), new Rect(10, 10, 20, 20));
            Frame(15, 15, false, false);
            Assert.AreEqual("tile.Down,tile.Over", Frame(15, 15, true, true));
            Assert.AreEqual("tile.Drag,tile.Exit", Frame(50, 50, false, true));
            Assert.AreEqual("tile.Drag", Frame(60, 60, false, true));
            Assert.AreEqual("tile.Up", Frame(60, 60, false, false));
        }

        [Test]
        public void RenderTextureCamerasAndRaycastIgnoredLayerAreSkipped()
        {
            GameObject tile = Receiver("tile");
            camera.AddCollider(tile, new Rect(0, 0, 50, 50));
            camera.hasTargetTexture = true;
            Assert.AreEqual("", Frame(5, 5, false, false));
            camera.hasTargetTexture = false;
            tile.layer = 2;
            Assert.AreEqual("", Frame(5, 5, false, false));
            Assert.AreEqual(-1 & ~4, camera.lastMask);
            Assert.AreEqual(1000.0f, camera.lastDistance);
            tile.layer = 0;
            Assert.AreEqual("tile.Enter,tile.Over", Frame(5, 5, false, false));
            Assert.AreEqual("tile.Exit", Frame(500, 500, false, false), "outside the camera's pixels");
        }

        [Test]
        public void MouseTakenByTheGUIExitsAndEntersNothing()
        {
            camera.AddCollider(Receiver("tile"), new Rect(0, 0, 50, 50));
            Frame(5, 5, false, false);
            Assert.AreEqual("tile.Exit", Frame(5, 5, false, false, 1));
            Assert.AreEqual("", Frame(5, 5, true, true, 1));
        }

        [Test]
        public void LaterCamerasWinAndClearingCamerasHideWhatIsBehind()
        {
            var front = new ScriptedCamera("front");
            made.Add(front.camera.gameObject);
            input.cameras = new IPointerCamera[] { camera, front };
            camera.AddCollider(Receiver("back"), new Rect(0, 0, 50, 50));
            front.AddCollider(Receiver("near"), new Rect(0, 0, 50, 50));
            Assert.AreEqual("near.Enter,near.Over", Frame(5, 5, false, false));

            front.colliders.Clear();
            Assert.AreEqual("near.Exit,back.Enter,back.Over", Frame(5, 5, false, false));
            foreach (int flags in new[] { 1, 2 })
            {
                front.clearFlags = flags;
                Assert.AreEqual("back.Exit", Frame(5, 5, false, false), "clear flags " + flags);
                front.clearFlags = 3;
                Assert.AreEqual("back.Enter,back.Over", Frame(5, 5, false, false));
            }
            front.farClipPlane = 0.0f;
            front.clearFlags = 0;
            Assert.AreEqual("back.Over", Frame(5, 5, false, false), "a camera without depth casts no ray");
        }

        [Test]
        public void ElementAndColliderHitsAreTrackedApart()
        {
            camera.AddElement(Receiver("button"), new Rect(0, 0, 50, 50));
            camera.AddCollider(Receiver("tile"), new Rect(0, 0, 50, 50));
            Assert.AreEqual("button.Enter,button.Over,tile.Enter,tile.Over", Frame(5, 5, false, false));
            Assert.AreEqual("button.Down,button.Over,tile.Down,tile.Over", Frame(5, 5, true, true));
            camera.colliders.Clear();
            Assert.AreEqual("button.UpAsButton,button.Up,button.Over,tile.Up,tile.Exit", Frame(5, 5, false, false));
        }

        [Test]
        public void DestroyedTargetsGetNoFurtherMessages()
        {
            GameObject tile = Receiver("tile");
            camera.AddCollider(tile, new Rect(0, 0, 50, 50));
            Frame(5, 5, false, false);
            Frame(5, 5, true, true);
            Object.DestroyImmediate(tile);
            Assert.AreEqual("", Frame(5, 5, false, true));
            Assert.AreEqual("", Frame(5, 5, false, false));
        }
    
        // The pointer over box colliders, found by rays of a test camera.
        [Test]
        public void BoxCollidersUnderThePointerGetTheirMouseMessages()
        {
            var rays = new TestRayCamera(camera.camera, Vector3.zero, new Rect(0, 0, 100, 100));
            input.cameras = new IPointerCamera[] { rays };
            GameObject tile = Receiver("tile");
            tile.transform.position = new Vector3(0, 0, 10);
            tile.AddComponent<BoxCollider>().size = new Vector3(2, 2, 1);
            Assert.AreEqual("tile.Enter,tile.Over", Frame(50, 50, false, false));
            Assert.AreEqual("tile.Down,tile.Over", Frame(50, 50, true, true));
            Assert.AreEqual("tile.UpAsButton,tile.Up,tile.Over", Frame(51, 51, false, false));
            Assert.AreEqual("tile.Exit", Frame(95, 95, false, false));
        }

        [Test]
        public void TheIgnoreRaycastLayerIsSeenThrough()
        {
            var rays = new TestRayCamera(camera.camera, Vector3.zero, new Rect(0, 0, 100, 100));
            input.cameras = new IPointerCamera[] { rays };
            GameObject front = Receiver("front");
            front.transform.position = new Vector3(0, 0, 5);
            front.AddComponent<BoxCollider>();
            front.layer = 2;
            GameObject back = Receiver("back");
            back.transform.position = new Vector3(0, 0, 10);
            back.AddComponent<BoxCollider>().size = new Vector3(4, 4, 1);
            Assert.AreEqual("back.Enter,back.Over", Frame(50, 50, false, false));
            front.layer = 0;
            Assert.AreEqual("back.Exit,front.Enter,front.Over", Frame(50, 50, false, false));
        }
    }

    /// The engine's own pointer source: the engine's cameras in their order,
    /// read as the dispatcher reads them, and their rays through the pointer.
    [TestGroup("MouseEvents")]
    public class EngineCameraSourceTests
    {
        static readonly Type kSource = typeof(Object).Assembly.GetType("TavroEngineInternal.EngineMouseEventSource");
        List<Object> made;

        [SetUp]
        public void SetUp()
        {
            made = new List<Object>();
            RenderingApiTests.RenderingHost.SetWindowSize(960, 640);
        }

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                Object.DestroyImmediate(o);
            RenderingApiTests.RenderingHost.SetWindowSize(64, 64);
        }

        Camera MakeCamera(string name, float depth)
        {
            var go = new GameObject(name);
            made.Add(go);
            Camera camera = go.AddComponent<Camera>();
            camera.depth = depth;
            return camera;
        }

        [Test]
        public void TheEngineCamerasAreListedWithTheirSettings()
        {
            Camera table = MakeCamera("table", 0);
            table.farClipPlane = 250;
            table.cullingMask = 1 | 1 << 9;
            table.clearFlags = CameraClearFlags.SolidColor;
            Camera overlay = MakeCamera("overlay", 3);
            overlay.rect = new Rect(0.5f, 0, 0.5f, 0.5f);
            overlay.clearFlags = CameraClearFlags.Nothing;
            var source = (IMouseEventSource)Activator.CreateInstance(kSource, true);
            IPointerCamera[] cameras = source.allCameras;
            Assert.AreEqual(2, cameras.Length);
            Assert.AreEqual(table, cameras[0].camera);
            Assert.AreEqual(overlay, cameras[1].camera);
            Assert.AreEqual(new Rect(0, 0, 960, 640), cameras[0].pixelRect);
            Assert.AreEqual(new Rect(480, 0, 480, 320), cameras[1].pixelRect);
            Assert.AreEqual(250.0f, cameras[0].farClipPlane);
            Assert.AreEqual(1 | 1 << 9, cameras[0].cullingMask);
            Assert.AreEqual(2, cameras[0].clearFlags);
            Assert.AreEqual(4, cameras[1].clearFlags);
            Assert.IsFalse(cameras[0].hasTargetTexture);
            Assert.IsNull(cameras[0].HitTestGUI(new Vector3(480, 320, 0)));
        }

        [Test]
        public void TheTileUnderATouchIsHitThroughTheCamerasRay()
        {
            Camera camera = MakeCamera("table", 0);
            var tile = new GameObject("tile");
            made.Add(tile);
            tile.transform.position = new Vector3(2, 1, 10);
            tile.AddComponent<BoxCollider>().size = new Vector3(1, 1, 1);
            var source = (IMouseEventSource)Activator.CreateInstance(kSource, true);
            IPointerCamera pointer = source.allCameras[0];
            Vector3 screen = camera.WorldToScreenPoint(tile.transform.position);
            Assert.AreEqual(tile, pointer.Raycast(screen, 1000, -1));
            Assert.IsNull(pointer.Raycast(screen, 5, -1), "the tile is past the distance");
            Assert.IsNull(pointer.Raycast(screen + new Vector3(200, 0, 0), 1000, -1));
        }
    }
}
