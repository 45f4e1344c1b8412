using System;
using System.Text;
using TavroEngine;

/// Routes every received answer to its parser by command and sub-command
/// (or, for the answers the screens read, checks its length), and reads the
/// 122-byte player block of the table answers.
///
/// Outside bytes are checked here, once: every parser reads its answer
/// through an AnswerReader into locals and applies it only when the body
/// held every field its path reads; a shorter answer is dropped with one
/// error naming it and both lengths, before anything changed. A list whose
/// count the body cannot hold is read as far as its whole entries go.
public partial class MessageLogic
{
    public const int PlayerBlockLength = 122;

    static readonly Encoding Utf8 = new UTF8Encoding(false);

    /// Calls at most one parser and answers 0 in every case.
    public static int Dispatch(MessageLogic hub, MessageDate message)
    {
        DispatchAnswer(hub, message);
        return 0;
    }

    /// False when the parser dropped the answer as malformed.
    internal static bool DispatchAnswer(MessageLogic hub, MessageDate m)
    {
        switch (m.command)
        {
        case 1:
            switch (m.subCommand)
            {
            case 1: return Parse1x1(hub, m) == 0;
            case 2: return Parse1x2(hub, m) == 0;
            }
            return true;
        case 2:
            switch (m.subCommand)
            {
            case 1: return Parse2x1(hub, m) == 0;
            case 2: return Parse2x2(hub, m) == 0;
            case 10: return Parse2x10(hub, m) == 0;
            case 11: return Parse2x11(hub, m) == 0;
            case 12: return CheckScreenAnswer(m, RoomListScreen.DetailsBodyBytes);
            case 13: return CheckScreenAnswer(m, 1, ItemCodeScreen.AnswerFixedBytes);
            case 20: return Parse2x20(hub, m) == 0;
            case 21: return Parse2x21(hub, m) == 0;
            case 22: return Parse2x22(hub, m) == 0;
            case 23: return Parse2x23(hub, m) == 0;
            case 24: return Parse2x24(hub, m) == 0;
            case 25: return Parse2x25(hub, m) == 0;
            case 26: return Parse2x26(hub, m) == 0;
            case 30: return Parse2x30(hub, m) == 0;
            case 31: return Parse2x31(hub, m) == 0;
            case 32: return Parse2x32(hub, m) == 0;
            case 33: return Parse2x33(hub, m) == 0;
            case 50: return Parse2x50(hub, m) == 0;
            case 60: return Parse2x60(hub, m) == 0;
            case 70: return CheckScreenAnswer(m, 1, ServerItemScreen.ConfirmAnswerFixed);
            case 71: return CheckScreenAnswer(m, 2, ServerItemScreen.NumberAnswerFixed);
            case 99: return Parse2x99(hub, m) == 0;
            }
            return true;
        case 3:
            switch (m.subCommand)
            {
            case 1: return Parse3x1(hub, m) == 0;
            case 3: return Parse3x3(hub, m) == 0;
            case 5: return Parse3x5(hub, m) == 0;
            case 6: return Parse3x6(hub, m) == 0;
            case 10: return Parse3x10(hub, m) == 0;
            }
            return true;
        case 4:
            if (m.subCommand == 1) return Parse4x1(hub, m) == 0;
            return true;
        case 100:
            if (m.subCommand == 1) return Parse100x1(hub, m) == 0;
            return true;
        }
        return true;
    }

    /// The answer's result when it is dropped.
    internal const int Dropped = -1;

    /// Answers the screens read themselves from OnMessageReceived: the hub
    /// hands them on only when the body holds the fixed fields their path
    /// reads, so a short one is dropped here with the same one error as the
    /// hub's own answers. The path starts with a result byte; a result of 1
    /// reads successFixed bytes before its text, any other result
    /// otherFixed bytes.
    static bool CheckScreenAnswer(MessageDate m, int otherFixed, int successFixed)
    {
        AnswerReader r = new AnswerReader(m);
        byte result = r.U8();
        return CheckScreenAnswer(m, r.Short ? 1 : result == 1 ? successFixed : otherFixed);
    }

    static bool CheckScreenAnswer(MessageDate m, int fixedBytes)
    {
        AnswerReader r = new AnswerReader(m);
        r.Skip(fixedBytes);
        if (!r.Short) return true;
        r.Drop();
        return false;
    }

    /// Fills a player from the 122-byte block at offset; the fields are
    /// applied in block order, so change notifications arrive in that order.
    /// A block that does not lie wholly inside the bytes is logged and changes
    /// nothing (it used to fail part-way): the result is then 0, else 122.
    public static int ReadPlayerBlock(byte[] bytes, int offset, Player player)
    {
        if (bytes == null || offset < 0 || offset > bytes.Length - PlayerBlockLength)
        {
            AnswerErrorLog.Error(string.Format("MessageLogic: a player block at offset {0} does not fit {1} bytes", offset,
                                         bytes == null ? 0 : bytes.Length));
            return 0;
        }
        int o = offset;
        player.TablePosition = bytes[o];
        player.Status = I32(bytes, o + 5);
        player.userId = I32(bytes, o + 9);
        player.Name = Utf8.GetString(bytes, o + 13, 32);
        player.portraitNumber = I32(bytes, o + 45);
        player.Appearance = bytes[o + 49];
        player.ExtraInt14 = I32(bytes, o + 50);
        player.privilegeLevel = I32(bytes, o + 54);
        player.infoH = I32(bytes, o + 58);
        player.Amount0 = I64(bytes, o + 62);
        player.Amount5 = I64(bytes, o + 70);
        player.Amount3 = I64(bytes, o + 78);
        player.Amount6 = I64(bytes, o + 86);
        player.ExtraValue11 = I32(bytes, o + 94);
        player.ExtraValue12 = I32(bytes, o + 98);
        player.Amount7 = I64(bytes, o + 102);
        player.infoE = I32(bytes, o + 110);
        player.infoI = bytes[o + 114];
        return PlayerBlockLength;
    }

    static int I32(byte[] b, int i)
    {
        return AnswerReader.Int32At(b, i);
    }

    static long I64(byte[] b, int i)
    {
        return (uint)I32(b, i) | ((long)I32(b, i + 4) << 32);
    }
}
