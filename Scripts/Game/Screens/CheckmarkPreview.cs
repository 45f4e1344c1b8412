using TavroEngine;

/// Shows an unchecked box's check mark while the box is previewed (the
/// toolkit's selection message with a bool).
public class CheckmarkPreview : MonoBehaviour
{
    public UIWidget checkmark;
    public CheckMarkToggle checkbox;
    bool initialised;

    public void Init()
    {
        if (initialised) return;
        initialised = true;
        checkbox = GetComponent<CheckMarkToggle>();
        if (checkbox != null) checkmark = checkbox.checkMark;
    }

    public void SetPreview(bool on)
    {
        Init();
        if (checkmark != null && checkbox != null && !checkbox.IsChecked())
            checkmark.SetAlpha(on ? 1f : 0f);
    }
}
