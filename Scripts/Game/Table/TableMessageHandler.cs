using System;
using System.Collections.Generic;
using TavroEngine;
using Random = TavroEngine.Random;

/// The table scene's end of the table protocol (command 4): keeps the
/// table's messages of every received packet, parses them and hands them to
/// the table controller, and builds the table's six requests.
///
/// Every parser reads the whole body before it applies anything: a body that
/// ends early, a seat that maps to no local seat, a count above what the
/// table holds or a code outside the tile table drops the message with one
/// engine error and leaves the table as it was.
public class TableMessageHandler : MonoBehaviour
{
    /// Tiles a hand holds at most.
    public const int HandLimit = TableHandArea.SlotCount;
    public const int PoolLimit = TableDiscardArea.PoolSize;
    public const int SetAsideLimit = TableSetAsideArea.SlotCount;
    public const int MeldLimit = TableMeldArea.GroupCount;
    /// Between a label and its number in the result texts.
    public const string Separator = ": ";
    /// Before the winner's coin change.
    public const string PlusSign = "+";

    static TableMessageHandler instance;
    public static TableMessageHandler Instance { get { return instance; } }

    bool subscribed;

    void Awake()
    {
        if (instance == null) instance = this;
        MessageLogic.OnMessageReceived += OnMessage;
        subscribed = true;
        if (instance == this)
        {
            TileRules.WinAnnouncement = SendWinAnnouncement;
            TileRules.ErrorLog = LogRulesRefusal;
        }
    }

    static void LogRulesRefusal(string message)
    {
        Debug.LogError(message);
    }

    void OnDestroy()
    {
        if (subscribed) MessageLogic.OnMessageReceived -= OnMessage;
        subscribed = false;
        if (instance == this)
        {
            instance = null;
            if (TileRules.WinAnnouncement == (Action)SendWinAnnouncement) TileRules.WinAnnouncement = null;
            if (TileRules.ErrorLog == (Action<string>)LogRulesRefusal) TileRules.ErrorLog = TileRules.StandardErrorLog;
        }
    }

    // ---- Requests ----

    static byte OwnServerSeat
    {
        get { return GameState.seats[0] != null ? GameState.seats[0].tablePosition : (byte)0; }
    }

    static void Send(ushort sub, params byte[] body)
    {
        MessageDate m = ConnectionManager.CreateMessage(4, sub);
        foreach (byte b in body) m.WriteByte(b);
        ConnectionManager.SendMessage(m);
    }

    public void SendReady(bool ready) { Send(1, (byte)(ready ? 20 : 10)); }
    public void SendDealShown() { Send(10, OwnServerSeat); }
    public void SendSpecialTilesShown() { Send(11, OwnServerSeat); }
    public void SendOperation(byte kind, byte tile) { Send(21, OwnServerSeat, kind, tile, 0); }
    public void SendWinAnnouncement() { Send(22, OwnServerSeat, 0); }
    public void SendContinue() { Send(100, 1); }

    // ---- Messages ----

    public void OnMessage(MessageDate m)
    {
        if (m == null || m.command != 4) return;
        TableController c = TableController.Instance;
        if (c == null) return;
        var r = new TableBodyReader(m);
        switch (m.subCommand)
        {
        case 1: ParseSeatState(r, c); break;
        case 10: ParseDeal(r, c); break;
        case 11: ParseSpecialTiles(r, c); break;
        case 12: ParseCounterValue(r, c); break;
        case 20: ParseDraw(r, c); break;
        case 21: ParseOperation(r, c); break;
        case 22: ParseWinReply(r); break;
        case 49: ParseRevealHands(r, c); break;
        case 50: ParseHandResult(r, c); break;
        case 60: ParseRestoreHand(r, c); break;
        case 100: ParseTableNotice(r, c); break;
        default: return;
        }
    }

    /// True when the body read well; otherwise logs the one error.
    static bool Check(TableBodyReader r, int sub)
    {
        if (r.Ok) return true;
        Debug.LogError("TableMessageHandler: message 4/" + sub + " dropped: " + r.Problem);
        return false;
    }

