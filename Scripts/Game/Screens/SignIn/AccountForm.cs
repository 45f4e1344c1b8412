using System.Collections.Generic;
using TavroEngine;

/// The account form without a verification code: account name, password,
/// password again and nickname, checked as the player leaves each input and
/// again on submit; the name and the nickname are also checked with the
/// account service. A registered account goes on to the avatar picker.
/// The password is checked and sent as typed, as the sign-in screen sends
/// it; only the account name and the nickname are trimmed.
public class AccountForm : MonoBehaviour
{
    public TextInputField nameInput;
    public TextInputField passwordInput;
    public TextInputField confirmInput;
    public TextInputField nicknameInput;
    public TextLabelWidget[] hints = new TextLabelWidget[5];
    public List<GameObject> tabOrder = new List<GameObject>();
    public string accountName = "";
    public string password = "";
    public string nickname = "";
    public int focusIndex;
    public string channel = "";

    /// The rule of the account name: 0 valid, 1 length, 2 content.
    protected virtual int ValidateName(string name) { return WebRequests.ValidateFormName(name); }

    protected virtual void Start()
    {
        Transform root = transform;
        nameInput = AccountFormRules.FindInput(root, AccountFormRules.NameInputName);
        passwordInput = AccountFormRules.FindInput(root, AccountFormRules.PasswordInputName);
        confirmInput = AccountFormRules.FindInput(root, AccountFormRules.ConfirmInputName);
        nicknameInput = AccountFormRules.FindInput(root, AccountFormRules.NicknameInputName);
        for (int i = 0; i < 5; i++)
        {
            hints[i] = AccountFormRules.FindLabel(root, AccountFormRules.HintPrefix + (i + 1));
            SetHint(i, "", false);
        }
        Transform submit = root.Find(AccountFormRules.SubmitButtonName);
        if (submit != null) ScreenParts.Relay(submit.gameObject).clickHandler = Submit;
        tabOrder.Clear();
        foreach (TextInputField input in new[] { nameInput, passwordInput, confirmInput, nicknameInput })
        {
            if (input == null) continue;
            tabOrder.Add(input.gameObject);
            ScreenParts.Relay(input.gameObject).selectHandler = OnInputSelect;
        }
    }

    void Update()
    {
        if (!gameObject.activeInHierarchy) return;
        if (!Player.IsMobileOrEditorPlatform() && Input.GetKeyDown(KeyCode.Tab)) FocusNext();
        if (Input.GetKeyDown(KeyCode.Return)) Submit(null);
    }

    public void FocusNext()
    {
        int i = AccountFormRules.SelectedIndex(tabOrder);
        if (i < 0) return;
        focusIndex = (i + 1) % tabOrder.Count;
        UICamera.SetSelection(tabOrder[focusIndex]);
    }

    public void SetHint(int index, string text, bool unused)
    {
        if (index >= 0 && index < hints.Length) AccountFormRules.SetLabel(hints[index], text);
    }

    void Hint(int index, int field) { SetHint(index, field == 0 ? "" : TextTable.Field(field), false); }

    int NameField(string name) { return AccountFormRules.HintField(ValidateName(name), 22, 20); }

    static int PasswordField(string text) { return AccountFormRules.HintField(WebRequests.ValidateText6To20(text), 25, 35); }

    static int NicknameField(string text) { return AccountFormRules.HintField(WebRequests.ValidateText5To15(text), 24, 23); }

    public void OnInputSelect(GameObject input, bool selected)
    {
        if (selected || input == null) return;
        if (nameInput != null && input == nameInput.gameObject)
        {
            string name = AccountFormRules.Name(nameInput);
            int field = NameField(name);
            Hint(0, field);
            if (field == 0) AccountFormRules.Run(WebRequests.CheckAccountName(2, this, name, OnNameChecked), this);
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
            if (field == 0) AccountFormRules.Run(WebRequests.CheckNickname(2, nick, OnNicknameChecked), this);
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
        AccountFormRules.Run(WebRequests.Register(2, accountName, password, nickname, channel, 2, 1,
                                                  AccountFormRules.RegisterText, OnRegisterAnswer), this);
    }

    public void OnRegisterAnswer(Reg_Type ignored, int code)
    {
        switch (code)
        {
        case 0:
            Debug.Log(GetType().Name + ": the account was created; the avatar picker follows");
            AvatarPicker.Show(accountName, password, nickname, channel);
            gameObject.SetActiveRecursively(false);
            break;
        case 1: Hint(4, 28); break;
        case 2: Hint(0, 20); break;
        case 3: Hint(0, 30); break;
        case 4: Hint(3, 31); break;
        case 5: Hint(3, 32); break;
        default: Hint(4, 33); break;
        }
    }

    public void OnNameChecked(Reg_Type ignored, int code)
    {
        switch (code)
        {
        case 0: Hint(0, 0); break;
        case 1: Hint(4, 28); break;
        case 2: Hint(0, 20); break;
        case 3: Hint(0, 30); break;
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
}

/// The account form whose account-name rule takes a leading "_" and dots.
public class AccountFormB : AccountForm
{
    protected override int ValidateName(string name) { return WebRequests.ValidateAccountName(name); }
}
