using TavroEngine;

/// One catalogue item with its picture, price and description, bought
/// through the signed web purchase; items that need delivery details first
/// collect them in one of three forms into the payment profile.
public class ItemDetailScreen : ScreenBase
{
    public const string ScreenName = "Item Detail";
    public const string OtherScreen = "Shop";
    public const string UnitPlaceholder = "{unit}";
    /// The profile texts the third form fills, in its input order.
    static readonly int[] Form3Targets = { 2, 5, 4, 3 };

    static bool built, busy;
    static CatalogItem item;
    static GameObject screenObject;
    static TextLabelWidget nameLabel, tabLabel, priceLabel, descriptionLabel, balanceLabel, resultLabel;
    static UIWidget picture;
    static Material defaultMaterial;
    static Behaviour buyBehaviour;
    static GameObject[] panels = new GameObject[3];
    static TextInputField[][] inputs = { new TextInputField[2], new TextInputField[2], new TextInputField[4] };
    static TextLabelWidget[] messages = new TextLabelWidget[3];
    public static ItemDetailScreen instance;

    public static bool Busy { get { return busy; } }
    public static CatalogItem Item { get { return item; } }
    public static TextLabelWidget ResultLabel { get { return resultLabel; } }
    public static TextLabelWidget FormMessage(int form) { return messages[form - 1]; }
    public static TextInputField Input(int form, int i) { return inputs[form - 1][i]; }
    public static GameObject Panel(int form) { return panels[form - 1]; }

    protected override void OnScreenInit()
    {
        instance = this;
        screenObject = gameObject;
        ScreenParts.Button(transform, "Close", go => ApplyVisibility(false, false));
        Build();
        MessageLogic.OnGameStateEventA += OnPlayerChanged;
    }

    void OnDestroy()
    {
        MessageLogic.OnGameStateEventA -= OnPlayerChanged;
        if (instance == this)
        {
            instance = null;
            built = busy = false;
            item = null;
        }
    }

    static void Build()
    {
        if (built || screenObject == null) return;
        Transform t = screenObject.transform;
        nameLabel = ScreenParts.Label(t, "Name");
        tabLabel = ScreenParts.Label(t, "Tab");
        priceLabel = ScreenParts.Label(t, "Price");
        descriptionLabel = ScreenParts.Label(t, "Description");
        balanceLabel = ScreenParts.Label(t, "Balance");
        resultLabel = ScreenParts.Label(t, "Result");
        picture = ScreenParts.Part<UIWidget>(t, "Picture");
        GameObject buy = ScreenParts.Button(t, "Buy", OnBuyClicked);
        buyBehaviour = buy != null ? buy.GetComponent<WidgetEventRelay>() : null;
        ScreenParts.Button(t, "Other", go => SetScreenVisible(OtherScreen, true));
        for (int f = 0; f < 3; f++)
        {
            Transform panel = ScreenParts.Find(t, "Form " + (f + 1));
            panels[f] = panel != null ? panel.gameObject : null;
            for (int i = 0; i < inputs[f].Length; i++) inputs[f][i] = ScreenParts.Part<TextInputField>(panel, "Input " + (i + 1));
            messages[f] = ScreenParts.Label(panel, "Message");
        }
        // The picture draws into a copy of its own material: a picture drawn
        // from an atlas shares its material with every widget of the atlas,
        // which an item's icon written into it would replace; it is left alone.
        if (picture != null && !picture.OwnsMaterial()) picture = null;
        if (picture != null && picture.GetMaterial() != null)
        {
            defaultMaterial = new Material(picture.GetMaterial());
            picture.SetMaterial(new Material(defaultMaterial));
        }
        ScreenParts.SetEnabled(buyBehaviour, false);
        built = true;
    }

