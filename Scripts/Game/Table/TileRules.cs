using System;
using System.Collections.Generic;
using System.Text;

/// The local player's position in a form the rules work on: a count per tile
/// code for the concealed hand, the melds made so far, and the hand's wild and
/// bar tiles. At each decision point a check writes what the player may do
/// into the shared list Offers, in the order of the hand panel's buttons.
///
/// Main thread only, like every caller: the statics are read by the hand
/// panel without locking.
public class TileRules
{
    public const int CountSize = 46;
    public const int WildSlot = 43;
    /// The physical limit of one tile code in a set.
    public const int MaxCopies = 4;

    public readonly byte[] counts;
    public readonly List<TileOperation> melds;
    /// The first entry is the joker of the win test.
    public List<byte> wildTiles;
    /// While any of them is held, nothing wins.
    public List<byte> barTiles;

    /// Set by the server's reply 1 to a win announcement; the hand panel then
    /// answers the Win button with a hint.
    public static bool winReplyFlag;
    public static readonly List<TileOperation> Offers = new List<TileOperation>();
    static bool awaitingWinReply;

    /// Sends the win announcement to the server. The table's message handler
    /// installs its request here; the rules themselves make no engine calls.
    public static Action WinAnnouncement;

    /// Where calls outside the rules' preconditions are reported: standard
    /// error by default (the rules make no engine calls of their own); the
    /// table's message handler points it at the engine's error log while it
    /// lives.
    public static readonly Action<string> StandardErrorLog = message => Console.Error.WriteLine(message);
    public static Action<string> ErrorLog = StandardErrorLog;

    public static bool AwaitingWinReply
    {
        get { return awaitingWinReply; }
    }

    public TileRules()
    {
        counts = new byte[CountSize];
        melds = new List<TileOperation>();
    }

    public void Reset()
    {
        Array.Clear(counts, 0, CountSize);
        melds.Clear();
        Offers.Clear();
        winReplyFlag = false;
        awaitingWinReply = false;
        wildTiles = null;
        barTiles = null;
    }

    public void Load(List<byte> wild, List<byte> bar, List<byte> hand, List<byte> meldTiles, List<PaiOper> meldKinds)
    {
        int meldCount = meldTiles != null ? meldTiles.Count : 0;
        if (meldCount > 0 && (meldKinds == null || meldKinds.Count < meldCount))
        {
            Refuse("Load: " + meldCount + " meld tiles but " + (meldKinds != null ? meldKinds.Count : 0) + " meld kinds");
            return;
        }
        for (int i = 0; i < meldCount; i++)
        {
            if (meldTiles[i] >= CountSize)
            {
                Refuse("Load: meld tile " + meldTiles[i] + " is not a tile code");
                return;
            }
        }
        if (!CanAdd(hand, "Load"))
            return;

        wildTiles = wild;
        barTiles = bar;
        AddTiles(hand);
        for (int i = 0; i < meldCount; i++)
        {
            PaiOper kind = meldKinds[i];
            byte tile = meldTiles[i];
            if (kind != PaiOper.AddedKong)
                melds.Add(new TileOperation(kind, tile));
            else
                UpgradePung(tile);  // a pung listed later is not upgraded
        }
    }

    public void SetSpecialTiles(List<byte> wild, List<byte> bar)
    {
        wildTiles = wild;
        barTiles = bar;
    }

    /// A list with a code that is no tile, or that would hold a code more than
    /// four times, changes nothing: a malformed deal must not leave a hand the
    /// rules cannot read (a code in the jokers' slot, a count that wraps).
    public void AddTiles(List<byte> tiles)
    {
        if (tiles == null || !CanAdd(tiles, "AddTiles"))
            return;
        for (int i = 0; i < tiles.Count; i++)
            counts[tiles[i]]++;
    }

    public void AddTile(byte code)
    {
        if (!IsHeldCode(code))
        {
            Refuse("AddTile: " + code + " is not a tile code");
            return;
        }
        if (counts[code] >= MaxCopies)
        {
            Refuse("AddTile: a fifth tile of code " + code);
            return;
        }
        counts[code]++;
    }

