using TavroEngine;

/// What a scroll view does when a drag ends.
public enum DragRelease
{
    /// No glide; the content is held inside the window while dragged.
    StopAtOnce = 0,
    /// Glide; the content is held inside the window while dragged.
    KeepMomentum = 1,
    /// Glide; the content may be dragged past the edges and springs back.
    MomentumThenSpringBack = 2,
}

/// When a scroll view's bars are shown.
public enum BarVisibility
{
    Always = 0,
    WhenContentOverflows = 1,
    WhileTouched = 2,
}

/// Turns the clipping panel on its object into a scroll view: it moves its
/// own transform (the panel and all content) and shifts the clip centre the
/// other way, so the window stays put while the content slides under it.
/// Drags, momentum, spring-back, the wheel and scroll bars move it.
public class ScrollViewPanel : RealTimeBehaviour
{
    public UIScrollBar horizontalBar;
    public UIScrollBar verticalBar;
    Transform cachedTransform;
    WidgetPanel panel;
    public bool keepInsidePanel = true;
    public bool lockWhenContentFits;
    public DragRelease releaseMotion = DragRelease.MomentumThenSpringBack;
    public Vector3 axisScale = Vector3.one;
    public float wheelFactor;
    public float momentumGain = 35f;
    public Vector2 resetAnchor = Vector2.zero;
    public bool reclipPending;
    public BarVisibility barVisibility = BarVisibility.WhenContentOverflows;
    Plane dragPlane;
    Vector3 lastDragPoint;
    bool isPressed;
    public Vector3 momentum = Vector3.zero;
    float wheelAccumulator;
    Bounds contentBounds;
    bool boundsValid;
    bool canMove;
    bool suppressBarEvents;
    int touchCount;

    public WidgetPanel Panel { get { return panel; } }
    public bool IsPressed { get { return isPressed; } }
    public int TouchCount { get { return touchCount; } }
    public float WheelAccumulator { get { return wheelAccumulator; } }

    public Bounds ContentBounds
    {
        get
        {
            if (!boundsValid)
            {
                boundsValid = true;
                Transform t = ContentTransform;
                contentBounds = KitTools.GetRelativeWidgetBounds(t, t);
            }
            return contentBounds;
        }
    }

    Transform ContentTransform
    {
        get
        {
            if (cachedTransform == null)
                cachedTransform = transform;
            return cachedTransform;
        }
    }

    bool SoftClips { get { return panel != null && panel.clipMode == 3; } }

    public bool ContentWiderThanPanel
    {
        get
        {
            if (panel == null)
                return false;
            float w = ContentBounds.size.x;
            if (SoftClips)
                w += panel.softEdge.x * 2f;
            return panel.clipRect.z < w;
        }
    }

    public bool ContentTallerThanPanel
    {
        get
        {
            if (panel == null)
                return false;
            float h = ContentBounds.size.y;
            if (SoftClips)
                h += panel.softEdge.y * 2f;
            return panel.clipRect.w < h;
        }
    }

    public bool ContentExceedsPanel
    {
        get
        {
            if (!lockWhenContentFits)
                return true;
            if (panel == null)
                panel = GetComponent<WidgetPanel>();
            if (panel == null)
                return true;
            Vector4 clip = panel.clipRect;
            Bounds b = ContentBounds;
            float hw = clip.z * 0.5f, hh = clip.w * 0.5f;
            if (!Mathf.Approximately(axisScale.x, 0f))
            {
                if (b.min.x < clip.x - hw || b.max.x > clip.x + hw)
                    return true;
            }
            if (!Mathf.Approximately(axisScale.y, 0f))
            {
                if (b.min.y < clip.y - hh || b.max.y > clip.y + hh)
                    return true;
            }
            return false;
        }
    }

    public void MoveContentBy(Vector3 d)
    {
        Transform t = ContentTransform;
        t.localPosition = t.localPosition + d;
        if (panel != null)
        {
            Vector4 clip = panel.ClipRect;
            clip.x -= d.x;
            clip.y -= d.y;
            panel.ClipRect = clip;
        }
        RefreshScrollBars(false);
    }

    public void MoveContentByWorld(Vector3 w)
    {
        Transform t = ContentTransform;
        Vector3 d = t.InverseTransformPoint(w) - t.InverseTransformPoint(Vector3.zero);
        MoveContentBy(d);
    }

    public void ConstrainToPanel(bool instant)
    {
        if (panel == null)
            return;
        Bounds b = ContentBounds;
        Vector3 offset = panel.OffsetIntoClipArea(b.min, b.max);
        if (offset.magnitude > 0.001f)
        {
            if (!instant && releaseMotion == DragRelease.MomentumThenSpringBack)
            {
                PanelSpring.Launch(panel.gameObject, ContentTransform.localPosition + offset, 13f);
            }
            else
            {
                MoveContentBy(offset);
                momentum = Vector3.zero;
                wheelAccumulator = 0f;
            }
        }
        else
        {
            StopSpring();
        }
    }

