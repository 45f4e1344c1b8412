using TavroEngine;

/// Tints a target while it is hovered or pressed and back to its rest colour.
public class PressColorReaction : MonoBehaviour
{
    const string kNoColourSource = " has nothing to colour (no widget, renderer or light)";

    public GameObject affectedObject;
    public Color hoverValue = new Color(0.6f, 1f, 0.2f, 1f);
    public Color pressedValue = new Color(0.5f, 0.5f, 0.5f, 1f);
    public float duration = 0.2f;
    [SerializeField] Color restValue;
    [SerializeField] bool initialised;
    [SerializeField] bool started;
    [SerializeField] bool highlighted;

    public Color defaultColor
    {
        get
        {
            if (!initialised)
                Init();
            return restValue;
        }
        set { restValue = value; }
    }

    void Init()
    {
        initialised = true;
        if (affectedObject == null)
            affectedObject = gameObject;
        UIWidget widget = affectedObject.GetComponent<UIWidget>();
        if (widget != null)
        {
            restValue = widget.GetColor();
            return;
        }
        Renderer r = affectedObject.renderer;
        if (r != null)
        {
            restValue = r.material.GetPrimaryColor();
            return;
        }
        Light l = affectedObject.light;
        if (l != null)
        {
            restValue = l.color;
            return;
        }
        Debug.LogWarning(KitTools.HierarchyPath(affectedObject) + kNoColourSource, this);
        enabled = false;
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
        ColourTween tween = affectedObject.GetComponent<ColourTween>();
        if (tween != null)
        {
            tween.color = restValue;
            tween.enabled = false;
        }
    }

    void NotifyPress(bool pressed)
    {
        if (!initialised)
            Init();
        if (!enabled)
            return;
        ColourTween.StartOn(affectedObject, duration, pressed ? pressedValue : restValue);
    }

    void NotifyHover(bool over)
    {
        if (!enabled)
            return;
        if (!initialised)
            Init();
        if (!enabled)
            return;
        ColourTween.StartOn(affectedObject, duration, over ? hoverValue : restValue);
        highlighted = over;
    }
}
