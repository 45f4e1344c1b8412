using TavroEngine;

/// Tweens the whole placement (world position, local scale, world rotation)
/// between two reference transforms.
public class TransformTween : TweenBase
{
    public Transform fromTransform;
    public Transform toTransform;
    Transform cachedTransform;

    protected override void Apply(float value)
    {
        if (fromTransform == null || toTransform == null)
            return;
        if (cachedTransform == null)
            cachedTransform = transform;
        cachedTransform.position = fromTransform.position * (1f - value) + toTransform.position * value;
        cachedTransform.localScale = fromTransform.localScale * (1f - value) + toTransform.localScale * value;
        cachedTransform.rotation = Quaternion.Slerp(fromTransform.rotation, toTransform.rotation, value);
    }

    public static TransformTween StartOn(GameObject go, float duration, Transform from, Transform to)
    {
        TransformTween tween = StartOn<TransformTween>(go, duration);
        tween.fromTransform = from;
        tween.toTransform = to;
        return tween;
    }
}
