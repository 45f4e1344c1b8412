using System.Collections.Generic;
using TavroEngine;

/// One pointer's state: a finger, a mouse button or the keyboard and
/// controller's press.
public class MouseOrTouch
{
    public Camera pressCamera;
    public GameObject hitObject;
    public GameObject pressedObject;
    public Vector2 position;
    public Vector2 moveDelta;
    public Vector2 dragTotal;
    public UICamera.ClickMode clickMode = UICamera.ClickMode.Always;
}

/// Turns touches, the mouse, keys and a controller into named notifications
/// to the objects under the pointers, found by ray casts through the event
/// cameras in depth order. Only the first enabled event camera polls; the
/// shared interface state (selection, hover, the pointer being processed)
/// lives in statics that handlers read during a notification.
public class UICamera : MonoBehaviour
{
    public enum ClickMode
    {
        /// No click will be sent for this press.
        None = 0,
        /// A release over the pressed object always clicks.
        Always = 1,
        /// The click is cancelled once the drag grows past the click slop.
        WithinSlop = 2,
    }

    public class HighlightRecord
    {
        public GameObject target;
        public int count;
    }

    // The notifications are delivered by these method names.
    public const string NotifyPress = "NotifyPress";
    public const string NotifyClick = "NotifyClick";
    public const string NotifyDrag = "NotifyDrag";
    public const string NotifyDrop = "NotifyDrop";
    public const string NotifySelect = "NotifySelect";
    public const string NotifyHover = "NotifyHover";
    public const string NotifyInput = "NotifyInput";
    public const string NotifyScroll = "NotifyScroll";
    public const string NotifyKey = "NotifyKey";
    public const string NotifyTooltip = "NotifyTooltip";
    const string kDeleteText = "\b";
    const int kKeyboardPointerId = -100;

    public string wheelAxis = "Mouse ScrollWheel";
    public string verticalAxis = "Vertical";
    public string horizontalAxis = "Horizontal";
    readonly Dictionary<int, MouseOrTouch> fingerPointers = new Dictionary<int, MouseOrTouch>();
    GameObject tooltipObject;
    Camera cachedEngineCamera;
    public bool mouseEnabled = true;
    public bool touchEnabled = true;
    public bool keyboardEnabled = true;
    public bool controllerEnabled = true;
    public int eventLayerMask = -1;
    public float tooltipDelaySeconds = 1f;
    public float mouseClickSlop = 10f;
    public float touchClickSlop = 40f;
    public float rayLength = -1f;
    float tooltipDueTime;
    bool mouseAlsoForTouch;

    static Vector2 lastPointerPosition = Vector2.zero;
    static RaycastHit lastRayHit;
    static Camera eventCamera;
    static int activePointerId = -1;
    static MouseOrTouch activePointer;
    /// The hit object of a ray that hits nothing; nothing in the toolkit sets it.
    public static GameObject fallbackTarget;
    static readonly List<UICamera> registeredCameras = new List<UICamera>();
    static readonly List<HighlightRecord> highlightRecords = new List<HighlightRecord>();
    static GameObject selection;
    static readonly MouseOrTouch[] mousePointers = { new MouseOrTouch(), new MouseOrTouch(), new MouseOrTouch() };
    static GameObject hoverTarget;
    static readonly MouseOrTouch controllerPointer = new MouseOrTouch();
    static float nextAxisRepeatTime;

    // ---- shared state -----------------------------------------------------------

    public static UICamera ActiveHandler()
    {
        for (int i = 0; i < registeredCameras.Count; i++)
        {
            UICamera c = registeredCameras[i];
            if (c != null && c.enabled && c.gameObject.activeInHierarchy)
                return c;
        }
        return null;
    }

    public static Camera HandlerCamera()
    {
        UICamera handler = ActiveHandler();
        return handler != null ? handler.OwnCamera() : null;
    }

    public static Camera GetEventCamera() { return eventCamera; }
    public static int GetActivePointerId() { return activePointerId; }
    public static MouseOrTouch GetActivePointer() { return activePointer; }
    public static GameObject GetHoverTarget() { return hoverTarget; }
    public static GameObject GetSelection() { return selection; }
    public static Vector2 GetLastPointerPosition() { return lastPointerPosition; }
    public static RaycastHit GetLastRayHit() { return lastRayHit; }
    public static List<UICamera> RegisteredCameras() { return registeredCameras; }

