using System;
using TavroEngine;

/// The scene's one message panel: a text with a confirm and a cancel button,
/// or with one button, each running the caller's callback. Every operation is
/// static. Without a panel in the scene (a headless hub) the dialog is the
/// state below alone; the panel shows it when one is there.
public class PanelSwitcher : MonoBehaviour
{
    public TextLabelWidget messageLabel;
    public GameObject confirmButton;
    public GameObject okButton;
    public GameObject cancelButton;
    /// The box the text must stay in, in interface pixels (the backdrop less
    /// its margins, above the buttons). A text is broken into lines of this
    /// width; lines taller than the box are drawn smaller, down to
    /// minTextSize, and what still does not fit is cut with an ellipsis. A
    /// long server text used to run on one line far past the dialog.
    public int textWidth = 460;
    public int textHeight = 160;
    public int minTextSize = 12;

    // The children a panel without its references is built of.
    public const string LabelName = "Message Text";
    public const string ConfirmName = "Message Confirm";
    public const string OkName = "Message Ok";
    public const string CancelName = "Message Cancel";

    static WidgetPanel view;
    static TextLabelWidget label;
    static GameObject confirm;
    static GameObject ok;
    static GameObject cancel;
    static Action onConfirm;
    static Action onCancel;
    static GameObject root;
    static int boxWidth = 460;
    static int boxHeight = 160;
    static int smallestSize = 12;
    // The label's size in the scene, the size a text is first tried at.
    static float labelSize;
    const string Ellipsis = "...";

    public static string Text { get; private set; }
    public static bool IsShown { get; private set; }
    /// True for a two-button dialog.
    public static bool IsChoice { get; private set; }
    /// How many dialogs were shown in this run.
    public static int ShowCount { get; private set; }

    /// Raised after a dialog was shown, with its text.
    public static event Action<string> DialogShown;

    void Awake()
    {
        label = messageLabel;
        if (label == null)
        {
            GameObject text = SceneLookup.Child(this, LabelName);
            label = text != null ? text.GetComponent<TextLabelWidget>() : null;
        }
        labelSize = label != null ? label.transform.localScale.y : 0f;
        boxWidth = textWidth;
        boxHeight = textHeight;
        smallestSize = minTextSize;
        confirm = confirmButton != null ? confirmButton : SceneLookup.Child(this, ConfirmName);
        ok = okButton != null ? okButton : SceneLookup.Child(this, OkName);
        cancel = cancelButton != null ? cancelButton : SceneLookup.Child(this, CancelName);
        root = gameObject;
        view = GetComponent<WidgetPanel>();
        // The single button confirms like the confirm button.
        foreach (GameObject button in new[] { confirm, ok })
            if (button != null) ScreenParts.Relay(button).clickHandler = OnConfirmClicked;
        if (cancel != null) ScreenParts.Relay(cancel).clickHandler = OnCancelClicked;
        SetRootActive(false);
    }

    void OnDestroy()
    {
        if (root == gameObject)
            root = confirm = ok = cancel = null;
    }

    public static void ShowConfirm(string text, Action confirmCallback, Action cancelCallback)
    {
        if (!Show(text, true)) return;
        onConfirm = confirmCallback;
        onCancel = cancelCallback;
    }

    public static void ShowNotice(string text, Action confirmCallback)
    {
        if (!Show(text, false)) return;
        onConfirm = confirmCallback;
        onCancel = null;
    }

    public static void OnConfirmClicked(GameObject clicked)
    {
        Debug.Log("PanelSwitcher: confirmed");
        Run(onConfirm);
    }

    public static void OnCancelClicked(GameObject clicked)
    {
        Debug.Log("PanelSwitcher: cancelled");
        Run(onCancel);
    }

    /// Hides the panel without running anything; the view stays enabled.
    public static void Hide()
    {
        IsShown = false;
        SetRootActive(false);
    }

    public static void SetRootActive(bool active)
    {
        if (root != null) root.SetActiveRecursively(active);
    }

    // The hub's names for the same operations.
    public static void ShowChoiceDialog(string text, Action first, Action second) { ShowConfirm(text, first, second); }
    public static void ShowNoticeDialog(string text, Action handler) { ShowNotice(text, handler); }
    public static void CloseDialog() { Hide(); }

    /// Clicks button 0 (confirm, or the only button) or 1 (cancel) of a shown dialog.
    public static void Click(int button)
    {
        if (!IsShown) return;
        Run(button == 0 ? onConfirm : onCancel);
    }

    // The panel is hidden before the callback runs, so a panel that the
    // callback opens again stays open with its new text.
    static void Run(Action callback)
    {
        Hide();
        if (callback != null) callback();
    }

    static bool Show(string text, bool choice)
    {
        if (string.IsNullOrEmpty(text)) return false;
        SetRootActive(true);
        if (label != null) FitText(text);
        SetButtonActive(confirm, choice);
        SetButtonActive(cancel, choice);
        SetButtonActive(ok, !choice);
        if (view != null) view.enabled = true;
        Text = text;
        IsChoice = choice;
        IsShown = true;
        ShowCount++;
        Debug.Log("PanelSwitcher: " + (choice ? "question " : "notice ") + text);
        Action<string> shown = DialogShown;
        if (shown != null) shown(Text);
        return true;
    }

    /// The text on the label, broken into lines of the box's width, at the
    /// largest size from the label's own down to the smallest whose lines
    /// fit the box's height; past that, the longest start of the text that
    /// fits at the smallest size, followed by an ellipsis.
    static void FitText(string text)
    {
        label.WrapWidth = boxWidth;
        if (label.Font == null || labelSize <= 0f)
        {
            label.SetText(text);
            return;
        }
        float size = labelSize;
        float smallest = Mathf.Min(labelSize, smallestSize);
        while (true)
        {
            label.transform.localScale = new Vector3(size, size, 1f);
            if (Fits(text)) return;
            if (size - 1f < smallest) break;
            size -= 1f;
        }
        int low = 0, high = text.Length;
        while (low < high)
        {
            int n = (low + high + 1) / 2;
            if (Fits(text.Substring(0, n) + Ellipsis)) low = n;
            else high = n - 1;
        }
        if (low > 0 && char.IsHighSurrogate(text[low - 1])) low--;
        Debug.Log("PanelSwitcher: a text of " + text.Length + " characters is cut to " + low + " to fit the panel");
        label.SetText(text.Substring(0, low) + Ellipsis);
    }

    static bool Fits(string text)
    {
        label.SetText(text);
        Vector2 size = label.UnitSize();
        Vector3 scale = label.transform.localScale;
        return size.y * scale.y <= boxHeight + 0.5f && size.x * scale.x <= boxWidth + 0.5f;
    }

    static void SetButtonActive(GameObject button, bool active)
    {
        if (button != null) button.SetActiveRecursively(active);
    }
}
