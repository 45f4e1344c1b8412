using System.Collections.Generic;
using TavroEngine;
using Object = TavroEngine.Object;

/// A chat line: submitted input text moves into a scrolling text list, and
/// Return focuses the input again.
public class ChatInputRelay : MonoBehaviour
{
    public ScrollingTextList textList;
    public TextInputField input;
    public bool fillWithSampleLines;
    bool ignoreNextEnter;

    const string kSampleEven = "[FFFFFF]";
    const string kSampleOdd = "[AAAAAA]";
    const string kSampleText = "This is an example paragraph for the text list, testing line ";
    const string kSampleEnd = "[-]";

    void Start()
    {
        TextInputField own = GetComponent<TextInputField>();
        if (own != null)
            input = own;
        if (fillWithSampleLines && textList != null)
        {
            for (int i = 0; i < 30; i++)
                textList.AddLine((i % 2 == 0 ? kSampleEven : kSampleOdd) + kSampleText + i + kSampleEnd);
        }
    }

    void Update()
    {
        if (Input.GetKeyUp(KeyCode.Return))
        {
            if (!ignoreNextEnter && input != null && !input.IsFocused())
                input.SetFocused(true);
            ignoreNextEnter = false;
        }
    }

    /// The input's submit message.
    public void OnSubmitText()
    {
        if (textList != null && input != null)
        {
            string line = KitTools.RemoveColorSymbols(input.inputText);
            if (!string.IsNullOrEmpty(line))
            {
                textList.AddLine(line);
                input.SetText("");
                input.SetFocused(false);
            }
        }
        ignoreNextEnter = true;
    }
}

/// Loads a level by name when its object is clicked.
public class LevelLoadButton : MonoBehaviour
{
    public string targetLevel;

    public void LoadLevel()
    {
        if (!string.IsNullOrEmpty(targetLevel))
            Application.LoadLevel(targetLevel);
    }

    void NotifyClick() { LoadLevel(); }
}

/// Plays a character's idle clip and now and then cross-fades to one of its
/// break clips (those named after the idle clip), never the same twice in a row.
public class IdleBreaks : MonoBehaviour
{
    public const string kIdleName = "idle";
    const string kNoAnimation = ": an idle animator needs an animation component; it is removed";

    new Animation animation;
    AnimationClip idleClip;
    List<AnimationClip> breakClips = new List<AnimationClip>();
    float nextBreakTime;
    int lastIndex;

    public AnimationClip IdleClip { get { return idleClip; } }
    public List<AnimationClip> BreakClips { get { return breakClips; } }
    public float NextBreakTime { get { return nextBreakTime; } }
    public int LastIndex { get { return lastIndex; } }

    void Start()
    {
        animation = GetComponent<Animation>();
        if (animation == null)
        {
            Debug.LogWarning(KitTools.HierarchyPath(gameObject) + kNoAnimation);
            Object.Destroy(this);
            return;
        }
        int count = animation.GetStateCount();
        for (int i = 0; i < count; i++)
        {
            AnimationState state = animation.GetStateAtIndex(i);
            AnimationClip clip = state != null ? state.clip : null;
            if (clip == null)
                continue;
            string name = clip.name;
            if (name == kIdleName)
            {
                state.layer = 0;
                idleClip = clip;
                animation.Play(name);
            }
            else if (name != null && name.StartsWith(kIdleName, System.StringComparison.Ordinal))
            {
                state.layer = 1;
                breakClips.Add(clip);
            }
        }
        if (breakClips.Count == 0)
            Object.Destroy(this);
    }

    void Update()
    {
        if (animation == null || breakClips.Count == 0)
            return;
        float now = Time.time;
        if (!(nextBreakTime < now))
            return;
        AnimationClip clip;
        if (breakClips.Count == 1)
        {
            clip = breakClips[0];
            nextBreakTime = now + clip.length + Random.Range(5f, 15f);
        }
        else
        {
            int count = breakClips.Count;
            int index = Random.Range(0, count - 1);
            if (index == lastIndex)
            {
                index++;
                if (index >= count)
                    index = 0;
            }
            lastIndex = index;
            clip = breakClips[index];
            nextBreakTime = now + clip.length + Random.Range(2f, 8f);
        }
        if (clip != null)
            animation.CrossFade(clip.name);
    }
}

