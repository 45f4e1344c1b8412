using TavroEngine;

/// Takes money out of the safe; a small safe is emptied at once.
public class SafeWithdrawPanel : SafeMoneyPanel
{
    /// From this much in the safe, a withdrawal must be at least as much.
    public const long SmallSafe = 500000;

    public static TextInputField amountInput;

    protected override TextInputField AmountInput { get { return amountInput; } set { amountInput = value; } }

    /// The amount to ask for, or -1 with the refusal's text field.
    public static long Decide(long amount, long inSafe, out int refusal)
    {
        refusal = 0;
        // A non-positive amount is refused before the small-safe rule, which
        // would turn it into the whole safe.
        if (amount <= 0)
        {
            refusal = 119;
            return -1;
        }
        if (inSafe >= SmallSafe && amount < SmallSafe)
        {
            refusal = 133;
            return -1;
        }
        if (amount <= SmallSafe && inSafe <= SmallSafe) amount = inSafe;
        if (amount > 0 && amount <= inSafe) return amount;
        refusal = 119;
        return -1;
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
            ShowMessage(120);
            ClearInput();
            return;
        }
        int refusal;
        long asked = Decide(amount, safeAmount, out refusal);
        if (asked < 0)
        {
            ShowMessage(refusal);
            if (refusal == 133) ClearInput();
            return;
        }
        SafeBoxScreen.Hide(messageLabel);
        MessageLogic.RequestMsg2x31(4, SafeBoxScreen.PasswordDigest, "", asked);
        ClearInput();
    }

    protected override void OnOwnAnswer(int type, int result)
    {
        if (type != 4) return;
        if (result == 0)
        {
            MessageLogic.RequestMsg3x5(1);
            ShowMessage(118);
        }
        else if (result == 3)
        {
            ShowMessage(119);
        }
    }
}
