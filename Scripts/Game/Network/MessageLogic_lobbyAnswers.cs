using System;
using System.Collections.Generic;
using System.Globalization;
using TavroEngine;

/// The parsers of commands 1 (login server) and 2 (game server: lobby,
/// rooms, matches). Each reads its whole path through an AnswerReader into
/// locals, drops a body shorter than that path, and only then applies it;
/// lists are read only as far as their whole entries fit. Each answers 0, or
/// Dropped when it dropped the answer.
public partial class MessageLogic
{
    const int NameField = 32;
    const int RoomNameField = 36;
    const int DescriptionField = 100;
    /// A room of answer 2/10 before its limits: id to name, and the limit count.
    const int RoomFixedBytes = 4 + 1 + 1 + 4 + 4 + 4 + 4 + 1 + 1 + 1 + RoomNameField + 1;
    /// What follows kind and id in an entry of answer 2/20: nine values and the name.
    const int MatchEntryRest = 9 * 4 + NameField;
    const int MatchEntryBytes = 1 + 4 + MatchEntryRest;
    const int RankRowBytes = NameField + 4 + 4;
    const int SignupEntryBytes = 1 + 4 + 4 + 1;
    const int InputInfoBytes = 2 + 1 + 1 + 4 + 4 + 1;

    static Player Seat0 { get { return GameState.seats[0]; } }

    // ---- Command 1 ----

    static int Parse1x1(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        Player p = Seat0;
        byte code = r.U8();
        string message = "";
        if (code == 1 || code == 2)
        {
            int infoA = r.I32();
            int infoB = r.I32();
            string name = r.Text(NameField);
            int userId = r.I32();
            long[] amounts = new long[7];
            for (int kind = 0; kind < amounts.Length; kind++) amounts[kind] = r.I64();
            int portrait = r.I32();
            byte appearance = r.U8();
            int extraInt14 = r.I32();
            int privilege = r.I32();
            int infoH = r.I32();
            long bigA = r.I64();
            long bigB = r.I64();
            r.Skip(8);
            long bigC = r.I64();
            r.Skip(4);
            int address0 = r.I32();
            int address1 = r.I32();
            int port = r.I32();
            r.Skip(4);
            byte rateA = r.U8();
            byte rateB = r.U8();
            byte flags = r.U8();
            byte series = r.U8();
            r.Skip(14);
            byte blockKind = r.U8();
            int a = 0, c = 0;
            byte b = 0;
            if (blockKind == 1)
            {
                a = r.I32();
                b = r.U8();
                c = r.I32();
            }
            byte infoC = r.U8();
            int limit = r.I32();
            int n = r.Entries(r.U8(), InputInfoBytes, "entries");
            List<InputInfo> entries = new List<InputInfo>();
            for (int i = 0; i < n; i++)
            {
                InputInfo e = new InputInfo();
                e.number = r.I16();
                e.byteA = r.U8();
                e.byteB = r.U8();
                e.valueA = r.I32();
                e.valueB = r.I32();
                e.byteC = r.U8();
                entries.Add(e);
            }
            if (r.Short) return r.Drop();

            p.infoA = infoA;
            p.infoB = infoB;
            p.Name = name;
            p.userId = userId;
            for (int kind = 0; kind < amounts.Length; kind++) p.SetAmount(kind, amounts[kind]);
            p.portraitNumber = portrait;
            p.Appearance = appearance;
            p.ExtraInt14 = extraInt14;
            p.privilegeLevel = privilege;
            p.infoH = infoH;
            p.bigA = bigA;
            p.bigB = bigB;
            p.bigC = bigC;
            if (hub != null)
            {
                hub.gameServerAddresses[0] = address0;
                hub.gameServerAddresses[1] = address1;
                hub.gameServerPort = port;
            }
            RatePercentA = Percent(rateA);
            RatePercentB = Percent(rateB);
            if ((flags & 1) != 0) FeatureFlagA = true;
            if ((flags & 2) != 0) FeatureFlagB = true;
            GameConfigTable.Config.serverLimit = series;
            if (blockKind == 1) Raise(OnMsg1x1B, h => h(blockKind, a, b, c));
            p.infoC = infoC;
            LimitValue = limit;
            Raise(OnMsg1x1A, h => h(entries));
            // The session value travels with three of its bytes complemented.
            p.infoB = ProtocolSettings.ComplementSessionBytes(p.infoB);
            ConnectionManager.SetSessionIntegers(p.DisplayUserId(), p.infoB);
        }
        else if (code == 7 || code == 100)
        {
            message = r.RemainingText();
        }
        if (r.Short) return r.Drop();
        HandleLoginResult(code, p, message);
        return 0;
    }

