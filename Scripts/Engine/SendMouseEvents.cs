using TavroEngineInternal;

namespace TavroEngine
{
    /// Turns the primary mouse button (on this device the first touch) into
    /// messages to the game objects under the pointer: entered, over, exited,
    /// pressed, dragged, released and released over the pressed object. Two
    /// kinds of hit are tracked apart: screen GUI elements (slot 0) and
    /// colliders (slot 1). The frame loop calls DoSendMouseEvents once a
    /// frame when a script of the game has one of the messages.
    internal static class SendMouseEvents
    {
        const string kPressed = "OnMouseDown";
        const string kReleasedOverPressed = "OnMouseUpAsButton";
        const string kReleased = "OnMouseUp";
        const string kDragged = "OnMouseDrag";
        const string kOver = "OnMouseOver";
        const string kExited = "OnMouseExit";
        const string kEntered = "OnMouseEnter";

        // The layer that raycasts never hit.
        const int kIgnoreRaycastMask = 1 << 2;

        internal struct PointerHit
        {
            public GameObject target;
            public Component camera;

            public PointerHit(GameObject target, Component camera)
            {
                this.target = target;
                this.camera = camera;
            }

            public void SendMessage(string name)
            {
                target.SendMessage(name, null, SendMessageOptions.DontRequireReceiver);
            }

            public static bool Compare(PointerHit a, PointerHit b)
            {
                return a.target == b.target && a.camera == b.camera;
            }

            // A destroyed target or camera compares equal to null, so it gets
            // no further messages.
            public static implicit operator bool(PointerHit hit)
            {
                return hit.target != null && hit.camera != null;
            }
        }

        static readonly PointerHit[] s_LastHit = { new PointerHit(), new PointerHit() };
        static readonly PointerHit[] s_PressedHit = { new PointerHit(), new PointerHit() };

        static IMouseEventSource s_Source = new EngineMouseEventSource();

        /// What the dispatcher reads the pointer and the cameras from; null
        /// restores the engine's own input and cameras.
        internal static IMouseEventSource source
        {
            get { return s_Source; }
            set { s_Source = value ?? new EngineMouseEventSource(); }
        }

        /// Forgets what the pointer was over and pressed on.
        internal static void Reset()
        {
            for (int i = 0; i < 2; i++)
            {
                s_LastHit[i] = new PointerHit();
                s_PressedHit[i] = new PointerHit();
            }
        }

        static void DoSendMouseEvents(int mouseUsed, int skipRTCameras)
        {
            PointerHit[] current = { new PointerHit(), new PointerHit() };
            IMouseEventSource input = s_Source;
            Vector3 mouse = input.mousePosition;
            if (mouseUsed == 0)
            {
                foreach (IPointerCamera camera in input.allCameras)
                {
                    if (skipRTCameras != 0 && camera.hasTargetTexture)
                        continue;
                    if (!camera.pixelRect.Contains(new Vector2(mouse.x, mouse.y)))
                        continue;

                    GameObject element = camera.HitTestGUI(mouse);
                    if (element != null)
                        current[0] = new PointerHit(element, camera.camera);

                    float distance = camera.farClipPlane;
                    GameObject hit = distance > 0.0f ? camera.Raycast(mouse, distance, camera.cullingMask & ~kIgnoreRaycastMask)
                                                     : null;
                    if (hit != null)
                        current[1] = new PointerHit(hit, camera.camera);
                    else if (camera.clearFlags == 1 || camera.clearFlags == 2)
                        current[1] = new PointerHit();
                }
            }

            bool down = input.GetButtonDown();
            bool held = input.GetButton();
            for (int i = 0; i < 2; i++)
                SendEvents(i, current[i], down, held);
        }

