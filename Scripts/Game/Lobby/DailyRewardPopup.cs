using System.Collections.Generic;
using TavroEngine;

/// Tells the player once after signing in how many days in a row they have
/// signed in, what that earned them and what the next day will earn; when
/// it has gone it leaves a floating summary.
public class DailyRewardPopup : ScreenBase
{
    public const string DayLabelName = "Day Label";
    public const string NextLabelName = "Next Label";
    public const string OkButtonName = "Ok Button";
    public const string SummaryPrefix = "签到奖励 ";

    public GameObject okButton;
    public string summaryText = "";
    public int rewardPending;
    public int dayCount;
    public int rewardKind;
    public int rewardAmount;

    public static TextLabelWidget dayLabel, nextLabel;
    public static string dayTemplate = "", nextTemplate = "";
    public static Behaviour popupBehaviour;
    public static GameObject popupObject;
    public static bool isShowing;
    public static TweenBase[] tweens = new TweenBase[0];

    protected override void OnScreenInit()
    {
        MessageLogic.OnMsg1x1B += OnRewardAnnounced;
        MessageLogic.OnMsg2x10 += OnRewardShow;
        dayLabel = PopupMotion.Label(this, DayLabelName);
        nextLabel = PopupMotion.Label(this, NextLabelName);
        okButton = FindChild(OkButtonName);
        tweens = PopupMotion.Collect(gameObject);
        popupBehaviour = GetComponent<WidgetPanel>();
        dayTemplate = dayLabel != null ? dayLabel.text : "";
        nextTemplate = nextLabel != null ? nextLabel.text : "";
        if (okButton != null) ScreenParts.Relay(okButton).clickHandler = OnOkClicked;
        popupObject = gameObject;
        popupObject.SetActiveRecursively(false);
        isShowing = false;
    }

    void OnDestroy()
    {
        MessageLogic.OnMsg1x1B -= OnRewardAnnounced;
        MessageLogic.OnMsg2x10 -= OnRewardShow;
    }

    public void OnRewardAnnounced(byte pending, int days, byte kind, int amount)
    {
        rewardPending = pending;
        dayCount = days;
        rewardKind = kind;
        rewardAmount = amount;
    }

    /// What the next day in a row earns.
    public static int NextDayAmount(int days)
    {
        return days < 6 ? (days + 1) * 5 : 30;
    }

    public void OnRewardShow(List<RoomType> rooms)
    {
        if (rewardPending == 1 && rewardAmount > 0)
        {
            // A kind the unit list does not have shows no unit name.
            string unit = TextTable.UnitName(rewardKind);
            string reward = Decimal(rewardAmount) + unit;
            if (dayLabel != null)
                dayLabel.SetText(dayTemplate.Replace(PopupMotion.CommonPlaceholder, Decimal(dayCount))
                                            .Replace(PopupMotion.AmountPlaceholder, reward));
            if (nextLabel != null)
                nextLabel.SetText(nextTemplate.Replace(PopupMotion.CommonPlaceholder,
                                                       Decimal(NextDayAmount(dayCount)) + unit));
            summaryText = SummaryPrefix + reward;
            Debug.Log("DailyRewardPopup: day " + dayCount + ", " + reward);
            Animate(true);
        }
        rewardPending = 0;
        rewardAmount = 0;
    }

    static string Decimal(int value)
    {
        return value.ToString(System.Globalization.CultureInfo.InvariantCulture);
    }

    public void Animate(bool comeIn)
    {
        isShowing = comeIn;
        PopupMotion.Animate(comeIn, popupObject, popupBehaviour, tweens, OnShowFinished, OnHideFinished);
    }

    public void OnOkClicked(GameObject button) { Animate(false); }

    public void OnShowFinished() { PopupMotion.Refresh(popupBehaviour); }

    public void OnHideFinished()
    {
        if (popupBehaviour != null) popupBehaviour.enabled = false;
        gameObject.SetActiveRecursively(false);
        FloatingText.Show(summaryText, Color.white, Color.white);
    }
}
