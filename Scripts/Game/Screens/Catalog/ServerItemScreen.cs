using System.Globalization;
using System.Text;
using System.Text.RegularExpressions;
using TavroEngine;

/// A catalogue item confirmed by the game server: the confirm panel (a
/// number typed twice and a check code copied, request 2/70) and the number
/// panel (a number checked, then submitted with a check code, request 2/71).
/// One screen per run: its state is class-wide.
public class ServerItemScreen : ScreenBase
{
    public const string ScreenName = "Server Item";
    public const string Placeholder = "{n}";
    public const string BalanceStartText = "--";
    /// The six-digit code agreed with the server, sent in both requests.
    public static int DefaultCode = 123456;
    public const int ConfirmAnswerFixed = 14;
    public const int NumberAnswerFixed = 8;
    public const float NumberCheckSeconds = 10f;
    static readonly Regex DigitsPattern = new Regex("^[0-9]{1,18}$", RegexOptions.CultureInvariant);

    static GameObject screenObject;
    static bool panelsBuilt;
    static CatalogItem shownItem;
    static int lastCodeRequestTime;
    static TextLabelWidget nameLabel, titleLabel, priceLabel, descriptionLabel, balanceLabel;
    static UIWidget iconWidget, numberIconWidget;
    static Material defaultIconMaterial;
    static GameObject confirmPanel, numberPanel, numberForm;
    static TextInputField confirmValueInput, confirmRepeatInput, confirmCodeInput, numberInput, numberCodeInput;
    static TextLabelWidget confirmCodeLabel, confirmResultLabel, confirmRewardLabel, confirmErrorLabel;
    static TextLabelWidget numberPanelHint, numberResultLabel, numberCodeLabel, numberInfoLabel, numberErrorLabel;
    static string rewardTemplate = "", numberResultTemplate = "", codeLabelPrompt = "";
    static string[] numberInfoTexts = new string[0];

    public static CatalogItem ShownItem { get { return shownItem; } }
    public static TextLabelWidget ConfirmError { get { return confirmErrorLabel; } }
    public static TextLabelWidget ConfirmCode { get { return confirmCodeLabel; } }
    public static TextLabelWidget ConfirmReward { get { return confirmRewardLabel; } }
    public static TextLabelWidget NumberError { get { return numberErrorLabel; } }
    public static TextLabelWidget NumberCode { get { return numberCodeLabel; } }
    public static TextLabelWidget NumberInfo { get { return numberInfoLabel; } }
    public static TextLabelWidget NumberResult { get { return numberResultLabel; } }
    public static TextInputField ConfirmValue { get { return confirmValueInput; } }
    public static TextInputField ConfirmRepeat { get { return confirmRepeatInput; } }
    public static TextInputField ConfirmCodeInput { get { return confirmCodeInput; } }
    public static TextInputField NumberInput { get { return numberInput; } }
    public static TextInputField NumberCodeInput { get { return numberCodeInput; } }
    public static GameObject NumberForm { get { return numberForm; } }

    protected override void OnScreenInit()
    {
        screenObject = gameObject;
        ScreenParts.Button(transform, "Close", go => ApplyVisibility(false, false));
        BuildPanels();
        MessageLogic.OnGameStateEventA += OnBalanceChanged;
        MessageLogic.OnMessageReceived += OnItemMessage;
    }

    void OnDestroy()
    {
        MessageLogic.OnGameStateEventA -= OnBalanceChanged;
        MessageLogic.OnMessageReceived -= OnItemMessage;
        if (screenObject == gameObject)
        {
            screenObject = null;
            panelsBuilt = false;
            lastCodeRequestTime = 0;
        }
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        HallController.SetCompanionVisible(companion);
    }

    static TextInputField Input(Transform root, string name) { return ScreenParts.Part<TextInputField>(root, name); }