    /// t is the code given with the operation; for chows the lowest of the
    /// run. Every decrement has its own guard, so no count goes below zero,
    /// and the meld is recorded even when the tiles were not there.
    public void ApplyOperation(PaiOper kind, byte t)
    {
        int reach = kind == PaiOper.ChowLow || kind == PaiOper.ChowMiddle ? 2 : kind == PaiOper.ChowHigh ? 1 : 0;
        if (t + reach >= CountSize)
        {
            Refuse("ApplyOperation: " + kind + " on " + t + " is outside the tile codes");
            return;
        }
        switch (kind)
        {
            case PaiOper.Discard:
                Take(t, 1);
                break;
            case PaiOper.ChowLow:
                Take(t + 1, 1);
                Take(t + 2, 1);
                melds.Add(new TileOperation(kind, t));
                break;
            case PaiOper.ChowMiddle:
                Take(t, 1);
                Take(t + 2, 1);
                melds.Add(new TileOperation(kind, t));
                break;
            case PaiOper.ChowHigh:
                Take(t, 1);
                Take(t + 1, 1);
                melds.Add(new TileOperation(kind, t));
                break;
            case PaiOper.Pung:
                Take(t, 2);
                melds.Add(new TileOperation(kind, t));
                break;
            case PaiOper.ExposedKong:
                Take(t, 3);
                melds.Add(new TileOperation(kind, t));
                break;
            case PaiOper.AddedKong:
                Take(t, 1);
                UpgradePung(t);
                break;
            case PaiOper.ConcealedKong:
                Take(t, 4);
                melds.Add(new TileOperation(kind, t));
                break;
            case PaiOper.BarTileOut:
            case PaiOper.WildTileOut:
            case PaiOper.TileOut:
                Take(t, 1);
                break;
        }
    }

    /// True when the code is one of the wild tiles (searched first) or one
    /// of the bar tiles.
    public bool IsSpecialTile(byte code)
    {
        return (wildTiles != null && wildTiles.Contains(code)) || (barTiles != null && barTiles.Contains(code));
    }

    /// Offers for another player's discard. suppressKong is the table's
    /// late-wall flag.
    public void CheckDiscard(IRuleTile discard, bool suppressKong)
    {
        if (discard == null)
        {
            BeginCheck();
            Refuse("CheckDiscard: no discarded tile");
            return;
        }
        CheckDiscard(discard.GetCode(), discard.GetOwnerSeat(), suppressKong);
    }

    public void CheckDiscard(byte code, byte ownerSeat, bool suppressKong)
    {
        BeginCheck();
        if (!IsCountIndex(code, "CheckDiscard"))
            return;
        if (IsSpecialTile(code))
            return;
        TestChow(code, ownerSeat);
        TestPung(code);
        if (!suppressKong)
            TestExposedKong(code);
        TestWinOnDiscard(code);
    }

    /// The win offer only, for another player's discard; a special tile is
    /// tested too.
    public void CheckDiscardWin(IRuleTile discard)
    {
        if (discard == null)
        {
            BeginCheck();
            Refuse("CheckDiscardWin: no discarded tile");
            return;
        }
        CheckDiscardWin(discard.GetCode());
    }

    public void CheckDiscardWin(byte code)
    {
        BeginCheck();
        if (!IsCountIndex(code, "CheckDiscardWin"))
            return;
        TestWinOnDiscard(code);
    }

    /// Offers after the player's own draw of code (already counted; 0 for a
    /// turn without a draw). suppressSelf is the late-wall flag.
    public void CheckDraw(byte code, bool suppressSelf)
    {
        BeginCheck();
        if (!suppressSelf)
            TestSelfTiles();
        TestWinOnDraw(code);
    }

    public void CheckDrawWin(byte code)
    {
        BeginCheck();
        TestWinOnDraw(code);
    }

    /// Offers from the hand alone, without a win test.
    public void CheckSelfTiles(bool suppressSelf)
    {
        BeginCheck();
        if (!suppressSelf)
            TestSelfTiles();
    }