        static void SendEvents(int slot, PointerHit hit, bool down, bool held)
        {
            if (down)
            {
                if (hit)
                {
                    s_PressedHit[slot] = hit;
                    s_PressedHit[slot].SendMessage(kPressed);
                }
            }
            else if (!held)
            {
                if (s_PressedHit[slot])
                {
                    if (PointerHit.Compare(hit, s_PressedHit[slot]))
                        s_PressedHit[slot].SendMessage(kReleasedOverPressed);
                    s_PressedHit[slot].SendMessage(kReleased);
                    s_PressedHit[slot] = new PointerHit();
                }
            }
            else if (s_PressedHit[slot])
                s_PressedHit[slot].SendMessage(kDragged);

            if (PointerHit.Compare(hit, s_LastHit[slot]))
            {
                if (hit)
                    hit.SendMessage(kOver);
            }
            else
            {
                if (s_LastHit[slot])
                    s_LastHit[slot].SendMessage(kExited);
                if (hit)
                {
                    hit.SendMessage(kEntered);
                    hit.SendMessage(kOver);
                }
            }
            s_LastHit[slot] = hit;
        }
    }
}

namespace TavroEngineInternal
{
    using TavroEngine;

    /// One camera as the mouse-event dispatcher sees it.
    public interface IPointerCamera
    {
        /// The camera component, the hit's camera.
        Component camera { get; }
        bool hasTargetTexture { get; }
        Rect pixelRect { get; }
        float farClipPlane { get; }
        int cullingMask { get; }
        int clearFlags { get; }
        /// The game object of the GUI element under the position, or null.
        GameObject HitTestGUI(Vector3 position);
        /// The game object hit by the ray through the position (the hit
        /// rigid body's, else the collider's), or null.
        GameObject Raycast(Vector3 position, float distance, int layerMask);
    }

    /// What a camera's ray through the pointer hits, as the dispatcher wants
    /// it: the game object of the hit rigid body, else of the collider. The
    /// cameras' IPointerCamera.Raycast answers this along their ray through
    /// the screen point.
    public static class PointerRaycast
    {
        public static GameObject Raycast(Ray ray, float distance, int layerMask)
        {
            RaycastHit hit;
            if (!Physics.Raycast(ray, out hit, distance, layerMask))
                return null;
            Rigidbody body = hit.rigidbody;
            if (body != null)
                return body.gameObject;
            return hit.collider != null ? hit.collider.gameObject : null;
        }
    }

    /// The pointer, its primary button and the cameras in camera-list order.
    public interface IMouseEventSource
    {
        Vector3 mousePosition { get; }
        /// The button went down this frame.
        bool GetButtonDown();
        /// The button is held.
        bool GetButton();
        IPointerCamera[] allCameras { get; }
    }

    /// The engine's input and cameras (Camera.allCameras, in its order).
    sealed class EngineMouseEventSource : IMouseEventSource
    {
        public Vector3 mousePosition { get { return Input.mousePosition; } }
        public bool GetButtonDown() { return Input.GetMouseButtonDown(0); }
        public bool GetButton() { return Input.GetMouseButton(0); }

        public IPointerCamera[] allCameras
        {
            get
            {
                Camera[] cameras = Camera.allCameras;
                IPointerCamera[] result = new IPointerCamera[cameras.Length];
                for (int i = 0; i < cameras.Length; i++)
                    result[i] = new EnginePointerCamera(cameras[i]);
                return result;
            }
        }
    }

    /// An engine camera as the dispatcher sees it; its settings are read when
    /// the dispatcher asks.
    sealed class EnginePointerCamera : IPointerCamera
    {
        readonly Camera m_Camera;

        public EnginePointerCamera(Camera camera) { m_Camera = camera; }

        public Component camera { get { return m_Camera; } }
        public bool hasTargetTexture { get { return m_Camera.targetTexture != null; } }
        public Rect pixelRect { get { return m_Camera.pixelRect; } }
        public float farClipPlane { get { return m_Camera.farClipPlane; } }
        public int cullingMask { get { return m_Camera.cullingMask; } }
        public int clearFlags { get { return (int)m_Camera.clearFlags; } }

        // The camera's own GUI layer, when it has one (enabled or not), picks
        // the element under the point.
        public GameObject HitTestGUI(Vector3 position)
        {
            GUILayer layer = m_Camera.GetComponent(typeof(GUILayer)) as GUILayer;
            if (layer == null)
                return null;
            GUIElement element = layer.HitTest(position);
            return element != null ? element.gameObject : null;
        }

        public GameObject Raycast(Vector3 position, float distance, int layerMask)
        {
            return PointerRaycast.Raycast(m_Camera.ScreenPointToRay(position), distance, layerMask);
        }
    }
}
