using System.Collections.Generic;
using TavroEngine;

/// The final ranking of an entered match: the top three with their prizes
/// and the player's own place and prize. It asks for the result when the
/// match-over notice arrives and shows it when the answer has filled the match.
public class MatchResultScreen : ScreenBase
{
    public const string RowPrizePrefix = "Row Prize ";
    public const string PlacePrefix = "Place ";

    public List<TextLabelWidget> entryNameLabels = new List<TextLabelWidget>();
    public List<TextLabelWidget> rowNameLabels = new List<TextLabelWidget>();
    public List<TextLabelWidget> rowPrizeLabels = new List<TextLabelWidget>();
    public List<TextLabelWidget> placeLabels = new List<TextLabelWidget>();
    public TextLabelWidget ownPrizeLabel;
    public string[] placeTexts = new string[3];
    public string ownPrizeText = "";
    public static MatchResultScreen instance;

    protected override void OnScreenInit()
    {
        instance = this;
        MessageLogic.OnMsg2x26 += OnMatchNotice;
        Transform t = transform;
        for (int i = 0; i < 3; i++)
        {
            entryNameLabels.Add(ScreenParts.Label(t, MatchEntryScreen.EntryNamePrefix + i));
            rowNameLabels.Add(ScreenParts.Label(t, MatchStandingScreen.RowNamePrefix + i));
            rowPrizeLabels.Add(ScreenParts.Label(t, RowPrizePrefix + i));
            placeLabels.Add(ScreenParts.Label(t, PlacePrefix + i));
            placeTexts[i] = ScreenParts.TextOf(placeLabels[i]);
        }
        ownPrizeLabel = ScreenParts.Label(t, "Own Prize");
        ownPrizeText = ScreenParts.TextOf(ownPrizeLabel);
        ScreenParts.Button(t, "Close", OnCloseClicked);
        ScreenParts.Button(t, "Ok", go => ApplyVisibility(false, false));
    }

    void OnDestroy()
    {
        MessageLogic.OnMsg2x26 -= OnMatchNotice;
        if (instance == this) instance = null;
    }

    void OnCloseClicked(GameObject go)
    {
        ApplyVisibility(false, false);
        ScreenBase list = Find(HallController.MatchListName);
        if (list != null) list.ApplyVisibility(true, true);
    }

    void OnMatchNotice(int category, int matchId, int code)
    {
        if (code != 4) return;
        GameMatchInfo match = NetDataCache.FindMatch((byte)category, matchId);
        if (match == null || match.EntryState != 1) return;
        match.Changed -= OnMatchChanged;
        match.Changed += OnMatchChanged;
        MessageLogic.RequestMsg2x22(match.Category, match.id);
    }

    public void OnMatchChanged(GameMatchInfo match)
    {
        if (match.GetPhase() != 4) return;
        ShowResult(match);
        match.Changed -= OnMatchChanged;
    }

    public void ShowResult(GameMatchInfo match)
    {
        for (int i = 0; i < 3 && i < match.ranking.Count; i++)
        {
            MatchRankRow row = match.ranking[i];
            if (row == null) continue;
            string name = (row.name ?? "").Trim();
            ScreenParts.SetText(rowNameLabels[i], name.Length < 2 ? ScreenParts.Decimal(row.valueA) : row.name);
            ScreenParts.SetText(rowPrizeLabels[i], match.PlacePrizeText(i));
        }
        int rank = match.OwnRank;
        // A rank of 0 or below (not ranked) takes the no-prize branch: the
        // prize of place rank - 1 does not exist.
        bool prized = rank >= 1 && (rank < 3 || rank < match.PrizePlaces);
        if (prized)
        {
            ScreenParts.SetText(placeLabels[1], placeTexts[1].Replace(MatchStandingScreen.Placeholder,
                                                                       ScreenParts.Decimal(rank)));
            ScreenParts.SetEnabled(placeLabels[1], true);
            ScreenParts.SetEnabled(placeLabels[2], false);
            ScreenParts.SetText(ownPrizeLabel, ownPrizeText + match.PlacePrizeText(rank - 1));
            ScreenParts.SetEnabled(ownPrizeLabel, true);
            if (rank >= 3) ScreenParts.SetEnabled(placeLabels[0], false);
        }
        else
        {
            ScreenParts.SetEnabled(placeLabels[0], false);
            ScreenParts.SetEnabled(placeLabels[1], false);
            ScreenParts.SetEnabled(ownPrizeLabel, false);
            ScreenParts.SetEnabled(placeLabels[2], true);
        }
        ApplyVisibility(true, true);
        Debug.Log("MatchResultScreen: " + match.DisplayName + " is shown, place " + rank);
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        HallController.SetCompanionVisible(companion);
    }
}