    /// The server's reply to a win announcement: 2 withdraws the Win offer,
    /// 1 sets winReplyFlag; either way the wait is over.
    public static void OnWinReply(byte code)
    {
        // Only a Win is withdrawn: a check that ran before the reply came may
        // have left other offers last, and those stay the player's to take.
        if (code == 2 && Offers.Count > 0 && Offers[Offers.Count - 1].kind == PaiOper.Win)
            Offers.RemoveAt(Offers.Count - 1);
        if (code == 1)
            winReplyFlag = true;
        awaitingWinReply = false;
    }

    public override string ToString()
    {
        StringBuilder text = new StringBuilder("hand:");
        for (int c = 0; c < CountSize; c++)
        {
            if (counts[c] > 0)
                text.Append(' ').Append((TileCode)c).Append('x').Append(counts[c]).Append(';');
        }
        return text.ToString();
    }

    /// The win test on a copy of the counts that already includes the winning
    /// tile w. A standard win is announced to the server before it is
    /// offered; the two special hands (all honours, all 2-5-8) are offered
    /// without announcement.
    public void TestWin(byte[] h, byte w)
    {
        byte[] c = new byte[CountSize];
        Array.Copy(h, c, CountSize);

        if (barTiles != null)
        {
            int held = 0;
            foreach (byte b in barTiles)
            {
                if (b < CountSize)
                    held += h[b];
            }
            if (held > 0)
                return;
        }
        bool open = false;
        foreach (TileOperation meld in melds)
        {
            if (meld.kind != PaiOper.ConcealedKong)
            {
                open = true;
                break;
            }
        }
        if (!open)
            return;

        // Without a wild list the hand has no joker (code 0 turns jokers off).
        byte joker = wildTiles != null && wildTiles.Count > 0 && wildTiles[0] < CountSize ? wildTiles[0] : (byte)0;
        if (IsStandardWin(c, joker) == 1)
        {
            // With nobody to announce to, no reply will come: do not wait for one.
            Action announce = WinAnnouncement;
            if (announce != null)
            {
                awaitingWinReply = true;
                announce();
            }
            Offer(PaiOper.Win, w);
            return;
        }

        bool allHonours = true, twoFiveEight = true;
        foreach (TileOperation meld in melds)
        {
            if (meld.kind == PaiOper.ChowLow || meld.kind == PaiOper.ChowMiddle || meld.kind == PaiOper.ChowHigh)
                return;
            if (meld.tile > 7)
                allHonours = false;
            if (!IsTwoFiveEight(meld.tile))
                twoFiveEight = false;
        }
        for (int x = 1; x <= 42; x++)
        {
            if (h[x] == 0 || IsSpecialTile((byte)x))
                continue;
            if (x > 7)
                allHonours = false;
            if (!IsTwoFiveEight(x))
                twoFiveEight = false;
        }
        if (allHonours || twoFiveEight)
            Offer(PaiOper.Win, w);
    }

    /// 1 when h is a standard winning hand with joker as the wild code, else
    /// 0. Moves the jokers of h into the WildSlot entry (so h changes).
    public static int IsStandardWin(byte[] h, byte joker)
    {
        if (joker != 0 && joker < CountSize)
        {
            h[WildSlot] = h[joker];
            h[joker] = 0;
        }
        return HandShape.IsComplete(h) ? 1 : 0;
    }

    /// The 2, 5 and 8 of the three suits.
    public static bool IsTwoFiveEight(int code)
    {
        switch (code)
        {
            case 11: case 14: case 17:
            case 22: case 25: case 28:
            case 33: case 36: case 39:
                return true;
            default:
                return false;
        }
    }

    /// Codes that a hand can hold: the honours and the three suits, and the
    /// two codes beyond them.
    public static bool IsHeldCode(int code)
    {
        return (code >= 1 && code <= 7) || (code >= 10 && code <= 18) || (code >= 21 && code <= 29) || (code >= 32 && code <= 42);
    }

    void BeginCheck()
    {
        Offers.Clear();
        winReplyFlag = false;
    }

    static void Offer(PaiOper kind, byte tile)
    {
        Offers.Add(new TileOperation(kind, tile));
    }

