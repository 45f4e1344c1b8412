using TavroEngine;

/// Scales a target while it is hovered or pressed.
public class PressScaleReaction : MonoBehaviour
{
    public Transform affectedObject;
    public Vector3 hoverValue = new Vector3(1.1f, 1.1f, 1.1f);
    public Vector3 pressedValue = new Vector3(1.05f, 1.05f, 1.05f);
    public float duration = 0.2f;
    [SerializeField] Vector3 restValue;
    [SerializeField] bool initialised;
    [SerializeField] bool started;
    [SerializeField] bool highlighted;

    void Init()
    {
        initialised = true;
        if (affectedObject == null)
            affectedObject = transform;
        restValue = affectedObject.localScale;
    }

    void Start() { started = true; }

    void OnEnable()
    {
        if (started && highlighted)
            NotifyHover(UICamera.HasHighlight(gameObject));
    }

    void OnDisable()
    {
        if (affectedObject == null)
            return;
        ScaleTween tween = affectedObject.GetComponent<ScaleTween>();
        if (tween != null)
        {
            tween.scale = restValue;
            tween.enabled = false;
        }
    }

    Vector3 Scaled(Vector3 factors)
    {
        return new Vector3(restValue.x * factors.x, restValue.y * factors.y, restValue.z * factors.z);
    }

    void ScaleTo(Vector3 scale)
    {
        ScaleTween.StartOn(affectedObject.gameObject, duration, scale).easing = TweenEasing.EaseInOut;
    }

    void NotifyPress(bool pressed)
    {
        if (!enabled)
            return;
        if (!initialised)
            Init();
        ScaleTo(pressed ? Scaled(pressedValue) : restValue);
    }

    void NotifyHover(bool over)
    {
        if (!enabled)
            return;
        if (!initialised)
            Init();
        ScaleTo(over ? Scaled(hoverValue) : restValue);
        highlighted = over;
    }
}
