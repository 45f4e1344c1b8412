using System.Globalization;
using TavroEngine;

/// The lobby's system buttons: three screen toggles, the full-screen switch
/// and the recharge link on desktop and web players, quit on phones,
/// tablets and the editor (where the bar hides itself). It owns the
/// process-wide full-screen switch.
public class SystemBar : ScreenBase
{
    public const string ToggleAName = "Bar Toggle A";
    public const string ToggleBName = "Bar Toggle B";
    public const string ToggleCName = "Bar Toggle C";
    public const string FullScreenName = "Bar Full Screen";
    public const string QuitName = "Bar Quit";
    public const string RechargeName = "Bar Recharge";
    public const string TargetAName = "Profile";
    public const string TargetBName = PlayRewardScreen.ScreenName;
    public const string TargetCName = "Safe Box";
    public const string RechargeFunction = "OpenRecharge";
    public const float FullScreenAspect = 1.6f;

    public GameObject toggleButtonA, toggleButtonB, fullScreenButton, quitButton, toggleButtonC, rechargeButton;
    public TextLabelWidget fullScreenLabel;
    public bool initialised;

    public static int savedWidth;
    public static int savedHeight;
    static bool startSizeKept;

    // The size at start-up, taken by the first bar or the first switch (not
    // by the class's initialiser: the data tool loads the class without a screen).
    static void KeepStartSize()
    {
        if (startSizeKept) return;
        startSizeKept = true;
        savedWidth = Screen.width;
        savedHeight = Screen.height;
    }

    protected override void OnScreenInit()
    {
        KeepStartSize();
        if (Player.IsMobileOrEditorPlatform())
        {
            ApplyVisibility(false, false);
            Debug.Log("SystemBar: hidden on a phone, a tablet or the editor");
            return;
        }
        Init();
        Debug.Log("SystemBar: shown with the full-screen switch and the recharge link");
        InvokeRepeating("UpdateFullScreenLabel", 0f, 1f);
    }

    void OnDestroy()
    {
        if (!initialised) return;
        MessageLogic.OnMsg2x1 -= OnLobbyReturned;
        MessageLogic.OnLoggedOut -= OnTableEntered;
    }

    void Init()
    {
        if (initialised) return;
        MessageLogic.OnMsg2x1 += OnLobbyReturned;
        // The hub's sign-out leaves the lobby: the toggles wait for the next
        // lobby entry, as they do at start (they opened the profile, the shop
        // and the safe box of a signed-out player over the sign-in).
        MessageLogic.OnLoggedOut += OnTableEntered;
        toggleButtonA = WireButton(ToggleAName, OnToggleA);
        toggleButtonB = WireButton(ToggleBName, OnToggleB);
        fullScreenButton = WireButton(FullScreenName, OnFullScreenClicked);
        quitButton = WireButton(QuitName, OnQuitClicked);
        toggleButtonC = WireButton(ToggleCName, OnToggleC);
        rechargeButton = WireButton(RechargeName, OnRechargeClicked);
        if (fullScreenButton != null) fullScreenLabel = AccountFormRules.InTree<TextLabelWidget>(fullScreenButton);
        bool desktop = !Player.IsMobileOrEditorPlatform();
        if (rechargeButton != null) rechargeButton.SetActiveRecursively(desktop);
        if (fullScreenButton != null) fullScreenButton.SetActiveRecursively(desktop);
        if (quitButton != null) quitButton.SetActiveRecursively(!desktop);
        // The toggles wait for the lobby; a bar made when the player is in
        // it already (the hall loaded again after a table hand) is live at once.
        SetButtonsEnabled(MessageLogic.Phase == 3);
        initialised = true;
    }

    public void SetButtonsEnabled(bool on)
    {
        foreach (GameObject button in new[] { toggleButtonA, toggleButtonC, toggleButtonB })
        {
            if (button == null) continue;
            Collider c = button.GetComponent<Collider>();
            if (c != null) c.enabled = on;
        }
    }

    public void UpdateFullScreenLabel()
    {
        if (fullScreenLabel != null) fullScreenLabel.SetText(TextTable.Field(Screen.fullScreen ? 92 : 91));
    }

    static void Toggle(string name)
    {
        ScreenBase screen = Find(name);
        if (screen == null) return;
        bool show = !screen.isShown;
        SetScreenVisible(name, show);
        Debug.Log("SystemBar: " + name + (show ? " is shown" : " is hidden"));
    }

    public void OnToggleA(GameObject ignored) { Toggle(TargetAName); }

    public void OnToggleB(GameObject ignored) { Toggle(TargetBName); }

    public void OnToggleC(GameObject ignored) { Toggle(TargetCName); }

    public void OnFullScreenClicked(GameObject ignored) { SetFullScreen(!Screen.fullScreen); }

    public void OnQuitClicked(GameObject ignored)
    {
        PanelSwitcher.ShowConfirm(TextTable.Field(148), Player.QuitApplication, null);
    }

    public void OnRechargeClicked(GameObject ignored)
    {
        // Recharging goes through the hosting web page: a player that has
        // none (the desktop player) does nothing here.
        if (!Player.IsWebPlayer())
        {
            Debug.Log("SystemBar: recharging needs the hosting web page, which this player has not");
            return;
        }
        Application.ExternalCall(RechargeFunction, MessageLogic.Account.displayUserId, RechargeDigest(MessageLogic.Account.secret),
                                 GameConfigTable.Config.configNumber);
    }

    /// A password of exactly 32 characters is a digest already.
    public static string RechargeDigest(string password)
    {
        password = password ?? "";
        return password.Length == MessageLogic.DigestLength ? password : MessageDate.SaltedMd5(password);
    }

    void OnTableEntered() { SetButtonsEnabled(false); }

    void OnLobbyReturned(int result, Player player) { SetButtonsEnabled(true); }

    public static void SetFullScreen(bool on)
    {
        if (Screen.fullScreen == on) return;
        KeepStartSize();
        if (!on)
        {
            Debug.Log("SystemBar: windowed at " + Size(savedWidth, savedHeight));
            Screen.SetResolution(savedWidth, savedHeight, false);
            return;
        }
        savedWidth = Screen.width;
        savedHeight = Screen.height;
        Resolution fitted;
        if (!Player.TryFitResolution(FullScreenAspect, out fitted))
        {
            Debug.LogWarning("SystemBar: no display resolutions: full screen keeps " +
                             savedWidth.ToString(CultureInfo.InvariantCulture) + "x" +
                             savedHeight.ToString(CultureInfo.InvariantCulture));
            fitted.width = savedWidth;
            fitted.height = savedHeight;
        }
        Debug.Log("SystemBar: full screen at " + Size(fitted.width, fitted.height));
        Screen.SetResolution(fitted.width, fitted.height, true);
    }

    static string Size(int width, int height)
    {
        return width.ToString(CultureInfo.InvariantCulture) + "x" + height.ToString(CultureInfo.InvariantCulture);
    }
}
