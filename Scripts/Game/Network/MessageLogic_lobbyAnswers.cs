using System;
using System.Collections.Generic;
using System.Globalization;
using TavroEngine;

/// The parsers of commands 1 (login server) and 2 (game server: lobby,
/// rooms, matches). Fields are read in order with the message's readers,
/// which give zeros past the end; lists are read only as far as the body
/// holds them. Each answers 0, or -1 when it dropped the answer.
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
        Player p = Seat0;
        byte code = m.ReadByte();
        string message = "";
        if (code == 1 || code == 2)
        {
            p.infoA = m.ReadInt32();
            p.infoB = m.ReadInt32();
            p.Name = m.ReadText(NameField);
            p.userId = m.ReadInt32();
            for (int kind = 0; kind < 7; kind++) p.SetAmount(kind, m.ReadInt64());
            p.portraitNumber = m.ReadInt32();
            p.Appearance = m.ReadByte();
            p.ExtraInt14 = m.ReadInt32();
            p.privilegeLevel = m.ReadInt32();
            p.infoH = m.ReadInt32();
            p.bigA = m.ReadInt64();
            p.bigB = m.ReadInt64();
            m.ReadInt32();
            m.ReadInt32();
            p.bigC = m.ReadInt64();
            m.ReadInt32();
            int address0 = m.ReadInt32();
            int address1 = m.ReadInt32();
            int port = m.ReadInt32();
            if (hub != null)
            {
                hub.gameServerAddresses[0] = address0;
                hub.gameServerAddresses[1] = address1;
                hub.gameServerPort = port;
            }
            m.ReadInt32();
            RatePercentA = Percent(m.ReadByte());
            RatePercentB = Percent(m.ReadByte());
            byte flags = m.ReadByte();
            if ((flags & 1) != 0) FeatureFlagA = true;
            if ((flags & 2) != 0) FeatureFlagB = true;
            GameConfigTable.Config.serverLimit = m.ReadByte();
            m.ReadText(14);
            byte blockKind = m.ReadByte();
            if (blockKind == 1)
            {
                int a = m.ReadInt32();
                byte b = m.ReadByte();
                int c = m.ReadInt32();
                Raise(OnMsg1x1B, h => h(blockKind, a, b, c));
            }
            p.infoC = m.ReadByte();
            LimitValue = m.ReadInt32();
            int n = Capped(m, m.ReadByte(), InputInfoBytes, "entries");
            List<InputInfo> entries = new List<InputInfo>();
            for (int i = 0; i < n; i++)
            {
                InputInfo e = new InputInfo();
                e.number = m.ReadInt16();
                e.byteA = m.ReadByte();
                e.byteB = m.ReadByte();
                e.valueA = m.ReadInt32();
                e.valueB = m.ReadInt32();
                e.byteC = m.ReadByte();
                entries.Add(e);
            }
            Raise(OnMsg1x1A, h => h(entries));
            // The session value travels with three of its bytes complemented.
            p.infoB = ProtocolSettings.ComplementSessionBytes(p.infoB);
            ConnectionManager.SetSessionIntegers(p.DisplayUserId(), p.infoB);
        }
        else if (code == 7 || code == 100)
        {
            message = m.ReadRemainingText(Utf8);
        }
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
        if (BodyBytes(m) < 3) return Drop(m, "the retry delay at body offset 2 is missing");
        byte delay = m.body[2];
        CloseConnection();
        RetryLogin(delay);
        return 0;
    }

    // ---- Command 2 ----

    static int Parse2x1(MessageLogic hub, MessageDate m)
    {
        Player p = Seat0;
        byte code = m.ReadByte();
        if (code == 1)
        {
            p.infoB = m.ReadInt32();
            p.Name = m.ReadText(NameField);
            p.userId = m.ReadInt32();
            p.portraitNumber = m.ReadInt32();
            p.Appearance = m.ReadByte();
            for (int kind = 0; kind < 7; kind++) p.SetAmount(kind, m.ReadInt64());
            p.bigA = m.ReadInt64();
            p.bigB = m.ReadInt64();
            m.ReadInt64();
            m.ReadInt64();
            p.ExtraValue11 = m.ReadInt32();
            p.ExtraValue12 = m.ReadInt32();
            m.ReadInt32();
            p.privilegeLevel = m.ReadInt32();
            p.infoH = m.ReadInt32();
            p.TablePosition = m.ReadByte();
            p.tableId = m.ReadInt32();
            p.pendingValue = m.ReadInt32();
            p.flagK = m.ReadByte() == 0;
            p.atTable = true;
            if (p.pendingValue > 0) p.inMatch = true;
        }
        HandleGameLoginResult(code, p);
        return 0;
    }

    static int Parse2x2(MessageLogic hub, MessageDate m)
    {
        CloseConnection();
        Raise(OnMsg2x2);
        return 0;
    }

    /// The room list, once per run: a second list while rooms are held is ignored.
    static int Parse2x10(MessageLogic hub, MessageDate m)
    {
        List<RoomType> rooms = WebRequests.roomTypes;
        if (rooms.Count > 0) return 0;
        int n = m.ReadByte();
        for (int i = 0; i < n; i++)
        {
            if (BytesLeft(m) < RoomFixedBytes)
            {
                Debug.LogError(string.Format("MessageLogic: answer 2/10 lists {0} rooms but its body ends inside room {1}; " +
                                             "the rest is not read", n, i));
                break;
            }
            RoomType r = new RoomType();
            r.id = m.ReadInt32();
            r.byteA = m.ReadByte();
            r.valueA = m.ReadByte();
            r.bigValue = m.ReadInt32();
            r.valueD = m.ReadInt32();
            r.valueB = m.ReadInt32();
            r.valueC = m.ReadInt32();
            r.flag = m.ReadByte() == 1;
            r.byteC = m.ReadByte();
            r.byteB = m.ReadByte();
            r.name = m.ReadText(RoomNameField);
            int limits = Capped(m, m.ReadByte(), 8, "entry limits of room " + r.id);
            for (int j = 0; j < limits; j++)
                r.entryLimits.Add(new RoomEntryLimit { index = (byte)j, lower = m.ReadInt32() });
            for (int j = 0; j < limits; j++) r.entryLimits[j].upper = m.ReadInt32();
            rooms.Add(r);
        }
        Raise(OnMsg2x10, h => h(rooms));
        foreach (RoomType r in rooms.ToArray()) RequestMsg2x12(r.id);
        return 0;
    }

    static int Parse2x11(MessageLogic hub, MessageDate m)
    {
        int result = m.ReadByte();
        int status = 0;
        string message = "";
        byte x = 0;
        CurrRoomInfo room = WebRequests.currentRoom;
        if (result == 1)
        {
            status = m.ReadByte();
            if (status == 1)
            {
                room.roomId = m.ReadInt32();
                room.category = m.ReadByte();
                room.matchId = m.ReadInt32();
                room.valueA = m.ReadInt32();
                room.byteB = m.ReadByte();
                room.valueB = m.ReadInt32();
                x = m.ReadByte();
                byte d = m.ReadByte();
                int e = m.ReadInt32();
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
        }
        else
        {
            message = m.ReadRemainingText(Utf8);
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

    /// The match lists. An entry of an unknown kind is skipped whole (its 68
    /// bytes after kind and id): reading the next entry from inside it used
    /// to garble every later match.
    static int Parse2x20(MessageLogic hub, MessageDate m)
    {
        m.ReadByte();
        int n = Capped(m, m.ReadByte(), MatchEntryBytes, "matches");
        for (int i = 0; i < n; i++)
        {
            byte kind = m.ReadByte();
            int id = m.ReadInt32();
            List<GameMatchInfo> list = NetDataCache.ListOf(kind);
            if (list == null)
            {
                Debug.LogError("MessageLogic: answer 2/20 names a match of unknown kind " + kind + "; it is skipped");
                m.readPosition = (ushort)(m.readPosition + MatchEntryRest);
                continue;
            }
            GameMatchInfo match = NetDataCache.FindMatch(kind, id);
            bool isNew = match == null;
            if (isNew)
            {
                match = new GameMatchInfo();
                list.Add(match);
            }
            match.kind = kind;
            match.id = id;
            for (int v = 0; v < GameMatchInfo.ValueCount; v++) match.values[v] = m.ReadInt32();
            match.name = m.ReadText(NameField);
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

    static int Parse2x21(MessageLogic hub, MessageDate m)
    {
        byte kind = m.ReadByte();
        int id = m.ReadInt32();
        m.ReadInt32();
        GameMatchInfo match = NetDataCache.ListOf(kind) != null ? NetDataCache.FindMatch(kind, id) : null;
        if (match == null)
        {
            LogNoMatch("2/21", kind, id);
            return 0;
        }
        match.id = id;
        match.values[6] = m.ReadInt32();
        match.values[7] = m.ReadInt32();
        match.description = m.ReadText(DescriptionField);
        ReadCoins(m, match.coinsA);
        ReadCoins(m, match.coinsB);
        ReadCoins(m, match.coinsC);
        match.bytes4.Clear();
        for (int i = 0; i < 4; i++) match.bytes4.Add(m.ReadByte());
        match.valueK = m.ReadInt32();
        match.subtitle = m.ReadText(NameField);
        match.RaiseChanged();
        return 0;
    }

    static void ReadCoins(MessageDate m, List<MatchCoin> coins)
    {
        coins.Clear();
        for (int slot = 0; slot < 7; slot++)
        {
            int amount = m.ReadInt32();
            if (amount > 0) coins.Add(new MatchCoin((byte)slot, amount));
        }
    }

    /// The ranking; its row count is a 32-bit value, read only as far as the body holds rows.
    static int Parse2x22(MessageLogic hub, MessageDate m)
    {
        byte kind = m.ReadByte();
        int id = m.ReadInt32();
        GameMatchInfo match = NetDataCache.ListOf(kind) != null ? NetDataCache.FindMatch(kind, id) : null;
        if (match == null)
        {
            LogNoMatch("2/22", kind, id);
            return 0;
        }
        match.rankA = m.ReadInt32();
        match.rankB = m.ReadInt32();
        match.rankC = m.ReadInt32();
        int n = Capped(m, m.ReadInt32(), RankRowBytes, "ranking rows");
        match.ranking.Clear();
        for (int i = 0; i < n; i++)
        {
            MatchRankRow row = new MatchRankRow();
            row.position = i;
            row.name = m.ReadText(NameField);
            row.valueA = m.ReadInt32();
            row.valueB = m.ReadInt32();
            match.ranking.Add(row);
        }
        match.RaiseChanged();
        return 0;
    }

    static int Parse2x23(MessageLogic hub, MessageDate m)
    {
        byte result = m.ReadByte();
        byte flag = m.ReadByte();
        if (result == 1)
        {
            byte kind = m.ReadByte();
            int id = m.ReadInt32();
            m.ReadInt32();
            m.ReadInt32();
            GameMatchInfo match = NetDataCache.ListOf(kind) != null ? NetDataCache.FindMatch(kind, id) : null;
            if (match != null)
            {
                match.signup = flag == 1 ? 1 : 0;
                match.RaiseChanged();
            }
            Raise(OnMsg2x23, h => h(match, flag, ""));
        }
        else
        {
            string message = m.ReadRemainingText(Utf8);
            Raise(OnMsg2x23, h => h(null, flag, message));
        }
        return 0;
    }

    static int Parse2x24(MessageLogic hub, MessageDate m)
    {
        m.ReadByte();
        int n = Capped(m, m.ReadByte(), SignupEntryBytes, "sign-ups");
        for (int i = 0; i < n; i++)
        {
            byte kind = m.ReadByte();
            int id = m.ReadInt32();
            m.ReadInt32();
            m.ReadByte();
            GameMatchInfo match = NetDataCache.ListOf(kind) != null ? NetDataCache.FindMatch(kind, id) : null;
            if (match != null) match.signup = 1;
        }
        return 0;
    }

    static int Parse2x25(MessageLogic hub, MessageDate m)
    {
        byte result = m.ReadByte();
        byte a = m.ReadByte();
        int b = m.ReadInt32();
        byte c = m.ReadByte();
        int d = m.ReadInt32();
        if (result == 1 && (a == 1 || a == 2)) RequestMsg2x11(1, b, 0, 1, c, d, 0, 0);
        return 0;
    }

    static int Parse2x26(MessageLogic hub, MessageDate m)
    {
        m.ReadInt32();
        int kind = m.ReadInt32();
        int id = m.ReadInt32();
        int status = m.ReadInt32();
        byte category = (byte)kind;
        GameMatchInfo match = NetDataCache.ListOf(category) != null ? NetDataCache.FindMatch(category, id) : null;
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
        byte a = m.ReadByte();
        byte b = m.ReadByte();
        long value = m.ReadInt64();
        m.ReadByte();
        Raise(OnMsg2x30, h => h(a, b, value));
        if (a == 1 && b == 0) RequestMsg3x5(1);
        return 0;
    }

    static int Parse2x31(MessageLogic hub, MessageDate m)
    {
        int a = m.ReadByte();
        int b = m.ReadByte();
        long x = m.ReadInt64();
        long y = m.ReadInt64();
        Raise(OnMsg2x31, h => h(a, b, x, y));
        return 0;
    }

    static int Parse2x32(MessageLogic hub, MessageDate m)
    {
        Account.numberText = m.ReadUInt64().ToString(CultureInfo.InvariantCulture);
        Account.flag2x32 = m.ReadByte() == 1;
        return 0;
    }

    static int Parse2x33(MessageLogic hub, MessageDate m)
    {
        if (m.ReadByte() == 1)
        {
            m.ReadByte();
            m.ReadInt64();
            m.ReadInt64();
        }
        return 0;
    }

    static int Parse2x50(MessageLogic hub, MessageDate m)
    {
        int a = m.ReadByte();
        byte b = m.ReadByte();
        List<MatchCoin> coins = new List<MatchCoin>();
        if (b != 1) return 0;
        for (int slot = 0; slot < 7; slot++) coins.Add(new MatchCoin((byte)slot, m.ReadInt32()));
        Raise(OnMsg2x50, h => h(a, coins));
        HoldForHall(() => Raise(OnMsg2x50, h => h(a, coins)));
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
        byte result = m.ReadByte();
        m.ReadInt32();
        m.ReadByte();
        if (result != 1) return 0;
        List<achieve> owned = Seat0.ownedEntries;
        owned.Clear();
        for (int j = 0; j < 8; j++) owned.Add(new achieve { id = j + 3, value = m.ReadInt32() });
        Raise(OnMsg2x60, h => h(owned));
        return 0;
    }

    static int Parse2x99(MessageLogic hub, MessageDate m)
    {
        CurrRoomInfo room = WebRequests.currentRoom;
        room.roomId = m.ReadInt32();
        room.category = m.ReadByte();
        room.matchId = m.ReadInt32();
        room.valueA = m.ReadInt32();
        room.byteB = m.ReadByte();
        room.valueB = m.ReadInt32();
        room.byteC = m.ReadByte();
        Seat0.TablePosition = m.ReadByte();
        Seat0.tableId = m.ReadInt32();
        m.ReadInt32();
        return 0;
    }
}
