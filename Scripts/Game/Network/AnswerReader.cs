using System;
using System.Text;
using TavroEngine;

/// Reads one received answer's body field by field, in order, for the hub's
/// parsers. A field past the end reads as zero (a text as empty) and is still
/// counted, so that once a parser has read the whole path its answer takes,
/// Needed is the length that path reads and Short tells whether the body was
/// shorter. Parsers read everything into locals first and apply only a whole
/// answer: a short one is dropped, with one error, before any record,
/// event or request sees it.
public sealed class AnswerReader
{
    readonly MessageDate message;
    readonly byte[] body;
    readonly int length;
    // May run past length: it counts what the path reads, not what is there.
    int position;

    static readonly Encoding Utf8 = new UTF8Encoding(false);

    public AnswerReader(MessageDate m)
    {
        message = m;
        body = m.body ?? new byte[0];
        length = Math.Min(m.GetBodyLength(), body.Length);
    }

    /// The body bytes the answer carries.
    public int Length { get { return length; } }
    /// The bytes the fields read so far need.
    public int Needed { get { return position; } }
    public bool Short { get { return position > length; } }
    public int Left { get { return Math.Max(0, length - position); } }

    bool Take(int width, out int at)
    {
        at = position;
        position += width;
        return position <= length;
    }

    public byte U8()
    {
        int at;
        return Take(1, out at) ? body[at] : (byte)0;
    }

    public short I16()
    {
        int at;
        return Take(2, out at) ? (short)(body[at] | body[at + 1] << 8) : (short)0;
    }

    public int I32()
    {
        int at;
        return Take(4, out at) ? Int32At(body, at) : 0;
    }

    public long I64()
    {
        int at;
        return Take(8, out at) ? (uint)Int32At(body, at) | (long)Int32At(body, at + 4) << 32 : 0L;
    }

    public ulong U64()
    {
        return (ulong)I64();
    }

    /// A fixed-width UTF-8 field, its padding zeros kept as U+0000.
    public string Text(int width)
    {
        int at;
        return Take(width, out at) ? Utf8.GetString(body, at, width) : "";
    }

    /// The rest of the body as UTF-8; needs nothing more.
    public string RemainingText()
    {
        int at = position;
        int count = length - at;
        if (count <= 0) return "";
        position = length;
        return Utf8.GetString(body, at, count);
    }

    /// Passes over fields that are read and not used; returns where they start.
    public int Skip(int width)
    {
        int at;
        Take(Math.Max(0, width), out at);
        return at;
    }

    /// The number of whole entries of entryBytes each that the rest of the
    /// body holds, at most count. A list that claims more is read as far as
    /// it goes, and the shortfall is logged.
    public int Entries(long count, int entryBytes, string what)
    {
        if (count <= 0) return 0;
        long fits = Left / entryBytes;
        if (count <= fits) return (int)count;
        AnswerErrorLog.Error(string.Format("MessageLogic: answer {0} lists {1} {2} but its body holds {3}; the rest is not read",
                                     Name, count, what, fits));
        return (int)fits;
    }

    public string Name { get { return message.command + "/" + message.subCommand; } }

    /// Logs the one error of a dropped answer and gives the parsers' result for it.
    public int Drop()
    {
        AnswerErrorLog.Error(string.Format("MessageLogic: answer {0} is dropped: its body holds {1} bytes, its fields need {2}",
                                     Name, length, position));
        return MessageLogic.Dropped;
    }

    public static int Int32At(byte[] b, int i)
    {
        return b[i] | b[i + 1] << 8 | b[i + 2] << 16 | b[i + 3] << 24;
    }
}
