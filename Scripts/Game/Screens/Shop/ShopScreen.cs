using System.Collections;
using System.Collections.Generic;
using TavroEngine;

/// The shop: up to six products of the sign-in answer, three to a page, each
/// with its amount, bonus, level and tag and a buy button that starts the
/// store purchase through the hub. The store's answer goes to the hub, not here.
public class ShopScreen : ScreenBase
{
    public const string ScreenName = "Shop";
    public const int SlotCount = 6;
    public const int PageSize = 3;
    public const string LinkName = "Link";
    public const string LinkedScreen = "Catalog";
    public const string SlotPrefix = "Slot ";
    public const string EffectName = "Effect";
    public const string EffectClip = "Press";
    public const string PageSeparator = "/";
    public static readonly Color PressedColour = new Color(0.568f, 0.568f, 0.568f, 1f);
    public static readonly Color NormalColour = new Color(1f, 1f, 1f, 1f);

    static bool slotsBuilt;

    public List<InputInfo> products = new List<InputInfo>();
    public GameObject[] buyButtons = new GameObject[SlotCount];
    public GameObject[] slots = new GameObject[SlotCount];
    public UIWidget[,] slotWidgets = new UIWidget[SlotCount, 2];
    public Animation[] pressEffects = new Animation[SlotCount];
    public GameObject closeButton;
    public TextLabelWidget[] amountLabels = new TextLabelWidget[SlotCount];
    public TextLabelWidget[] bonusLabels = new TextLabelWidget[SlotCount];
    public TextLabelWidget[] levelNoteLabels = new TextLabelWidget[SlotCount];
    public TextLabelWidget[] levelLabels = new TextLabelWidget[SlotCount];
    public TextLabelWidget[] tagLabels = new TextLabelWidget[SlotCount];
    public TextLabelWidget[] priceLabels = new TextLabelWidget[SlotCount];
    public TextLabelWidget pageLabel;
    public GameObject prevButton, nextButton;
    public int itemCount = SlotCount;
    public int currentPage;
    /// The product ids the buy buttons asked the hub for, in order.

    public static bool SlotsBuilt { get { return slotsBuilt; } }

    protected override void OnScreenInit()
    {
        MessageLogic.OnMsg1x1A += OnProductsReceived;
    }

    void OnDestroy()
    {
        MessageLogic.OnMsg1x1A -= OnProductsReceived;
        // A later shop (a new scene, a test's) builds its own slots.
        slotsBuilt = false;
    }

    public void OnProductsReceived(List<InputInfo> list)
    {
        BuildSlots();
        SetProducts(list);
        MessageLogic.OnMsg1x1A -= OnProductsReceived;
    }

    public void BuildSlots()
    {
        if (slotsBuilt) return;
        Transform t = transform;
        ScreenParts.Button(t, LinkName, go => SetScreenVisible(LinkedScreen, true));
        for (int i = 0; i < SlotCount; i++)
        {
            Transform slot = ScreenParts.Find(t, SlotPrefix + (i + 1));
            if (slot == null) continue;
            slots[i] = slot.gameObject;
            Transform effect = slot.Find(EffectName);
            if (effect != null)
            {
                pressEffects[i] = effect.GetComponent<Animation>();
                effect.gameObject.SetActiveRecursively(false);
            }
            ScreenParts.Relay(slot.gameObject).pressHandler = OnSlotPressed;
            amountLabels[i] = ScreenParts.Label(slot, "Amount");
            bonusLabels[i] = ScreenParts.Label(slot, "Bonus");
            levelNoteLabels[i] = ScreenParts.Label(slot, "Level Note");
            levelLabels[i] = ScreenParts.Label(slot, "Level");
            tagLabels[i] = ScreenParts.Label(slot, "Tag");
            buyButtons[i] = ScreenParts.Button(slot, "Buy", OnBuyClicked);
            priceLabels[i] = buyButtons[i] != null ? ScreenParts.Label(buyButtons[i].transform, "Price") : null;
            slotWidgets[i, 0] = ScreenParts.Part<UIWidget>(slot, "Back");
            slotWidgets[i, 1] = ScreenParts.Part<UIWidget>(slot, "Frame");
        }
        prevButton = ScreenParts.Button(t, "Prev", go => { if (currentPage > 0) SetPage(currentPage - 1); });
        nextButton = ScreenParts.Button(t, "Next", go => { if (currentPage + 1 < PageCount()) SetPage(currentPage + 1); });
        pageLabel = ScreenParts.Label(t, "Page");
        closeButton = ScreenParts.Button(t, "Close", go => ApplyVisibility(false, false));
        slotsBuilt = true;
    }

