using TavroEngine;

/// Shows another atlas sprite on a sprite widget while the button is
/// hovered, pressed or disabled.
public class SpriteSwapButton : MonoBehaviour
{
    public SpriteWidget targetSprite;
    public string restSpriteName;
    public string overSpriteName;
    public string downSpriteName;
    public string disabledSprite;
    public bool isEnabled = true;

    public bool IsEnabled
    {
        get { return isEnabled; }
        set
        {
            if (isEnabled == value)
                return;
            isEnabled = value;
            Show(value ? restSpriteName : disabledSprite);
        }
    }

    void Show(string sprite)
    {
        if (targetSprite == null)
            return;
        targetSprite.SetSource(sprite);
        targetSprite.SnapToPixels();
    }

    void Start()
    {
        if (targetSprite == null)
            targetSprite = GetComponent<SpriteWidget>();
    }

    // Hover and press swap the sprite even while the button is disabled.
    void NotifyHover(bool over) { Show(over ? overSpriteName : restSpriteName); }

    void NotifyPress(bool pressed) { Show(pressed ? downSpriteName : restSpriteName); }
}
