using TavroEngine;

/// Turns a target while it is hovered or pressed.
public class PressRotationReaction : MonoBehaviour
{
    public Transform affectedObject;
    public Vector3 hoverValue = Vector3.zero;
    public Vector3 pressedValue = Vector3.zero;
    public float duration = 0.2f;
    [SerializeField] Quaternion restValue;
    [SerializeField] bool initialised;
    [SerializeField] bool started;
    [SerializeField] bool highlighted;

    void Init()
    {
        initialised = true;
        if (affectedObject == null)
            affectedObject = transform;
        restValue = affectedObject.localRotation;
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
        RotationTween tween = affectedObject.GetComponent<RotationTween>();
        if (tween != null)
        {
            tween.rotation = restValue;
            tween.enabled = false;
        }
    }

    void TurnTo(Quaternion rotation)
    {
        RotationTween.StartOn(affectedObject.gameObject, duration, rotation).easing = TweenEasing.EaseInOut;
    }

    void NotifyPress(bool pressed)
    {
        if (!enabled)
            return;
        if (!initialised)
            Init();
        TurnTo(pressed ? restValue * Quaternion.FromEulerDegrees(pressedValue) : restValue);
    }

    void NotifyHover(bool over)
    {
        if (!enabled)
            return;
        if (!initialised)
            Init();
        TurnTo(over ? restValue * Quaternion.FromEulerDegrees(hoverValue) : restValue);
        highlighted = over;
    }
}