    public static void SetSelection(GameObject value)
    {
        if (value == selection)
            return;
        if (selection != null)
        {
            UICamera old = EventCameraForLayer(selection.layer);
            if (old != null)
            {
                eventCamera = old.OwnCamera();
                Send(selection, NotifySelect, false);
                if (old.controllerEnabled || old.keyboardEnabled)
                    SetHighlighted(selection, false);
            }
        }
        selection = value;
        if (value != null)
        {
            UICamera now = EventCameraForLayer(value.layer);
            if (now != null)
            {
                eventCamera = now.OwnCamera();
                if (now.controllerEnabled || now.keyboardEnabled)
                    SetHighlighted(value, true);
                Send(value, NotifySelect, true);
            }
        }
    }

    static void Send(GameObject target, string message, object argument)
    {
        if (target != null)
            target.SendMessage(message, argument, SendMessageOptions.DontRequireReceiver);
    }

    public static bool Raycast(Vector3 screenPoint, out RaycastHit hit)
    {
        for (int i = 0; i < registeredCameras.Count; i++)
        {
            UICamera c = registeredCameras[i];
            if (c == null || !c.enabled || !c.gameObject.activeInHierarchy)
                continue;
            Camera camera = c.OwnCamera();
            eventCamera = camera;
            if (camera == null)
                continue;
            Vector3 viewport = camera.ScreenToViewportPoint(screenPoint);
            if (viewport.x < 0f || viewport.x > 1f || viewport.y < 0f || viewport.y > 1f)
                continue;
            Ray ray = camera.ScreenPointToRay(screenPoint);
            int mask = camera.cullingMask & c.eventLayerMask;
            float length = c.rayLength > 0f ? c.rayLength : camera.farClipPlane - camera.nearClipPlane;
            if (Physics.Raycast(ray, out hit, length, mask))
                return true;
        }
        hit = new RaycastHit();
        return false;
    }

    static GameObject HitObjectAt(Vector3 screenPoint)
    {
        // A miss keeps the last hit: drags started over nothing still read
        // the point where the last hit landed.
        RaycastHit hit;
        if (Raycast(screenPoint, out hit))
        {
            lastRayHit = hit;
            return hit.collider.gameObject;
        }
        return fallbackTarget;
    }

    public static UICamera EventCameraForLayer(int layer)
    {
        int bit = 1 << (layer & 31);
        for (int i = 0; i < registeredCameras.Count; i++)
        {
            UICamera c = registeredCameras[i];
            if (c == null)
                continue;
            Camera camera = c.OwnCamera();
            if (camera != null && (camera.cullingMask & bit) != 0)
                return c;
        }
        return null;
    }

    static int CompareByDepth(UICamera a, UICamera b)
    {
        float da = a.OwnCamera() != null ? a.OwnCamera().depth : 0f;
        float db = b.OwnCamera() != null ? b.OwnCamera().depth : 0f;
        if (da < db)
            return 1;
        if (da > db)
            return -1;
        return 0;
    }

    public static bool HasHighlight(GameObject target)
    {
        for (int i = highlightRecords.Count - 1; i >= 0; --i)
        {
            HighlightRecord record = highlightRecords[i];
            if (record == null || record.target == null)
            {
                highlightRecords.RemoveAt(i);
                continue;
            }
            if (record.target == target)
                return true;
        }
        return false;
    }

    public static void SetHighlighted(GameObject target, bool on)
    {
        if (target == null)
            return;
        for (int i = highlightRecords.Count - 1; i >= 0; --i)
        {
            HighlightRecord record = highlightRecords[i];
            if (record == null || record.target == null)
            {
                highlightRecords.RemoveAt(i);
                continue;
            }
            if (record.target != target)
                continue;
            if (on)
                ++record.count;
            else if (--record.count < 1)
            {
                highlightRecords.Remove(record);
                Send(target, NotifyHover, false);
            }
            return;
        }
        if (on)
        {
            highlightRecords.Add(new HighlightRecord { target = target, count = 1 });
            Send(target, NotifyHover, true);
        }
    }

