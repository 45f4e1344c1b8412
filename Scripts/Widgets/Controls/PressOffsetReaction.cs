using TavroEngine;

/// Moves a target by an offset while it is hovered or pressed.
public class PressOffsetReaction : MonoBehaviour
{
    public Transform affectedObject;
    public Vector3 hoverValue = Vector3.zero;
    public Vector3 pressedValue = new Vector3(2f, -2f, 0f);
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
        restValue = affectedObject.localPosition;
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
        PositionTween tween = affectedObject.GetComponent<PositionTween>();
        if (tween != null)
        {
            tween.position = restValue;
            tween.enabled = false;
        }
    }

    void MoveTo(Vector3 position)
    {
        PositionTween.StartOn(affectedObject.gameObject, duration, position).easing = TweenEasing.EaseInOut;
    }

    void NotifyPress(bool pressed)
    {
        if (!enabled)
            return;
        if (!initialised)
            Init();
        MoveTo(pressed ? restValue + pressedValue : restValue);
    }

    void NotifyHover(bool over)
    {
        if (!enabled)
            return;
        if (!initialised)
            Init();
        MoveTo(over ? restValue + hoverValue : restValue);
        highlighted = over;
    }
}