    static void ParseSeatState(TableBodyReader r, TableController c)
    {
        byte seat = r.Seat(r.U8("the seat"), "the seat");
        byte value = r.U8("the value");
        if (Check(r, 1)) c.SetSeatState(seat, value);
    }

    static void ParseDeal(TableBodyReader r, TableController c)
    {
        byte target = r.U8("the target seat");
        byte dealerServer = r.U8("the dealer");
        byte[] deal = new byte[4];
        for (int i = 0; i < 4; i++) deal[i] = r.U8("the deal values");
        r.U8("the deal's spare byte");
        byte n = r.U8("the hand's count");
        if (r.Ok && n == 0) r.Fail("the hand holds no tile");
        List<byte> hand = r.Tiles(n, HandLimit, "the hand");
        if (!Check(r, 10)) return;
        // Another player's deal is not ours to show.
        if (GameState.SeatOfPosition(target) != 0) return;
        byte dealer = r.Seat(dealerServer, "the dealer");
        if (!Check(r, 10)) return;
        for (int k = 0; k < 100; k++)
        {
            int i = Random.Range(1, 100) % n;
            int j = Random.Range(1, 100) % n;
            byte t = hand[i];
            hand[i] = hand[j];
            hand[j] = t;
        }
        c.OnDeal(dealer, deal, hand);
    }

    static void ParseSpecialTiles(TableBodyReader r, TableController c)
    {
        r.U8("the spare byte");
        byte seat = r.U8("the seat");
        List<byte> wild = r.Tiles(r.U8("the wild count"), HandLimit, "the wild tiles");
        byte m = r.U8("the bar count");
        List<byte> barRead = r.Tiles(m, HandLimit, "the bar tiles");
        if (!Check(r, 11)) return;
        var bar = new List<byte>();
        foreach (byte t in barRead)
            if (!wild.Contains(t)) bar.Add(t);
        c.OnSpecialTiles(seat, wild, bar);
    }

    static void ParseCounterValue(TableBodyReader r, TableController c)
    {
        int value = r.I32("the counter");
        for (int i = 0; i < 3; i++) r.I32("the counter's spare values");
        if (Check(r, 12)) c.SetCounterValue(value);
    }

    static void ParseDraw(TableBodyReader r, TableController c)
    {
        byte seat = r.Seat(r.U8("the seat"), "the seat");
        int kind = r.I32("the draw kind");
        byte tile = r.Tile("the tile");
        int wall = r.I32("the wall count");
        if (Check(r, 20)) c.OnDraw(seat, kind, tile, wall);
    }

    static void ParseOperation(TableBodyReader r, TableController c)
    {
        byte seat = r.Seat(r.U8("the seat"), "the seat");
        byte kind = r.U8("the kind");
        byte tile = r.Tile("the tile");
        r.U8("the spare byte");
        if (Check(r, 21)) c.OnOperation(seat, kind, tile);
    }

    static void ParseWinReply(TableBodyReader r)
    {
        r.U8("the spare byte");
        byte code = r.U8("the reply code");
        for (int i = 0; i < 3; i++) r.I64("the reply's values");
        if (Check(r, 22)) TileRules.OnWinReply(code);
    }

    /// Per-seat lists indexed by local seat: each seat at most once.
    static List<byte>[] SeatLists(TableBodyReader r, bool runLength, string what)
    {
        byte count = r.U8(what + "' count");
        if (count > GameState.SeatCount) r.Fail(what + " name " + count + " seats");
        var lists = new List<byte>[count];
        for (int i = 0; i < count && r.Ok; i++)
        {
            byte s = r.Seat(r.U8(what + "' seat"), what);
            byte n = r.U8(what + "' total");
            List<byte> list = runLength ? r.RunLengthTiles(n, HandLimit, what) : r.Tiles(n, HandLimit, what);
            if (!r.Ok) break;
            if (s >= count) r.Fail(what + " place seat " + s + " in an array of " + count);
            else if (lists[s] != null) r.Fail(what + " list seat " + s + " twice");
            else lists[s] = list;
        }
        for (int i = 0; i < lists.Length; i++)
            if (lists[i] == null) lists[i] = new List<byte>();
        return lists;
    }

