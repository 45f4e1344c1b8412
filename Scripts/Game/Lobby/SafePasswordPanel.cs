using TavroEngine;

/// Changes the safe-box password: the old one is checked against the
/// accepted digest first, and only digests go out.
public class SafePasswordPanel : MonoBehaviour
{
    public const string OldName = "Old Password";
    public const string NewName = "New Password";
    public const string ConfirmName = "Confirm Password";
    public const string MessageName = "Message Label";
    public const string SubmitName = "Submit Button";

    public TextInputField newPasswordInput;
    public TextInputField confirmInput;
    public TextLabelWidget messageLabel;
    public GameObject submitButton;
    public string pendingDigest = "";
    public bool initialised;

    public static TextInputField oldPasswordInput;

    void Start()
    {
        if (initialised) return;
        initialised = true;
        oldPasswordInput = SafeBoxScreen.Part<TextInputField>(this, OldName);
        newPasswordInput = SafeBoxScreen.Part<TextInputField>(this, NewName);
        confirmInput = SafeBoxScreen.Part<TextInputField>(this, ConfirmName);
        foreach (TextInputField input in new[] { oldPasswordInput, newPasswordInput, confirmInput })
            if (input != null) input.hideInput = true;
        messageLabel = SafeBoxScreen.Part<TextLabelWidget>(this, MessageName);
        submitButton = SceneLookup.Child(this, SubmitName);
        if (submitButton != null) ScreenParts.Relay(submitButton).clickHandler = OnSubmit;
        MessageLogic.OnMsg2x31 += OnAnswer;
    }

    void OnDestroy()
    {
        if (initialised) MessageLogic.OnMsg2x31 -= OnAnswer;
    }

    /// 0 when the three texts make a change, else the first failure: 1 the
    /// old, 2 the new, 3 the confirmation not 6 to 30 characters, 4 new and
    /// confirmation differ, 5 the new equals the old.
    public static int Check(string old, string fresh, string confirm)
    {
        if (!Player.IsLength6To30(old)) return 1;
        if (!Player.IsLength6To30(fresh)) return 2;
        if (!Player.IsLength6To30(confirm)) return 3;
        if (fresh != confirm) return 4;
        if (fresh == old) return 5;
        return 0;
    }

    static readonly int[] CodeFields = { 0, 126, 127, 127, 128, 129 };

    public void OnSubmit(GameObject source)
    {
        string guard = SafeBoxScreen.GuardText();
        if (guard != null)
        {
            SafeBoxScreen.Show(messageLabel, guard);
            return;
        }
        string old = SafeBoxScreen.InputText(oldPasswordInput);
        string fresh = SafeBoxScreen.InputText(newPasswordInput);
        string confirm = SafeBoxScreen.InputText(confirmInput);
        int code = Check(old, fresh, confirm);
        if (code != 0)
        {
            SafeBoxScreen.Show(messageLabel, TextTable.Field(CodeFields[code]));
            return;
        }
        string oldDigest = SafeBoxScreen.Digest(old);
        string newDigest = SafeBoxScreen.Digest(fresh);
        if (oldDigest != SafeBoxScreen.PasswordDigest)
        {
            SafeBoxScreen.Show(messageLabel, TextTable.Field(126));
            return;
        }
        pendingDigest = newDigest;
        SafeBoxScreen.Hide(messageLabel);
        MessageLogic.RequestMsg2x31(2, SafeBoxScreen.PasswordDigest, newDigest, 0);
        foreach (TextInputField input in new[] { oldPasswordInput, newPasswordInput, confirmInput })
            if (input != null) input.SetText("");
    }

    void OnAnswer(int type, int result, long wallet, long safe)
    {
        if (type != 2) return;
        if (result == 0)
        {
            if (pendingDigest != "") SafeBoxScreen.PasswordDigest = pendingDigest;
            SafeBoxScreen.Show(messageLabel, TextTable.Field(125));
        }
        else
        {
            SafeBoxScreen.Show(messageLabel, TextTable.Field(126));
        }
        pendingDigest = "";
    }
}
