using System.Globalization;
using System.Text;

/// What the lobby's match screens read of a match, under the names they use:
/// the values of answer 2/20 and 2/21 by role, the standing of answer 2/22
/// and the texts of the fee and prize lists.
public sealed partial class GameMatchInfo
{
    public const int MinPlayersValue = 4;
    public const int MaxPlayersValue = 5;
    /// The count the detail answer 2/21 refreshes (players signed up).
    public const int ShownCountValue = 6;
    /// The second value of 2/21: the count shown while the match waits for its start.
    public const int PreStartCountValue = 7;

    /// The tier sprite of the match's list row, shown again by the detail panel.
    public string icon = "";

    /// The name as shown: the server pads its fixed-width field with NULs.
    public string DisplayName
    {
        get
        {
            string n = name ?? "";
            int nul = n.IndexOf('\0');
            return nul >= 0 ? n.Substring(0, nul) : n;
        }
    }

    public byte Category { get { return kind; } }
    public int Serial { get { return values[SignupValue]; } }
    public int SignUpTime { get { return values[OpeningTime]; } }
    public int StartTimeValue { get { return values[StartTime]; } }
    public int EndTimeValue { get { return values[EndTime]; } }
    public int MinPlayers { get { return values[MinPlayersValue]; } }
    public int MaxPlayers { get { return values[MaxPlayersValue]; } }
    public int ShownCount { get { return values[ShownCountValue]; } }
    public int PreStartCount { get { return values[PreStartCountValue]; } }
    /// 0 not entered, 1 entered, 100 entry void.
    public int EntryState { get { return signup; } }
    public int PrizePlaces { get { return valueK; } }
    /// Answer 2/22's three numbers: ranked players, own place (1 the winner), own score.
    public int RankingTotal { get { return rankA; } }
    public int OwnRank { get { return rankB; } }
    public int OwnScore { get { return rankC; } }

    public int GetPhase() { return GetStatus(); }
    /// A match that is over is not listed, also when the server's notice 4
    /// says so before its end time by the client's clock: listed, it showed
    /// "已报名" and its duration after its result.
    public bool IsListed(int now) { return GetStatus() != 4 && IsOpenAt(now); }
    public int SignUp(Player local) { return Enter(local); }
    public string EntryFeeText() { return FeeText(); }
    public string PrizeText() { return PrizeTable(); }
    public string PlacePrizeText(int place) { return PrizeTextForPlace(place); }

    /// The fee list on one line: amount and currency name per item.
    public string FeeLineText()
    {
        StringBuilder text = new StringBuilder();
        foreach (MatchCoin fee in coinsB)
        {
            if (fee.amount <= 0) continue;
            if (text.Length > 0) text.Append(ListSeparatorText);
            text.Append(fee.amount.ToString(CultureInfo.InvariantCulture)).Append(TextTable.CurrencyName(fee.index));
        }
        return text.ToString();
    }
}
