using TavroEngine;

/// What the deposit and withdraw panels share: the two amount labels, the
/// message label, the amount input and the submit button, and the amounts
/// of every accepted safe-box answer.
public abstract class SafeMoneyPanel : MonoBehaviour
{
    public const string WalletName = "Wallet Label";
    public const string SafeName = "Safe Label";
    public const string MessageName = "Message Label";
    public const string AmountName = "Amount Input";
    public const string SubmitName = "Submit Button";

    public TextLabelWidget walletLabel;
    public TextLabelWidget safeLabel;
    public TextLabelWidget messageLabel;
    public GameObject submitButton;
    public bool initialised;
    public long walletAmount;
    public long safeAmount;

    protected abstract TextInputField AmountInput { get; set; }

    protected virtual void Start()
    {
        Init();
    }

    public void Init()
    {
        if (initialised) return;
        initialised = true;
        walletLabel = SafeBoxScreen.Part<TextLabelWidget>(this, WalletName);
        safeLabel = SafeBoxScreen.Part<TextLabelWidget>(this, SafeName);
        messageLabel = SafeBoxScreen.Part<TextLabelWidget>(this, MessageName);
        AmountInput = SafeBoxScreen.Part<TextInputField>(this, AmountName);
        submitButton = SceneLookup.Child(this, SubmitName);
        if (submitButton != null) ScreenParts.Relay(submitButton).clickHandler = OnSubmit;
        MessageLogic.OnMsg2x31 += OnAnswer;
        ShowAmounts(SafeBoxScreen.LastWalletAmount, SafeBoxScreen.LastSafeAmount);
        OnInit();
    }

    protected virtual void OnInit() { }

    protected virtual void OnDestroy()
    {
        if (initialised) MessageLogic.OnMsg2x31 -= OnAnswer;
    }

    // An answer that came while the panel was closed still counts.
    void OnEnable()
    {
        if (initialised) ShowAmounts(SafeBoxScreen.LastWalletAmount, SafeBoxScreen.LastSafeAmount);
    }

    void ShowAmounts(long wallet, long safe)
    {
        walletAmount = wallet;
        safeAmount = safe;
        if (walletLabel != null) walletLabel.SetText(SafeBoxScreen.Decimal(wallet));
        if (safeLabel != null) safeLabel.SetText(SafeBoxScreen.Decimal(safe));
    }

    public abstract void OnSubmit(GameObject source);

    protected abstract void OnOwnAnswer(int type, int result);

    void OnAnswer(int type, int result, long wallet, long safe)
    {
        if (result == 0 && (type == 1 || type == 3 || type == 4)) ShowAmounts(wallet, safe);
        OnOwnAnswer(type, result);
    }

    protected void ShowMessage(int field) { SafeBoxScreen.Show(messageLabel, TextTable.Field(field)); }

    protected void ClearInput()
    {
        if (AmountInput != null) AmountInput.SetText("");
    }
}
