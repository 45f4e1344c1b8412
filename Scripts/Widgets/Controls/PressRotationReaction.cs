using TavroEngine;

/// Turns a target while it is hovered or pressed (angles in degrees).
public class PressRotationReaction : PressTransformReaction
{
    public Vector3 hoverValue = Vector3.zero;
    public Vector3 pressedValue = Vector3.zero;
    [SerializeField] Quaternion restValue;

    protected override Vector3 HoverValue { get { return hoverValue; } }
    protected override Vector3 PressedValue { get { return pressedValue; } }

    protected override void CaptureRest() { restValue = affectedObject.localRotation; }

    protected override void StopAtRest()
    {
        RotationTween tween = affectedObject.GetComponent<RotationTween>();
        if (tween != null)
        {
            tween.rotation = restValue;
            tween.enabled = false;
        }
    }

    protected override void TweenTo(bool reacting, Vector3 change)
    {
        Quaternion rotation = reacting ? restValue * Quaternion.FromEulerDegrees(change) : restValue;
        RotationTween.StartOn(affectedObject.gameObject, duration, rotation).easing = TweenEasing.EaseInOut;
    }
}
