using TavroEngine;

/// Moves money from hand into the safe, in whole deposit units.
public class SafeDepositPanel : SafeMoneyPanel
{
    /// Replaced by the deposit unit in text field 130.
    public const string UnitPlaceholder = "{unit}";

    public static TextInputField amountInput;
    public static int depositUnit = 1000000;

    protected override TextInputField AmountInput { get { return amountInput; } set { amountInput = value; } }

    protected override void OnInit()
    {
        MessageLogic.OnLoginResult += OnLoginResult;
        RefreshUnit();
    }

    protected override void OnDestroy()
    {
        if (initialised) MessageLogic.OnLoginResult -= OnLoginResult;
        base.OnDestroy();
    }

    void OnLoginResult(int code, Player player, string message)
    {
        if (code == 1) RefreshUnit();
    }

    public static string UnitText()
    {
        return TextTable.Field(130).Replace(UnitPlaceholder, SafeBoxScreen.FormatUnits(depositUnit));
    }

    static void RefreshUnit()
    {
        if (MessageLogic.LimitValue > 0) depositUnit = MessageLogic.LimitValue;
        if (amountInput != null) amountInput.SetHint(UnitText());
    }

    public override void OnSubmit(GameObject source)
    {
        string guard = SafeBoxScreen.GuardText();
        if (guard != null)
        {
            SafeBoxScreen.Show(messageLabel, guard);
            return;
        }
        long amount;
        if (!SafeBoxScreen.TryParseAmount(SafeBoxScreen.InputText(amountInput), out amount))
        {
            ShowMessage(123);
            return;
        }
        if (amount <= 0 || amount > walletAmount)
        {
            ShowMessage(124);
            return;
        }
        if (depositUnit > 0 && amount % depositUnit != 0)
        {
            SafeBoxScreen.Show(messageLabel, UnitText());
            return;
        }
        SafeBoxScreen.Hide(messageLabel);
        MessageLogic.RequestMsg2x31(3, SafeBoxScreen.PasswordDigest, "", amount);
        ClearInput();
    }

    protected override void OnOwnAnswer(int type, int result)
    {
        if (type != 3) return;
        if (result == 0)
        {
            MessageLogic.RequestMsg3x5(1);
            ShowMessage(121);
        }
        else if (result == 2)
        {
            ShowMessage(122);
        }
    }
}