    public void StopSpring()
    {
        PanelSpring spring = GetComponent<PanelSpring>();
        if (spring != null)
            spring.enabled = false;
    }

    public void RefreshScrollBars(bool recalculateBounds)
    {
        if (panel == null)
            return;
        if (horizontalBar == null && verticalBar == null)
        {
            if (recalculateBounds)
                boundsValid = false;
            return;
        }
        if (recalculateBounds)
        {
            boundsValid = false;
            canMove = ContentExceedsPanel;
        }
        Vector4 clip = panel.clipRect;
        if (horizontalBar != null)
        {
            Bounds b = ContentBounds;
            Vector3 size = b.size;
            if (size.x > 0f)
            {
                float half = clip.z * 0.5f;
                float before = (clip.x - half) - b.min.x;
                float after = b.max.x - half - clip.x;
                if (SoftClips)
                {
                    before += panel.softEdge.x;
                    after -= panel.softEdge.x;
                }
                before = Mathf.ClampToUnit(before / size.x);
                after = Mathf.ClampToUnit(after / size.x);
                float total = before + after;
                suppressBarEvents = true;
                horizontalBar.BarSize = 1f - total;
                horizontalBar.Value = total > 0.001f ? before / total : 0f;
                suppressBarEvents = false;
            }
        }
        if (verticalBar != null)
        {
            Bounds b = ContentBounds;
            Vector3 size = b.size;
            if (size.y > 0f)
            {
                float half = clip.w * 0.5f;
                float before = (clip.y - half) - b.min.y;
                float after = b.max.y - half - clip.y;
                if (SoftClips)
                {
                    before += panel.softEdge.y;
                    after -= panel.softEdge.y;
                }
                before = Mathf.ClampToUnit(before / size.y);
                after = Mathf.ClampToUnit(after / size.y);
                float total = before + after;
                suppressBarEvents = true;
                verticalBar.BarSize = 1f - total;
                verticalBar.Value = total > 0.001f ? 1f - before / total : 0f;
                suppressBarEvents = false;
            }
        }
    }

    public void ScrollToFraction(float x, float y, bool barsOnly)
    {
        StopSpring();
        if (panel == null)
            return;
        Bounds b = ContentBounds;
        if (b.min.x == b.max.x || b.min.y == b.max.y)
            return;
        Vector4 clip = panel.clipRect;
        float hw = clip.z * 0.5f, hh = clip.w * 0.5f;
        float left = b.min.x + hw, right = b.max.x - hw;
        float bottom = b.min.y + hh, top = b.max.y - hh;
        if (SoftClips)
        {
            left -= panel.softEdge.x;
            right += panel.softEdge.x;
            bottom -= panel.softEdge.y;
            top += panel.softEdge.y;
        }
        float nx = Mathf.Lerp(left, right, x);
        float ny = Mathf.Lerp(top, bottom, y);
        if (!barsOnly)
        {
            Transform t = ContentTransform;
            Vector3 p = t.localPosition;
            if (axisScale.x != 0f)
                p.x += clip.x - nx;
            if (axisScale.y != 0f)
                p.y += clip.y - ny;
            t.localPosition = p;
        }
        // A locked axis keeps its clip centre too: moving the window where
        // the content may not follow would shift it on screen.
        if (axisScale.x == 0f)
            nx = clip.x;
        if (axisScale.y == 0f)
            ny = clip.y;
        panel.ClipRect = new Vector4(nx, ny, clip.z, clip.w);
        if (barsOnly)
            RefreshScrollBars(false);
    }

    public void ResetToAnchor()
    {
        boundsValid = false;
        ScrollToFraction(resetAnchor.x, resetAnchor.y, false);
        ScrollToFraction(resetAnchor.x, resetAnchor.y, true);
    }

    public void OnHorizontalBarChanged(UIScrollBar bar) { FollowBars(); }

    public void OnVerticalBarChanged(UIScrollBar bar) { FollowBars(); }

    void FollowBars()
    {
        if (suppressBarEvents)
            return;
        float x = horizontalBar != null ? horizontalBar.Value : 0f;
        float y = verticalBar != null ? verticalBar.Value : 0f;
        ScrollToFraction(x, y, false);
    }

    bool Live { get { return enabled && gameObject.activeInHierarchy; } }

