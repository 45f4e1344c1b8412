using System;
using System.Runtime.CompilerServices;
using System.Text;

/// One message of the game server protocol: a 20-byte header and a body of at
/// most 1024 bytes. Used for requests built here and for answers received.
public sealed partial class MessageDate
{
    public const int HeaderBytes = 20;
    public const int MaxBodyLength = 1024;
    public const byte Marker = 0xFF;

    public byte[] body;
    public byte startMarker;
    public byte reserved;
    /// Also the write position of an outgoing message.
    public ushort bodyLength;
    public ushort sequence;
    public ushort command;
    public ushort subCommand;
    public int userId;
    public int sessionValue;
    public byte checkByte;
    public byte endMarker;
    public ushort readPosition;

    bool writeFailed;
    // The pool of received messages (a socket client's) that holds this one,
    // the next message of the same body length in that pool, and whether it
    // has been handed back and may carry the next message of its length.
    internal object pool;
    internal MessageDate nextPooled;
    internal bool free;

    static readonly Encoding Utf8 = new UTF8Encoding(false);

    public MessageDate(ushort command, ushort subCommand, int capacity, int userId, int sessionValue)
    {
        startMarker = Marker;
        endMarker = Marker;
        this.command = command;
        this.subCommand = subCommand;
        this.userId = userId;
        this.sessionValue = sessionValue;
        body = new byte[Math.Max(0, capacity)];
    }

    public MessageDate(ushort command, ushort subCommand, int userId, int sessionValue)
        : this(command, subCommand, MaxBodyLength, userId, sessionValue)
    {
    }

    /// An empty message that a received header fills.
    public MessageDate()
    {
    }

    /// Clears what a reader or writer left in a message the socket client
    /// takes again; the next received header and body replace the rest.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    internal void ResetForReceive()
    {
        readPosition = 0;
        writeFailed = false;
    }

    public static int HeaderSize() { return HeaderBytes; }

    public int GetBodyLength() { return bodyLength; }
    public int GetReadPosition() { return readPosition; }

    /// True once a writer refused to pass the end of the body: the body no
    /// longer holds what its builder meant, so the socket client will not send it.
    public bool WriteFailed { get { return writeFailed; } }

    int Capacity { get { return body == null ? 0 : body.Length; } }

    // ---- Header ----

    public bool IsValidHeader()
    {
        return startMarker == Marker && endMarker == Marker && bodyLength <= MaxBodyLength;
    }

    public void ComputeCheckByte()
    {
        int mixed = (bodyLength & 0xFF) | ProtocolSettings.CheckByteConstant | (sequence & 0xFF);
        checkByte = (byte)(mixed & ((subCommand & 0xFF) | (userId & 0xFF)) & (sessionValue & 0xFF));
    }

    public bool WriteHeader(byte[] destination)
    {
        return WriteHeader(destination, 0);
    }

    public bool WriteHeader(byte[] destination, int offset)
    {
        if (destination == null || offset < 0 || offset > destination.Length - HeaderBytes) return false;
        destination[offset] = startMarker;
        destination[offset + 1] = reserved;
        SocketUtil.PutUInt16(bodyLength, destination, offset + 2);
        SocketUtil.PutUInt16(sequence, destination, offset + 4);
        SocketUtil.PutUInt16(command, destination, offset + 6);
        SocketUtil.PutUInt16(subCommand, destination, offset + 8);
        SocketUtil.PutInt32(userId, destination, offset + 10);
        SocketUtil.PutInt32(sessionValue, destination, offset + 14);
        destination[offset + 18] = checkByte;
        destination[offset + 19] = endMarker;
        return true;
    }

    public bool ParseHeader(byte[] source)
    {
        return ParseHeader(source, 0);
    }

    /// Fills the header fields from 20 bytes and returns IsValidHeader; a source
    /// too short to hold a header is invalid and changes nothing.
    public unsafe bool ParseHeader(byte[] source, int offset)
    {
        if (source == null || offset < 0 || offset > source.Length - HeaderBytes) return false;
        // One bounds check for the whole header, as the socket client's
        // receive path reads it.
        fixed (byte* header = &source[offset])
        {
            startMarker = header[0];
            bodyLength = (ushort)(header[2] | (header[3] << 8));
            endMarker = header[19];
            ReadHeaderFields(header);
        }
        return IsValidHeader();
    }

    /// Fills the header fields from the 20 header bytes at the pointer, which
    /// the caller has already checked: both markers and the body length, which
    /// it passes, are valid.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    internal unsafe void FillCheckedHeader(byte* source, int length)
    {
        startMarker = Marker;
        endMarker = Marker;
        bodyLength = (ushort)length;
        ReadHeaderFields(source);
    }

