using System.Collections.Generic;
using System.Globalization;
using TavroEngine;

/// The safe box: part of the player's money kept on the server behind a
/// second password. Locked whenever it is shown (only the unlock panel); the
/// server's acceptance of the password opens three tabs: change password,
/// deposit and withdraw. Passwords leave the client only as the hub's salted
/// digest, and only the digest of the accepted password is kept, until the
/// screen is hidden.
public class SafeBoxScreen : ScreenBase
{
    public const string UnlockPanelName = "Unlock Panel";
    public const string Tab1PanelName = "Password Panel";
    public const string Tab2PanelName = "Deposit Panel";
    public const string Tab3PanelName = "Withdraw Panel";
    public const string TabPrefix = "Safe Tab ";
    public const string CloseButtonName = "Close Button";

    public bool initialised;

    public static GameObject unlockPanel, panelTab1, panelTab2, panelTab3;
    public static Collider[] tabColliders = new Collider[3];
    static readonly GameObject[] tabObjects = new GameObject[3];
    public static readonly List<GameObject> panels = new List<GameObject>();
    static SafeBoxScreen shown;

    /// The digest of the accepted safe-box password; empty while locked.
    public static string PasswordDigest = "";
    /// The money on hand and in the safe after the last accepted operation,
    /// kept here so that a money panel opened after the answer shows and
    /// checks against them.
    public static long LastWalletAmount;
    public static long LastSafeAmount;

    protected override void OnScreenInit()
    {
        Init();
    }

    void Init()
    {
        if (initialised) return;
        initialised = true;
        MessageLogic.OnMsg3x5 += OnSafeNotice;
        MessageLogic.OnMsg2x31 += OnAnswer;
        unlockPanel = FindChild(UnlockPanelName);
        panelTab1 = FindChild(Tab1PanelName);
        panelTab2 = FindChild(Tab2PanelName);
        panelTab3 = FindChild(Tab3PanelName);
        panels.Clear();
        panels.AddRange(new[] { unlockPanel, panelTab1, panelTab2, panelTab3 });
        for (int i = 0; i < 3; i++)
        {
            tabObjects[i] = FindChild(TabPrefix + (i + 1));
            tabColliders[i] = tabObjects[i] != null ? tabObjects[i].GetComponent<Collider>() : null;
            // The tabs are one radio group whose changes reach OnTab1 to
            // OnTab3: without it a tab's click ticked it and showed nothing.
            CheckMarkToggle toggle = tabObjects[i] != null ? tabObjects[i].GetComponent<CheckMarkToggle>() : null;
            if (toggle == null) continue;
            toggle.messageTarget = gameObject;
            toggle.eventFunction = "OnTab" + (i + 1);
            toggle.radioGroupRoot = transform;
        }
        GameObject close = FindChild(CloseButtonName);
        if (close != null) ScreenParts.Relay(close).clickHandler = OnCloseClicked;
        shown = this;
    }

    void OnDestroy()
    {
        if (!initialised) return;
        MessageLogic.OnMsg3x5 -= OnSafeNotice;
        MessageLogic.OnMsg2x31 -= OnAnswer;
        if (shown == this) shown = null;
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        // The companion follows the flag on every call, a hide by the group
        // of a screen never shown included.
        HallController.SetCompanionVisible(companion);
        Init();
        if (!show)
        {
            PasswordDigest = "";
            return;
        }
        ShowPanel(unlockPanel, true);
        foreach (GameObject tab in tabObjects)
            if (tab != null && tab.active) tab.SetActiveRecursively(false);
        EnableTabs(false);
    }

    public void OnCloseClicked(GameObject button)
    {
        ApplyVisibility(false, false);
    }

    void OnSafeNotice()
    {
        Debug.Log("SafeBoxScreen: the results ask to open the safe box");
        SafeUnlockPanel.SetHintVisible(true);
        ApplyVisibility(true, true);
    }

    static void OnAnswer(int type, int result, long wallet, long safe)
    {
        if (result != 0 || (type != 1 && type != 3 && type != 4)) return;
        Debug.Log("SafeBoxScreen: operation " + type + " accepted, " + Decimal(wallet) + " on hand, " + Decimal(safe) +
                  " in the safe");
        LastWalletAmount = wallet;
        LastSafeAmount = safe;
    }

    public static void ShowPanel(GameObject panel, bool show)
    {
        if (panel == null) return;
        if (panel.active != show) panel.SetActiveRecursively(show);
        if (!show) return;
        foreach (GameObject other in panels)
            if (other != null && other != panel && other.active) other.SetActiveRecursively(false);
    }

    public static void EnableTabs(bool enable)
    {
        foreach (Collider c in tabColliders)
            if (c != null) c.enabled = enable;
    }

    /// The server accepted the password: the tabs open on the second one.
    public static void Unlocked()
    {
        Debug.Log("SafeBoxScreen: unlocked");
        ShowPanel(panelTab2, true);
        foreach (GameObject tab in tabObjects)
            if (tab != null) tab.SetActiveRecursively(true);
        EnableTabs(true);
        GameObject second = tabObjects[1];
        CheckMarkToggle box = second != null ? second.GetComponent<CheckMarkToggle>() : null;
        if (box != null)
        {
            box.SetChecked(true);
            if (box.checkMark != null) box.checkMark.SetAlpha(1f);
        }
    }

    public void OnTab1(bool on) { OnTab(on, panelTab1); }
    public void OnTab2(bool on) { OnTab(on, panelTab2); }
    public void OnTab3(bool on) { OnTab(on, panelTab3); }

    void OnTab(bool on, GameObject panel)
    {
        Init();
        if (on && gameObject.active && PasswordDigest != "") ShowPanel(panel, true);
    }

    /// Whether a money or password change may go out now; else the refusal text.
    public static string GuardText()
    {
        if (MessageLogic.IsLowDisplayId()) return TextTable.Field(131);
        if (MessageLogic.InMatchTable) return TextTable.Field(132);
        return null;
    }

    /// The salted digest in which a password leaves the client.
    public static string Digest(string password)
    {
        return MessageDate.SaltedMd5(password ?? "");
    }

    /// An amount as the money panels read it; false for a text that is no
    /// signed 64-bit decimal.
    public static bool TryParseAmount(string text, out long amount)
    {
        return long.TryParse((text ?? "").Trim(), NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out amount);
    }

    /// A large amount in whole hundred millions, ten thousands or thousands.
    public static string FormatUnits(long value)
    {
        if (value >= 100000000) return Decimal(value / 100000000) + TextTable.Lookup(TextTable.NumberUnits, 8);
        if (value >= 10000) return Decimal(value / 10000) + TextTable.Lookup(TextTable.NumberUnits, 4);
        if (value >= 1000) return Decimal(value / 1000) + TextTable.Lookup(TextTable.NumberUnits, 3);
        if (value > 0) return Decimal(value);
        return "";
    }

    public static string Decimal(long value)
    {
        return value.ToString(CultureInfo.InvariantCulture);
    }

    /// The text of a panel's input, trimmed; "" without one.
    public static string InputText(TextInputField input)
    {
        return input != null ? (input.inputText ?? "").Trim() : "";
    }

    public static void Show(TextLabelWidget label, string text)
    {
        if (label == null) return;
        label.SetText(text);
        label.enabled = true;
    }

    public static void Hide(TextLabelWidget label)
    {
        if (label != null) label.enabled = false;
    }

    public static T Part<T>(Component panel, string name) where T : Component
    {
        GameObject child = SceneLookup.Child(panel, name);
        return child != null ? child.GetComponent<T>() : null;
    }
}
