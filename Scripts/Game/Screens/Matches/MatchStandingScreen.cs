using System.Collections;
using System.Collections.Generic;
using TavroEngine;

/// The running match: the top three, the player's rank and score and the
/// gap to the leader, counting down to the end.
public class MatchStandingScreen : ScreenBase
{
    public const string RowNamePrefix = "Row Name ";
    public const string RowScorePrefix = "Row Score ";
    public const string Placeholder = "{n}";
    public const string RankSeparator = "/";

    public List<TextLabelWidget> entryNameLabels = new List<TextLabelWidget>();
    public List<TextLabelWidget> rowNameLabels = new List<TextLabelWidget>();
    public List<TextLabelWidget> rowScoreLabels = new List<TextLabelWidget>();
    public TextLabelWidget ownScoreLabel, ownRankLabel, gapLabel, countdownLabel, titleLabel;
    public string gapText = "";
    public static MatchStandingScreen instance;

    protected override void OnScreenInit()
    {
        instance = this;
        Transform t = transform;
        for (int i = 0; i < 3; i++)
        {
            entryNameLabels.Add(ScreenParts.Label(t, MatchEntryScreen.EntryNamePrefix + i));
            rowNameLabels.Add(ScreenParts.Label(t, RowNamePrefix + i));
            rowScoreLabels.Add(ScreenParts.Label(t, RowScorePrefix + i));
        }
        ownScoreLabel = ScreenParts.Label(t, "Own Score");
        ownRankLabel = ScreenParts.Label(t, "Own Rank");
        gapLabel = ScreenParts.Label(t, "Gap");
        countdownLabel = ScreenParts.Label(t, "Countdown");
        titleLabel = ScreenParts.Label(t, "Title");
        gapText = ScreenParts.TextOf(gapLabel);
        ScreenParts.Button(t, "Close", go => ApplyVisibility(false, false));
    }

    void OnDestroy()
    {
        if (instance == this) instance = null;
    }

    /// A row's name cut at its first NUL and trimmed; its id when shorter than 2.
    public static string RowName(MatchRankRow row)
    {
        string name = row.name ?? "";
        int nul = name.IndexOf('\0');
        if (nul >= 0) name = name.Substring(0, nul);
        name = name.Trim();
        return name.Length < 2 ? ScreenParts.Decimal(row.valueA) : name;
    }

    public void Show(GameMatchInfo match)
    {
        if (match == null || match.ranking.Count == 0) return;
        for (int i = 0; i < 3 && i < match.ranking.Count; i++)
        {
            MatchRankRow row = match.ranking[i];
            if (row == null) continue;
            ScreenParts.SetText(rowNameLabels[i], RowName(row));
            ScreenParts.SetText(rowScoreLabels[i], ScreenParts.Decimal(row.valueB));
        }
        if (match.OwnRank > 1 && match.ranking[0] != null)
        {
            ScreenParts.SetText(gapLabel, gapText.Replace(Placeholder,
                ScreenParts.Decimal((long)match.ranking[0].valueB - match.OwnScore)));
            ScreenParts.SetEnabled(gapLabel, true);
        }
        else
        {
            ScreenParts.SetEnabled(gapLabel, false);
        }
        ScreenParts.SetText(ownScoreLabel, ScreenParts.Decimal(match.OwnScore));
        ScreenParts.SetText(ownRankLabel, ScreenParts.Decimal(match.OwnRank) + RankSeparator +
                                          ScreenParts.Decimal(match.RankingTotal));
        ApplyVisibility(true, true);
        Debug.Log("MatchStandingScreen: " + match.DisplayName + " is shown, place " + match.OwnRank + " of " +
                  match.RankingTotal);
        StartCoroutine(Countdown(match));
    }

    IEnumerator Countdown(GameMatchInfo match)
    {
        while (true)
        {
            int remaining = match.EndTimeValue - MessageLogic.ServerClock;
            if (remaining <= 0) break;
            ScreenParts.SetEnabled(countdownLabel, true);
            ScreenParts.SetText(countdownLabel, Player.FormatDuration(remaining));
            yield return new WaitForSeconds(1f);
        }
        ScreenParts.SetEnabled(countdownLabel, false);
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        HallController.SetCompanionVisible(companion);
    }
}
