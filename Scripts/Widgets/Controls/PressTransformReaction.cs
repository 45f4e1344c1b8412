using TavroEngine;

/// What the offset, rotation and scale reactions share: the target, the
/// hover and press values, and tweening to them and back to the rest value
/// the target had when the reaction first ran.
public abstract class PressTransformReaction : MonoBehaviour
{
    public Transform affectedObject;
    public float duration = 0.2f;
    [SerializeField] bool initialised;
    [SerializeField] bool started;
    [SerializeField] bool highlighted;

    protected abstract Vector3 HoverValue { get; }
    protected abstract Vector3 PressedValue { get; }
    // Reads the rest value from the target.
    protected abstract void CaptureRest();
    // Puts the rest value into the target's running tween and stops it.
    protected abstract void StopAtRest();
    // Tweens the target to the value reacting to `change`, or back to rest.
    protected abstract void TweenTo(bool reacting, Vector3 change);

    void Init()
    {
        initialised = true;
        if (affectedObject == null)
            affectedObject = transform;
        CaptureRest();
    }

    void Start() { started = true; }

    void OnEnable()
    {
        if (started && highlighted)
            NotifyHover(UICamera.HasHighlight(gameObject));
    }

    void OnDisable()
    {
        if (affectedObject != null)
            StopAtRest();
    }

    void NotifyPress(bool pressed)
    {
        if (!enabled)
            return;
        if (!initialised)
            Init();
        TweenTo(pressed, PressedValue);
    }

    void NotifyHover(bool over)
    {
        if (!enabled)
            return;
        if (!initialised)
            Init();
        TweenTo(over, HoverValue);
        highlighted = over;
    }
}
