using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using TavroEngine;

/// The registration form with a verification code: account name, code,
/// password, password again and nickname. The code button asks the service
/// to send a code (never shown here: the service checks it) and then waits
/// 60 seconds; a registration the service accepts goes on to the avatar
/// picker. The password is checked and sent as typed.
public class RegistrationForm : MonoBehaviour
{
    public const string CodeInputName = "Code Input";
    public const string StatusLabelName = "Code Status";
    public const string CodeButtonName = "Code Button";
    public const float CodeSeconds = 60f;
    public const int CodeSteps = 60;
    static readonly Color Grey = new Color(100 / 255f, 100 / 255f, 100 / 255f, 1f);

    public string accountName = "";
    public string password = "";
    public string nickname = "";
    public string channel = "";

    public static TextInputField nameInput, codeInput, passwordInput, confirmInput, nicknameInput;
    public static TextLabelWidget[] hints = new TextLabelWidget[6];
    public static TextLabelWidget statusLabel;
    public static GameObject codeButton;
    public static List<GameObject> tabOrder = new List<GameObject>();
    public static int focusIndex;
    public static float lastCodeTime = -CodeSeconds;
    public static bool codesEnabled;
    public static GameObject formObject;
    public static bool initialised;
    static RegistrationForm instance;

    void Start()
    {
        formObject = gameObject;
        instance = this;
        initialised = false;
        Init();
    }

    void OnDestroy()
    {
        if (instance != this) return;
        instance = null;
        formObject = null;
        codeButton = null;
        statusLabel = null;
        nameInput = null;
        initialised = false;
    }

    public void Init()
    {
        if (initialised) return;
        Transform root = transform;
        nameInput = AccountFormRules.FindInput(root, AccountFormRules.NameInputName);
        codeInput = AccountFormRules.FindInput(root, CodeInputName);
        passwordInput = AccountFormRules.FindInput(root, AccountFormRules.PasswordInputName);
        confirmInput = AccountFormRules.FindInput(root, AccountFormRules.ConfirmInputName);
        nicknameInput = AccountFormRules.FindInput(root, AccountFormRules.NicknameInputName);
        lastCodeTime = -CodeSeconds;
        for (int i = 0; i < 6; i++)
        {
            hints[i] = AccountFormRules.FindLabel(root, AccountFormRules.HintPrefix + (i + 1));
            SetHint(i, "");
        }
        statusLabel = AccountFormRules.FindLabel(root, StatusLabelName);
        AccountFormRules.SetLabel(statusLabel, "");
        Transform submit = root.Find(AccountFormRules.SubmitButtonName);
        if (submit != null) ScreenParts.Relay(submit.gameObject).clickHandler = Submit;
        Transform code = root.Find(CodeButtonName);
        codeButton = code != null ? code.gameObject : null;
        if (codeButton != null) ScreenParts.Relay(codeButton).clickHandler = OnGetCode;
        // Grey until a name passes its check, as a reset leaves it: the panel
        // that opens the form resets it before the form's first frame.
        if (!codesEnabled) SetButtonColor(Grey);
        tabOrder.Clear();
        foreach (TextInputField input in new[] { nameInput, codeInput, passwordInput, confirmInput, nicknameInput })
        {
            if (input == null) continue;
            tabOrder.Add(input.gameObject);
            ScreenParts.Relay(input.gameObject).selectHandler = OnInputSelect;
        }
        initialised = true;
    }

    void Update()
    {
        if (!gameObject.activeInHierarchy) return;
        if (!Player.IsMobileOrEditorPlatform() && Input.GetKeyDown(KeyCode.Tab)) FocusNext();
        if (Input.GetKeyDown(KeyCode.Return)) Submit(null);
    }

    public static void FocusNext()
    {
        int i = AccountFormRules.SelectedIndex(tabOrder);
        if (i < 0) return;
        focusIndex = (i + 1) % tabOrder.Count;
        UICamera.SetSelection(tabOrder[focusIndex]);
    }

    public static void SetHint(int index, string text)
    {
        if (index >= 0 && index < hints.Length) AccountFormRules.SetLabel(hints[index], text);
    }

    static void Hint(int index, int field) { SetHint(index, field == 0 ? "" : TextTable.Field(field)); }

    static int NameField(string name) { return AccountFormRules.HintField(WebRequests.ValidateRegisterName(name), 22, 19); }

    static int PasswordField(string text) { return AccountFormRules.HintField(WebRequests.ValidateText6To20(text), 25, 35); }

    static int NicknameField(string text) { return AccountFormRules.HintField(WebRequests.ValidateText5To15(text), 24, 23); }

    static void SetButtonColor(Color c)
    {
        if (codeButton == null) return;
        UIWidget widget = codeButton.GetComponent<UIWidget>();
        if (widget == null) widget = AccountFormRules.InTree<UIWidget>(codeButton);
        if (widget != null) widget.SetColor(c);
    }

    /// The code button's colour now.
    public static Color ButtonColor
    {
        get
        {
            if (codeButton == null) return new Color(0f, 0f, 0f, 0f);
            UIWidget widget = codeButton.GetComponent<UIWidget>();
            if (widget == null) widget = AccountFormRules.InTree<UIWidget>(codeButton);
            return widget != null ? widget.GetColor() : new Color(0f, 0f, 0f, 0f);
        }
    }

    static void SetStatusEnabled(bool on)
    {
        if (statusLabel != null) statusLabel.enabled = on;
    }

