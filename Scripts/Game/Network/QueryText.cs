using System;
using System.Text;

/// Values placed into the query strings of web addresses.
public static class QueryText
{
    const string Hex = "0123456789ABCDEF";

    /// The value's UTF-8 bytes percent-encoded as RFC 3986 asks: only the
    /// unreserved characters (letters, digits, "-", ".", "_", "~") stay as
    /// they are, so no value can end its field or start another one.
    public static string Escape(string value)
    {
        if (string.IsNullOrEmpty(value)) return "";
        StringBuilder text = new StringBuilder(value.Length);
        foreach (byte b in Encoding.UTF8.GetBytes(value))
        {
            if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
                b == '_' || b == '~')
                text.Append((char)b);
            else
                text.Append('%').Append(Hex[b >> 4]).Append(Hex[b & 15]);
        }
        return text.ToString();
    }

    /// The inverse of Escape; null for text that is not a whole escape
    /// (a stray "%", bytes that are no UTF-8).
    public static string Unescape(string text)
    {
        if (text == null) return null;
        byte[] bytes = new byte[text.Length];
        int count = 0;
        for (int i = 0; i < text.Length; i++)
        {
            char c = text[i];
            if (c == '%')
            {
                if (i + 2 >= text.Length) return null;
                int high = Hex.IndexOf(char.ToUpperInvariant(text[i + 1]));
                int low = Hex.IndexOf(char.ToUpperInvariant(text[i + 2]));
                if (high < 0 || low < 0) return null;
                bytes[count++] = (byte)(high * 16 + low);
                i += 2;
            }
            else if (c < 128)
                bytes[count++] = (byte)c;
            else
                return null;
        }
        try
        {
            return new UTF8Encoding(false, true).GetString(bytes, 0, count);
        }
        catch (ArgumentException)
        {
            return null;
        }
    }
}
