using TavroEngine;

/// Scales a target while it is hovered or pressed (factors of its rest scale).
public class PressScaleReaction : PressTransformReaction
{
    public Vector3 hoverValue = new Vector3(1.1f, 1.1f, 1.1f);
    public Vector3 pressedValue = new Vector3(1.05f, 1.05f, 1.05f);
    [SerializeField] Vector3 restValue;

    protected override Vector3 HoverValue { get { return hoverValue; } }
    protected override Vector3 PressedValue { get { return pressedValue; } }

    protected override void CaptureRest() { restValue = affectedObject.localScale; }

    protected override void StopAtRest()
    {
        ScaleTween tween = affectedObject.GetComponent<ScaleTween>();
        if (tween != null)
        {
            tween.scale = restValue;
            tween.enabled = false;
        }
    }

    protected override void TweenTo(bool reacting, Vector3 change)
    {
        Vector3 scale = reacting ? new Vector3(restValue.x * change.x, restValue.y * change.y, restValue.z * change.z)
                                 : restValue;
        ScaleTween.StartOn(affectedObject.gameObject, duration, scale).easing = TweenEasing.EaseInOut;
    }
}