    static void BuildPanels()
    {
        if (panelsBuilt || screenObject == null) return;
        Transform t = screenObject.transform;
        ScreenParts.Button(t, "Confirm Tab", go => ShowConfirmPanel(true));
        ScreenParts.Button(t, "Number Tab", go => ShowNumberPanel(true));
        nameLabel = ScreenParts.Label(t, "Name");
        titleLabel = ScreenParts.Label(t, "Title");
        priceLabel = ScreenParts.Label(t, "Price");
        descriptionLabel = ScreenParts.Label(t, "Description");
        balanceLabel = ScreenParts.Label(t, "Balance");
        ScreenParts.SetText(balanceLabel, BalanceStartText);
        iconWidget = ScreenParts.Part<UIWidget>(t, "Icon");
        if (iconWidget != null && iconWidget.material != null)
        {
            defaultIconMaterial = iconWidget.material;
            iconWidget.material = new Material(defaultIconMaterial);
        }
        Transform confirm = ScreenParts.Find(t, "Confirm");
        confirmPanel = confirm != null ? confirm.gameObject : null;
        confirmValueInput = Input(confirm, "Value");
        confirmRepeatInput = Input(confirm, "Repeat");
        confirmCodeInput = Input(confirm, "Code Input");
        confirmCodeLabel = ScreenParts.Label(confirm, "Code");
        if (confirmCodeLabel != null)
            ScreenParts.Relay(confirmCodeLabel.gameObject).clickHandler = go => { NewCode(confirmCodeLabel); ScreenParts.SetEnabled(confirmCodeLabel, true); };
        confirmResultLabel = ScreenParts.Label(confirm, "Result");
        confirmRewardLabel = ScreenParts.Label(confirm, "Reward");
        confirmErrorLabel = ScreenParts.Label(confirm, "Error");
        rewardTemplate = ScreenParts.TextOf(confirmRewardLabel);
        ScreenParts.Button(confirm, "Submit", go => OnConfirmSubmit());
        Transform number = ScreenParts.Find(t, "Number");
        numberPanel = number != null ? number.gameObject : null;
        numberPanelHint = ScreenParts.Label(number, "Hint");
        numberResultLabel = ScreenParts.Label(number, "Result");
        numberResultTemplate = ScreenParts.TextOf(numberResultLabel);
        ScreenParts.Button(number, "Open Form", go => ShowNumberForm());
        Transform form = ScreenParts.Find(number, "Form");
        numberForm = form != null ? form.gameObject : null;
        numberIconWidget = ScreenParts.Part<UIWidget>(form, "Icon");
        numberInput = Input(form, "Number");
        numberCodeInput = Input(form, "Code Input");
        numberCodeLabel = ScreenParts.Label(form, "Code");
        codeLabelPrompt = ScreenParts.TextOf(numberCodeLabel);
        if (numberCodeLabel != null)
            ScreenParts.Relay(numberCodeLabel.gameObject).clickHandler = go => OnNumberCheckClicked();
        numberInfoLabel = ScreenParts.Label(form, "Info");
        numberErrorLabel = ScreenParts.Label(form, "Error");
        TextLabelWidget infoTexts = ScreenParts.Label(form, "Info Texts");
        numberInfoTexts = ScreenParts.TextOf(infoTexts).Split('|');
        // The label only carries the texts: drawn, its raw templates lay
        // over the form's fields.
        ScreenParts.SetEnabled(infoTexts, false);
        ScreenParts.Button(form, "Submit", go => OnNumberSubmit());
        panelsBuilt = true;
    }

    static string Info(int i) { return i < numberInfoTexts.Length ? numberInfoTexts[i] : ""; }

    public static void ShowItem(CatalogItem p)
    {
        BuildPanels();
        shownItem = p;
        if (p == null) return;
        ScreenParts.SetText(nameLabel, p.name);
        // The title names the item's list as its tab does: the text table's
        // list names stand in list order, as the item detail reads them.
        ScreenParts.SetText(titleLabel, TextTable.Lookup(TextTable.TextList5, p.listIndex));
        ScreenParts.SetText(priceLabel, DownloadHelper.PriceText(p));
        ScreenParts.SetText(descriptionLabel, p.description);
        if (iconWidget != null && iconWidget.material != null)
        {
            iconWidget.material.mainTexture = p.icon != null ? (Texture)p.icon
                : defaultIconMaterial != null ? defaultIconMaterial.mainTexture : null;
            iconWidget.FlagChanged();
        }
        SetScreenVisible(ScreenName, true);
        ScreenParts.SetActive(confirmPanel, false);
        ScreenParts.SetActive(numberPanel, false);
        ShowNumberPanel(true);
        if (numberIconWidget != null && iconWidget != null) numberIconWidget.material = iconWidget.material;
    }

    static void NewCode(TextLabelWidget label)
    {
        ScreenParts.SetText(label, ScreenParts.Decimal(CheckCodeSource.Range(100000, 999999)));
    }

    static void Clear(TextInputField input) { if (input != null) input.SetText(""); }
    static string TextOf(TextInputField input) { return input != null ? input.inputText ?? "" : ""; }

    static void ShowError(TextLabelWidget label, int field)
    {
        ScreenParts.SetText(label, TextTable.Field(field));
        ScreenParts.SetEnabled(label, true);
    }

    public static void ShowConfirmPanel(bool show)
    {
        ScreenParts.SetActive(confirmPanel, show);
        if (!show) return;
        ScreenParts.SetActive(numberPanel, false);
        ResetConfirmPanel();
    }