    static void ParseRevealHands(TableBodyReader r, TableController c)
    {
        List<byte>[] hands = SeatLists(r, true, "the revealed hands");
        List<byte> bonus = r.Tiles(r.U8("the bonus count"), PoolLimit, "the bonus tiles");
        List<byte>[] second = SeatLists(r, false, "the second lists");
        if (Check(r, 49)) c.OnRevealHands(hands, second, bonus);
    }

    struct ResultEntry
    {
        public int score, valueV;
        public long coins;
        public byte p0, p1, p2, p3, p4, badge;
    }

    static void ParseHandResult(TableBodyReader r, TableController c)
    {
        byte kind = r.U8("the result kind");
        if (!Check(r, 50)) return;
        if (kind == 2)
        {
            c.StartDrawGameRoutine();
            return;
        }
        r.U8("the spare byte");
        int valueA = r.I32("value A");
        int valueB = r.I32("value B");
        r.I32("a spare value");
        r.U8("a spare byte");
        r.U8("a spare byte");
        byte flagServer = r.U8("the flag seat");
        byte winnerServer = r.U8("the winner");
        long wordA = r.I64("the title words"), wordB = r.I64("the title words"), wordC = r.I64("the title words");
        List<byte> winning = r.RunLengthTiles(r.U8("the winning total"), HandLimit, "the winning tiles");
        byte last = r.Tile("the last tile");
        byte specialServer = r.U8("the special seat");
        byte selfServer = r.U8("the self seat");
        byte n = r.U8("the entry count");
        if (n > GameState.SeatCount) r.Fail("the result lists " + n + " seats");
        var entries = new ResultEntry[Math.Min((int)n, GameState.SeatCount)];
        var seats = new byte[entries.Length];
        for (int i = 0; i < entries.Length && r.Ok; i++)
        {
            entries[i].score = r.I32("an entry");
            entries[i].valueV = r.I32("an entry");
            entries[i].coins = r.I64("an entry");
            r.I64("an entry");
            entries[i].p0 = r.U8("an entry");
            entries[i].p1 = r.U8("an entry");
            entries[i].p2 = r.U8("an entry");
            entries[i].p3 = r.U8("an entry");
            entries[i].p4 = r.U8("an entry");
            entries[i].badge = r.U8("an entry");
            seats[i] = r.Seat((byte)i, "a result entry");
        }
        if (r.Ok && winnerServer >= entries.Length) r.Fail("the winner " + winnerServer + " has no entry");
        byte winner = r.Ok ? seats[winnerServer] : (byte)0;
        int special = 4;
        if (r.Ok && specialServer != 4) special = r.Seat(specialServer, "the special seat");
        if (!Check(r, 50)) return;

        var record = new HandResultRecord();
        record.BuildTitle(wordA, wordB, wordC);
        RoomType room = WebRequests.GetCurrentRoomType();
        long minimum = RoomMinimum(room);
        for (int i = 0; i < entries.Length; i++)
        {
            ResultEntry e = entries[i];
            byte s = seats[i];
            bool isWinner = i == winnerServer;
            bool isSelf = i == selfServer;
            record.subtitle = TableTextSet.Entry(24) + Separator + valueB + TableTextSet.Entry(25);
            record.seatBadges[s] = e.badge;
            Player p = GameState.seats[s];
            record.seatTextsA[s] = p != null ? p.displayName : "";
            if (isWinner)
            {
                record.seatTextsB[s] = TableTextSet.Entry(21) + Separator + valueA;
                record.seatTextsC[s] = e.score + TableTextSet.Entry(19) + TableTextSet.Entry(20);
                record.seatTextsD[s] = PlusSign + e.coins;
            }
            else
            {
                record.seatTextsB[s] = TableTextSet.Entry(23) + Separator + e.valueV;
                record.seatTextsD[s] = e.coins.ToString();
            }
            record.seatScoreChanges[s] = HandResultRecord.Magnitude(e.coins);
            long balance = p != null ? p.GetAmount(0) : 0;
            record.seatMarkers[s] = room != null && HandResultRecord.SaturatingAdd(balance, e.coins) < minimum;
            record.AddPatternRow(s, TableTextSet.Entry(9), e.p0, 1);
            record.AddPatternRow(s, TableTextSet.Entry(10), e.p4, 1);
            record.AddPatternRow(s, TableTextSet.Entry(11), 2 * e.p3, 1);
            record.AddPatternRow(s, TableTextSet.Entry(12), e.p1, 1);
            record.AddPatternRow(s, TableTextSet.Entry(13), 2 * e.p2, 1);
            int selfValue = record.titleFlagA ? 1 : 0;
            if (isSelf && isWinner) record.AddPatternRow(s, TableTextSet.Entry(14), selfValue, 1);
            else if (isSelf) record.AddPatternRow(s, TableTextSet.Entry(15), selfValue, 1);
            else record.AddPatternRow(s, "", 0, 1);
            if (isWinner && record.titleFlagB) record.AddPatternRow(s, TableTextSet.Entry(17), 1, 1);
            else record.AddPatternRow(s, "", 0, 1);
            if (record.titleFlagA && i == flagServer) record.AddPatternRow(s, TableTextSet.Entry(16), 1, 1);
            else record.AddPatternRow(s, "", 0, 1);
        }
        record.specialSeat = special;
        for (int i = 0; i < entries.Length; i++)
            if (i != winnerServer)
                record.seatTextsC[seats[i]] = TableTextSet.Entry(18) +
                    ((long)entries[i].score + entries[winnerServer].score) + TableTextSet.Entry(19);
        record.winnerSeat = winner;
        c.ShowHandResult(record, winning, last);
    }

