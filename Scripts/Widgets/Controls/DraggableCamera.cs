using TavroEngine;

/// Pans the camera on its object against the pointer's motion, glides on
/// after release, takes the wheel as a push, and keeps the widgets under
/// boundsRoot in view. Its drag relays forward the pointer to it.
public class DraggableCamera : RealTimeBehaviour
{
    public Transform boundsRoot;
    Camera cachedCamera;
    Transform cachedTransform;
    public Vector2 axisScale = Vector2.one;
    public float wheelFactor;
    public DragRelease releaseMotion = DragRelease.MomentumThenSpringBack;
    public float momentumGain = 35f;
    bool isPressed;
    public Vector2 momentum = Vector2.zero;
    Bounds rootBounds;
    float wheelAccumulator;

    public float WheelAccumulator { get { return wheelAccumulator; } }

    protected override void Awake()
    {
        base.Awake();
        cachedCamera = GetComponent<Camera>();
        cachedTransform = transform;
        if (boundsRoot == null)
        {
            Debug.LogError(KitTools.HierarchyPath(gameObject) + " needs a bounds root to drag the camera within", this);
            enabled = false;
        }
    }

    public Vector3 OffsetIntoView()
    {
        if (boundsRoot == null || boundsRoot.childCount == 0 || cachedCamera == null)
            return Vector3.zero;
        Rect r = cachedCamera.rect;
        float w = Screen.width, h = Screen.height;
        Vector3 lowerLeft = cachedCamera.ScreenToWorldPoint(new Vector3(r.x * w, r.y * h, 0f));
        Vector3 upperRight = cachedCamera.ScreenToWorldPoint(new Vector3((r.x + r.width) * w, (r.y + r.height) * h, 0f));
        Vector2 offset = KitUtil.FitRectOffset(new Vector2(rootBounds.min.x, rootBounds.min.y),
                                               new Vector2(rootBounds.max.x, rootBounds.max.y),
                                               new Vector2(lowerLeft.x, lowerLeft.y), new Vector2(upperRight.x, upperRight.y));
        return new Vector3(offset.x, offset.y, 0f);
    }

    public bool KeepRootInView(bool immediate)
    {
        if (cachedTransform == null || boundsRoot == null)
            return false;
        Vector3 offset = OffsetIntoView();
        if (!(offset.magnitude > 0f))
            return false;
        if (immediate)
        {
            cachedTransform.position = cachedTransform.position - offset;
        }
        else
        {
            SpringMover mover = SpringMover.StartOn(gameObject, cachedTransform.position - offset, 13f);
            mover.worldSpace = true;
            mover.useRealTime = true;
        }
        return true;
    }

    void StopMover()
    {
        SpringMover mover = GetComponent<SpringMover>();
        if (mover != null)
            mover.enabled = false;
    }

    public void HandlePress(bool pressed)
    {
        if (boundsRoot == null)
            return;
        isPressed = pressed;
        if (pressed)
        {
            rootBounds = KitTools.WidgetBoundsWorld(boundsRoot);
            momentum = Vector2.zero;
            wheelAccumulator = 0f;
            StopMover();
        }
        else if (releaseMotion == DragRelease.MomentumThenSpringBack)
        {
            KeepRootInView(false);
        }
    }

    public void HandleDrag(Vector2 delta)
    {
        MouseOrTouch pointer = UICamera.GetActivePointer();
        if (pointer != null)
            pointer.clickMode = UICamera.ClickMode.WithinSlop;
        Vector2 offset = Vector2.ComponentProduct(delta, -axisScale);
        cachedTransform.localPosition = cachedTransform.localPosition + new Vector3(offset.x, offset.y, 0f);
        momentum = Vector2.InterpolateClamped(momentum, momentum + offset * (0.01f * momentumGain), 0.67f);
        if (releaseMotion != DragRelease.MomentumThenSpringBack && KeepRootInView(true))
        {
            momentum = Vector2.zero;
            wheelAccumulator = 0f;
        }
    }

    public void HandleScroll(float delta)
    {
        if (!enabled || !gameObject.activeInHierarchy)
            return;
        if (Mathf.Sign(wheelAccumulator) != Mathf.Sign(delta))
            wheelAccumulator = 0f;
        wheelAccumulator += delta * wheelFactor;
    }

    void Update()
    {
        float dt = TakeRealDelta();
        if (isPressed)
        {
            StopMover();
            wheelAccumulator = 0f;
            return;
        }
        momentum += axisScale * (wheelAccumulator * 20f);
        wheelAccumulator = KitUtil.SpringBlend(wheelAccumulator, 0f, 20f, dt);
        if (momentum.magnitude > 0.01f)
        {
            Vector2 step = KitUtil.DampedStep(ref momentum, 9f, dt);
            cachedTransform.localPosition = cachedTransform.localPosition + new Vector3(step.x, step.y, 0f);
            rootBounds = KitTools.WidgetBoundsWorld(boundsRoot);
            if (!KeepRootInView(releaseMotion == DragRelease.StopAtOnce))
                StopMover();
            return;
        }
        wheelAccumulator = 0f;
    }
}
