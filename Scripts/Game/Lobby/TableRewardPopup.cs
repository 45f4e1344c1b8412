using System;
using System.Collections.Generic;
using TavroEngine;

/// Announces the amount that the server reported with its answer 2/50 of
/// key 2, once the table has been left (relay code 3). Closed tells the
/// award notices that this popup is out of the way.
public class TableRewardPopup : ScreenBase
{
    public const string OkButtonName = "Ok Button";
    public const string AmountLabelName = "Amount Label";
    public const string LimitLabelName = "Limit Label";

    public GameObject okButton;
    public TextLabelWidget amountLabel, limitLabel;
    public string amountTemplate = "", limitTemplate = "";
    public bool rewardPending;

    public static bool isShowing;
    public static Behaviour popupBehaviour;
    public static TweenBase[] tweens = new TweenBase[0];
    public static event Action Closed;

    protected override void OnScreenInit()
    {
        PlayRewardScreen.GoalReached += OnGoalReached;
        MessageLogic.OnMsg2x50 += OnAmountsReported;
        MessageLogic.OnTableRelayB += OnTableRelay;
        okButton = FindChild(OkButtonName);
        amountLabel = PopupMotion.Label(this, AmountLabelName);
        limitLabel = PopupMotion.Label(this, LimitLabelName);
        amountTemplate = amountLabel != null ? amountLabel.text ?? "" : "";
        limitTemplate = limitLabel != null ? limitLabel.text ?? "" : "";
        tweens = PopupMotion.Collect(gameObject);
        popupBehaviour = GetComponent<WidgetPanel>();
        if (okButton != null) ScreenParts.Relay(okButton).clickHandler = OnOkClicked;
        ApplyVisibility(false, false);
    }

    void OnDestroy()
    {
        PlayRewardScreen.GoalReached -= OnGoalReached;
        MessageLogic.OnMsg2x50 -= OnAmountsReported;
        MessageLogic.OnTableRelayB -= OnTableRelay;
    }

    /// The item the popup shows: the first with an amount above 0, else the
    /// first; -1 for an empty list.
    public static int ShownItem(List<MatchCoin> items)
    {
        if (items == null || items.Count == 0) return -1;
        for (int i = 0; i < items.Count; i++)
            if (items[i] != null && items[i].amount > 0) return i;
        return 0;
    }

    public void OnAmountsReported(int key, List<MatchCoin> items)
    {
        if (key != 2) return;
        rewardPending = true;
        int i = ShownItem(items);
        // An empty list shows 0 with the first unit, as all-zero amounts do.
        long amount = i >= 0 && items[i] != null ? items[i].amount : 0;
        string shown = PopupMotion.Amount(amount, Math.Max(i, 0));
        if (amountLabel != null) amountLabel.SetText(amountTemplate.Replace(PopupMotion.AmountPlaceholder, shown));
        if (limitLabel != null)
            limitLabel.SetText(limitTemplate
                .Replace(PopupMotion.CommonPlaceholder,
                         GameConfigTable.Config.serverLimit.ToString(System.Globalization.CultureInfo.InvariantCulture))
                .Replace(PopupMotion.AmountPlaceholder, shown));
        Debug.Log("TableRewardPopup: " + shown + " waits for the table to close");
    }

    public void OnTableRelay(int code)
    {
        if (code != 3) return;
        if (rewardPending)
        {
            rewardPending = false;
            Animate(true);
            Debug.Log("TableRewardPopup: the table's reward is shown");
        }
        else
        {
            RaiseClosed();
        }
    }

    public void OnGoalReached(int value) { }

    static void RaiseClosed()
    {
        Action handlers = Closed;
        if (handlers != null) handlers();
    }

    public void OnOkClicked(GameObject button)
    {
        Animate(false);
        RaiseClosed();
    }

    public void Animate(bool comeIn)
    {
        isShowing = comeIn;
        PopupMotion.Animate(comeIn, gameObject, popupBehaviour, tweens, OnShowFinished, OnHideFinished);
    }

    public void OnShowFinished() { PopupMotion.Refresh(popupBehaviour); }

    public void OnHideFinished()
    {
        if (popupBehaviour != null) popupBehaviour.enabled = false;
        gameObject.SetActiveRecursively(false);
    }
}
