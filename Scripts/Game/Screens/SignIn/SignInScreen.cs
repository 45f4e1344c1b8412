using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using TavroEngine;

/// The first screen of the game: an account name and a password signed in
/// through the hub, a quick sign-in with the saved or a new guest account,
/// the registration screen, a web page and quit. The hub's progress and
/// results show in the status label. There is one sign-in screen; its inputs
/// and labels are class-wide.
public class SignInScreen : ScreenBase
{
    public const string AccountInputName = "Account Input";
    public const string PasswordInputName = "Password Input";
    public const string StatusLabelName = "Sign-in Status";
    public const string PasswordToggleName = "Password Toggle";
    public const string ConfigTextName = "Config Text";
    public const string CloseButtonName = "Close Button";
    public const string SignInButtonName = "Sign-in Button";
    public const string RegisterButtonName = "Register Button";
    public const string QuickButtonName = "Quick Button";
    public const string WebButtonName = "Web Button";
    public const string HelpButtonName = "Help Button";
    public const string HintWidgetName = "Sign-in Hint";
    public const string ExtraWidgetName = "Sign-in Extra";
    /// The screen the register button shows.
    public const string RegistrationScreenName = "Account Entry";
    public const string ToggleKeyPrefix = "PasswordShown";
    /// The fixed text of the guest account's request.
    public const string GuestRequestText = "guest";
    public const int GuestAnswerPieces = 6;

    public static TextInputField accountInput;
    public static TextInputField passwordInput;
    public static TextLabelWidget statusLabel;
    public static CheckMarkToggle passwordToggle;
    public static TextLabelWidget configTextLabel;
    public static SignInScreen instance;

    public List<GameObject> inputObjects = new List<GameObject>();
    public bool hasPasswordToggle;
    public string guestAccount = "";
    public string guestPassword = "";
    public int guestKind;

    static int ConfigValue { get { return GameConfigTable.Config.profileKey; } }

    protected override void OnScreenInit()
    {
        instance = this;
        MessageLogic.OnLoginResult += OnSignInResult;
        MessageLogic.OnMsg2x1 += OnSignInAccepted;
        MessageLogic.OnConnectResult += OnSignedRequestDone;
        MessageLogic.OnLoginStarted += OnHubBusy;
        MessageLogic.OnLoginPrompt += OnHubNotice;
        MessageLogic.OnLoginFailed += OnSignInFailed;

        accountInput = InputAt(AccountInputName);
        passwordInput = InputAt(PasswordInputName);
        statusLabel = LabelAt(StatusLabelName);
        hasPasswordToggle = false;
        passwordToggle = null;
        if (Player.IsMobileOrEditorPlatform())
        {
            GameObject toggle = FindChild(PasswordToggleName);
            if (toggle != null) passwordToggle = toggle.GetComponent<CheckMarkToggle>();
            if (passwordToggle != null)
            {
                ScreenParts.Relay(toggle).clickHandler = OnPasswordToggleClicked;
                hasPasswordToggle = true;
                bool on = LoadToggle(ConfigValue);
                passwordToggle.SetChecked(on);
                SetPasswordHidden(!on);
            }
        }
        configTextLabel = LabelAt(ConfigTextName);
        WireButton(CloseButtonName, OnQuitClicked);
        WireButton(SignInButtonName, OnSignInClicked);
        WireButton(RegisterButtonName, OnRegisterClicked);
        WireButton(QuickButtonName, OnQuickSignInClicked);
        GameObject web = WireButton(WebButtonName, OnWebPageClicked);
        WireButton(HelpButtonName, OnHelpClicked);
        DisableWidget(FindChild(HintWidgetName));
        DisableWidget(FindChild(ExtraWidgetName));
        if (web != null)
        {
            DisableWidget(web);
            Collider collider = web.GetComponent<Collider>();
            if (collider != null) collider.enabled = false;
        }
        inputObjects.Clear();
        if (accountInput != null) inputObjects.Add(accountInput.gameObject);
        if (passwordInput != null) inputObjects.Add(passwordInput.gameObject);
        foreach (GameObject input in inputObjects) ScreenParts.Relay(input).submitHandler = FocusNext;
    }

    void OnDestroy()
    {
        MessageLogic.OnLoginResult -= OnSignInResult;
        MessageLogic.OnMsg2x1 -= OnSignInAccepted;
        MessageLogic.OnConnectResult -= OnSignedRequestDone;
        MessageLogic.OnLoginStarted -= OnHubBusy;
        MessageLogic.OnLoginPrompt -= OnHubNotice;
        MessageLogic.OnLoginFailed -= OnSignInFailed;
        if (instance == this) instance = null;
    }

    TextInputField InputAt(string name)
    {
        GameObject go = FindChild(name);
        return go != null ? go.GetComponent<TextInputField>() : null;
    }

    TextLabelWidget LabelAt(string name)
    {
        GameObject go = FindChild(name);
        if (go == null) return null;
        TextLabelWidget label = go.GetComponent<TextLabelWidget>();
        return label != null ? label : AccountFormRules.InTree<TextLabelWidget>(go);
    }