    public static int KeyDirection(KeyCode up, KeyCode down)
    {
        if (Input.GetKeyDown(up))
            return 1;
        if (Input.GetKeyDown(down))
            return -1;
        return 0;
    }

    public static int KeyDirection(KeyCode up1, KeyCode up2, KeyCode down1, KeyCode down2)
    {
        if (Input.GetKeyDown(up1) || Input.GetKeyDown(up2))
            return 1;
        if (Input.GetKeyDown(down1) || Input.GetKeyDown(down2))
            return -1;
        return 0;
    }

    public static int AxisDirection(string axis)
    {
        float now = Time.realtimeSinceStartup;
        if (nextAxisRepeatTime >= now)
            return 0;
        float v = Input.GetAxis(axis);
        if (v > 0.75f)
        {
            nextAxisRepeatTime = now + 0.25f;
            return 1;
        }
        if (v < -0.75f)
        {
            nextAxisRepeatTime = now + 0.25f;
            return -1;
        }
        return 0;
    }

    // ---- per camera ----------------------------------------------------------------

    public Camera OwnCamera()
    {
        if (cachedEngineCamera == null)
            cachedEngineCamera = GetComponent<Camera>();
        return cachedEngineCamera;
    }

    public bool IsActiveHandler() { return this == ActiveHandler(); }

    public MouseOrTouch PointerForFinger(int id)
    {
        MouseOrTouch pointer;
        if (!fingerPointers.TryGetValue(id, out pointer))
        {
            pointer = new MouseOrTouch();
            fingerPointers.Add(id, pointer);
        }
        return pointer;
    }

    public void ForgetFinger(int id) { fingerPointers.Remove(id); }

    public void SetTooltipVisible(bool visible)
    {
        tooltipDueTime = 0f;
        if (tooltipObject != null)
            Send(tooltipObject, NotifyTooltip, visible);
        if (!visible)
            tooltipObject = null;
    }

    void HideTooltip()
    {
        if (tooltipObject != null)
            SetTooltipVisible(false);
    }

    /// Wake: what the platform polls, the mouse's start, registration.
    void Awake()
    {
        int platform = (int)Application.platform;
        if (platform == 11 || platform == 8)
        {
            mouseEnabled = false;
            keyboardEnabled = false;
            controllerEnabled = false;
            touchEnabled = true;
        }
        else if (platform == 9 || platform == 10)
        {
            mouseEnabled = false;
            touchEnabled = false;
            keyboardEnabled = false;
            controllerEnabled = true;
        }
        else if (platform == 7 || platform == 0)
            mouseAlsoForTouch = true;
        mousePointers[0].position = Input.mousePosition;
        lastPointerPosition = mousePointers[0].position;
        registeredCameras.Add(this);
        registeredCameras.Sort(CompareByDepth);
        if (eventLayerMask == -1)
        {
            Camera camera = OwnCamera();
            if (camera != null)
                eventLayerMask = camera.cullingMask;
        }
    }

    void OnDestroy() { registeredCameras.Remove(this); }

    void OnApplicationQuit() { highlightRecords.Clear(); }

    /// The mouse target refreshed apart from the input poll, so hovering
    /// follows the pointer even while no button is held.
    void FixedUpdate() { RefreshMouseTarget(); }

    public void RefreshMouseTarget()
    {
        if (!mouseEnabled || !Application.isPlaying || !IsActiveHandler())
            return;
        GameObject hit = HitObjectAt(Input.mousePosition);
        for (int i = 0; i < 3; i++)
            mousePointers[i].hitObject = hit;
    }

    void Update() { PollInput(); }