    static int Percent(byte value)
    {
        return value == 0 || value > 100 ? 100 : value;
    }

    /// The login server asks to try again after a delay (the byte at body
    /// offset 2, in seconds). A shorter body used to end the handling with an
    /// index error; it is dropped and the connection stays as it is.
    static int Parse1x2(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        r.Skip(2);
        byte delay = r.U8();
        if (r.Short) return r.Drop();
        CloseConnection();
        string failure = RetryAfterRefusal(delay, "answer 1/2 (try again after " + delay + " s)");
        if (failure != null) Raise(OnLoginFailed, h => h(1, failure));
        return 0;
    }

    // ---- Command 2 ----

    static int Parse2x1(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        Player p = Seat0;
        byte code = r.U8();
        if (code == 1)
        {
            int infoB = r.I32();
            string name = r.Text(NameField);
            int userId = r.I32();
            int portrait = r.I32();
            byte appearance = r.U8();
            long[] amounts = new long[7];
            for (int kind = 0; kind < amounts.Length; kind++) amounts[kind] = r.I64();
            long bigA = r.I64();
            long bigB = r.I64();
            r.Skip(16);
            int extra11 = r.I32();
            int extra12 = r.I32();
            r.Skip(4);
            int privilege = r.I32();
            int infoH = r.I32();
            byte position = r.U8();
            int tableId = r.I32();
            int pending = r.I32();
            byte flagByte = r.U8();
            if (r.Short) return r.Drop();

            p.infoB = infoB;
            p.Name = name;
            p.userId = userId;
            p.portraitNumber = portrait;
            p.Appearance = appearance;
            for (int kind = 0; kind < amounts.Length; kind++) p.SetAmount(kind, amounts[kind]);
            p.bigA = bigA;
            p.bigB = bigB;
            p.ExtraValue11 = extra11;
            p.ExtraValue12 = extra12;
            p.privilegeLevel = privilege;
            p.infoH = infoH;
            p.TablePosition = position;
            p.tableId = tableId;
            p.pendingValue = pending;
            p.flagK = flagByte == 0;
            p.atTable = true;
            if (p.pendingValue > 0) p.inMatch = true;
        }
        if (r.Short) return r.Drop();
        HandleGameLoginResult(code, p);
        return 0;
    }

    static int Parse2x2(MessageLogic hub, MessageDate m)
    {
        CloseConnection();
        Raise(OnMsg2x2);
        return 0;
    }

    /// The room list, once per run: a second list while rooms are held is
    /// ignored. A room whose fields or limit list the body does not hold
    /// whole ends the list before it: reading its limits as far as they went
    /// used to store lower limits as upper ones.
    static int Parse2x10(MessageLogic hub, MessageDate m)
    {
        List<RoomType> rooms = WebRequests.roomTypes;
        if (rooms.Count > 0) return 0;
        AnswerReader r = new AnswerReader(m);
        int n = r.U8();
        if (r.Short) return r.Drop();
        List<RoomType> read = new List<RoomType>();
        for (int i = 0; i < n; i++)
        {
            if (r.Left < RoomFixedBytes)
            {
                LogRoomListEnds(n, i, "its body ends inside that room");
                break;
            }
            RoomType room = new RoomType();
            room.id = r.I32();
            room.byteA = r.U8();
            room.valueA = r.U8();
            room.bigValue = r.I32();
            room.valueD = r.I32();
            room.valueB = r.I32();
            room.valueC = r.I32();
            room.flag = r.U8() == 1;
            room.byteC = r.U8();
            room.byteB = r.U8();
            room.name = r.Text(RoomNameField);
            int limits = r.U8();
            if (r.Left < limits * 2 * 4)
            {
                LogRoomListEnds(n, i, "the body does not hold its " + limits + " entry limits");
                break;
            }
            for (int j = 0; j < limits; j++)
                room.entryLimits.Add(new RoomEntryLimit { index = (byte)j, lower = r.I32() });
            for (int j = 0; j < limits; j++) room.entryLimits[j].upper = r.I32();
            read.Add(room);
        }
        // A list that names rooms but holds none whole is dropped: taken, it
        // raised an empty room list (over the sign-in screen when it came
        // before the lobby) and held the hub from taking the next one.
        if (n > 0 && read.Count == 0)
        {
            Debug.LogError("MessageLogic: answer 2/10 is dropped: it lists " + n + " rooms and holds none whole");
            return Dropped;
        }
        rooms.AddRange(read);
        Raise(OnMsg2x10, h => h(rooms));
        foreach (RoomType room in rooms.ToArray()) RequestMsg2x12(room.id);
        return 0;
    }