    static void DisableWidget(GameObject go)
    {
        if (go == null) return;
        UIWidget widget = go.GetComponent<UIWidget>();
        if (widget != null) widget.enabled = false;
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        HallController.SetCompanionVisible(companion);
        if (!show) return;
        if (configTextLabel != null) configTextLabel.SetText(GameConfigTable.Config.caption);
        if (!Player.IsMobileOrEditorPlatform() && accountInput != null)
            UICamera.SetSelection(accountInput.gameObject);
    }

    void Start()
    {
        FetchGuestIfNoSaved();
    }

    /// Fetches a guest account into the inputs when nothing is saved.
    public void FetchGuestIfNoSaved()
    {
        string account, password;
        int kind;
        if (!TryGetSavedSignIn(out account, out password, out kind))
            StartGuestFetch(FillGuest);
    }

    /// The saved sign-in of the configuration: the account from the saved
    /// settings, its password's digest from the protected store only.
    public static bool TryGetSavedSignIn(out string account, out string password, out int kind)
    {
        account = "";
        password = "";
        kind = GameConfigTable.Config.defaultLoginKind;
        return Player.LoadLoginSlot(ConfigValue, ref account, ref password, ref kind);
    }

    public void FocusNext(GameObject ignored)
    {
        if (view != null && !view.enabled) return;
        int count = inputObjects.Count;
        if (count == 0) return;
        int i = inputObjects.IndexOf(UICamera.GetSelection());
        UICamera.SetSelection(inputObjects[(i + 1) % count]);
    }

    public static void SaveToggle(int configValue, bool on)
    {
        PlayerPrefs.SetInt(ToggleKeyPrefix + configValue.ToString(CultureInfo.InvariantCulture), on ? 1 : 0);
        PlayerPrefs.Save();
    }

    public static bool LoadToggle(int configValue)
    {
        // Without a saved choice the password starts hidden: shown in the
        // clear, it (or a saved login's digest) is read over the shoulder.
        return PlayerPrefs.GetInt(ToggleKeyPrefix + configValue.ToString(CultureInfo.InvariantCulture), 0) > 0;
    }

    static void SetPasswordHidden(bool hidden)
    {
        if (passwordInput == null) return;
        passwordInput.hideInput = hidden;
        passwordInput.SetText(passwordInput.inputText);
    }

    static void ShowStatus(string text)
    {
        if (statusLabel != null) statusLabel.SetText(text ?? "");
    }

    // ---- Controls ----

    public void OnQuitClicked(GameObject ignored) { Player.QuitApplication(); }

    public void OnRegisterClicked(GameObject ignored)
    {
        if (MessageLogic.Phase != 0 && MessageLogic.Phase != 100) return;
        SetScreenVisible(RegistrationScreenName, true);
        // The account entry opens on its default account form; its first
        // option leads to the registration with a verification code, its
        // second to the other account form.
        AccountEntryScreen.SetOptionsVisible(true);
        Debug.Log("SignInScreen: " + RegistrationScreenName + " is shown for a registration");
    }

    public void OnHelpClicked(GameObject ignored)
    {
        InfoSheetScreen.ShowHelp();
    }

    public void OnWebPageClicked(GameObject ignored)
    {
        Player.OpenPage(GameConfigTable.HelpPageAddress);
    }

    public void OnPasswordToggleClicked(GameObject ignored)
    {
        SetPasswordHidden(hasPasswordToggle && passwordToggle != null && !passwordToggle.IsChecked());
    }

    public void OnSignInClicked(GameObject ignored)
    {
        string account = (accountInput != null ? accountInput.inputText ?? "" : "").ToLowerInvariant().Trim();
        // As typed: the forms register the password with its edge spaces.
        string password = passwordInput != null ? passwordInput.inputText ?? "" : "";
        TextRecord texts = TextTable.Texts;
        if (account.Length == 0)
            Refuse(texts.signInEmptyAccount, accountInput);
        else if (password.Length == 0)
            Refuse(texts.signInEmptyPassword, passwordInput);
        else if (!Player.CheckNameText(account))
            Refuse(texts.signInBadAccount, accountInput);
        else if (!Player.IsLength6To30(password) && !IsSavedSecret(account, password))
            Refuse(texts.signInBadPassword, passwordInput);
        else
        {
            MessageLogic.Login(account, password);
            ShowStatus(texts.signInProgress);
        }
    }

    // The saved login fills the password input with its digest, which the
    // length rule of typed passwords does not fit.
    static bool IsSavedSecret(string account, string password)
    {
        string savedAccount, saved;
        int kind;
        return TryGetSavedSignIn(out savedAccount, out saved, out kind) && savedAccount == account && saved == password;
    }

    static void Refuse(string text, TextInputField focus)
    {
        Debug.Log("SignInScreen: the sign-in is refused: " + text);
        ShowStatus(text);
        if (!Player.IsMobileOrEditorPlatform() && focus != null) UICamera.SetSelection(focus.gameObject);
    }