    public static void ResetConfirmPanel()
    {
        ScreenParts.SetEnabled(confirmResultLabel, false);
        ScreenParts.SetEnabled(confirmErrorLabel, false);
        ScreenParts.SetEnabled(confirmRewardLabel, false);
        Clear(confirmValueInput);
        Clear(confirmRepeatInput);
        Clear(confirmCodeInput);
        NewCode(confirmCodeLabel);
    }

    public static void ShowNumberPanel(bool show)
    {
        ScreenParts.SetActive(numberPanel, show);
        if (!show) return;
        ScreenParts.SetActive(confirmPanel, false);
        ScreenParts.SetActive(numberForm, false);
        ScreenParts.SetEnabled(numberPanelHint, true);
        ScreenParts.SetText(numberResultLabel, "");
        ScreenParts.SetText(numberErrorLabel, "");
    }

    public static void HideNumberForm()
    {
        ScreenParts.SetActive(numberForm, false);
        ScreenParts.SetEnabled(numberPanelHint, false);
    }

    public static void ShowNumberForm()
    {
        ScreenParts.SetActive(numberForm, true);
        ScreenParts.SetEnabled(numberPanelHint, false);
        // Each opening suggests a fresh number; the check code is typed anew.
        if (numberInput != null)
            numberInput.SetText(ScreenParts.Decimal(Random.Range(10000000, 99999999)));
        Clear(numberCodeInput);
        ScreenParts.SetEnabled(numberErrorLabel, false);
        ScreenParts.SetEnabled(numberResultLabel, false);
        ScreenParts.SetText(numberCodeLabel, codeLabelPrompt);
        ScreenParts.SetText(numberInfoLabel, Info(3));
    }

    public static bool IsDigits(string text) { return text != null && DigitsPattern.IsMatch(text); }

    /// The digits as a value no greater than int.MaxValue; false for a longer
    /// or larger text (which used to end in an overflow exception).
    static bool TryValue(string digits, out int value)
    {
        long wide;
        value = 0;
        if (!IsDigits(digits) || !long.TryParse(digits, NumberStyles.None, CultureInfo.InvariantCulture, out wide) ||
            wide > int.MaxValue)
            return false;
        value = (int)wide;
        return true;
    }

    public static void OnConfirmSubmit()
    {
        string value = TextOf(confirmValueInput);
        if (ScreenParts.TextOf(confirmCodeLabel) != TextOf(confirmCodeInput)) { ShowError(confirmErrorLabel, 112); return; }
        if (!IsDigits(value) || value != TextOf(confirmRepeatInput)) { ShowError(confirmErrorLabel, 113); return; }
        int v;
        if (!TryValue(value, out v)) { ShowError(confirmErrorLabel, 114); return; }
        SendConfirmRequest(1, 0, v, DefaultCode);
        ScreenParts.SetEnabled(confirmResultLabel, false);
        ScreenParts.SetEnabled(confirmErrorLabel, false);
        ScreenParts.SetEnabled(confirmRewardLabel, false);
    }

    public static void OnNumberCheckClicked()
    {
        ScreenParts.SetText(numberErrorLabel, "");
        string number = TextOf(numberInput);
        int v;
        if (!IsDigits(number)) { ShowError(numberErrorLabel, 117); return; }
        if (Time.time - lastCodeRequestTime < NumberCheckSeconds) { ShowError(numberErrorLabel, 116); return; }
        if (!TryValue(number, out v)) { ShowError(numberErrorLabel, 115); return; }
        SendNumberRequest(1, v, DefaultCode);
        lastCodeRequestTime = (int)Time.time;
    }

    public static void OnNumberSubmit()
    {
        ScreenParts.SetText(numberErrorLabel, "");
        string number = TextOf(numberInput), code = TextOf(numberCodeInput);
        int v, c;
        bool ok = IsDigits(number) && IsDigits(code) && TryValue(number, out v) &&
                  (number.Length >= 9 || code == ScreenParts.TextOf(numberCodeLabel)) && TryValue(code, out c);
        if (!ok)
        {
            // A code too long for its 32-bit field gets a fresh form too.
            ShowNumberForm();
            return;
        }
        TryValue(number, out v);
        TryValue(code, out c);
        SendNumberRequest(2, v, c);
    }

    public static void SendConfirmRequest(byte kind, byte flag, int value, int second)
    {
        MessageDate m = ConnectionManager.CreateMessage(2, 70);
        m.WriteByte(kind);
        m.WriteByte(flag);
        m.WriteInt32(value);
        m.WriteInt32(second);
        ConnectionManager.SendMessage(m);
    }

