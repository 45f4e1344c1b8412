using TavroEngine;

/// A part of a screen that the screen finds by its object's name.
public class ScreenElement : MonoBehaviour
{
    public ScreenBase owner;
    public bool visible = true;

    public bool IsVisible() { return visible; }

    public void SetVisible(bool value)
    {
        visible = value;
        ApplyActive(value);
    }

    public void ApplyActive(bool value)
    {
        if (gameObject.active != value)
            gameObject.SetActiveRecursively(value);
    }
}
