using TavroEngine;

/// The account area's screen: two option checkboxes switch two account
/// panels (the first holds the registration form), a default panel shows
/// when the screen opens, and two buttons lead to the hall screen. The avatar
/// picker is hidden whenever the panels change.
public class AccountEntryScreen : ScreenBase
{
    public const string FirstOptionName = "First Option";
    public const string SecondOptionName = "Second Option";
    public const string FirstPanelName = "First Panel";
    public const string SecondPanelName = "Second Panel";
    public const string DefaultPanelName = "Default Panel";
    public const string HallButtonName = "Hall Button";
    public const string CloseButtonName = "Close Button";
    /// The screen both buttons show.
    public const string HallTargetName = "Sign In";

    public static CheckMarkToggle firstOption, secondOption;
    public static WidgetPanel firstPanel, secondPanel;
    public static GameObject hallButton, closeButton;
    public static WidgetPanel defaultPanel;

    protected override void OnScreenInit()
    {
        firstOption = ComponentAt<CheckMarkToggle>(FirstOptionName);
        secondOption = ComponentAt<CheckMarkToggle>(SecondOptionName);
        firstPanel = ComponentAt<WidgetPanel>(FirstPanelName);
        secondPanel = ComponentAt<WidgetPanel>(SecondPanelName);
        defaultPanel = ComponentAt<WidgetPanel>(DefaultPanelName);
        hallButton = WireButton(HallButtonName, ShowHall);
        closeButton = WireButton(CloseButtonName, ShowHall);
    }

    T ComponentAt<T>(string name) where T : Component
    {
        GameObject go = FindChild(name);
        return go != null ? go.GetComponent<T>() : null;
    }

    static void ShowHall(GameObject ignored) { SetScreenVisible(HallTargetName, true); }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        HallController.SetCompanionVisible(companion);
        if (!show) return;
        AvatarPicker.Hide();
        SetObjectActive(firstOption, false);
        SetObjectActive(secondOption, false);
        SetPanel(firstPanel, false);
        SetPanel(secondPanel, false);
        SetPanel(defaultPanel, true);
    }

    static void SetObjectActive(Component c, bool on)
    {
        if (c != null) c.gameObject.SetActiveRecursively(on);
    }

    static void SetPanel(WidgetPanel panel, bool on)
    {
        if (panel == null) return;
        panel.gameObject.SetActiveRecursively(on);
        panel.enabled = on;
    }

    /// The first option's state: shows its panel with a fresh registration form.
    public void ShowFirstPanel(bool on)
    {
        Debug.Log("AccountEntryScreen: the first panel is " + (on ? "shown" : "hidden"));
        AvatarPicker.Hide();
        if (on)
        {
            if (firstPanel != null) firstPanel.gameObject.SetActiveRecursively(true);
            RegistrationForm.Reset();
            if (firstPanel != null) firstPanel.enabled = true;
        }
        else
        {
            SetPanel(firstPanel, false);
        }
    }

    public void ShowSecondPanel(bool on)
    {
        Debug.Log("AccountEntryScreen: the second panel is " + (on ? "shown" : "hidden"));
        AvatarPicker.Hide();
        SetPanel(secondPanel, on);
    }

    /// The avatar picker stands alone: every panel goes with the options.
    /// A form shown by an option lies over the default panel, and one that
    /// registered put only itself away: the picker was drawn over the
    /// default panel's form.
    public static void HidePanels()
    {
        SetPanel(firstPanel, false);
        SetPanel(secondPanel, false);
        SetPanel(defaultPanel, false);
    }

    public static void SetOptionsVisible(bool on)
    {
        SetObjectActive(firstOption, on);
        SetObjectActive(secondOption, on);
        if (hallButton != null) hallButton.SetActiveRecursively(on);
        if (closeButton != null) closeButton.SetActiveRecursively(on);
    }
}