    // The header's fields between its length and its end marker.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    unsafe void ReadHeaderFields(byte* header)
    {
        reserved = header[1];
        sequence = (ushort)(header[4] | (header[5] << 8));
        command = (ushort)(header[6] | (header[7] << 8));
        subCommand = (ushort)(header[8] | (header[9] << 8));
        userId = header[10] | (header[11] << 8) | (header[12] << 16) | (header[13] << 24);
        sessionValue = header[14] | (header[15] << 8) | (header[16] << 16) | (header[17] << 24);
        checkByte = header[18];
    }

    /// The header and the first bodyLength body bytes as they go on the wire,
    /// or null when the body buffer does not hold bodyLength bytes.
    public byte[] ToWireBytes()
    {
        if (bodyLength > Capacity) return null;
        byte[] block = new byte[HeaderBytes + bodyLength];
        WriteHeader(block, 0);
        if (bodyLength > 0) Buffer.BlockCopy(body, 0, block, HeaderBytes, bodyLength);
        return block;
    }

    static ushort GetUInt16(byte[] a, int i)
    {
        return (ushort)(a[i] | (a[i + 1] << 8));
    }

    static int GetInt32(byte[] a, int i)
    {
        return a[i] | (a[i + 1] << 8) | (a[i + 2] << 16) | (a[i + 3] << 24);
    }

    static long GetInt64(byte[] a, int i)
    {
        return (uint)GetInt32(a, i) | ((long)GetInt32(a, i + 4) << 32);
    }

    // ---- Body writers ----

    // Checked before any byte is written: a message that would overflow keeps
    // its earlier fields intact and is marked as not sendable.
    int Reserve(int width, string writer)
    {
        int at = bodyLength;
        if (width < 0 || at + width > Capacity)
        {
            writeFailed = true;
            throw new MessageWriteException(string.Format(
                "MessageDate {0}/{1}: {2} of {3} bytes at body offset {4} passes the body capacity {5}",
                command, subCommand, writer, width, at, Capacity));
        }
        return at;
    }

    int Advance(int width)
    {
        bodyLength = (ushort)(bodyLength + width);
        return bodyLength;
    }

    public int WriteByte(byte value)
    {
        int at = Reserve(1, "WriteByte");
        body[at] = value;
        return Advance(1);
    }

    public int WriteSByte(sbyte value)
    {
        int at = Reserve(1, "WriteSByte");
        body[at] = (byte)value;
        return Advance(1);
    }

    public int WriteUInt16(ushort value)
    {
        int at = Reserve(2, "WriteUInt16");
        SocketUtil.PutUInt16(value, body, at);
        return Advance(2);
    }

    public int WriteInt16(short value)
    {
        int at = Reserve(2, "WriteInt16");
        SocketUtil.PutInt16(value, body, at);
        return Advance(2);
    }

    public int WriteInt32(int value)
    {
        int at = Reserve(4, "WriteInt32");
        SocketUtil.PutInt32(value, body, at);
        return Advance(4);
    }

    public int WriteUInt32(uint value)
    {
        int at = Reserve(4, "WriteUInt32");
        SocketUtil.PutInt32((int)value, body, at);
        return Advance(4);
    }

    public int WriteInt64(long value)
    {
        int at = Reserve(8, "WriteInt64");
        SocketUtil.PutInt64(value, body, at);
        return Advance(8);
    }

    /// A fixed-width text field: the UTF-8 bytes of the text, cut at a character
    /// boundary when they do not fit, and the write position moved by width.
    /// Bytes of the field after the text are left as they are.
    public int WriteText(string text, int width)
    {
        return WriteText(text, width, width);
    }

    /// As WriteText, with at most maxBytes of the text in the field (a field
    /// that must keep a closing zero byte passes width - 1).
    public int WriteText(string text, int width, int maxBytes)
    {
        int at = Reserve(width, "WriteText");
        byte[] bytes = Utf8.GetBytes(text ?? "");
        // A longer text once ran on into the following fields; it is now cut
        // so that every field stays where the server reads it.
        int n = CutAtCharacter(bytes, Math.Max(0, Math.Min(width, maxBytes)));
        Buffer.BlockCopy(bytes, 0, body, at, n);
        return Advance(width);
    }