/// Takes a widget's colour from a colour name chosen in a popup list.
public class ColorBySelection : MonoBehaviour
{
    public UIWidget widget;
    static Dictionary<string, int> colorNames;

    static readonly Color[] kColors =
    {
        new Color(1f, 1f, 1f, 1f),
        new Color(1f, 0f, 0f, 1f),
        new Color(0f, 1f, 0f, 1f),
        new Color(0f, 0f, 1f, 1f),
        new Color(1f, 0.9215686f, 0.0156863f, 1f),
        new Color(0f, 1f, 1f, 1f),
        new Color(1f, 0f, 1f, 1f),
    };

    public void OnSelectionText(string value)
    {
        if (widget == null)
            widget = GetComponent<UIWidget>();
        if (value == null)
            return;
        if (colorNames == null)
        {
            colorNames = new Dictionary<string, int>();
            string[] names = { "White", "Red", "Green", "Blue", "Yellow", "Cyan", "Magenta" };
            for (int i = 0; i < names.Length; i++)
                colorNames[names[i]] = i;
        }
        int k;
        if (widget != null && colorNames.TryGetValue(value, out k))
            widget.SetColor(kColors[k]);
    }
}

/// Reveals a text label's text one character at a time, pausing at the end
/// of sentences and lines, then removes itself.
public class TypewriterText : MonoBehaviour
{
    const string kNoLabel = ": a typewriter needs a text label with a font on its object; it is removed";

    TextLabelWidget label;
    string wrappedText;
    public int typingRate = 40;
    int shownChars;
    float nextCharTime;

    void Update()
    {
        if (label == null)
        {
            label = GetComponent<TextLabelWidget>();
            if (label == null || label.Font == null)
            {
                // Nothing to type on: say so once instead of failing every frame.
                Debug.LogWarning(KitTools.HierarchyPath(gameObject) + kNoLabel, this);
                label = null;
                Object.Destroy(this);
                enabled = false;
                return;
            }
            Transform t = label.CachedTransform();
            float scale = t.localScale.x;
            float maxWidth = scale != 0f ? label.WrapWidth / scale : 0f;
            wrappedText = label.Font.BreakIntoLines(label.Text ?? "", maxWidth, true, true) ?? "";
        }
        if (shownChars >= wrappedText.Length)
        {
            Object.Destroy(this);
            enabled = false;
            return;
        }
        float now = Time.time;
        if (nextCharTime <= now)
        {
            typingRate = Mathf.Max(1, typingRate);
            float delay = 1f / typingRate;
            char c = wrappedText[shownChars];
            if (c == '.' || c == '\n' || c == '!' || c == '?')
                delay *= 4f;
            nextCharTime = now + delay;
            shownChars++;
            label.SetText(wrappedText.Substring(0, shownChars));
        }
    }
}

/// Fills a popup list with the localisation's languages and switches the
/// language when one is chosen.
public class LanguagePicker : MonoBehaviour
{
    public const string kSelectedMessage = "OnLanguageSelected";

    public PopupList list;

    void Start()
    {
        list = GetComponent<PopupList>();
        RefreshList();
        if (list != null)
        {
            list.messageTarget = gameObject;
            list.messageName = kSelectedMessage;
        }
    }

    public void RefreshList()
    {
        StringLookup s = StringLookup.Instance;
        if (s == null || list == null)
            return;
        list.items.Clear();
        if (s.languageAssets != null)
        {
            foreach (TextAsset asset in s.languageAssets)
            {
                if (asset != null)
                    list.items.Add(asset.name);
            }
        }
        list.Selection = s.ActiveLanguage;
    }

    public void OnLanguageSelected(string language)
    {
        StringLookup s = StringLookup.Instance;
        if (s != null)
            s.ActiveLanguage = language;
    }
}
