using System;
using System.Text;
using TavroEngine;

/// The parsers of command 3 (entering and leaving tables, the seat list, a
/// player's results, text messages), command 4 (the table game's own
/// messages, which the table controller reads through OnMessageReceived) and
/// the keep-alive answer 100/1. 3/3, 3/10 and 4/1 are laid out by body
/// offset; their fields follow each other, so they read in order like the
/// others, and a short answer is dropped before anything changes.
public partial class MessageLogic
{
    static int Parse3x1(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        byte result = r.U8();
        if (r.Short) return r.Drop();
        if (result != 1)
        {
            RelayGameStateEventB(100, r.RemainingText());
            return 0;
        }
        byte st = r.U8();
        byte pos = r.U8();
        int t = r.I32();
        int u = r.I32();
        int v = r.I32();
        if (r.Short) return r.Drop();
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
            // A seat given up in the hall (on the way back from a hand) leaves
            // the player in the lobby as the game login did: without the
            // lobby byte the player's own chat lines found no seat there.
            if (Phase == 3 && !AtTableLevel) p.atTable = true;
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
        AnswerReader r = new AnswerReader(m);
        int tableNumber = r.I32();
        int valueC = r.I32();
        int valueD = r.I32();
        int valueE = r.I32();
        r.Skip(2);
        int n = r.U8();
        int blocks = r.Skip(n * PlayerBlockLength);
        if (r.Short) return r.Drop();
        byte[] b = m.body;
        GameState.tableNumber = tableNumber;
        GameState.tableValueC = valueC;
        GameState.tableValueD = valueD;
        GameState.tableValueE = valueE;
        byte[] present = new byte[GameState.SeatCount];
        for (int i = 0; i < n; i++)
        {
            int offset = blocks + i * PlayerBlockLength;
            byte pos = b[offset];
            byte seat = GameState.RelativeSeat(pos);
            if (seat >= GameState.SeatCount)
            {
                AnswerErrorLog.Error("MessageLogic: answer 3/3 places player block " + i + " at table position " + pos +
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
        AnswerReader r = new AnswerReader(m);
        int reason = r.I32();
        r.Skip(1 + 1 + 8);
        byte pos = r.U8();
        r.Skip(8);
        int id = r.I32();
        byte s = GameState.RelativeSeat(pos);
        Player local = Seat0;
        Player target = null;
        if (id == local.DisplayUserId()) target = local;
        else if (s >= 1 && s <= 3 && GameState.seats[s].DisplayUserId() == id) target = GameState.seats[s];
        if (target == null)
        {
            if (r.Short) return r.Drop();
            Debug.Log("MessageLogic: answer 3/5 for user " + id + " matches no seat (local user " +
                      local.DisplayUserId() + ", seat " + s + ", position " + pos + ")");
            return 0;
        }
        int privilege = r.I32();
        int infoH = r.I32();
        long bigC = r.I64();
        r.Skip(1 + 4);
        int extra11 = r.I32();
        int extra12 = r.I32();
        long bigA = r.I64();
        long bigB = r.I64();
        long[] amounts = new long[7];
        for (int kind = 0; kind < amounts.Length; kind++) amounts[kind] = r.I64();
        int extra14 = r.I32();
        r.Skip(8 + 1);
        if (r.Short) return r.Drop();

        target.privilegeLevel = privilege;
        target.infoH = infoH;
        target.bigC = bigC;
        target.ExtraValue11 = extra11;
        target.ExtraValue12 = extra12;
        target.bigA = bigA;
        target.bigB = bigB;
        for (int kind = 0; kind < amounts.Length; kind++) target.SetAmount(kind, amounts[kind]);
        target.ExtraInt14 = extra14;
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
        AnswerReader r = new AnswerReader(m);
        r.Skip(4 + 1 + 1 + 8 + 8);
        return r.Short ? r.Drop() : 0;
    }

    static int Parse3x10(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        int kind = r.U8();
        int sub = r.U8();
        r.Skip(1);
        int sender = r.I32();
        r.Skip(4);
        int value = r.I32();
        r.Skip(8);
        byte position = kind == 3 ? r.U8() : (byte)0;
        string text = r.RemainingText();
        if (r.Short) return r.Drop();
        int seat = kind == 3 ? GameState.SeatOfPosition(position) : 0;
        Raise(OnMsg3Seat, h => h(kind, sub, seat, sender, text));
        Raise(OnMsg3x10, h => h(kind, sub, seat, sender, value, text));
        return 0;
    }

    static int Parse4x1(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        r.Skip(2);
        return r.Short ? r.Drop() : 0;
    }

    /// The server clock: the second of two 32-bit values.
    static int Parse100x1(MessageLogic hub, MessageDate m)
    {
        AnswerReader r = new AnswerReader(m);
        r.Skip(4);
        int clock = r.I32();
        if (r.Short) return r.Drop();
        ServerClock = clock;
        return 0;
    }
}
