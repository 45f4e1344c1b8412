using TavroEngine;

public enum BarOrientation
{
    Horizontal = 0,
    Vertical = 1,
}

public delegate void ScrollBarChanged(UIScrollBar bar);

/// A track and a thumb: the thumb's length is the bar size and its place
/// along the track the value. Pressing or dragging the track jumps the value
/// to the pointer; dragging the thumb moves it from where it was grabbed.
public class UIScrollBar : MonoBehaviour
{
    public SpriteWidget background;
    public SpriteWidget foreground;
    Transform cachedTransform;
    Camera cachedCamera;
    public ScrollBarChanged changed;
    public BarOrientation orientation = BarOrientation.Horizontal;
    public bool inverted;
    public float value;
    public float barSize = 1f;
    bool layoutDirty;
    Vector2 thumbPressPoint = Vector2.zero;

    public float Value
    {
        get { return value; }
        set
        {
            float v = Mathf.ClampToUnit(value);
            if (this.value != v)
            {
                this.value = v;
                layoutDirty = true;
                if (changed != null)
                    changed(this);
            }
        }
    }

    public float BarSize
    {
        get { return barSize; }
        set
        {
            float v = Mathf.ClampToUnit(value);
            if (barSize != v)
            {
                barSize = v;
                layoutDirty = true;
                if (changed != null)
                    changed(this);
            }
        }
    }

    public float Alpha
    {
        get
        {
            if (foreground != null)
                return foreground.color.a;
            if (background != null)
                return background.color.a;
            return 0f;
        }
        set
        {
            ApplyAlpha(foreground, value);
            ApplyAlpha(background, value);
        }
    }

    static void ApplyAlpha(UIWidget w, float a)
    {
        if (w == null)
            return;
        w.SetAlpha(a);
        w.gameObject.SetActive(w.color.a > 0.001f);
    }

    public BarOrientation Orientation
    {
        get { return orientation; }
        set
        {
            if (orientation == value)
                return;
            orientation = value;
            layoutDirty = true;
            if (background == null)
                return;
            Transform t = background.CachedTransform();
            Vector3 s = t.localScale;
            if ((value == BarOrientation.Vertical && s.x > s.y) || (value == BarOrientation.Horizontal && s.x < s.y))
            {
                float x = s.x;
                s.x = s.y;
                s.y = x;
                t.localScale = s;
                ApplyLayout();
                if (background.collider != null)
                    KitTools.FitBoxCollider(background.gameObject);
                if (foreground != null && foreground.collider != null)
                    KitTools.FitBoxCollider(foreground.gameObject);
            }
        }
    }

    public bool Inverted
    {
        get { return inverted; }
        set
        {
            if (inverted != value)
            {
                inverted = value;
                layoutDirty = true;
            }
        }
    }

    public SpriteWidget Background
    {
        get { return background; }
        set
        {
            if (background != value)
            {
                background = value;
                layoutDirty = true;
            }
        }
    }

    public SpriteWidget Foreground
    {
        get { return foreground; }
        set
        {
            if (foreground != value)
            {
                foreground = value;
                layoutDirty = true;
            }
        }
    }

    public Transform CachedTransform
    {
        get
        {
            if (cachedTransform == null)
                cachedTransform = transform;
            return cachedTransform;
        }
    }

    public Camera CachedCamera
    {
        get
        {
            if (cachedCamera == null)
                cachedCamera = KitTools.CameraForLayer(gameObject.layer);
            return cachedCamera;
        }
    }

    public void ValueFromLocalPoint(Vector2 p)
    {
        if (background == null || foreground == null)
            return;
        Bounds bt = KitTools.GetRelativeBoundsOf(CachedTransform, background);
        Bounds ft = KitTools.GetRelativeBoundsOf(CachedTransform, foreground);
        float v;
        if (orientation == BarOrientation.Horizontal)
        {
            float range = bt.size.x - ft.size.x;
            float start = bt.center.x - range * 0.5f;
            v = range > 0f ? (p.x - start) / range : 0f;
        }
        else
        {
            float range = bt.size.y - ft.size.y;
            float start = bt.center.y - range * 0.5f;
            v = range > 0f ? 1f - (p.y - start) / range : 0f;
        }
        if (inverted)
            v = 1f - v;
        Value = v;
    }