    static void LogRoomListEnds(int count, int index, string why)
    {
        AnswerErrorLog.Error(string.Format("MessageLogic: answer 2/10 lists {0} rooms but {1}; the list ends before room {2}",
                                     count, why, index));
    }

    static int Parse2x11(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        int result = r.U8();
        int status = 0;
        string message = "";
        byte x = 0, d = 0, category = 0, byteB = 0;
        int roomId = 0, matchId = 0, valueA = 0, valueB = 0, e = 0;
        if (result == 1)
        {
            status = r.U8();
            if (status == 1)
            {
                roomId = r.I32();
                category = r.U8();
                matchId = r.I32();
                valueA = r.I32();
                byteB = r.U8();
                valueB = r.I32();
                x = r.U8();
                d = r.U8();
                e = r.I32();
            }
        }
        else
        {
            message = r.RemainingText();
        }
        if (r.Short) return r.Drop();

        EndRoomAnswerWait();
        CurrRoomInfo room = WebRequests.currentRoom;
        if (status == 1)
        {
            room.roomId = roomId;
            room.category = category;
            room.matchId = matchId;
            room.valueA = valueA;
            room.byteB = byteB;
            room.valueB = valueB;
            if (!GameState.IsLocalPlayerPlaced())
            {
                if (d == 0 && e == 0) RequestMsg3x1(1, 0, e, 0);
                else if (d == 0) RequestMsg3x1(3, 0, e, 0);
                else RequestMsg3x1(4, 0, 0, d);
            }
        }
        else if (status == 2)
        {
            room.roomId = -1;
        }
        Raise(OnMsg2x11, h => h(result, status, room, message));
        if (status == 1 && x == 1 && room.category == 2)
        {
            GameMatchInfo match = NetDataCache.FindMatch(2, room.matchId);
            if (match != null && match.signup == 0)
                RequestMsg2x23(1, match.kind, match.id, match.values[GameMatchInfo.SignupValue]);
            else
                Debug.Log("MessageLogic: no sign-up sent for the match of room " + room.roomId);
        }
        return 0;
    }

    /// One entry of answer 2/20 as read.
    sealed class MatchEntry
    {
        public byte kind;
        public int id;
        public int[] values;
        public string name;
    }

    /// The match lists. An entry of an unknown kind is skipped whole (its 68
    /// bytes after kind and id): reading the next entry from inside it used
    /// to garble every later match.
    static int Parse2x20(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        r.Skip(1);
        int n = r.Entries(r.U8(), MatchEntryBytes, "matches");
        List<MatchEntry> entries = new List<MatchEntry>();
        for (int i = 0; i < n; i++)
        {
            MatchEntry entry = new MatchEntry { kind = r.U8(), id = r.I32() };
            if (NetDataCache.ListOf(entry.kind) == null)
            {
                AnswerErrorLog.Error("MessageLogic: answer 2/20 names a match of unknown kind " + entry.kind + "; it is skipped");
                r.Skip(MatchEntryRest);
                continue;
            }
            entry.values = new int[GameMatchInfo.ValueCount];
            for (int v = 0; v < entry.values.Length; v++) entry.values[v] = r.I32();
            entry.name = r.Text(NameField);
            entries.Add(entry);
        }
        if (r.Short) return r.Drop();

        foreach (MatchEntry entry in entries)
        {
            GameMatchInfo match = NetDataCache.FindMatch(entry.kind, entry.id);
            bool isNew = match == null;
            if (isNew)
            {
                match = new GameMatchInfo();
                NetDataCache.ListOf(entry.kind).Add(match);
            }
            match.kind = entry.kind;
            match.id = entry.id;
            Array.Copy(entry.values, match.values, entry.values.Length);
            match.name = entry.name;
            if (isNew) RequestMsg2x21(match.kind, match.id, match.values[0]);
        }
        NetDataCache.MarkCurrentMatchSignedUp();
        Raise(OnMsg2x20);
        NetDataCache.listsLoaded = true;
        return 0;
    }

