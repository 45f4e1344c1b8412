using System;
using System.Text;
using TavroEngine;

/// The parsers of command 3 (entering and leaving tables, the seat list, a
/// player's results, text messages) and command 4 (the table game's own
/// messages, which the table controller reads through OnMessageReceived).
/// 3/3, 3/10 and 4/1 read by body offset: their lengths are checked before
/// anything changes, and a short answer is dropped with an error.
public partial class MessageLogic
{
    const int TableStateHeader = 19;
    const int TextMessageStart = 23;

    static int Parse3x1(MessageLogic hub, MessageDate m)
    {
        byte result = m.ReadByte();
        if (result != 1)
        {
            RelayGameStateEventB(100, m.ReadRemainingText(Utf8));
            return 0;
        }
        byte st = m.ReadByte();
        byte pos = m.ReadByte();
        int t = m.ReadInt32();
        int u = m.ReadInt32();
        int v = m.ReadInt32();
        Player p = Seat0;
        switch (st)
        {
        case 1: case 3: case 4: case 6:
            p.TablePosition = pos;
            p.tableId = t;
            GameState.tableNumber = t;
            GameState.tableValueB = u;
            GameState.tableValueC = v;
            if (t > 0) p.Status = 10;
            GameState.tableActive = u > 0 ? 1 : 0;
            if (pos == 0 && t == 0)
            {
                RelayGameStateEventB(5, "");
            }
            else
            {
                RelayGameStateEventB(1, "");
                LastTableExitCode = 0;
            }
            break;
        case 2: case 7: case 8: case 9:
            LastTableExitCode = st;
            GameState.tableActive = 0;
            RelayGameStateEventB(4, "");
            p.Status = 0;
            GameState.tableNumber = 0;
            p.TablePosition = 0;
            p.tableId = 0;
            GameState.tableValueB = 0;
            GameState.UpdatePresence(new byte[GameState.SeatCount]);
            break;
        }
        return 0;
    }

    /// The seat list: every listed player is rewritten, the others become
    /// absent. A block whose position is no seat of this table is skipped
    /// with an error (it used to end the handling with an index error after
    /// the earlier blocks were applied).
    static int Parse3x3(MessageLogic hub, MessageDate m)
    {
        int length = BodyBytes(m);
        byte[] b = m.body;
        if (length < TableStateHeader) return Drop(m, "the table state needs " + TableStateHeader + " bytes");
        int n = b[18];
        if (length < TableStateHeader + n * PlayerBlockLength)
            return Drop(m, "it lists " + n + " player blocks of " + PlayerBlockLength + " bytes");
        GameState.tableNumber = I32(b, 0);
        GameState.tableValueC = I32(b, 4);
        GameState.tableValueD = I32(b, 8);
        GameState.tableValueE = I32(b, 12);
        byte[] present = new byte[GameState.SeatCount];
        for (int i = 0; i < n; i++)
        {
            int offset = TableStateHeader + i * PlayerBlockLength;
            byte pos = b[offset];
            byte seat = GameState.RelativeSeat(pos);
            if (seat >= GameState.SeatCount)
            {
                Debug.LogError("MessageLogic: answer 3/3 places player block " + i + " at table position " + pos +
                               ", which is no seat; the block is skipped");
                continue;
            }
            present[seat] = 1;
            ReadPlayerBlock(b, offset, GameState.seats[seat]);
        }
        GameState.UpdatePresence(present);
        return 0;
    }

    static int Parse3x5(MessageLogic hub, MessageDate m)
    {
        int reason = m.ReadInt32();
        m.ReadByte();
        m.ReadByte();
        m.ReadInt64();
        byte pos = m.ReadByte();
        m.ReadInt32();
        m.ReadInt32();
        int id = m.ReadInt32();
        byte s = GameState.RelativeSeat(pos);
        Player local = Seat0;
        Player target = null;
        if (id == local.DisplayUserId()) target = local;
        else if (s >= 1 && s <= 3 && GameState.seats[s].DisplayUserId() == id) target = GameState.seats[s];
        if (target == null)
        {
            Debug.Log("MessageLogic: answer 3/5 for user " + id + " matches no seat (local user " +
                      local.DisplayUserId() + ", seat " + s + ", position " + pos + ")");
            return 0;
        }
        target.privilegeLevel = m.ReadInt32();
        target.infoH = m.ReadInt32();
        target.bigC = m.ReadInt64();
        m.ReadByte();
        m.ReadInt32();
        target.ExtraValue11 = m.ReadInt32();
        target.ExtraValue12 = m.ReadInt32();
        target.bigA = m.ReadInt64();
        target.bigB = m.ReadInt64();
        for (int kind = 0; kind < 7; kind++) target.SetAmount(kind, m.ReadInt64());
        target.ExtraInt14 = m.ReadInt32();
        m.ReadInt64();
        m.ReadByte();
        if (reason == 3)
        {
            string notice = TextTable.Texts.resultsNotice;
            Raise(OnMsg3Seat, h => h(1, 1, 0, 3, notice));
            Raise(OnMsg3x5);
        }
        return 0;
    }

    static int Parse3x6(MessageLogic hub, MessageDate m)
    {
        m.ReadInt32();
        m.ReadByte();
        m.ReadByte();
        m.ReadInt64();
        m.ReadInt64();
        return 0;
    }

    static int Parse3x10(MessageLogic hub, MessageDate m)
    {
        int length = BodyBytes(m);
        byte[] b = m.body;
        if (length < TextMessageStart) return Drop(m, "a text message needs " + TextMessageStart + " bytes");
        int kind = b[0];
        int sub = b[1];
        int sender = I32(b, 3);
        int value = I32(b, 11);
        int start = TextMessageStart;
        int seat = 0;
        if (kind == 3)
        {
            if (length < TextMessageStart + 1) return Drop(m, "a table text message needs " + (TextMessageStart + 1) + " bytes");
            seat = GameState.SeatOfPosition(b[TextMessageStart]);
            start++;
        }
        string text = Utf8.GetString(b, start, length - start);
        Raise(OnMsg3Seat, h => h(kind, sub, seat, sender, text));
        Raise(OnMsg3x10, h => h(kind, sub, seat, sender, value, text));
        return 0;
    }

    static int Parse4x1(MessageLogic hub, MessageDate m)
    {
        if (BodyBytes(m) < 2) return Drop(m, "a table message needs 2 bytes");
        return 0;
    }
}
