using TavroEngine;

/// Asks for the safe-box password and proves it to the server by its digest.
public class SafeUnlockPanel : MonoBehaviour
{
    public const string InputName = "Password Input";
    public const string ErrorName = "Error Label";
    public const string HintName = "Hint Label";
    public const string SubmitName = "Submit Button";

    public TextLabelWidget errorLabel;
    public GameObject submitButton;
    public string pendingDigest = "";
    public bool initialised;

    public static TextInputField passwordInput;
    public static TextLabelWidget hintLabel;

    void Start()
    {
        if (initialised) return;
        initialised = true;
        passwordInput = SafeBoxScreen.Part<TextInputField>(this, InputName);
        if (passwordInput != null)
        {
            passwordInput.hideInput = true;
            ScreenParts.Relay(passwordInput.gameObject).submitHandler = OnSubmit;
        }
        errorLabel = SafeBoxScreen.Part<TextLabelWidget>(this, ErrorName);
        // The wrong-password line answers a try: none has been made yet.
        if (errorLabel != null) errorLabel.enabled = false;
        hintLabel = SafeBoxScreen.Part<TextLabelWidget>(this, HintName);
        submitButton = SceneLookup.Child(this, SubmitName);
        if (submitButton != null) ScreenParts.Relay(submitButton).clickHandler = OnSubmit;
        MessageLogic.OnMsg2x31 += OnAnswer;
    }

    void OnDestroy()
    {
        if (initialised) MessageLogic.OnMsg2x31 -= OnAnswer;
    }

    // Each opening of the safe is a fresh try: the verdict on the last one
    // does not greet the player.
    void OnEnable()
    {
        if (initialised && errorLabel != null) errorLabel.enabled = false;
    }

    public static void SetHintVisible(bool visible)
    {
        if (hintLabel != null) hintLabel.enabled = visible;
    }

    /// The change panel sets passwords of up to 30 characters, so the unlock
    /// panel takes as many: a limit of 20 here once locked such players out
    /// of their money.
    public static bool IsValid(string password)
    {
        return !string.IsNullOrEmpty(password) && Player.IsLength6To30(password);
    }

    public void OnSubmit(GameObject source)
    {
        // A field left by a click elsewhere (on the device its keyboard put
        // away) is no try: nothing is sent and nothing refused. Taken as one,
        // a short entry showed the wrong-password line, and a click on 确定
        // sent the password twice.
        if (TextInputField.submittingOnLeave) return;
        string text = SafeBoxScreen.InputText(passwordInput);
        if (!IsValid(text))
        {
            Refuse();
            return;
        }
        if (errorLabel != null) errorLabel.enabled = false;
        pendingDigest = SafeBoxScreen.Digest(text);
        MessageLogic.RequestMsg2x31(1, pendingDigest, "", 0);
    }

    void Refuse()
    {
        if (errorLabel != null) errorLabel.enabled = true;
        if (!Player.IsMobileOrEditorPlatform() && passwordInput != null)
            UICamera.SetSelection(passwordInput.gameObject);
    }

    void OnAnswer(int type, int result, long wallet, long safe)
    {
        if (this == null || !gameObject.active || type != 1) return;
        if (result != 0)
        {
            Refuse();
            return;
        }
        if (passwordInput != null) passwordInput.SetText("");
        SafeBoxScreen.PasswordDigest = pendingDigest;
        pendingDigest = "";
        SetHintVisible(false);
        SafeBoxScreen.Unlocked();
    }
}