    static void LogNoMatch(string answer, byte kind, int id)
    {
        Debug.Log("MessageLogic: answer " + answer + " names no known match: kind " + kind + ", id " + id);
    }

    static GameMatchInfo KnownMatch(byte kind, int id)
    {
        return NetDataCache.ListOf(kind) != null ? NetDataCache.FindMatch(kind, id) : null;
    }

    static int Parse2x21(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        byte kind = r.U8();
        int id = r.I32();
        r.Skip(4);
        GameMatchInfo match = KnownMatch(kind, id);
        if (match == null)
        {
            if (r.Short) return r.Drop();
            LogNoMatch("2/21", kind, id);
            return 0;
        }
        int value6 = r.I32();
        int value7 = r.I32();
        string description = r.Text(DescriptionField);
        List<MatchCoin> coinsA = ReadCoins(r), coinsB = ReadCoins(r), coinsC = ReadCoins(r);
        List<int> bytes4 = new List<int>();
        for (int i = 0; i < 4; i++) bytes4.Add(r.U8());
        int valueK = r.I32();
        string subtitle = r.Text(NameField);
        if (r.Short) return r.Drop();

        match.id = id;
        match.values[6] = value6;
        match.values[7] = value7;
        match.description = description;
        Replace(match.coinsA, coinsA);
        Replace(match.coinsB, coinsB);
        Replace(match.coinsC, coinsC);
        Replace(match.bytes4, bytes4);
        match.valueK = valueK;
        match.subtitle = subtitle;
        match.RaiseChanged();
        return 0;
    }

    static List<MatchCoin> ReadCoins(AnswerReader r)
    {
        List<MatchCoin> coins = new List<MatchCoin>();
        for (int slot = 0; slot < 7; slot++)
        {
            int amount = r.I32();
            if (amount > 0) coins.Add(new MatchCoin((byte)slot, amount));
        }
        return coins;
    }

    // The records' lists stay the same objects: screens may hold them.
    static void Replace<T>(List<T> list, List<T> items)
    {
        list.Clear();
        list.AddRange(items);
    }

    /// The ranking; its row count is a 32-bit value, read only as far as the body holds rows.
    static int Parse2x22(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        byte kind = r.U8();
        int id = r.I32();
        GameMatchInfo match = KnownMatch(kind, id);
        if (match == null)
        {
            if (r.Short) return r.Drop();
            LogNoMatch("2/22", kind, id);
            return 0;
        }
        int rankA = r.I32();
        int rankB = r.I32();
        int rankC = r.I32();
        int n = r.Entries(r.I32(), RankRowBytes, "ranking rows");
        List<MatchRankRow> rows = new List<MatchRankRow>();
        for (int i = 0; i < n; i++)
        {
            MatchRankRow row = new MatchRankRow();
            row.position = i;
            row.name = r.Text(NameField);
            row.valueA = r.I32();
            row.valueB = r.I32();
            rows.Add(row);
        }
        if (r.Short) return r.Drop();

        match.rankA = rankA;
        match.rankB = rankB;
        match.rankC = rankC;
        Replace(match.ranking, rows);
        match.RaiseChanged();
        return 0;
    }

    static int Parse2x23(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        byte result = r.U8();
        byte flag = r.U8();
        if (result != 1)
        {
            string message = r.RemainingText();
            if (r.Short) return r.Drop();
            Raise(OnMsg2x23, h => h(null, flag, message));
            return 0;
        }
        byte kind = r.U8();
        int id = r.I32();
        r.Skip(8);
        if (r.Short) return r.Drop();
        GameMatchInfo match = KnownMatch(kind, id);
        if (match != null)
        {
            match.signup = flag == 1 ? 1 : 0;
            match.RaiseChanged();
        }
        Raise(OnMsg2x23, h => h(match, flag, ""));
        return 0;
    }