    public void OnInputSelect(GameObject input, bool selected)
    {
        if (selected || input == null) return;
        if (nameInput != null && input == nameInput.gameObject)
        {
            string name = AccountFormRules.Name(nameInput);
            int field = NameField(name);
            Hint(0, field);
            if (field == 0) AccountFormRules.Run(WebRequests.CheckAccountName(1, this, name, OnNameChecked), this);
        }
        else if (passwordInput != null && input == passwordInput.gameObject)
        {
            Hint(1, PasswordField(AccountFormRules.Text(passwordInput)));
        }
        else if (confirmInput != null && input == confirmInput.gameObject)
        {
            string again = AccountFormRules.Text(confirmInput);
            if (again != AccountFormRules.Text(passwordInput)) Hint(2, 26);
            else Hint(2, PasswordField(again));
        }
        else if (nicknameInput != null && input == nicknameInput.gameObject)
        {
            string nick = AccountFormRules.Text(nicknameInput).Trim();
            int field = NicknameField(nick);
            Hint(3, field);
            if (field == 0) AccountFormRules.Run(WebRequests.CheckNickname(1, nick, OnNicknameChecked), this);
        }
    }

    public void Submit(GameObject ignored)
    {
        string name = AccountFormRules.Name(nameInput);
        string pass = AccountFormRules.Text(passwordInput);
        string again = AccountFormRules.Text(confirmInput);
        string nick = AccountFormRules.Text(nicknameInput).Trim();
        int field;
        if ((field = NameField(name)) != 0) { Hint(0, field); return; }
        if ((field = PasswordField(pass)) != 0) { Hint(1, field); return; }
        if ((field = PasswordField(again)) != 0) { Hint(2, field); return; }
        if (again != pass) { Hint(2, 26); return; }
        if ((field = NicknameField(nick)) != 0) { Hint(3, field); return; }
        accountName = name;
        password = pass;
        nickname = nick;
        channel = WebRequests.ConfiguredChannel();
        string code = AccountFormRules.Text(codeInput).Trim();
        AccountFormRules.Run(WebRequests.Register(1, accountName, password, nickname, channel, 2, 1, code,
                                                  OnRegisterAnswer), this);
    }

    public void OnGetCode(GameObject ignored)
    {
        if (!codesEnabled || Time.time - lastCodeTime < CodeSeconds) return;
        string name = AccountFormRules.Name(nameInput);
        int field = NameField(name);
        if (field != 0)
        {
            Hint(0, field);
            return;
        }
        lastCodeTime = Time.time;
        AccountFormRules.Run(WebRequests.RequestVerificationCode(name, 1, OnCodeAnswer), this);
    }

    public void OnCodeAnswer(Reg_Type kind, int code, string account, string ignored)
    {
        if (code == 0)
        {
            Debug.Log("RegistrationForm: a verification code was sent; the code button waits " +
                      CodeSteps.ToString(CultureInfo.InvariantCulture) + " seconds");
            accountName = account;
            Hint(5, 17);
            AccountFormRules.Run(CodeCountdown(), this);
        }
        else
        {
            lastCodeTime = -CodeSeconds;
            Hint(5, 16);
        }
    }

    public IEnumerator CodeCountdown()
    {
        SetButtonColor(Grey);
        AccountFormRules.SetLabel(statusLabel, "");
        SetStatusEnabled(true);
        for (int counted = 1; counted <= CodeSteps; counted++)
        {
            yield return new WaitForSeconds(1f);
            string left = (CodeSteps - counted).ToString(CultureInfo.InvariantCulture) + TextTable.Field(87);
            AccountFormRules.SetLabel(statusLabel, left);
            if (counted == 1) Debug.Log("RegistrationForm: the code countdown runs: " + left);
        }
        Debug.Log("RegistrationForm: the code countdown ended; a new code can be asked for");
        lastCodeTime = -CodeSeconds;
        SetStatusEnabled(false);
        SetButtonColor(Color.white);
    }

    public void OnRegisterAnswer(Reg_Type ignored, int code)
    {
        switch (code)
        {
        case 0:
            Debug.Log("RegistrationForm: the account was created; the avatar picker follows");
            AvatarPicker.Show(accountName, password, nickname, channel);
            gameObject.SetActiveRecursively(false);
            break;
        case 1: Hint(4, 28); break;
        case 2: Hint(0, 19); break;
        case 3: Hint(0, 21); break;
        case 4: Hint(3, 31); break;
        case 5: Hint(3, 32); break;
        case WebRequests.WrongCodeAnswer: Hint(5, 27); break;
        default: Hint(4, 33); break;
        }
    }

    public void OnNameChecked(Reg_Type ignored, int code)
    {
        switch (code)
        {
        case 0:
            Hint(0, 0);
            Debug.Log("RegistrationForm: the account name is free");
            if (Time.time - lastCodeTime > CodeSeconds)
            {
                SetButtonColor(Color.white);
                codesEnabled = true;
            }
            break;
        case 1: Hint(4, 28); break;
        case 2: Hint(0, 19); break;
        case 3: Hint(0, 21); break;
        default: Hint(4, 33); break;
        }
    }

    public void OnNicknameChecked(Reg_Type ignored, int code)
    {
        switch (code)
        {
        case 0: Hint(3, 0); break;
        case 1: Hint(4, 28); break;
        case 4: Hint(3, 31); break;
        case 5: Hint(3, 32); break;
        default: Hint(4, 33); break;
        }
    }

    public static void Reset()
    {
        SetStatusEnabled(false);
        SetButtonColor(Grey);
        lastCodeTime = -CodeSeconds;
        focusIndex = 0;
        if (nameInput != null) nameInput.SetText("");
    }
}
