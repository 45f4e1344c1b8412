using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;

public delegate void MatchChangedHandler(GameMatchInfo match);

/// One match (a scheduled competition) of the lobby's match lists: category,
/// times, fees, prize pool and the prize share per place. The hub's answers
/// 2/20 to 2/26 fill it; the lobby shows its texts and enters through Enter.
/// Main thread only.
public sealed partial class GameMatchInfo
{
    public const int ValueCount = 9;
    public const int SignupValue = 0;
    public const int OpeningTime = 1;
    public const int StartTime = 2;
    public const int EndTime = 3;
    public const int RoomValue = 8;
    /// The identifier sent when signing up for a match of category 4.
    public const int Category4SignupId = 200000000;

    /// Enter's answers besides 0 and CheckCanEnter's codes.
    public const int AlreadySignedUp = 10;
    public const int BusyAtTable = 11;

    const string ListSeparatorText = ", ";
    const string FromFourthPrefixText = "第4-";
    const string LineEndText = "\n";

    public string name;
    public string description;
    /// The prize pool per currency.
    public List<MatchCoin> coinsA = new List<MatchCoin>();
    /// The fees to enter.
    public List<MatchCoin> coinsB = new List<MatchCoin>();
    /// The winner's bonus per currency.
    public List<MatchCoin> coinsC = new List<MatchCoin>();
    /// The pool's share per place: the first three places, then every place from the 4th on.
    public List<int> bytes4 = new List<int>();
    public string subtitle;
    public List<MatchRankRow> ranking = new List<MatchRankRow>();
    public event MatchChangedHandler Changed;
    public byte kind;
    public int id;
    public int[] values = new int[ValueCount];
    /// 1 once the local player signed up.
    public int signup;
    public bool ended;
    /// When positive, replaces the status derived from the times.
    public int status;
    /// The number of places that receive a prize.
    public int valueK;
    public int rankA;
    public int rankB;
    public int rankC;

    public string Description { get { return description; } }

    public void RaiseChanged()
    {
        MatchChangedHandler handlers = Changed;
        if (handlers != null) handlers(this);
    }

    /// 0 before sign-up opens, 1 while it is open, 3 while playing, 4 after
    /// the end; a positive status set by the server wins.
    public int GetStatus()
    {
        if (status > 0) return status;
        int now = MessageLogic.ServerClock;
        if (now < values[OpeningTime]) return 0;
        if (now < values[StartTime]) return 1;
        if (now < values[EndTime]) return 3;
        return 4;
    }

    /// Stores a status that replaces the one the times give; it is read
    /// through GetStatus.
    public int Status { set { status = value; } }

    public bool IsOpenAt(int now)
    {
        if (GetStatus() == 5) return false;
        return values[OpeningTime] <= now && now < values[StartTime] || signup == 1 && now <= values[EndTime];
    }

    public long WinnerBonusOf(byte currency)
    {
        foreach (MatchCoin c in coinsC)
            if (c.index == currency) return c.amount;
        return 0;
    }

    /// 0 may enter, 1 the room's limits refuse, 2 a fee cannot be paid.
    public int CheckCanEnter(Player p)
    {
        if (kind == 2)
        {
            RoomType room = WebRequests.FindRoomType(values[RoomValue]);
            if (room != null && !WebRequests.CanEnterRoom(p, room)) return 1;
        }
        foreach (MatchCoin fee in coinsB)
            if (p.GetAmount(fee.index) < fee.amount) return 2;
        return 0;
    }

    /// Sends the requests that enter the match and returns 0, or the code
    /// that says why nothing was sent. The answers arrive later through the hub.
    public int Enter(Player p)
    {
        int code = CheckCanEnter(p);
        if (code != 0) return code;
        switch (kind)
        {
        case 2:
            CurrRoomInfo current = WebRequests.currentRoom;
            if (current.roomId > -1)
            {
                if (current.roomId == values[RoomValue])
                {
                    if (signup != 0) return AlreadySignedUp;
                    MessageLogic.RequestMsg2x23(1, kind, id, values[SignupValue]);
                    return 0;
                }
                if (GameState.IsLocalPlayerPlaced() || MessageLogic.HandFinished) return BusyAtTable;
                MessageLogic.RequestMsg2x11Default(2, current.roomId, 0, 0, 0, 0);
            }
            MessageLogic.RequestMsg2x11Default(1, values[RoomValue], 0, 1, kind, id);
            return 0;
        case 3:
            MessageLogic.RequestMsg2x23(1, kind, id, values[SignupValue]);
            return 0;
        case 4:
            MessageLogic.RequestMsg2x23(1, kind, Category4SignupId, values[SignupValue]);
            return 0;
        default:
            return 0;
        }
    }

