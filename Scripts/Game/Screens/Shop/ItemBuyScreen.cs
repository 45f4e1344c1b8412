using TavroEngine;

/// The first three items of the hub's web item list, each with its total for
/// a chosen quantity, bought with in-game currency through request 2/11.
public class ItemBuyScreen : ScreenBase
{
    public const string ScreenName = "Item Buy";
    public const string SlotPrefix = "Slot ";
    public const string Placeholder = "{n}";
    public const int SlotCount = 3;
    /// The quantity goes out as one byte.
    public const int MaxQuantity = 255;
    public static readonly Color SelectedColour = new Color(1f, 1f, 1f, 1f);
    public static readonly Color DimmedColour = new Color(0.8f, 0.8f, 0.8f, 1f);
    public static readonly Color DisabledColour = new Color(0.4f, 0.4f, 0.4f, 1f);

    /// The notice shown with the bought amount; set in the scene.
    public string resultText = "购买成功，获得{n}";

    public static ItemBuyScreen instance;
    static Transform screenTransform;
    static string resultTemplate = "";
    static bool built, awaitingResult;
    static GameObject[] slotObjects = new GameObject[SlotCount];
    static GameObject[] buyButtons = new GameObject[SlotCount];
    static GameObject[] quantityButtons = new GameObject[SlotCount];
    static UIWidget[] slotWidgets = new UIWidget[SlotCount];
    static TextLabelWidget[] totalLabels = new TextLabelWidget[SlotCount];
    static TextLabelWidget[] nameLabels = new TextLabelWidget[SlotCount];
    /// The unit of the total: the name of the currency the item is paid in.
    static TextLabelWidget[] unitLabels = new TextLabelWidget[SlotCount];
    static int[] quantities = new int[SlotCount];
    static TextLabelWidget hintLabel;
    static bool listening;

    public static GameObject SlotObject(int i) { return slotObjects[i]; }
    public static GameObject BuyButton(int i) { return buyButtons[i]; }
    public static GameObject QuantityButton(int i) { return quantityButtons[i]; }
    public static TextLabelWidget Total(int i) { return totalLabels[i]; }
    public static TextLabelWidget Unit(int i) { return unitLabels[i]; }
    public static UIWidget Widget(int i) { return slotWidgets[i]; }
    public static int Quantity(int i) { return quantities[i]; }
    public static bool AwaitingResult { get { return awaitingResult; } }

    protected override void OnScreenInit()
    {
        instance = this;
        screenTransform = transform;
        resultTemplate = resultText ?? "";
        // The server's notices (code 100) are told from the start: one that
        // waited for this screen's first show left a store purchase, whose
        // credit the game server announces so, without a word to the player.
        if (!listening) MessageLogic.OnGameStateEventB += OnPurchaseResult;
        listening = true;
        ApplyVisibility(false, false);
    }

    void OnDestroy()
    {
        if (instance != this) return;
        if (listening) MessageLogic.OnGameStateEventB -= OnPurchaseResult;
        instance = null;
        built = awaitingResult = listening = false;
        slotObjects = new GameObject[SlotCount];
        buyButtons = new GameObject[SlotCount];
        quantityButtons = new GameObject[SlotCount];
    }

    static void BuildSlots()
    {
        if (built || screenTransform == null) return;
        ScreenParts.Button(screenTransform, "Close", go => instance.ApplyVisibility(false, false));
        hintLabel = ScreenParts.Label(screenTransform, "Hint");
        ScreenParts.SetText(hintLabel, "");
        for (int i = 0; i < SlotCount; i++)
        {
            Transform slot = ScreenParts.Find(screenTransform, SlotPrefix + i);
            if (slot == null) continue;
            slotObjects[i] = slot.gameObject;
            ScreenParts.Relay(slot.gameObject).clickHandler = OnSlotClicked;
            slotWidgets[i] = ScreenParts.Part<UIWidget>(slot, "Back");
            buyButtons[i] = ScreenParts.Button(slot, "Buy", OnBuyClicked);
            quantityButtons[i] = ScreenParts.Button(slot, "Quantity", OnQuantityClicked);
            totalLabels[i] = ScreenParts.Label(slot, "Total");
            nameLabels[i] = ScreenParts.Label(slot, "Name");
            unitLabels[i] = ScreenParts.Label(slot, "Unit");
        }
        built = true;
    }

    static WebItem ItemAt(int i)
    {
        return i >= 0 && i < WebRequests.Items.Count ? WebRequests.Items[i] : null;
    }

