using TavroEngine;

/// Moves a target by an offset while it is hovered or pressed.
public class PressOffsetReaction : PressTransformReaction
{
    public Vector3 hoverValue = Vector3.zero;
    public Vector3 pressedValue = new Vector3(2f, -2f, 0f);
    [SerializeField] Vector3 restValue;

    protected override Vector3 HoverValue { get { return hoverValue; } }
    protected override Vector3 PressedValue { get { return pressedValue; } }

    protected override void CaptureRest() { restValue = affectedObject.localPosition; }

    protected override void StopAtRest()
    {
        PositionTween tween = affectedObject.GetComponent<PositionTween>();
        if (tween != null)
        {
            tween.position = restValue;
            tween.enabled = false;
        }
    }

    protected override void TweenTo(bool reacting, Vector3 change)
    {
        Vector3 position = reacting ? restValue + change : restValue;
        PositionTween.StartOn(affectedObject.gameObject, duration, position).easing = TweenEasing.EaseInOut;
    }
}
