using System;
using System.Text;

/// Little-endian integer writers, the address text of a 32-bit IPv4 value,
/// left padding, joined 16-bit values and Base64 text.
public static class ByteFormat
{
    public const string AddressSeparator = ".";
    public const string ValueSeparator = " ";
    public const string ValueFormat = "X4";

    public static bool WriteUInt16(ushort value, byte[] bytes) { return WriteUInt16(value, bytes, 0); }
    public static bool WriteInt16(short value, byte[] bytes) { return WriteInt16(value, bytes, 0); }
    public static bool WriteInt32(int value, byte[] bytes) { return WriteInt32(value, bytes, 0); }
    public static bool WriteInt64(long value, byte[] bytes) { return WriteInt64(value, bytes, 0); }

    public static bool WriteUInt16(ushort value, byte[] bytes, int start) { return Write(value, 2, bytes, start); }
    public static bool WriteInt16(short value, byte[] bytes, int start) { return Write((ushort)value, 2, bytes, start); }
    public static bool WriteInt32(int value, byte[] bytes, int start) { return Write((uint)value, 4, bytes, start); }
    public static bool WriteInt64(long value, byte[] bytes, int start) { return Write((ulong)value, 8, bytes, start); }

    // The range is checked from the start index, not only the array's length:
    // a write that does not fit leaves the array untouched instead of writing
    // its first bytes and then failing with an index error.
    static bool Write(ulong value, int width, byte[] bytes, int start)
    {
        if (bytes == null || start < 0 || start > bytes.Length - width)
            return false;
        for (int i = 0; i < width; i++)
            bytes[start + i] = (byte)(value >> (8 * i));
        return true;
    }

    /// a.b.c.d with a the lowest byte of the value.
    public static string FormatIPv4(int value)
    {
        uint v = (uint)value;
        StringBuilder text = new StringBuilder(15);
        for (int i = 0; i < 4; i++)
        {
            if (i > 0) text.Append(AddressSeparator);
            text.Append(((v >> (8 * i)) & 0xff).ToString(System.Globalization.CultureInfo.InvariantCulture));
        }
        return text.ToString();
    }

    public static string PadLeft(string text, int width, string pad)
    {
        if (text == null) text = "";
        if (string.IsNullOrEmpty(pad) || text.Length >= width)
            return text;
        StringBuilder padded = new StringBuilder();
        for (int i = text.Length; i < width; i++)
            padded.Append(pad);
        return padded.Append(text).ToString();
    }

    public static string JoinValues(short[] values)
    {
        return JoinValues(values, values == null ? 0 : values.Length);
    }

    /// Each of the first count values after a separator; a count beyond the
    /// array stops at its end.
    public static string JoinValues(short[] values, int count)
    {
        if (values == null) return "";
        count = Math.Min(count, values.Length);
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < count; i++)
            text.Append(ValueSeparator).Append(values[i].ToString(ValueFormat, System.Globalization.CultureInfo.InvariantCulture));
        return text.ToString();
    }

    public static string ToBase64(byte[] bytes)
    {
        return bytes == null ? "" : Convert.ToBase64String(bytes);
    }

    public static string ToBase64(byte[] bytes, int count)
    {
        if (bytes == null) return "";
        return Convert.ToBase64String(bytes, 0, Math.Max(0, Math.Min(count, bytes.Length)));
    }
}