    /// The longest prefix of at most limit bytes that ends on a character boundary.
    internal static int CutAtCharacter(byte[] utf8, int limit)
    {
        if (utf8.Length <= limit) return utf8.Length;
        int n = limit;
        while (n > 0 && (utf8[n] & 0xC0) == 0x80) n--;
        return n;
    }

    /// Returns -1, writing nothing, when the source does not hold offset + count bytes.
    public int WriteBytes(byte[] source, int offset, int count)
    {
        if (source == null || offset < 0 || count < 0 || offset > source.Length - count) return -1;
        int at = Reserve(count, "WriteBytes");
        Buffer.BlockCopy(source, offset, body, at, count);
        return Advance(count);
    }

    public int AppendBytes(byte[] source)
    {
        if (source == null) return bodyLength;
        return WriteBytes(source, 0, source.Length);
    }

    // ---- Body readers ----

    bool Has(int width)
    {
        // Compared as room left, so that a width read from a message near
        // int.MaxValue cannot wrap the sum and pass as present.
        return width >= 0 && body != null && width <= Math.Min(bodyLength, body.Length) - readPosition;
    }

    int Take(int width)
    {
        int at = readPosition;
        readPosition = (ushort)(readPosition + width);
        return at;
    }

    public byte ReadByte()
    {
        byte v;
        return TryReadByte(out v) < 0 ? (byte)0 : v;
    }

    public sbyte ReadSByte()
    {
        if (!Has(1)) return -1;
        return (sbyte)body[Take(1)];
    }

    public short ReadInt16()
    {
        short v;
        return TryReadInt16(out v) < 0 ? (short)0 : v;
    }

    public ushort ReadUInt16()
    {
        ushort v;
        return TryReadUInt16(out v) < 0 ? (ushort)0 : v;
    }

    public int ReadInt32()
    {
        int v;
        return TryReadInt32(out v) < 0 ? 0 : v;
    }

    public uint ReadUInt32()
    {
        uint v;
        return TryReadUInt32(out v) < 0 ? 0u : v;
    }

    public long ReadInt64()
    {
        long v;
        return TryReadInt64(out v) < 0 ? 0L : v;
    }

    public ulong ReadUInt64()
    {
        ulong v;
        return TryReadUInt64(out v) < 0 ? 0UL : v;
    }

    public int TryReadByte(out byte value)
    {
        value = 0;
        if (!Has(1)) return -1;
        value = body[Take(1)];
        return 1;
    }

    public int TryReadInt16(out short value)
    {
        value = 0;
        if (!Has(2)) return -1;
        value = (short)GetUInt16(body, Take(2));
        return 2;
    }

    public int TryReadUInt16(out ushort value)
    {
        value = 0;
        if (!Has(2)) return -1;
        value = GetUInt16(body, Take(2));
        return 2;
    }

    public int TryReadInt32(out int value)
    {
        value = 0;
        if (!Has(4)) return -1;
        value = GetInt32(body, Take(4));
        return 4;
    }

    public int TryReadUInt32(out uint value)
    {
        value = 0;
        if (!Has(4)) return -1;
        value = (uint)GetInt32(body, Take(4));
        return 4;
    }

    public int TryReadInt64(out long value)
    {
        value = 0;
        if (!Has(8)) return -1;
        value = GetInt64(body, Take(8));
        return 8;
    }

    public int TryReadUInt64(out ulong value)
    {
        value = 0;
        if (!Has(8)) return -1;
        value = (ulong)GetInt64(body, Take(8));
        return 8;
    }

    /// count bytes as UTF-8, zero bytes kept as U+0000; empty on shortage.
    public string ReadText(int count)
    {
        return ReadText(count, Utf8);
    }

    public string ReadText(int count, Encoding encoding)
    {
        if (!Has(count)) return "";
        return (encoding ?? Utf8).GetString(body, Take(count), count);
    }

    public string ReadRemainingText(Encoding encoding)
    {
        if (body == null || readPosition >= bodyLength) return "";
        int count = Math.Min(bodyLength, body.Length) - readPosition;
        if (count <= 0) return "";
        return (encoding ?? Utf8).GetString(body, Take(count), count);
    }

    public int TryReadBytes(byte[] buffer)
    {
        if (buffer == null || !Has(buffer.Length)) return -1;
        Buffer.BlockCopy(body, Take(buffer.Length), buffer, 0, buffer.Length);
        return buffer.Length;
    }

    /// count bytes as upper-case hexadecimal pairs joined by "-".
    public int TryReadHexText(out string text, int count)
    {
        text = "";
        if (!Has(count)) return -1;
        text = count == 0 ? "" : BitConverter.ToString(body, Take(count), count);
        return count;
    }
}