    static int SlotOf(GameObject go, GameObject[] objects)
    {
        for (int i = 0; i < SlotCount; i++)
            if (objects[i] != null && objects[i] == go) return i;
        return -1;
    }

    /// The greatest quantity of an item: its maximum, counted as 1 when not
    /// positive and held to what the request's byte carries.
    public static int Limit(WebItem item)
    {
        int max = item.maxQuantity;
        if (max <= 0) return 1;
        return max > MaxQuantity ? MaxQuantity : max;
    }

    /// The quantity a slot shows and a purchase sends: one until the
    /// quantity button steps it.
    static int Bought(int i) { return quantities[i] < 1 ? 1 : quantities[i]; }

    static void ShowTotal(int i, WebItem item)
    {
        ScreenParts.SetText(totalLabels[i], ScreenParts.Decimal(item.price * Bought(i)));
        ScreenParts.SetText(unitLabels[i], TextTable.CurrencyName(item.currencyKind));
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        if (!show) return;
        BuildSlots();
        int n = 0;
        bool selected = false;
        for (int i = 0; i < SlotCount; i++)
        {
            WebItem item = ItemAt(i);
            GameObject slot = slotObjects[i];
            if (slot == null) continue;
            // A list shorter than three hides the slots it has no item for.
            if (item == null || !item.available)
            {
                slot.SetActiveRecursively(false);
                continue;
            }
            // Each show starts the slot over at the one item whose total it
            // shows, which a purchase sends: the first click of the quantity
            // button gives two. (At 0 the slot would show one item's price,
            // and its first click would step to the one already shown.)
            quantities[i] = 1;
            ScreenParts.SetText(nameLabels[i], item.name);
            ShowTotal(i, item);
            slot.SetActiveRecursively(true);
            Vector3 p = slot.transform.localPosition;
            slot.transform.localPosition = new Vector3(p.x, 10f - 125f * n, p.z);
            n++;
            Collider collider = slot.GetComponent<Collider>();
            if (!WebRequests.CanAfford(GameState.seats[0], item))
            {
                if (collider != null) collider.enabled = false;
                ScreenParts.SetActive(buyButtons[i], false);
                ScreenParts.SetActive(quantityButtons[i], false);
                if (slotWidgets[i] != null) slotWidgets[i].SetColor(DisabledColour);
            }
            else
            {
                if (collider != null) collider.enabled = true;
                if (!selected) OnSlotClicked(slot);
                selected = true;
            }
        }
    }

    static void OnSlotClicked(GameObject go)
    {
        int i = SlotOf(go, slotObjects);
        WebItem item = ItemAt(i);
        if (item == null || !item.available) return;
        if (slotWidgets[i] != null) slotWidgets[i].SetColor(SelectedColour);
        ScreenParts.SetText(hintLabel, item.description);
        for (int k = 0; k < SlotCount; k++)
            if (k != i && slotWidgets[k] != null && slotWidgets[k].GetColor() == SelectedColour) slotWidgets[k].SetColor(DimmedColour);
    }

    static void OnQuantityClicked(GameObject go)
    {
        int i = SlotOf(go, quantityButtons);
        WebItem item = ItemAt(i);
        if (item == null || !item.available) return;
        quantities[i] = quantities[i] % Limit(item) + 1;
        ShowTotal(i, item);
    }

    static void OnBuyClicked(GameObject go)
    {
        if (MessageLogic.IsBusy)
        {
            PanelSwitcher.ShowNotice(TextTable.Field(45), null);
            return;
        }
        int i = SlotOf(go, buyButtons);
        WebItem item = ItemAt(i);
        if (item == null || !item.available) return;
        if (!WebRequests.CanAfford(GameState.seats[0], item))
        {
            PanelSwitcher.ShowNotice(TextTable.Field(43), null);
            return;
        }
        MessageLogic.RequestItemPurchase(item.id, (byte)Bought(i), 0);
        awaitingResult = true;
    }

    static void OnPurchaseResult(int code, string text)
    {
        MessageLogic.EndItemPurchase(code);
        if (code == 1)
        {
            if (GameState.tableValueB > 0 && awaitingResult)
            {
                PanelSwitcher.ShowNotice(resultTemplate.Replace(Placeholder, ScreenParts.Decimal(GameState.tableValueB)), null);
                if (instance != null) instance.ApplyVisibility(false, false);
                awaitingResult = false;
            }
        }
        else if (code == 100)
        {
            PanelSwitcher.ShowNotice(text, null);
            awaitingResult = false;
        }
    }
}
