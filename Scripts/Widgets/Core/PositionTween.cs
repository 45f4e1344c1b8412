using TavroEngine;

/// Tweens the local position.
public class PositionTween : TweenBase
{
    Transform cachedTransform;
    public Vector3 from;
    public Vector3 to;

    Transform Target()
    {
        if (cachedTransform == null)
            cachedTransform = transform;
        return cachedTransform;
    }

    public Vector3 position
    {
        get { return Target().localPosition; }
        set { Target().localPosition = value; }
    }

    protected override void Apply(float value) { position = from * (1f - value) + to * value; }

    public static PositionTween StartOn(GameObject go, float duration, Vector3 localPosition)
    {
        PositionTween tween = StartOn<PositionTween>(go, duration);
        tween.from = tween.position;
        tween.to = localPosition;
        return tween;
    }
}
