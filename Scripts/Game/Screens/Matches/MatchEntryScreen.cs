using System.Collections;
using System.Collections.Generic;
using TavroEngine;

/// The match the player has entered, counting down to its start.
public class MatchEntryScreen : ScreenBase, IMatchEntryScreen
{
    public const string EntryNamePrefix = "Entry Name ";
    public const string PrizePrefix = "Prize ";

    public List<TextLabelWidget> entryNameLabels = new List<TextLabelWidget>();
    public List<TextLabelWidget> prizeLabels = new List<TextLabelWidget>();
    public TextLabelWidget titleLabel, categoryLabel, countdownLabel, countdownCaption;
    public SpriteWidget waitingMark;
    public string titleText = "";
    public static MatchEntryScreen instance;

    protected override void OnScreenInit()
    {
        instance = this;
        MessageLogic.OnMsg2x26 += OnMatchNotice;
        Transform t = transform;
        for (int i = 0; i < 3; i++)
        {
            entryNameLabels.Add(ScreenParts.Label(t, EntryNamePrefix + i));
            prizeLabels.Add(ScreenParts.Label(t, PrizePrefix + i));
        }
        titleLabel = ScreenParts.Label(t, "Title");
        categoryLabel = ScreenParts.Label(t, "Category");
        countdownLabel = ScreenParts.Label(t, "Countdown");
        countdownCaption = ScreenParts.Label(t, "Countdown Caption");
        waitingMark = ScreenParts.Part<SpriteWidget>(t, "Waiting");
        titleText = ScreenParts.TextOf(titleLabel);
        ScreenParts.Button(t, "Close", go => ApplyVisibility(false, false));
    }

    void OnDestroy()
    {
        MessageLogic.OnMsg2x26 -= OnMatchNotice;
        if (instance == this) instance = null;
    }

    void OnMatchNotice(int category, int matchId, int code)
    {
        if (code != 3) return;
        GameMatchInfo match = NetDataCache.FindMatch((byte)category, matchId);
        if (match != null) Show(match);
    }

    public void Show(GameMatchInfo match)
    {
        if (match == null) return;
        ScreenParts.SetEnabled(categoryLabel, true);
        ScreenParts.SetEnabled(waitingMark, true);
        ScreenParts.SetText(titleLabel, match.GetPhase() == 3 ? match.DisplayName + TextTable.Field(75) : match.DisplayName);
        switch (match.Category)
        {
        case 2: ScreenParts.SetText(categoryLabel, TextTable.RecordB.categoryName2); break;
        case 3: ScreenParts.SetText(categoryLabel, TextTable.RecordB.categoryName3); break;
        case 4: ScreenParts.SetText(categoryLabel, TextTable.RecordB.categoryName4); break;
        default: ScreenParts.SetEnabled(categoryLabel, false); break;
        }
        for (int i = 0; i < 3; i++) ScreenParts.SetText(prizeLabels[i], match.PlacePrizeText(i));
        ApplyVisibility(true, true);
        Debug.Log("MatchEntryScreen: " + ScreenParts.TextOf(titleLabel) + " is shown");
        StartCoroutine(Countdown(match));
    }

    IEnumerator Countdown(GameMatchInfo match)
    {
        while (true)
        {
            int remaining = match.StartTimeValue - MessageLogic.ServerClock;
            if (remaining <= 0) break;
            ScreenParts.SetEnabled(countdownCaption, true);
            ScreenParts.SetEnabled(countdownLabel, true);
            ScreenParts.SetText(countdownLabel, Player.FormatDuration(remaining));
            yield return new WaitForSeconds(1f);
        }
        ScreenParts.SetEnabled(countdownCaption, false);
        ScreenParts.SetEnabled(countdownLabel, false);
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        HallController.SetCompanionVisible(companion);
    }
}