    static int Parse2x24(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        r.Skip(1);
        int n = r.Entries(r.U8(), SignupEntryBytes, "sign-ups");
        byte[] kinds = new byte[n];
        int[] ids = new int[n];
        for (int i = 0; i < n; i++)
        {
            kinds[i] = r.U8();
            ids[i] = r.I32();
            r.Skip(5);
        }
        if (r.Short) return r.Drop();
        for (int i = 0; i < n; i++)
        {
            GameMatchInfo match = KnownMatch(kinds[i], ids[i]);
            if (match != null) match.signup = 1;
        }
        return 0;
    }

    static int Parse2x25(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        byte result = r.U8();
        byte a = r.U8();
        int b = r.I32();
        byte c = r.U8();
        int d = r.I32();
        r.Skip(8);
        if (r.Short) return r.Drop();
        if (result == 1 && (a == 1 || a == 2)) RequestMsg2x11(1, b, 0, 1, c, d, 0, 0);
        return 0;
    }

    static int Parse2x26(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        r.Skip(4);
        int kind = r.I32();
        int id = r.I32();
        int status = r.I32();
        if (r.Short) return r.Drop();
        GameMatchInfo match = KnownMatch((byte)kind, id);
        if (match != null)
        {
            if (status == 3 && match.signup == 1) RequestMsg2x21(match.kind, match.id, match.values[0]);
            else if (status == 6 && match.signup == 1) match.signup = 100;
            if (status != 6) match.status = status;
        }
        if (status == 3 || status == 4) RequestMsg3x5(1);
        Raise(OnMsg2x26, h => h(kind, id, status));
        return 0;
    }

    static int Parse2x30(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        byte a = r.U8();
        byte b = r.U8();
        long value = r.I64();
        r.Skip(1);
        if (r.Short) return r.Drop();
        Raise(OnMsg2x30, h => h(a, b, value));
        if (a == 1 && b == 0) RequestMsg3x5(1);
        return 0;
    }

    static int Parse2x31(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        int a = r.U8();
        int b = r.U8();
        long x = r.I64();
        long y = r.I64();
        if (r.Short) return r.Drop();
        Raise(OnMsg2x31, h => h(a, b, x, y));
        return 0;
    }

    static int Parse2x32(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        ulong value = r.U64();
        byte flag = r.U8();
        if (r.Short) return r.Drop();
        Account.numberText = value.ToString(CultureInfo.InvariantCulture);
        Account.flag2x32 = flag == 1;
        return 0;
    }

    static int Parse2x33(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        if (r.U8() == 1) r.Skip(1 + 8 + 8);
        return r.Short ? r.Drop() : 0;
    }

    static int Parse2x50(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        int a = r.U8();
        byte b = r.U8();
        List<MatchCoin> coins = new List<MatchCoin>();
        if (b == 1)
            for (int slot = 0; slot < 7; slot++) coins.Add(new MatchCoin((byte)slot, r.I32()));
        if (r.Short) return r.Drop();
        if (b != 1) return 0;
        Raise(OnMsg2x50, h => h(a, coins));
        if (a > 2)
        {
            RequestMsg2x60(1, 0, 0);
            RequestMsg3x5(1);
        }
        else if (a == 1)
        {
            RequestMsg3x5(1);
        }
        else if (a == 2)
        {
            HandsPlayed = 0;
            RequestMsg3x5(1);
        }
        return 0;
    }

    static int Parse2x60(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        byte result = r.U8();
        r.Skip(4 + 1);
        List<achieve> read = new List<achieve>();
        if (result == 1)
            for (int j = 0; j < 8; j++) read.Add(new achieve { id = j + 3, value = r.I32() });
        if (r.Short) return r.Drop();
        if (result != 1) return 0;
        List<achieve> owned = Seat0.ownedEntries;
        Replace(owned, read);
        Raise(OnMsg2x60, h => h(owned));
        return 0;
    }

    static int Parse2x99(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        int roomId = r.I32();
        byte category = r.U8();
        int matchId = r.I32();
        int valueA = r.I32();
        byte byteB = r.U8();
        int valueB = r.I32();
        byte byteC = r.U8();
        byte position = r.U8();
        int tableId = r.I32();
        r.Skip(4);
        if (r.Short) return r.Drop();
        CurrRoomInfo room = WebRequests.currentRoom;
        room.roomId = roomId;
        room.category = category;
        room.matchId = matchId;
        room.valueA = valueA;
        room.byteB = byteB;
        room.valueB = valueB;
        room.byteC = byteC;
        Seat0.TablePosition = position;
        Seat0.tableId = tableId;
        return 0;
    }
}