    public void OnQuickSignInClicked(GameObject ignored)
    {
        string account, password;
        int kind;
        if (TryGetSavedSignIn(out account, out password, out kind) && account != "")
        {
            Debug.Log("SignInScreen: signing in with the saved account");
            MessageLogic.BeginLogin(account, password, "", kind);
        }
        else
            StartGuestFetch(SignInGuest);
    }

    // ---- Hub events ----

    void OnSignInAccepted(int code, Player player)
    {
        ShowStatus("");
        BusySpinner.Hide();
        if (code == 1 && hasPasswordToggle && passwordToggle != null)
            SaveToggle(ConfigValue, passwordToggle.IsChecked());
    }

    void OnSignInResult(int code, Player player, string message)
    {
        switch (code)
        {
        case 3:
            if (MessageLogic.FollowUpOnCode3)
                ShowStatus(TextTable.Texts.signInElsewhere);
            else
                PanelSwitcher.ShowConfirm(TextTable.Texts.signInForceQuestion, ForceSignIn, CancelForce);
            BusySpinner.Hide();
            break;
        case 5:
        case 6:
            ShowStatus(TextTable.Texts.signInFailed);
            Debug.Log("SignInScreen: the sign-in was refused: " + TextTable.Texts.signInFailed);
            BusySpinner.Hide();
            break;
        case 7:
        case 100:
            BusySpinner.Hide();
            break;
        }
    }

    // The hub is back in a phase from which the buttons sign in again.
    void OnSignInFailed(int stage, string why)
    {
        ShowStatus(why);
        BusySpinner.Hide();
    }

    static void ForceSignIn()
    {
        MessageLogic.FollowUpOnCode3 = true;
        MessageLogic.RetryLogin(0.1f);
    }

    static void CancelForce() { MessageLogic.FollowUpOnCode3 = false; }

    void OnSignedRequestDone(bool ok, int stage)
    {
        if (!ok) BusySpinner.Hide();
    }

    void OnHubBusy() { BusySpinner.Show(); }

    void OnHubNotice(int kind, string account, string password, string extra, int loginKind)
    {
        if (kind == 2) StartCoroutine(FillAfterFrame(account, password));
    }

    IEnumerator FillAfterFrame(string account, string password)
    {
        yield return null;
        if (accountInput != null) accountInput.SetText(account);
        if (passwordInput != null) passwordInput.SetText(password);
    }

    // ---- The guest account ----

    static MonoBehaviour Host
    {
        get
        {
            if (HallController.Instance != null) return HallController.Instance;
            return instance;
        }
    }

    public void StartGuestFetch(Action<object, int> completion)
    {
        MonoBehaviour host = Host;
        if (host != null) host.StartCoroutine(FetchGuestAccount(completion));
    }

    /// Asks the guest service for an account ("account|text|n|n|password|kind")
    /// and registers it with the account service; an answer of another piece
    /// count, or whose numbers do not parse, ends the fetch without the
    /// completion (a log line tells which).
    public IEnumerator FetchGuestAccount(Action<object, int> completion)
    {
        string text = null;
        IEnumerator request = WebRequests.RequestGuestAccount((int)Application.platform,
                                                              GameConfigTable.Config.configNumber, t => text = t);
        while (request.MoveNext()) yield return request.Current;
        if (text == null)
        {
            Debug.LogWarning("SignInScreen: the guest account request failed");
            yield break;
        }
        string[] pieces = text.Split('|');
        int kind, value1, value2;
        if (pieces.Length != GuestAnswerPieces)
        {
            Debug.LogWarning("SignInScreen: a guest answer of " + pieces.Length + " pieces is ignored");
            yield break;
        }
        if (!ParseInt(pieces[5], out kind) || !ParseInt(pieces[2], out value1) || !ParseInt(pieces[3], out value2))
        {
            Debug.LogWarning("SignInScreen: a guest answer whose numbers do not parse is ignored");
            yield break;
        }
        guestAccount = pieces[0];
        guestPassword = pieces[4];
        guestKind = kind;
        IEnumerator account = WebRequests.StartAccountRequest(2, guestAccount, guestPassword, pieces[1], guestKind,
                                                              value1, value2, GuestRequestText, completion);
        while (account.MoveNext()) yield return account.Current;
    }

    static bool ParseInt(string text, out int value)
    {
        return int.TryParse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out value);
    }

    public void FillGuest(object ignored, int result)
    {
        if (result != 0) return;
        Debug.Log("SignInScreen: a new guest account is filled in");
        if (accountInput != null) accountInput.SetText(guestAccount);
        if (passwordInput != null) passwordInput.SetText(guestPassword);
    }

    public void SignInGuest(object ignored, int result)
    {
        if (result == 0)
        {
            Debug.Log("SignInScreen: signing in with a new guest account");
            MessageLogic.BeginLogin(guestAccount, guestPassword, "", guestKind);
        }
        else
            MessageLogic.Login(HallController.GuestNamePrefix + TavroEngine.Random.Range(100, 9999).ToString(CultureInfo.InvariantCulture),
                               GameConfigTable.Config.guestPassword);
    }
}