    /// The pool's share of a place (0-based): entries 0 to 2 for the first
    /// three places, entry 3 split evenly among the places from the 4th on.
    /// With three or fewer paid places there is no 4th-on share: it used to
    /// divide by zero or by a negative count.
    public float ShareOfPlace(int place)
    {
        if (place < 0 || bytes4.Count == 0) return 0f;
        int entry = place < 3 ? place : 3;
        if (entry >= bytes4.Count || bytes4[entry] <= 0) return 0f;
        float share = bytes4[entry];
        if (place >= 3)
        {
            if (valueK <= 3) return 0f;
            share /= valueK - 3;
        }
        return share;
    }

    /// The prize of a place in one currency: pool × share / 10, truncated,
    /// plus the winner's bonus for the first place.
    public long PrizeOfPlace(int place, MatchCoin pool)
    {
        float share = ShareOfPlace(place);
        if (share <= 0f) return 0;
        long prize = (long)(pool.amount * (double)share / 10.0);
        if (place == 0) prize += WinnerBonusOf(pool.index);
        return prize;
    }

    public string PrizeTextForPlace(int place)
    {
        if (place > valueK || ShareOfPlace(place) <= 0f) return "";
        StringBuilder text = new StringBuilder();
        foreach (MatchCoin pool in coinsA)
        {
            if (pool.amount <= 0) continue;
            long prize = PrizeOfPlace(place, pool);
            if (prize <= 0) continue;
            if (text.Length > 0) text.Append(ListSeparatorText);
            text.Append(Decimal(prize)).Append(TextTable.CurrencyName(pool.index));
        }
        return text.ToString();
    }

    public string PrizeTable()
    {
        StringBuilder text = new StringBuilder();
        int lines = Math.Min(4, bytes4.Count);
        for (int k = 0; k < lines; k++)
        {
            if (ShareOfPlace(k) <= 0f) continue;
            bool any = false;
            foreach (MatchCoin pool in coinsA)
            {
                if (pool.amount <= 0) continue;
                long prize = PrizeOfPlace(k, pool);
                if (prize <= 0) continue;
                text.Append(any ? ListSeparatorText : PlaceLabel(k));
                any = true;
                text.Append(Decimal(prize)).Append(TextTable.CurrencyName(pool.index));
            }
            if (any) text.Append(LineEndText);
        }
        return text.ToString();
    }

    string PlaceLabel(int k)
    {
        TextRecord t = TextTable.Texts;
        switch (k)
        {
        case 0: return t.firstPlaceText + Player.ClockSeparator;
        case 1: return t.secondPlaceText + Player.ClockSeparator;
        case 2: return t.thirdPlaceText + Player.ClockSeparator;
        default: return FromFourthPrefixText + Decimal(valueK) + t.fromFourthMiddleText + Player.ClockSeparator;
        }
    }

    public string FeeText()
    {
        StringBuilder text = new StringBuilder();
        foreach (MatchCoin fee in coinsB)
            if (fee.amount > 0) text.Append(Decimal(fee.amount)).Append(TextTable.CurrencyName(fee.index)).Append('\n');
        return text.ToString();
    }

    public string PoolText()
    {
        StringBuilder text = new StringBuilder();
        foreach (MatchCoin pool in coinsA)
        {
            if (pool.amount <= 0) continue;
            if (text.Length > 0) text.Append(ListSeparatorText);
            text.Append(ShortAmount(pool.amount)).Append(TextTable.CurrencyName(pool.index));
        }
        return text.ToString();
    }

    /// The amount in its largest unit only, truncated; "" for 0 or less.
    public static string ShortAmount(long v)
    {
        if (v >= 100000000) return Decimal(v / 100000000) + TextTable.Lookup(TextTable.NumberUnits, 8);
        if (v >= 10000) return Decimal(v / 10000) + TextTable.Lookup(TextTable.NumberUnits, 4);
        if (v >= 1000) return Decimal(v / 1000) + TextTable.Lookup(TextTable.NumberUnits, 3);
        if (v > 0) return Decimal(v);
        return "";
    }

    static string Decimal(long value)
    {
        return value.ToString(CultureInfo.InvariantCulture);
    }
}
