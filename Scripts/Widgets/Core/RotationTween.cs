using TavroEngine;

/// Tweens the local rotation between two sets of Euler angles (degrees).
public class RotationTween : TweenBase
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

    public Quaternion rotation
    {
        get { return Target().localRotation; }
        set { Target().localRotation = value; }
    }

    protected override void Apply(float value)
    {
        rotation = Quaternion.Slerp(Quaternion.FromEulerDegrees(from), Quaternion.FromEulerDegrees(to), value);
    }

    public static RotationTween StartOn(GameObject go, float duration, Quaternion localRotation)
    {
        RotationTween tween = StartOn<RotationTween>(go, duration);
        tween.from = tween.rotation.eulerDegrees;
        tween.to = localRotation.eulerDegrees;
        return tween;
    }
}