    public void PollInput()
    {
        if (!Application.isPlaying || !IsActiveHandler())
            return;
        // The shell reports every pointer as a touch and drives the mouse
        // from it: where the mouse is read, the touches are the same pointer
        // again, and reading both would deliver each click twice.
        bool readMouse = mouseEnabled || (touchEnabled && mouseAlsoForTouch);
        if (readMouse)
            PollMouse();
        else if (touchEnabled)
            PollTouches();
        if (keyboardEnabled && selection != null && Input.GetKeyDown(KeyCode.Escape))
            SetSelection(null);
        if (selection != null)
        {
            string typed = Input.inputString;
            if (keyboardEnabled && Input.GetKeyDown(KeyCode.Delete))
                typed += kDeleteText;
            if (!string.IsNullOrEmpty(typed))
            {
                HideTooltip();
                Send(selection, NotifyInput, typed);
            }
            // The typed text may end the selection (a field that submits on
            // Return lets go of it): keys and the controller go to a selection.
            if (selection != null)
                PollKeysAndController();
        }
        if (mouseEnabled && hoverTarget != null)
        {
            float scroll = !string.IsNullOrEmpty(wheelAxis) ? Input.GetAxis(wheelAxis) : 0f;
            if (scroll != 0f)
                Send(hoverTarget, NotifyScroll, scroll);
            if (tooltipDueTime != 0f && tooltipDueTime < Time.realtimeSinceStartup)
            {
                tooltipObject = hoverTarget;
                SetTooltipVisible(true);
            }
        }
    }

    void PollMouse()
    {
        bool released = Input.GetMouseButtonUp(0) || Input.GetMouseButtonUp(1) || Input.GetMouseButtonUp(2);
        bool held = Input.GetMouseButton(0) || Input.GetMouseButton(1) || Input.GetMouseButton(2);
        bool needRaycast = Time.timeScale < 0.9f || held || released;

        MouseOrTouch first = mousePointers[0];
        first.position = Input.mousePosition;
        first.moveDelta = first.position - lastPointerPosition;
        bool moved = first.position != lastPointerPosition;
        lastPointerPosition = first.position;
        if (needRaycast)
            first.hitObject = HitObjectAt(Input.mousePosition);
        for (int i = 1; i < 3; i++)
        {
            mousePointers[i].position = first.position;
            mousePointers[i].moveDelta = first.moveDelta;
            mousePointers[i].hitObject = first.hitObject;
        }

        float now = Time.realtimeSinceStartup;
        if (moved)
        {
            if (tooltipDueTime != 0f)
                tooltipDueTime = now + tooltipDelaySeconds;
            else
                HideTooltip();
        }
        if (!held && hoverTarget != null && hoverTarget != first.hitObject)
        {
            HideTooltip();
            SetHighlighted(hoverTarget, false);
            hoverTarget = null;
        }
        for (int b = 0; b < 3; b++)
        {
            bool down = Input.GetMouseButtonDown(b);
            bool up = Input.GetMouseButtonUp(b);
            activePointer = mousePointers[b];
            activePointerId = -1 - b;
            if (down)
                activePointer.pressCamera = eventCamera;
            else if (activePointer.pressedObject != null)
                eventCamera = activePointer.pressCamera;
            DeliverPointerEvents(down, up);
        }
        activePointer = null;
        if (!held && hoverTarget != first.hitObject)
        {
            tooltipDueTime = now + tooltipDelaySeconds;
            hoverTarget = first.hitObject;
            SetHighlighted(hoverTarget, true);
        }
    }

    void PollTouches()
    {
        for (int i = 0; i < Input.touchCount; ++i)
        {
            Touch touch = Input.GetTouch(i);
            activePointerId = touch.fingerId;
            activePointer = PointerForFinger(activePointerId);
            bool pressed = (int)touch.phase == 0;
            bool released = (int)touch.phase == 3 || (int)touch.phase == 4;
            activePointer.moveDelta = pressed ? Vector2.zero : touch.position - activePointer.position;
            activePointer.position = touch.position;
            activePointer.hitObject = HitObjectAt(activePointer.position);
            lastPointerPosition = activePointer.position;
            if (pressed)
                activePointer.pressCamera = eventCamera;
            else if (activePointer.pressedObject != null)
                eventCamera = activePointer.pressCamera;
            DeliverPointerEvents(pressed, released);
            if (released)
                ForgetFinger(activePointerId);
            activePointer = null;
        }
    }