    public void HandlePress(bool pressed)
    {
        if (!Live)
            return;
        touchCount += pressed ? 1 : -1;
        boundsValid = false;
        canMove = ContentExceedsPanel;
        if (!canMove)
            return;
        isPressed = pressed;
        if (pressed)
        {
            momentum = Vector3.zero;
            wheelAccumulator = 0f;
            StopSpring();
            lastDragPoint = UICamera.GetLastRayHit().point;
            dragPlane = new Plane(ContentTransform.rotation * Vector3.back, lastDragPoint);
        }
        else
        {
            // Stopping at once means no glide: the momentum built by the drag
            // would otherwise carry the content on after the release.
            if (releaseMotion == DragRelease.StopAtOnce)
                momentum = Vector3.zero;
            if (keepInsidePanel && panel != null && panel.clipMode != 0 &&
                releaseMotion == DragRelease.MomentumThenSpringBack)
                ConstrainToPanel(false);
        }
    }

    public void HandleDrag(Vector2 delta)
    {
        if (!Live || !canMove)
            return;
        MouseOrTouch pointer = UICamera.GetActivePointer();
        Camera cam = UICamera.GetEventCamera();
        if (pointer == null || cam == null)
            return;
        pointer.clickMode = UICamera.ClickMode.WithinSlop;
        Ray ray = cam.ScreenPointToRay(new Vector3(pointer.position.x, pointer.position.y, 0f));
        float distance;
        if (!dragPlane.IntersectRay(ray, out distance))
            return;
        Vector3 p = ray.PointAt(distance);
        Vector3 offset = p - lastDragPoint;
        lastDragPoint = p;
        if (offset.x != 0f || offset.y != 0f)
        {
            Transform t = ContentTransform;
            offset = t.InverseTransformDirection(offset);
            offset = Vector3.ComponentProduct(offset, axisScale);
            offset = t.TransformDirection(offset);
        }
        momentum = Vector3.InterpolateClamped(momentum, momentum + offset * (0.01f * momentumGain), 0.67f);
        MoveContentByWorld(offset);
        if (keepInsidePanel && panel != null && panel.clipMode != 0 &&
            releaseMotion != DragRelease.MomentumThenSpringBack)
            ConstrainToPanel(false);
    }

    public void HandleScroll(float delta)
    {
        if (!Live)
            return;
        canMove = ContentExceedsPanel;
        if (Mathf.Sign(wheelAccumulator) != Mathf.Sign(delta))
            wheelAccumulator = 0f;
        wheelAccumulator += delta * wheelFactor;
    }

    protected override void Awake()
    {
        base.Awake();
        cachedTransform = transform;
        panel = GetComponent<WidgetPanel>();
    }

    protected override void Start()
    {
        base.Start();
        RefreshScrollBars(true);
        if (horizontalBar != null)
        {
            horizontalBar.changed += OnHorizontalBarChanged;
            horizontalBar.Alpha = barVisibility == BarVisibility.Always || ContentWiderThanPanel ? 1f : 0f;
        }
        if (verticalBar != null)
        {
            verticalBar.changed += OnVerticalBarChanged;
            verticalBar.Alpha = barVisibility == BarVisibility.Always || ContentTallerThanPanel ? 1f : 0f;
        }
    }

    // Bars may outlive the view: they must not call into it once it is gone.
    void OnDestroy()
    {
        if (horizontalBar != null)
            horizontalBar.changed -= OnHorizontalBarChanged;
        if (verticalBar != null)
            verticalBar.changed -= OnVerticalBarChanged;
    }

    static void FadeBar(UIScrollBar bar, bool show, float dt)
    {
        if (bar == null)
            return;
        float current = bar.Alpha;
        float a = Mathf.ClampToUnit(current + (show ? dt * 6f : -dt * 3f));
        if (a != current)
            bar.Alpha = a;
    }

    void Update()
    {
        if (reclipPending)
        {
            reclipPending = false;
            boundsValid = false;
            ScrollToFraction(resetAnchor.x, resetAnchor.y, true);
        }
        if (!Application.isPlaying)
            return;
        float dt = TakeRealDelta();
        if (barVisibility != BarVisibility.Always)
        {
            bool showV = false, showH = false;
            if (barVisibility != BarVisibility.WhileTouched || touchCount > 0)
            {
                showV = ContentTallerThanPanel;
                showH = ContentWiderThanPanel;
            }
            FadeBar(verticalBar, showV, dt);
            FadeBar(horizontalBar, showH, dt);
        }
        if (canMove && !isPressed)
        {
            momentum += axisScale * (-wheelAccumulator * 0.05f);
            if (momentum.magnitude > 0.0001f)
            {
                wheelAccumulator = KitUtil.SpringBlend(wheelAccumulator, 0f, 20f, dt);
                Vector3 offset = KitUtil.DampedStep(ref momentum, 9f, dt);
                MoveContentByWorld(offset);
                if (keepInsidePanel && panel != null && panel.clipMode != 0)
                    ConstrainToPanel(false);
                return;
            }
            wheelAccumulator = 0f;
        }
        KitUtil.DampedStep(ref momentum, 9f, dt);
    }
}
