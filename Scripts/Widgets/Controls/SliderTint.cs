using TavroEngine;

/// Colours a widget by the value of the slider on its object, blending
/// between neighbouring entries of a colour list spread over 0..1; the
/// widget's own alpha is kept.
public class SliderTint : MonoBehaviour
{
    public UIWidget widget;
    public Color[] colours =
    {
        new Color(1f, 0f, 0f, 1f),
        new Color(1f, 0.9215686f, 0.0156863f, 1f),
        new Color(0f, 1f, 0f, 1f),
    };
    SliderControl slider;
    bool warnedNoSlider;

    void Start()
    {
        slider = GetComponent<SliderControl>();
        Refresh();
    }

    public void Refresh()
    {
        if (widget == null || colours == null || colours.Length == 0)
            return;
        // A slider that starts first sends its value here before this
        // component's own start has looked for it.
        if (slider == null)
            slider = GetComponent<SliderControl>();
        // Without a slider there is no value to show: said once, then left alone.
        if (slider == null)
        {
            if (!warnedNoSlider)
            {
                warnedNoSlider = true;
                Debug.LogWarning("A slider tint needs a slider on its game object", this);
            }
            return;
        }
        int n = colours.Length;
        float c = slider.value * (n - 1);
        int i = Mathf.FloorToInteger(c);
        Color result = colours[0];
        if (i >= 0)
        {
            if (i + 1 < n)
                result = Color.InterpolateClamped(colours[i], colours[i + 1], c - i);
            else if (i < n)
                result = colours[i];
            else
                result = colours[n - 1];
        }
        result.a = widget.color.a;
        widget.SetColor(result);
    }
}