    public static void SendNumberRequest(byte kind, int number, int second)
    {
        MessageDate m = ConnectionManager.CreateMessage(2, 71);
        m.WriteByte(kind);
        m.WriteInt32(number);
        m.WriteInt32(second);
        ConnectionManager.SendMessage(m);
    }

    public static void OnItemMessage(MessageDate m)
    {
        if (m.command != 2) return;
        if (m.subCommand == 70) OnConfirmAnswer(m);
        else if (m.subCommand == 71) OnNumberAnswer(m);
    }

    static void OnConfirmAnswer(MessageDate m)
    {
        if (m.bodyLength < 1 || m.body[0] == 1 && m.bodyLength < ConfirmAnswerFixed)
        {
            Debug.LogError("ServerItemScreen: an answer 2/70 of " + m.bodyLength + " bytes is shorter than its fixed fields; it is ignored");
            return;
        }
        byte result = m.ReadByte();
        if (result == 1)
        {
            m.ReadUInt32();
            m.ReadUInt32();
            byte currency = m.ReadByte();
            uint amount = m.ReadUInt32();
            ScreenParts.SetText(confirmResultLabel, m.ReadRemainingText(Encoding.UTF8));
            ScreenParts.SetText(confirmRewardLabel, rewardTemplate.Replace(Placeholder,
                ScreenParts.Decimal(amount) + TextTable.Lookup(TextTable.TextList1, currency)));
            ScreenParts.SetEnabled(confirmResultLabel, true);
            ScreenParts.SetEnabled(confirmRewardLabel, true);
            Debug.Log("ServerItemScreen: confirmed, a reward of " + ScreenParts.Decimal(amount) + " in currency " +
                      ScreenParts.Decimal(currency));
            MessageLogic.RequestMsg3x5(1);
        }
        else
        {
            ScreenParts.SetText(confirmErrorLabel, m.ReadRemainingText(Encoding.UTF8));
            ScreenParts.SetEnabled(confirmErrorLabel, true);
        }
        Clear(confirmValueInput);
        Clear(confirmRepeatInput);
        Clear(confirmCodeInput);
        NewCode(confirmCodeLabel);
    }

    static void OnNumberAnswer(MessageDate m)
    {
        if (m.bodyLength < 2 || m.body[0] == 1 && m.bodyLength < NumberAnswerFixed)
        {
            Debug.LogError("ServerItemScreen: an answer 2/71 of " + m.bodyLength + " bytes is shorter than its fixed fields; it is ignored");
            return;
        }
        byte result = m.ReadByte();
        byte kind = m.ReadByte();
        if (result == 1)
        {
            byte state = m.ReadByte();
            m.ReadByte();
            uint v = m.ReadUInt32();
            if (kind == 1)
            {
                ScreenParts.SetText(numberInfoLabel, state == 1 ? Info(1).Replace(Placeholder, ScreenParts.Decimal(v)) : Info(3));
                ScreenParts.SetEnabled(numberInfoLabel, true);
                NewCode(numberCodeLabel);
                Clear(numberCodeInput);
            }
            else if (kind == 2)
            {
                ScreenParts.SetText(numberResultLabel, numberResultTemplate.Replace(Placeholder, ScreenParts.Decimal(v)));
                ScreenParts.SetEnabled(numberResultLabel, true);
                Clear(numberInput);
                Clear(numberCodeInput);
                ScreenParts.SetText(numberCodeLabel, codeLabelPrompt);
                ScreenParts.SetText(numberErrorLabel, "");
                MessageLogic.RequestMsg3x5(1);
                HideNumberForm();
            }
            return;
        }
        string failure = m.ReadRemainingText(Encoding.UTF8);
        ScreenParts.SetText(numberInfoLabel, failure);
        ScreenParts.SetEnabled(numberInfoLabel, true);
        ScreenParts.SetText(numberErrorLabel, "");
        NewCode(numberCodeLabel);
        if (kind == 2)
        {
            MessageLogic.RequestMsg3x5(1);
            Clear(numberInput);
            Clear(numberCodeInput);
            ScreenParts.SetText(numberCodeLabel, codeLabelPrompt);
        }
        ShowNumberForm();
        // The fresh form's own information would hide why the server said no:
        // the server's text stays in the information line.
        ScreenParts.SetText(numberInfoLabel, failure);
        ScreenParts.SetEnabled(numberInfoLabel, true);
    }

    static void OnBalanceChanged(Player p, int index)
    {
        if (p != null && p.seatIndex == 0 && index == 2)
            ScreenParts.SetText(balanceLabel, ScreenParts.Decimal(p.GetAmount(2)));
    }
}