    void PollKeysAndController()
    {
        activePointerId = kKeyboardPointerId;
        activePointer = controllerPointer;
        bool inputFocus = selection.GetComponent("TextInputField") != null;
        bool submitDown = (keyboardEnabled && (Input.GetKeyDown(KeyCode.Return) ||
                                               (!inputFocus && Input.GetKeyDown(KeyCode.Space)))) ||
                          (controllerEnabled && Input.GetKeyDown((KeyCode)330));
        bool submitUp = (keyboardEnabled && (Input.GetKeyUp(KeyCode.Return) ||
                                             (!inputFocus && Input.GetKeyUp(KeyCode.Space)))) ||
                        (controllerEnabled && Input.GetKeyUp((KeyCode)330));
        if (submitDown || submitUp)
        {
            controllerPointer.hitObject = selection;
            DeliverPointerEvents(submitDown, submitUp);
        }
        int vertical = 0;
        int horizontal = 0;
        if (keyboardEnabled)
        {
            if (inputFocus)
            {
                vertical += KeyDirection(KeyCode.UpArrow, KeyCode.DownArrow);
                horizontal += KeyDirection(KeyCode.RightArrow, KeyCode.LeftArrow);
            }
            else
            {
                vertical += KeyDirection(KeyCode.W, KeyCode.UpArrow, KeyCode.S, KeyCode.DownArrow);
                horizontal += KeyDirection(KeyCode.D, KeyCode.RightArrow, KeyCode.A, KeyCode.LeftArrow);
            }
        }
        if (controllerEnabled)
        {
            if (!string.IsNullOrEmpty(verticalAxis))
                vertical += AxisDirection(verticalAxis);
            if (!string.IsNullOrEmpty(horizontalAxis))
                horizontal += AxisDirection(horizontalAxis);
        }
        if (vertical != 0 && selection != null)
            Send(selection, NotifyKey, vertical > 0 ? KeyCode.UpArrow : KeyCode.DownArrow);
        if (horizontal != 0 && selection != null)
            Send(selection, NotifyKey, horizontal > 0 ? KeyCode.RightArrow : KeyCode.LeftArrow);
        if (keyboardEnabled && Input.GetKeyDown(KeyCode.Tab) && selection != null)
            Send(selection, NotifyKey, KeyCode.Tab);
        if (controllerEnabled && Input.GetKeyUp((KeyCode)331) && selection != null)
            Send(selection, NotifyKey, KeyCode.Escape);
        activePointer = null;
    }

    void DeliverPointerEvents(bool pressed, bool released)
    {
        MouseOrTouch pointer = activePointer;
        if (pressed)
        {
            HideTooltip();
            pointer.pressedObject = pointer.hitObject;
            pointer.clickMode = ClickMode.Always;
            pointer.dragTotal = Vector2.zero;
            if (pointer.pressedObject != null)
                Send(pointer.pressedObject, NotifyPress, true);
            if (pointer.pressedObject != selection)
            {
                HideTooltip();
                SetSelection(null);
            }
        }
        else if (pointer.pressedObject != null && pointer.moveDelta.magnitude != 0f)
        {
            HideTooltip();
            pointer.dragTotal += pointer.moveDelta;
            bool wasNone = pointer.clickMode == ClickMode.None;
            Send(pointer.pressedObject, NotifyDrag, pointer.moveDelta);
            if (wasNone)
                pointer.clickMode = ClickMode.None;
            else if (pointer.clickMode == ClickMode.WithinSlop)
            {
                float slop = pointer == mousePointers[0] ? mouseClickSlop
                                                         : Mathf.Max(touchClickSlop, Screen.height * 0.1f);
                if (pointer.dragTotal.magnitude > slop)
                    pointer.clickMode = ClickMode.None;
            }
        }
        if (released)
        {
            HideTooltip();
            GameObject pressedObject = pointer.pressedObject;
            if (pressedObject != null)
            {
                Send(pressedObject, NotifyPress, false);
                if (pressedObject == hoverTarget)
                    Send(pressedObject, NotifyHover, true);
                if (pressedObject == pointer.hitObject)
                {
                    if (pressedObject != selection)
                    {
                        selection = pressedObject;
                        Send(pressedObject, NotifySelect, true);
                    }
                    else
                        selection = pressedObject;
                    if (pointer.clickMode != ClickMode.None)
                        Send(pressedObject, NotifyClick, null);
                }
                else if (pointer.hitObject != null)
                    Send(pointer.hitObject, NotifyDrop, pressedObject);
            }
            pointer.pressedObject = null;
        }
    }
}
