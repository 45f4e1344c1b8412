using TavroEngine;

/// Blends the screen's transform between two reference transforms.
public class TransformTransition : ScreenTransition
{
    public Transform from;
    public Transform to;
    Transform ownTransform;

    public static TransformTransition Begin(GameObject go, float duration, Transform from, Transform to)
    {
        TransformTransition transition = Begin<TransformTransition>(go, duration);
        transition.from = from;
        transition.to = to;
        return transition;
    }

    protected override void Sample(float v)
    {
        if (from == null || to == null) return;
        if (ownTransform == null) ownTransform = transform;
        ownTransform.position = from.position * (1f - v) + to.position * v;
        ownTransform.localScale = from.localScale * (1f - v) + to.localScale * v;
        ownTransform.rotation = Quaternion.Slerp(from.rotation, to.rotation, v);
    }
}
