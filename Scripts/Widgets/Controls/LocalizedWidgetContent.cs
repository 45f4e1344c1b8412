using TavroEngine;

/// Replaces the text of the label (or the sprite of the sprite widget) beside
/// it by the translation of a key in the string lookup's current language;
/// translates again when the language changes.
public class LocalizedWidgetContent : MonoBehaviour
{
    public string key;
    [SerializeField] string lastLanguage;
    [SerializeField] bool started;

    void NotifyLanguageChanged(StringLookup lookup)
    {
        string language = lookup.ActiveLanguage;
        if (lastLanguage == language)
            return;
        UIWidget widget = GetComponent<UIWidget>();
        ITextLabel label = widget as ITextLabel;
        ISpriteSource sprite = label == null ? widget as ISpriteSource : null;
        // The text a label carries in the scene becomes its key the first time.
        if (string.IsNullOrEmpty(lastLanguage) && string.IsNullOrEmpty(key) && label != null)
            key = label.Text;
        // Without a widget the component's own object name stands in.
        string value = lookup.Translate(!string.IsNullOrEmpty(key) ? key : gameObject.name);
        if (label != null)
            label.SetText(value);
        else if (sprite != null)
        {
            sprite.SetSource(value);
            widget.SnapToPixels();
        }
        lastLanguage = language;
    }

    void Start()
    {
        started = true;
        StringLookup lookup = StringLookup.Instance;
        if (lookup != null)
            NotifyLanguageChanged(lookup);
    }

    void OnEnable()
    {
        if (!started)
            return;
        StringLookup lookup = StringLookup.Instance;
        if (lookup != null)
            NotifyLanguageChanged(lookup);
    }
}
