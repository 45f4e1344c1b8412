using TavroEngine;

/// Tweens the colour of the widget, the renderer's material and the light of
/// its game object.
public class ColourTween : TweenBase
{
    public Color from = Color.white;
    public Color to = Color.white;
    UIWidget targetWidget;
    Material targetMaterial;
    Light targetLight;

    protected override void Awake()
    {
        base.Awake();
        targetWidget = GetComponent<UIWidget>();
        Renderer r = renderer;
        if (r != null)
            targetMaterial = r.material;
        targetLight = light;
    }

    /// The widget's colour, else the light's, else the material's, else black.
    public Color color
    {
        get
        {
            if (targetWidget != null)
                return targetWidget.GetColor();
            if (targetLight != null)
                return targetLight.color;
            if (targetMaterial != null)
                return targetMaterial.GetPrimaryColor();
            return Color.black;
        }
        set
        {
            if (targetWidget != null)
                targetWidget.SetColor(value);
            if (targetMaterial != null)
                targetMaterial.SetPrimaryColor(value);
            if (targetLight != null)
            {
                targetLight.color = value;
                targetLight.enabled = value.r + value.g + value.b > 0.01f;
            }
        }
    }

    protected override void Apply(float value) { color = from * (1f - value) + to * value; }

    public static ColourTween StartOn(GameObject go, float duration, Color color)
    {
        ColourTween tween = StartOn<ColourTween>(go, duration);
        tween.from = tween.color;
        tween.to = color;
        return tween;
    }
}
