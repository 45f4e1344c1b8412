using System.Globalization;
using TavroEngine;

/// The player types a numeric code and looks it up or redeems it (request
/// 2/13, built here); a redemption closes the screen or buys the named web
/// item through the hub's purchase request.
public class ItemCodeScreen : ScreenBase
{
    public const string CountPlaceholder = "{count}";
    public const string NamePlaceholder = "{name}";
    public const string TextPlaceholder = "{text}";
    /// Result, item, second value, purchase reference, count and kind.
    public const int AnswerFixedBytes = 18;

    static bool built;
    static TextInputField codeInput;
    static TextLabelWidget resultLabel;
    static string resultTemplate = "";
    public static ItemCodeScreen instance;

    public static TextLabelWidget ResultLabel { get { return resultLabel; } }
    public static TextInputField CodeInput { get { return codeInput; } }

    protected override void OnScreenInit()
    {
        instance = this;
        ApplyVisibility(false, false);
    }

    void OnDestroy()
    {
        if (instance != this) return;
        instance = null;
        if (built)
        {
            MessageLogic.OnMessageReceived -= OnCodeAnswer;
            MessageLogic.OnGameStateEventB -= OnStateEvent;
        }
        built = false;
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        if (!show) return;
        BuildOnce();
        ScreenParts.SetText(resultLabel, "");
        if (codeInput != null) codeInput.SetText("");
        if (!Player.IsMobileOrEditorPlatform() && codeInput != null) UICamera.SetSelection(codeInput.gameObject);
    }

    static void BuildOnce()
    {
        if (built || instance == null) return;
        MessageLogic.OnMessageReceived += OnCodeAnswer;
        MessageLogic.OnGameStateEventB += OnStateEvent;
        Transform t = instance.transform;
        ScreenParts.Button(t, "Close", go => instance.ApplyVisibility(false, false));
        ScreenParts.Button(t, "Query", go => Submit(0));
        ScreenParts.Button(t, "Redeem", OnRedeemClicked);
        codeInput = ScreenParts.Part<TextInputField>(t, "Code");
        if (codeInput != null) codeInput.SetText("");
        resultLabel = ScreenParts.Label(t, "Result");
        resultTemplate = ScreenParts.TextOf(resultLabel);
        ScreenParts.SetText(resultLabel, "");
        built = true;
    }

    public static void SendCodeRequest(int code, byte mode)
    {
        MessageDate m = ConnectionManager.CreateMessage(2, 13);
        m.WriteInt32(code);
        m.WriteByte(mode);
        ConnectionManager.SendMessage(m);
    }

    static void Submit(byte mode)
    {
        int code;
        string text = codeInput != null ? codeInput.inputText : "";
        if (!int.TryParse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out code))
        {
            if (codeInput != null) codeInput.SetText("");
            return;
        }
        if (code > 0) SendCodeRequest(code, mode);
    }

    static void OnRedeemClicked(GameObject go)
    {
        if (MessageLogic.IsBusy)
        {
            PanelSwitcher.ShowNotice(TextTable.Field(46), null);
            return;
        }
        Submit(1);
    }

    public static void OnCodeAnswer(MessageDate m)
    {
        if (m.command != 2 || m.subCommand != 13) return;
        BuildOnce();
        if (m.bodyLength < 1)
        {
            Debug.LogError("ItemCodeScreen: an empty answer 2/13 is ignored");
            return;
        }
        byte result = m.ReadByte();
        if (result != 1)
        {
            PanelSwitcher.ShowNotice(m.ReadRemainingText(System.Text.Encoding.UTF8), null);
            return;
        }
        if (m.bodyLength < AnswerFixedBytes)
        {
            Debug.LogError("ItemCodeScreen: an answer 2/13 of " + m.bodyLength + " bytes is shorter than its " +
                           AnswerFixedBytes + " fixed bytes; it is ignored");
            return;
        }
        int itemId = m.ReadInt32();
        m.ReadInt32();
        int reference = m.ReadInt32();
        int count = m.ReadInt32();
        byte kind = m.ReadByte();
        string text = m.ReadRemainingText(System.Text.Encoding.UTF8);
        WebItem item = WebRequests.FindItemById(itemId);
        if (kind == 0)
        {
            ScreenParts.SetText(resultLabel, resultTemplate.Replace(CountPlaceholder, ScreenParts.Decimal(count))
                                                           .Replace(NamePlaceholder, item != null ? item.name : "")
                                                           .Replace(TextPlaceholder, text));
        }
        else if (kind == 1)
        {
            if (reference > 0 && reference == GameState.tableValueB)
            {
                if (instance != null) instance.ApplyVisibility(false, false);
            }
            else if (item != null && WebRequests.CanAfford(GameState.seats[0], item))
            {
                MessageLogic.RequestItemPurchase(itemId, 0, reference);
            }
            else
            {
                PanelSwitcher.ShowNotice(TextTable.Field(44), null);
            }
        }
    }

    static void OnStateEvent(int code, string text)
    {
        MessageLogic.EndItemPurchase(code);
        if (code == 1 && instance != null) instance.ApplyVisibility(false, false);
    }
}