    void TestChow(byte t, byte ownerSeat)
    {
        // Only the seat before the player may be chowed, and never an honour.
        if (ownerSeat != 3 || t <= 7 || t >= WildSlot)
            return;
        byte[] copy = CountsWithoutSpecialTiles();
        if (copy[t - 2] > 0 && copy[t - 1] > 0)
            Offer(PaiOper.ChowHigh, (byte)(t - 2));
        if (copy[t - 1] > 0 && copy[t + 1] > 0)
            Offer(PaiOper.ChowMiddle, (byte)(t - 1));
        if (copy[t + 1] > 0 && copy[t + 2] > 0)
            Offer(PaiOper.ChowLow, t);
    }

    void TestPung(byte t)
    {
        if (counts[t] >= 2)
            Offer(PaiOper.Pung, t);
    }

    void TestExposedKong(byte t)
    {
        if (counts[t] >= 3)
            Offer(PaiOper.ExposedKong, t);
    }

    void TestSelfTiles()
    {
        TestWildTileOut();
        TestAddedKong();
        TestConcealedKong();
        TestBarTileOut();
    }

    void TestConcealedKong()
    {
        byte[] copy = CountsWithoutSpecialTiles();
        for (int c = 1; c < CountSize; c++)
        {
            if (copy[c] == 4)
                Offer(PaiOper.ConcealedKong, (byte)c);
        }
    }

    void TestAddedKong()
    {
        foreach (TileOperation meld in melds)
        {
            if (meld.kind == PaiOper.Pung && meld.tile < CountSize && counts[meld.tile] > 0)
                Offer(PaiOper.AddedKong, meld.tile);
        }
    }

    void TestWildTileOut()
    {
        OfferFirstHeld(wildTiles, PaiOper.WildTileOut);
    }

    void TestBarTileOut()
    {
        OfferFirstHeld(barTiles, PaiOper.BarTileOut);
    }

    void OfferFirstHeld(List<byte> codes, PaiOper kind)
    {
        if (codes == null)
            return;
        foreach (byte code in codes)
        {
            if (code < CountSize && counts[code] > 0)
            {
                Offer(kind, code);
                return;
            }
        }
    }

    void TestWinOnDiscard(byte t)
    {
        byte[] copy = new byte[CountSize];
        Array.Copy(counts, copy, CountSize);
        copy[t]++;
        TestWin(copy, t);
    }

    void TestWinOnDraw(byte c)
    {
        byte[] copy = new byte[CountSize];
        Array.Copy(counts, copy, CountSize);
        TestWin(copy, c);
    }

    /// A wild or bar tile never counts towards a chow or a concealed kong.
    byte[] CountsWithoutSpecialTiles()
    {
        byte[] copy = new byte[CountSize];
        Array.Copy(counts, copy, CountSize);
        ZeroCodes(copy, wildTiles);
        ZeroCodes(copy, barTiles);
        return copy;
    }

    static void ZeroCodes(byte[] copy, List<byte> codes)
    {
        if (codes == null)
            return;
        foreach (byte code in codes)
        {
            if (code < CountSize)
                copy[code] = 0;
        }
    }

    void Take(int code, int n)
    {
        if (counts[code] >= n)
            counts[code] -= (byte)n;
    }

    void UpgradePung(byte t)
    {
        foreach (TileOperation meld in melds)
        {
            if (meld.kind == PaiOper.Pung && meld.tile == t)
            {
                meld.kind = PaiOper.AddedKong;
                return;
            }
        }
    }

    bool CanAdd(List<byte> tiles, string operation)
    {
        if (tiles == null)
            return true;
        int[] adding = new int[CountSize];
        foreach (byte code in tiles)
        {
            if (!IsHeldCode(code))
            {
                Refuse(operation + ": " + code + " is not a tile code");
                return false;
            }
            if (counts[code] + ++adding[code] > MaxCopies)
            {
                Refuse(operation + ": more than four tiles of code " + code);
                return false;
            }
        }
        return true;
    }

    static bool IsCountIndex(byte code, string operation)
    {
        if (code < CountSize)
            return true;
        Refuse(operation + ": " + code + " is not a tile code");
        return false;
    }

    static void Refuse(string message)
    {
        Action<string> log = ErrorLog;
        if (log != null)
            log("TileRules." + message + "; the hand is unchanged");
    }
}
