using TavroEngine;

/// A text in a box stretched to fit it, shown until hidden or for a time.
/// The panel on the bubble's object alone makes it visible or not.
public class TextBubble : MonoBehaviour
{
    public UIWidget background;
    public TextLabelWidget label;
    public WidgetPanel view;
    public float paddingX = 12f;
    public float paddingY = 12f;
    bool viewLookedUp;

    void Start()
    {
        LookUpView();
        if (view != null) view.enabled = false;
    }

    void LookUpView()
    {
        if (viewLookedUp) return;
        viewLookedUp = true;
        view = GetComponent<WidgetPanel>();
    }

    public void Show(string text) { Show(text, 0f); }

    /// With seconds above 0 the bubble hides itself after that time; a new
    /// show replaces the text and restarts the time.
    public void Show(string text, float seconds)
    {
        LookUpView();
        if (IsInvoking("Hide")) CancelInvoke("Hide");
        if (label != null)
        {
            label.SetText(text);
            Bounds bounds = KitTools.GetRelativeWidgetBounds(transform, label.transform);
            if (background != null)
            {
                Transform back = background.transform;
                back.localScale = new Vector3(bounds.size.x + paddingX, bounds.size.y + paddingY, back.localScale.z);
            }
            label.enabled = true;
        }
        if (background != null) background.enabled = true;
        if (view != null) view.enabled = true;
        if (seconds > 0f) Invoke("Hide", seconds);
    }

    public void Hide()
    {
        LookUpView();
        if (view != null) view.enabled = false;
    }
}