    public static void ShowItem(CatalogItem shown)
    {
        Build();
        item = shown;
        if (shown == null) return;
        ScreenParts.SetText(nameLabel, shown.name);
        ScreenParts.SetText(tabLabel, TextTable.Lookup(TextTable.TextList5, shown.listIndex));
        ScreenParts.SetText(priceLabel, DownloadHelper.PriceText(shown));
        ScreenParts.SetText(descriptionLabel, shown.description);
        if (picture != null && picture.GetMaterial() != null)
        {
            picture.GetMaterial().mainTexture = shown.icon != null ? (Texture)shown.icon : defaultMaterial != null ? defaultMaterial.mainTexture : null;
            picture.FlagChanged();
        }
        SetScreenVisible(ScreenName, true);
        foreach (TextInputField[] form in inputs)
            foreach (TextInputField input in form)
                if (input != null) input.SetText("");
        ClearMessages();
        ScreenParts.SetEnabled(buyBehaviour, false);
        for (int f = 0; f < 3; f++) ScreenParts.SetActive(panels[f], shown.paymentKind == f + 1);
        if (shown.paymentKind == 0) ScreenParts.SetEnabled(buyBehaviour, true);
    }

    static void ClearMessages()
    {
        foreach (TextLabelWidget m in messages) ScreenParts.SetText(m, "");
        ScreenParts.SetText(resultLabel, "");
    }

    static string Text(int form, int i)
    {
        TextInputField input = inputs[form - 1][i];
        return input != null ? (input.inputText ?? "").Trim() : "";
    }

    static bool Validate()
    {
        switch (item.paymentKind)
        {
        case 0:
            return true;
        case 1:
            if (Player.MatchesPatternC(Text(1, 0)) && Text(1, 0) == Text(1, 1))
            {
                DownloadHelper.Profile[1] = Text(1, 0);
                ScreenParts.SetText(messages[0], "");
                return true;
            }
            ScreenParts.SetText(messages[0], TextTable.Field(100));
            return false;
        case 2:
            if (Player.MatchesPatternA(Text(2, 0)) && Text(2, 0) == Text(2, 1))
            {
                DownloadHelper.Profile[0] = Text(2, 0);
                ScreenParts.SetText(messages[1], "");
                return true;
            }
            ScreenParts.SetText(messages[1], TextTable.Field(101));
            return false;
        case 3:
            string failure = null;
            if (Text(3, 0).Length < 2) failure = TextTable.Field(104);
            else if (!Player.MatchesPatternC(Text(3, 1))) failure = TextTable.Field(105);
            else if (Text(3, 2).Length < 8) failure = TextTable.Field(106);
            else if (!Player.MatchesPatternB(Text(3, 3))) failure = TextTable.Field(107);
            if (failure != null)
            {
                ScreenParts.SetText(messages[2], failure);
                return false;
            }
            for (int i = 0; i < 4; i++) DownloadHelper.Profile[Form3Targets[i]] = Text(3, i);
            ScreenParts.SetText(messages[2], "");
            return true;
        default:
            return false;
        }
    }

    public static void OnBuyClicked(GameObject go)
    {
        if (busy || item == null) return;
        if (!Validate()) return;
        if (DownloadHelper.IsUnaffordable(item, GameState.seats[0]))
        {
            ScreenParts.SetText(resultLabel, TextTable.Field(103).Replace(UnitPlaceholder, TextTable.CurrencyName(item.currencyKind)));
            return;
        }
        int missing = DownloadHelper.PaymentKind(item);
        if (missing == 0)
        {
            busy = true;
            ClearMessages();
            DownloadHelper.Purchase(item, OnPurchaseResult);
        }
        else if (missing >= 1 && missing <= 3)
        {
            ScreenParts.SetText(messages[missing - 1], TextTable.Field(99 + missing));
        }
    }

    /// Every purchase ends here, a failed one with -1: the screen takes the next.
    public static void OnPurchaseResult(int code)
    {
        busy = false;
        int field = 109;
        if (code == 9) field = item != null && item.listIndex == 3 ? 111 : 108;
        ScreenParts.SetText(resultLabel, TextTable.Field(field));
    }

    void OnPlayerChanged(Player p, int index)
    {
        if (p != null && p.seatIndex == 0 && index == 5)
            ScreenParts.SetText(balanceLabel, ScreenParts.Decimal(p.GetAmount(5)));
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        HallController.SetCompanionVisible(companion);
    }
}