    /// The current room's minimum of the first amount; 0 without a limit.
    static long RoomMinimum(RoomType room)
    {
        if (room == null) return 0;
        foreach (RoomEntryLimit limit in room.entryLimits)
            if (limit.index == 0) return limit.lower;
        return 0;
    }

    static void ParseRestoreHand(TableBodyReader r, TableController c)
    {
        r.U8("the spare byte");
        byte[] sizes = new byte[4];
        for (int i = 0; i < 4; i++)
        {
            byte size = r.U8("the hand sizes");
            if (size > HandLimit) r.Fail("server seat " + i + " holds " + size + " tiles");
            byte s = r.Seat((byte)i, "a hand size");
            if (r.Ok) sizes[s] = size;
        }
        List<byte> own = r.RunLengthTiles(sizes[0], HandLimit, "the own hand");
        byte[] unused = new byte[4];
        for (int i = 0; i < 4; i++) unused[i] = r.U8("the spare values");
        r.U8("the spare byte");
        List<byte> wild = r.Tiles(r.U8("the wild count"), HandLimit, "the wild tiles");
        List<byte> barRead = r.Tiles(r.U8("the bar count"), HandLimit, "the bar tiles");
        byte h = r.U8("the history count");
        var history = new List<byte[]>(h);
        for (int i = 0; i < h && r.Ok; i++)
        {
            byte kind = r.U8("a history record");
            byte seat = r.U8("a history record");
            byte tile = r.Tile("a history record's tile");
            byte spare = r.U8("a history record");
            history.Add(new[] { kind, seat, tile, spare });
        }
        byte mode = r.U8("the restore mode");
        r.U8("the spare byte");
        byte dealer = r.Seat(r.U8("the dealer"), "the dealer");
        int counter = r.I32("the counter");
        TableController.RestoreLists lists = null;
        if (r.Ok)
        {
            string problem;
            lists = TableController.BuildRestoreLists(history, mode, out problem);
            if (lists == null) r.Fail(problem);
        }
        if (!Check(r, 60)) return;
        var bar = new List<byte>();
        foreach (byte t in barRead)
            if (!wild.Contains(t)) bar.Add(t);
        c.OnRestoreHand(sizes, own, dealer, wild, bar, counter, lists, mode);
    }

    static void ParseTableNotice(TableBodyReader r, TableController c)
    {
        byte notice = r.U8("the notice");
        if (!Check(r, 100)) return;
        if (notice == 1)
        {
            if (TableUiController.Instance != null) TableUiController.Instance.continueAfterResult = true;
        }
        else if (notice == 2)
        {
            c.ResetTable();
            if (!MessageLogic.OnLeaveTable() && TableStatusPanel.Instance != null)
                TableStatusPanel.Instance.ShowButtons(2);
        }
    }
}
