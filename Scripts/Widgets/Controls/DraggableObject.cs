using TavroEngine;

/// What a dragged object does after release.
public enum ObjectDragRelease
{
    StopAtOnce = 0,
    KeepMomentum = 1,
    MomentumThenSpringBack = 2,
}

/// Lets the pointer drag a target on a plane facing its panel, with a glide
/// after release, an optional hold inside the panel's clip area (with a
/// spring back) and the wheel as a push.
public class DraggableObject : RealTimeBehaviour
{
    public Transform target;
    WidgetPanel panel;
    public Vector3 axisScale = Vector3.one;
    public float wheelFactor;
    public bool keepInsidePanel;
    public ObjectDragRelease releaseMotion = ObjectDragRelease.MomentumThenSpringBack;
    public float momentumGain = 35f;
    Plane dragPlane;
    Vector3 lastDragPoint;
    bool isPressed;
    public Vector3 momentum = Vector3.zero;
    float wheelAccumulator;
    Bounds targetBounds;

    public float WheelAccumulator { get { return wheelAccumulator; } }
    public WidgetPanel Panel { get { return panel; } }

    public void FindPanel()
    {
        panel = target != null ? WidgetPanel.FindFor(target, false) : null;
        if (panel == null)
            keepInsidePanel = false;
    }

    bool Live { get { return enabled && gameObject.activeInHierarchy; } }

    void StopMover()
    {
        SpringMover mover = target.GetComponent<SpringMover>();
        if (mover != null)
            mover.enabled = false;
    }

    void NotifyPress(bool pressed)
    {
        if (!Live || target == null)
            return;
        isPressed = pressed;
        if (pressed)
        {
            if (keepInsidePanel && panel == null)
                FindPanel();
            if (keepInsidePanel)
                targetBounds = KitTools.GetRelativeWidgetBounds(panel.OwnTransform(), target);
            momentum = Vector3.zero;
            wheelAccumulator = 0f;
            StopMover();
            lastDragPoint = UICamera.GetLastRayHit().point;
            Quaternion rotation;
            if (panel != null)
                rotation = panel.OwnTransform().rotation;
            else
            {
                Camera cam = UICamera.GetEventCamera();
                rotation = cam != null ? cam.transform.rotation : Quaternion.identity;
            }
            dragPlane = new Plane(rotation * Vector3.back, lastDragPoint);
        }
        else if (keepInsidePanel && panel != null && panel.clipMode != 0 &&
                 releaseMotion == ObjectDragRelease.MomentumThenSpringBack)
        {
            panel.KeepInside(target, ref targetBounds, false);
        }
    }

    void NotifyDrag(Vector2 delta)
    {
        if (!Live || target == null)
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
        Vector3 point = ray.PointAt(distance);
        Vector3 offset = point - lastDragPoint;
        lastDragPoint = point;
        if (offset.x != 0f || offset.y != 0f)
        {
            offset = target.InverseTransformDirection(offset);
            offset = Vector3.ComponentProduct(offset, axisScale);
            offset = target.TransformDirection(offset);
        }
        momentum = Vector3.InterpolateClamped(momentum, momentum + offset * (0.01f * momentumGain), 0.67f);
        if (keepInsidePanel && panel != null)
        {
            Vector3 before = target.localPosition;
            target.position = target.position + offset;
            targetBounds.center = targetBounds.center + (target.localPosition - before);
            if (releaseMotion != ObjectDragRelease.MomentumThenSpringBack && panel.clipMode != 0 &&
                panel.KeepInside(target, ref targetBounds, true))
            {
                momentum = Vector3.zero;
                wheelAccumulator = 0f;
            }
        }
        else
        {
            target.position = target.position + offset;
        }
    }

    void NotifyScroll(float amount)
    {
        if (!Live)
            return;
        if (Mathf.Sign(wheelAccumulator) != Mathf.Sign(amount))
            wheelAccumulator = 0f;
        wheelAccumulator += amount * wheelFactor;
    }

    void LateUpdate()
    {
        float delta = TakeRealDelta();
        if (target == null)
            return;
        if (isPressed)
        {
            StopMover();
            wheelAccumulator = 0f;
            return;
        }
        momentum += axisScale * (-wheelAccumulator * 0.05f);
        wheelAccumulator = KitUtil.SpringBlend(wheelAccumulator, 0f, 20f, delta);
        if (momentum.magnitude > 0.0001f)
        {
            if (panel == null)
                FindPanel();
            if (panel == null)
                return;
            target.position = target.position + KitUtil.DampedStep(ref momentum, 9f, delta);
            if (keepInsidePanel && panel.clipMode != 0)
            {
                targetBounds = KitTools.GetRelativeWidgetBounds(panel.OwnTransform(), target);
                if (!panel.KeepInside(target, ref targetBounds, releaseMotion == ObjectDragRelease.StopAtOnce))
                    StopMover();
            }
        }
        else
        {
            wheelAccumulator = 0f;
        }
    }
}
