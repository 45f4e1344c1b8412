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
        if (label != null) label.SetText(text);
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

    static void SetButtonActive(GameObject button, bool active)
    {
        if (button != null) button.SetActiveRecursively(active);
    }
}
