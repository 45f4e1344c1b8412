using TavroEngine;

public enum SliderOrientation
{
    Horizontal = 0,
    Vertical = 1,
}

/// A value from 0 to 1, optionally snapped to steps, shown by stretching a
/// foreground (or filling a filled sprite) and moving a thumb; set by the
/// pointer on the slider's box or its thumb and by the arrow keys. Every
/// change is sent by name to a receiver, with `current` naming the sender
/// for the length of that message.
public class SliderControl : RealTimeBehaviour
{
    public const string kDefaultMessage = "OnSliderChanged";

    public static SliderControl current;

    public Transform foreground;
    public Transform thumb;
    public GameObject messageTarget;
    public string messageName = kDefaultMessage;
    BoxCollider ownCollider;
    Transform ownTransform;
    Transform foregroundTransform;
    UIWidget foregroundWidget;
    FilledSpriteWidget foregroundFill;
    public SliderOrientation orientation = SliderOrientation.Horizontal;
    public Vector2 foregroundFullSize = Vector2.zero;
    public int stepCount;
    public float unsteppedValue = 1f;
    public float value = 1f;
    bool initialised;

    public float Value
    {
        get { return value; }
        set { ApplyValue(value, false); }
    }

    public void ForceRefresh() { ApplyValue(unsteppedValue, true); }

    public void EnsureInitialised()
    {
        initialised = true;
        if (foreground != null)
        {
            foregroundWidget = foreground.GetComponent<UIWidget>();
            foregroundFill = foregroundWidget as FilledSpriteWidget;
            foregroundTransform = foreground;
            if (foregroundFullSize == Vector2.zero)
                foregroundFullSize = foreground.localScale;
        }
        else if (ownCollider != null)
        {
            if (foregroundFullSize == Vector2.zero)
                foregroundFullSize = ownCollider.size;
        }
        else
        {
            Debug.LogWarning("A slider needs a foreground or a box collider to show its value", this);
        }
    }

    public void ApplyValue(float requested, bool force)
    {
        if (!initialised)
            EnsureInitialised();
        float v = Mathf.ClampToUnit(requested);
        if (v < 0.001f)
            v = 0f;
        unsteppedValue = v;
        if (stepCount > 1)
            v = (float)System.Math.Round(v * (stepCount - 1), System.MidpointRounding.ToEven) / (stepCount - 1);
        if (!force && value == v)
            return;
        value = v;

        // A depth scale of 0 would leave the foreground's transform without an
        // inverse (and its children's bounds without numbers): widgets keep 1.
        Vector3 s = new Vector3(foregroundFullSize.x, foregroundFullSize.y, 1f);
        if (orientation == SliderOrientation.Horizontal)
            s.x *= value;
        else
            s.y *= value;

        if (foregroundFill != null)
        {
            foregroundFill.FillAmount = value;
        }
        else if (foreground != null)
        {
            foregroundTransform.localScale = s;
            if (foregroundWidget != null)
            {
                if (v > 0.001f)
                {
                    foregroundWidget.enabled = true;
                    foregroundWidget.FlagChanged();
                }
                else
                {
                    foregroundWidget.enabled = false;
                }
            }
        }

        if (thumb != null)
        {
            Vector3 p = thumb.localPosition;
            if (foregroundFill != null)
            {
                if (foregroundFill.Direction == FillDirection.Horizontal)
                    p.x = foregroundFill.InvertFill ? foregroundFullSize.x - s.x : s.x;
                else if (foregroundFill.Direction == FillDirection.Vertical)
                    p.y = foregroundFill.InvertFill ? foregroundFullSize.y - s.y : s.y;
            }
            else if (orientation == SliderOrientation.Horizontal)
            {
                p.x = s.x;
            }
            else
            {
                p.y = s.y;
            }
            thumb.localPosition = p;
        }

        if (messageTarget != null && !string.IsNullOrEmpty(messageName) && Application.isPlaying)
        {
            current = this;
            try
            {
                messageTarget.SendMessage(messageName, value, SendMessageOptions.DontRequireReceiver);
            }
            finally
            {
                current = null;
            }
        }
    }

    public void DragToPointer()
    {
        Camera cam = UICamera.GetEventCamera();
        MouseOrTouch pointer = UICamera.GetActivePointer();
        // A box fitted after the slider woke counts as well.
        if (ownCollider == null)
            ownCollider = collider as BoxCollider;
        if (ownCollider == null || cam == null || pointer == null)
            return;
        pointer.clickMode = UICamera.ClickMode.None;
        Transform t = ownTransform != null ? ownTransform : transform;
        Ray ray = cam.ScreenPointToRay(new Vector3(pointer.position.x, pointer.position.y, 0f));
        Plane plane = new Plane(t.rotation * Vector3.back, t.position);
        float distance;
        if (!plane.IntersectRay(ray, out distance))
            return;
        Vector3 q = t.InverseTransformPoint(ray.PointAt(distance));
        Vector3 size = ownCollider.size;
        Vector3 d = q + size * 0.5f - ownCollider.center;
        // A collider flat along the slider's axis has no pointer position to
        // offer: dividing by its size would store NaN in the value and in
        // every widget it drives.
        float extent = orientation == SliderOrientation.Horizontal ? size.x : size.y;
        if (!(extent > 0f))
            return;
        float v = orientation == SliderOrientation.Horizontal ? d.x / extent : d.y / extent;
        ApplyValue(v, false);
    }

    void NotifyPress(bool pressed)
    {
        if (pressed)
            DragToPointer();
    }

    void NotifyDrag(Vector2 delta) { DragToPointer(); }

    void NotifyKey(KeyCode key)
    {
        float step = stepCount > 1 ? 1f / (stepCount - 1) : 0.125f;
        if (orientation == SliderOrientation.Horizontal)
        {
            if (key == KeyCode.LeftArrow)
                ApplyValue(unsteppedValue - step, false);
            else if (key == KeyCode.RightArrow)
                ApplyValue(unsteppedValue + step, false);
        }
        else
        {
            if (key == KeyCode.DownArrow)
                ApplyValue(unsteppedValue - step, false);
            else if (key == KeyCode.UpArrow)
                ApplyValue(unsteppedValue + step, false);
        }
    }

    public void OnThumbPress(GameObject go, bool pressed)
    {
        if (pressed)
            DragToPointer();
    }

    public void OnThumbDrag(GameObject go, Vector2 delta) { DragToPointer(); }

    protected override void Awake()
    {
        base.Awake();
        ownTransform = transform;
        ownCollider = collider as BoxCollider;
    }

    protected override void Start()
    {
        base.Start();
        EnsureInitialised();
        if (Application.isPlaying && thumb != null && thumb.collider != null)
        {
            WidgetEventRelay relay = WidgetEventRelay.ForObject(thumb.gameObject);
            relay.pressHandler += OnThumbPress;
            relay.dragHandler += OnThumbDrag;
        }
        ApplyValue(unsteppedValue, true);
    }
}