    public void ValueFromScreenPoint(Vector2 q)
    {
        Camera cam = CachedCamera;
        if (cam == null)
            return;
        Transform t = CachedTransform;
        Plane plane = new Plane(t.rotation * Vector3.back, t.position);
        Ray ray = cam.ScreenPointToRay(new Vector3(q.x, q.y, 0f));
        float distance;
        if (!plane.IntersectRay(ray, out distance))
            return;
        ValueFromLocalPoint(t.InverseTransformPoint(ray.PointAt(distance)));
    }

    void TakeEventCamera()
    {
        Camera c = UICamera.GetEventCamera();
        if (c != null)
            cachedCamera = c;
    }

    public void OnTrackPress(GameObject go, bool pressed)
    {
        TakeEventCamera();
        ValueFromScreenPoint(UICamera.GetLastPointerPosition());
    }

    public void OnTrackDrag(GameObject go, Vector2 delta)
    {
        TakeEventCamera();
        ValueFromScreenPoint(UICamera.GetLastPointerPosition());
    }

    public void OnThumbPress(GameObject go, bool pressed)
    {
        if (!pressed)
            return;
        TakeEventCamera();
        Camera cam = CachedCamera;
        if (cam == null || foreground == null)
            return;
        Bounds b = KitTools.WidgetBoundsWorld(foreground.CachedTransform());
        thumbPressPoint = cam.WorldToScreenPoint(b.center);
    }

    public void OnThumbDrag(GameObject go, Vector2 delta)
    {
        TakeEventCamera();
        MouseOrTouch pointer = UICamera.GetActivePointer();
        if (pointer == null)
            return;
        ValueFromScreenPoint(thumbPressPoint + pointer.dragTotal);
    }

    public void ApplyLayout()
    {
        layoutDirty = false;
        if (background == null || foreground == null)
            return;
        barSize = Mathf.ClampToUnit(barSize);
        value = Mathf.ClampToUnit(value);
        Vector4 bb = background.BorderSize();
        Vector4 fb = foreground.BorderSize();
        Transform track = background.CachedTransform();
        Transform thumb = foreground.CachedTransform();
        Vector3 s = track.localScale;
        float iw = Mathf.Max(0f, s.x - bb.x - bb.z);
        float ih = Mathf.Max(0f, s.y - bb.y - bb.w);
        float pos = inverted ? 1f - value : value;
        if (orientation == BarOrientation.Horizontal)
        {
            background.SetPivot(WidgetPivot.Left);
            foreground.SetPivot(WidgetPivot.Left);
            track.localPosition = Vector3.zero;
            thumb.localPosition = new Vector3(bb.x - fb.x + (iw - iw * barSize) * pos, 0f, 0f);
            thumb.localScale = new Vector3(iw * barSize + fb.x + fb.z, ih + fb.y + fb.w, 1f);
        }
        else
        {
            background.SetPivot(WidgetPivot.Top);
            foreground.SetPivot(WidgetPivot.Top);
            track.localPosition = Vector3.zero;
            thumb.localPosition = new Vector3(0f, -bb.y + fb.y - (ih - ih * barSize) * pos, 0f);
            thumb.localScale = new Vector3(iw + fb.x + fb.z, ih * barSize + fb.y + fb.w, 1f);
        }
        if (pos > 0.001f && pos < 0.999f)
            foreground.SnapToPixels();
    }

    void Start()
    {
        if (background != null && background.collider != null)
        {
            WidgetEventRelay relay = WidgetEventRelay.ForObject(background.gameObject);
            relay.pressHandler += OnTrackPress;
            relay.dragHandler += OnTrackDrag;
        }
        if (foreground != null && foreground.collider != null)
        {
            WidgetEventRelay relay = WidgetEventRelay.ForObject(foreground.gameObject);
            relay.pressHandler += OnThumbPress;
            relay.dragHandler += OnThumbDrag;
        }
        ApplyLayout();
    }

    void Update()
    {
        if (layoutDirty)
            ApplyLayout();
    }
}
