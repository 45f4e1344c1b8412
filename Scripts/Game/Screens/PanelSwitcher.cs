using System;

/// The shared dialog of the scene as the hub and the connection manager use
/// it: a text with one or two buttons, each running its handler. Until the
/// dialog panel exists, the dialog is this state, which a panel shows and
/// whose buttons it clicks through Click.
public static class PanelSwitcher
{
    public static string Text { get; private set; }
    public static bool IsShown { get; private set; }
    /// True for a two-button dialog.
    public static bool IsChoice { get; private set; }
    /// How many dialogs were shown in this run.
    public static int ShowCount { get; private set; }

    static Action first;
    static Action second;

    /// Raised after a dialog was shown, with its text.
    public static event Action<string> DialogShown;

    public static void ShowChoiceDialog(string text, Action firstHandler, Action secondHandler)
    {
        Show(text, true, firstHandler, secondHandler);
    }

    public static void ShowNoticeDialog(string text, Action handler)
    {
        Show(text, false, handler, null);
    }

    public static void CloseDialog()
    {
        IsShown = false;
        first = second = null;
    }

    /// Runs the handler of button 0 (the only one of a notice) or 1 and
    /// hides the dialog.
    public static void Click(int button)
    {
        if (!IsShown) return;
        Action handler = button == 0 ? first : second;
        CloseDialog();
        if (handler != null) handler();
    }

    static void Show(string text, bool choice, Action firstHandler, Action secondHandler)
    {
        Text = text ?? "";
        IsChoice = choice;
        IsShown = true;
        first = firstHandler;
        second = secondHandler;
        ShowCount++;
        Action<string> shown = DialogShown;
        if (shown != null) shown(Text);
    }
}
