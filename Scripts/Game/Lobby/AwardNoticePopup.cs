using System.Collections.Generic;
using TavroEngine;

/// Tells the player, one notice at a time, about amounts that the server
/// reports for their tiered records. Notices wait until the table reward
/// popup is out of the way; after the last one a floating summary remains.
public class AwardNoticePopup : ScreenBase
{
    public const string TextLabelName = "Text Label";
    public const string AmountLabelName = "Amount Label";
    public const string TitleLabelName = "Title Label";
    public const string CloseButtonName = "Close Button";
    public const string SummaryPrefix = "获得奖励 ";
    /// The item of answer 2/50 that carries the award, and its unit.
    public const int AwardItem = 5;

    public static TextLabelWidget textLabel, amountLabel, titleLabel;
    public static GameObject closeButton;
    public static Behaviour popupBehaviour;
    public static bool initialised;
    public static bool isShowing;
    public static TweenBase[] tweens = new TweenBase[0];
    public static GameObject popupObject;
    public static readonly List<AwardNotice> queue = new List<AwardNotice>();
    public static string summaryText = "";

    protected override void OnScreenInit()
    {
        popupObject = gameObject;
        Init();
        ApplyVisibility(false, false);
    }

    void Init()
    {
        if (initialised) return;
        MessageLogic.OnMsg2x50 += OnAmountsReported;
        MessageLogic.OnTableRelayB += OnTableRelay;
        TableRewardPopup.Closed += OnTableRewardClosed;
        textLabel = PopupMotion.Label(this, TextLabelName);
        titleLabel = PopupMotion.Label(this, TitleLabelName);
        amountLabel = PopupMotion.Label(this, AmountLabelName);
        closeButton = FindChild(CloseButtonName);
        tweens = PopupMotion.Collect(gameObject);
        popupBehaviour = GetComponent<WidgetPanel>();
        if (closeButton != null) ScreenParts.Relay(closeButton).clickHandler = OnCloseClicked;
        initialised = true;
    }

    void OnDestroy()
    {
        if (popupObject != gameObject) return;
        MessageLogic.OnMsg2x50 -= OnAmountsReported;
        MessageLogic.OnTableRelayB -= OnTableRelay;
        TableRewardPopup.Closed -= OnTableRewardClosed;
        initialised = false;
        popupObject = null;
        queue.Clear();
    }

    /// A report of fewer than six items carries no award and queues nothing.
    public static void OnAmountsReported(int key, List<MatchCoin> items)
    {
        if (key <= 2 || items == null || items.Count <= AwardItem || items[AwardItem] == null) return;
        int amount = items[AwardItem].amount;
        if (amount > 0) Enqueue(key, AwardItem, amount);
    }

    public static void Enqueue(int key, int kind, long amount)
    {
        queue.Add(new AwardNotice { key = key, kind = kind, amount = amount });
    }

    /// Shows the first notice that has something to show. A notice whose key
    /// has no record of the player, or whose group has no entry, is dropped
    /// with a log line, so that the queue never stalls on it. False when
    /// nothing was shown.
    public static bool ShowNext()
    {
        while (queue.Count > 0)
        {
            AwardNotice notice = queue[0];
            Player local = GameState.seats[0];
            achieve stat = local != null ? local.FindOwnedEntry(notice.key) : null;
            notice.entry = stat != null ? RecordTable.Lookup(stat) : null;
            if (notice.entry != null)
            {
                Show(notice);
                return true;
            }
            Debug.LogWarning("AwardNoticePopup: no record entry for key " + notice.key + ": the notice is dropped");
            queue.RemoveAt(0);
        }
        return false;
    }

    public static void Show(AwardNotice notice)
    {
        if (notice == null) return;
        if (titleLabel != null) titleLabel.SetText(notice.entry.title ?? "");
        if (textLabel != null) textLabel.SetText(notice.entry.secondText ?? "");
        string amount = PopupMotion.Amount(notice.amount, notice.kind);
        if (amountLabel != null) amountLabel.SetText(amount);
        summaryText = SummaryPrefix + amount;
        Debug.Log("AwardNoticePopup: " + notice.entry.title + " " + amount);
        queue.Remove(notice);
        Animate(true);
    }

    public static void Animate(bool comeIn)
    {
        isShowing = comeIn;
        if (popupObject == null) return;
        PopupMotion.Animate(comeIn, popupObject, popupBehaviour, tweens, FinishShow, FinishHide);
    }

    public static void OnCloseClicked(GameObject button) { Animate(false); }

    public static void OnTableRewardClosed() { ShowNext(); }

    public static void OnTableRelay(int code) { }

    // The tweens' messages.
    public void OnShowFinished() { FinishShow(); }
    public void OnHideFinished() { FinishHide(); }

    static void FinishShow() { PopupMotion.Refresh(popupBehaviour); }

    static void FinishHide()
    {
        if (queue.Count > 0 && ShowNext()) return;
        if (popupBehaviour != null) popupBehaviour.enabled = false;
        if (popupObject != null) popupObject.SetActiveRecursively(false);
        FloatingText.Show(summaryText, Color.white, Color.white);
    }
}