    public void SetProducts(List<InputInfo> list)
    {
        BuildSlots();
        if (list == null) list = new List<InputInfo>();
        if (list.Count > SlotCount)
        {
            // The shop has six slots: an answer with more shows its first six.
            Debug.LogWarning("ShopScreen: the sign-in answer has " + list.Count + " products; the first " + SlotCount +
                             " are shown");
            list = list.GetRange(0, SlotCount);
        }
        products = list;
        int count = 0;
        for (int i = 0; i < list.Count; i++)
        {
            InputInfo p = list[i];
            if (p.number > 0) count++;
            ScreenParts.SetText(amountLabels[i], FormatAmount(p.valueB * MessageLogic.RatePercentA / 100) +
                                                 TextTable.Lookup(TextTable.TextList1, 0));
            if (p.valueA > 0)
            {
                long b = p.valueA * MessageLogic.RatePercentB / 100;
                ScreenParts.SetText(bonusLabels[i], TextTable.Field(151) + (p.byteB == 0 ? FormatAmount(b) : ScreenParts.Decimal(b)) +
                                                    TextTable.Lookup(TextTable.TextList1, p.byteB));
            }
            else
            {
                ScreenParts.SetEnabled(bonusLabels[i], false);
                if (pressEffects[i] != null)
                {
                    Destroy(pressEffects[i].gameObject);
                    pressEffects[i] = null;
                }
            }
            string level = Player.TierName(p.byteA) + ScreenParts.Decimal(p.byteA % 5 + 1) + TextTable.Field(150);
            ScreenParts.SetText(levelLabels[i], level);
            ScreenParts.SetText(levelNoteLabels[i], level + TextTable.Field(152));
            ScreenParts.SetText(priceLabels[i], ScreenParts.Decimal(p.number) + TextTable.Field(149));
            ScreenParts.SetText(tagLabels[i], TagText(p.byteC));
        }
        itemCount = count;
    }

    public void SetPage(int page)
    {
        currentPage = page;
        ScreenParts.SetText(pageLabel, ScreenParts.Decimal(page + 1) + PageSeparator + ScreenParts.Decimal(PageCount()));
        RefreshPage();
    }

    public int PageCount()
    {
        if (!slotsBuilt) return 0;
        int n = itemCount / PageSize + (itemCount % PageSize != 0 ? 1 : 0);
        return n == 0 ? 1 : n;
    }

    public void RefreshPage()
    {
        int first = currentPage * PageSize, end = first + PageSize;
        if (first > itemCount) first = end = 0;
        if (end > itemCount) end = itemCount;
        for (int i = 0; i < SlotCount; i++)
        {
            bool shown = i >= first && i < end;
            ScreenParts.SetActive(slots[i], shown);
            if (!shown) continue;
            SetSlotColour(i, NormalColour);
            if (pressEffects[i] != null) pressEffects[i].gameObject.SetActiveRecursively(false);
        }
    }

    void SetSlotColour(int i, Color c)
    {
        for (int k = 0; k < 2; k++)
            if (slotWidgets[i, k] != null) slotWidgets[i, k].SetColor(c);
    }

    /// The amount in its largest unit (ten thousand, a hundred million), truncated.
    public static string FormatAmount(long v)
    {
        if (v >= 100000000) return ScreenParts.Decimal(v / 100000000) + TextTable.Lookup(TextTable.TextList3, 8);
        if (v >= 10000) return ScreenParts.Decimal(v / 10000) + TextTable.Lookup(TextTable.TextList3, 4);
        if (v > 0) return ScreenParts.Decimal(v);
        return "";
    }

    public static string TagText(int tag)
    {
        return TextTable.Field(tag >= 0 && tag <= 5 ? 153 + tag : 153);
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        if (show && (int)Application.platform == Player.AndroidPlatform) return;
        base.ApplyVisibility(show, companion);
        HallController.SetCompanionVisible(companion);
        BuildSlots();
        if (show) SetPage(0);
        foreach (Animation effect in pressEffects)
            if (effect != null) effect.gameObject.SetActiveRecursively(false);
    }

    void OnSlotPressed(GameObject slot, bool pressed)
    {
        int i = System.Array.IndexOf(slots, slot);
        if (i < 0) return;
        if (pressed)
        {
            SetSlotColour(i, PressedColour);
            if (pressEffects[i] != null) StartCoroutine(PlayPressEffect(pressEffects[i]));
        }
        else
        {
            SetSlotColour(i, NormalColour);
        }
    }

    IEnumerator PlayPressEffect(Animation effect)
    {
        effect.gameObject.SetActiveRecursively(true);
        AnimationState state = effect[EffectClip];
        if (state != null)
        {
            state.speed = -1.5f;
            state.normalizedTime = 1f;
        }
        effect.Play();
        while (effect != null && effect.isPlaying) yield return null;
        if (effect != null) effect.gameObject.SetActiveRecursively(false);
    }

    void OnBuyClicked(GameObject button)
    {
        for (int i = 0; i < SlotCount; i++)
        {
            if (buyButtons[i] == null || buyButtons[i] != button) continue;
            if (i >= products.Count) return;
            Debug.Log("ShopScreen: buying product " + products[i].number);
            MessageLogic.RequestPurchase(products[i].number);
            return;
        }
    }
}
