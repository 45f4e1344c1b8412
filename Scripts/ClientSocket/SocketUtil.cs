using System;
using System.Security.Cryptography;
using System.Text;

/// Digest and little-endian integer writers shared by the message codec and
/// the request builders.
public static class SocketUtil
{
    static readonly char[] HexDigits = "0123456789abcdef".ToCharArray();

    /// MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
    public static string Md5Hex(string text)
    {
        byte[] bytes = Encoding.UTF8.GetBytes(text ?? "");
        byte[] digest;
        using (MD5 md5 = MD5.Create())
            digest = md5.ComputeHash(bytes);
        char[] hex = new char[digest.Length * 2];
        for (int i = 0; i < digest.Length; i++)
        {
            hex[2 * i] = HexDigits[digest[i] >> 4];
            hex[2 * i + 1] = HexDigits[digest[i] & 15];
        }
        return new string(hex);
    }

    // Each writer checks the whole span before touching the array, so a value
    // that would pass the end leaves the array as it was instead of writing
    // its first bytes and then failing.
    static bool Fits(byte[] array, int offset, int width)
    {
        return array != null && offset >= 0 && offset <= array.Length - width;
    }

    public static bool PutUInt16(ushort value, byte[] array, int offset)
    {
        if (!Fits(array, offset, 2)) return false;
        array[offset] = (byte)value;
        array[offset + 1] = (byte)(value >> 8);
        return true;
    }

    public static bool PutInt16(short value, byte[] array, int offset)
    {
        return PutUInt16((ushort)value, array, offset);
    }

    public static bool PutInt32(int value, byte[] array, int offset)
    {
        if (!Fits(array, offset, 4)) return false;
        array[offset] = (byte)value;
        array[offset + 1] = (byte)(value >> 8);
        array[offset + 2] = (byte)(value >> 16);
        array[offset + 3] = (byte)(value >> 24);
        return true;
    }

    public static bool PutInt64(long value, byte[] array, int offset)
    {
        if (!Fits(array, offset, 8)) return false;
        for (int i = 0; i < 8; i++)
            array[offset + i] = (byte)(value >> (8 * i));
        return true;
    }

    public static bool PutUInt16(ushort value, byte[] array) { return PutUInt16(value, array, 0); }
    public static bool PutInt16(short value, byte[] array) { return PutInt16(value, array, 0); }
    public static bool PutInt32(int value, byte[] array) { return PutInt32(value, array, 0); }
    public static bool PutInt64(long value, byte[] array) { return PutInt64(value, array, 0); }
}
