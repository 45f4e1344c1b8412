using System.Text;

namespace TavroEngine
{
    /// Byte-level encodings of web requests: URL escaping (space as '+',
    /// lower-case hex), the quoted-printable form of encoded header words
    /// (space as '_', upper-case hex), and the 7-bit clean test.
    public sealed class WebEscaping
    {
        static readonly byte[] ucHexChars = Encoding.ASCII.GetBytes("0123456789ABCDEF");
        static readonly byte[] lcHexChars = Encoding.ASCII.GetBytes("0123456789abcdef");
        const byte urlEscapeChar = (byte)'%';
        const byte urlSpace = (byte)'+';
        // Reserved and unsafe characters of URLs (RFC 3986 and the form
        // encoding), always written as escapes: 25 of them.
        static readonly byte[] urlForbidden = Encoding.ASCII.GetBytes("@&;:<>=?\"'/\\!#%+$,{}|^[]`");
        const byte qpEscapeChar = (byte)'=';
        const byte qpSpace = (byte)'_';
        // Characters that would end or confuse an encoded word (RFC 2047).
        static readonly byte[] qpForbidden = Encoding.ASCII.GetBytes("&;=?\"'%+_");

        WebEscaping() {}

        public static string EscapeUrl(string toEncode) { return EscapeUrl(toEncode, Encoding.UTF8); }
        public static string EscapeUrl(string toEncode, Encoding e)
        {
            return Encoding.ASCII.GetString(EscapeUrl(e.GetBytes(toEncode)));
        }
        public static byte[] EscapeUrl(byte[] toEncode)
        {
            return EscapeBytes(toEncode, urlEscapeChar, urlSpace, urlForbidden, false);
        }

        public static string EncodeQuotedPrintable(string toEncode) { return EncodeQuotedPrintable(toEncode, Encoding.UTF8); }
        public static string EncodeQuotedPrintable(string toEncode, Encoding e)
        {
            return Encoding.ASCII.GetString(EncodeQuotedPrintable(e.GetBytes(toEncode)));
        }
        public static byte[] EncodeQuotedPrintable(byte[] toEncode)
        {
            return EscapeBytes(toEncode, qpEscapeChar, qpSpace, qpForbidden, true);
        }

        public static string UnescapeUrl(string toEncode) { return UnescapeUrl(toEncode, Encoding.UTF8); }
        public static string UnescapeUrl(string toEncode, Encoding e)
        {
            return e.GetString(UnescapeUrl(Encoding.ASCII.GetBytes(toEncode)));
        }
        public static byte[] UnescapeUrl(byte[] toEncode)
        {
            return UnescapeBytes(toEncode, urlEscapeChar, urlSpace);
        }

        public static string DecodeQuotedPrintable(string input) { return DecodeQuotedPrintable(input, Encoding.UTF8); }
        public static string DecodeQuotedPrintable(string input, Encoding e)
        {
            return e.GetString(DecodeQuotedPrintable(Encoding.ASCII.GetBytes(input)));
        }
        public static byte[] DecodeQuotedPrintable(byte[] input)
        {
            return UnescapeBytes(input, qpEscapeChar, qpSpace);
        }

        public static bool IsSevenBitClean(string s) { return IsSevenBitClean(s, Encoding.UTF8); }
        public static bool IsSevenBitClean(string s, Encoding e) { return IsSevenBitClean(e.GetBytes(s)); }
        public static bool IsSevenBitClean(byte[] input)
        {
            foreach (byte b in input)
            {
                if (b < 0x20 || b > 0x7e)
                    return false;
            }
            return true;
        }

        public static byte[] EscapeBytes(byte[] input, byte escChar, byte space, byte[] forbidden, bool uppercase)
        {
            byte[] digits = uppercase ? ucHexChars : lcHexChars;
            ByteBuffer output = new ByteBuffer(input.Length * 2);
            foreach (byte b in input)
            {
                if (b == 0x20)
                    output.Add(space);
                else if (b < 0x20 || b > 0x7e || ContainsByte(forbidden, b))
                {
                    output.Add(escChar);
                    output.Add(MakeHexPair(b, digits));
                }
                else
                    output.Add(b);
            }
            return output.ToArray();
        }

        public static byte[] UnescapeBytes(byte[] input, byte escChar, byte space)
        {
            ByteBuffer output = new ByteBuffer(input.Length);
            for (int i = 0; i < input.Length; i++)
            {
                byte b = input[i];
                if (b == space)
                    output.Add((byte)0x20);
                else if (b == escChar && i + 2 < input.Length)
                {
                    output.Add(ParseHexPair(input, i + 1));
                    i += 2;
                }
                else
                    output.Add(b);
            }
            return output.ToArray();
        }

        public static byte[] MakeHexPair(byte b, byte[] digits)
        {
            return new byte[] { digits[b >> 4], digits[b & 15] };
        }

        public static byte ParseHexPair(byte[] bytes, int offset)
        {
            int value = 0;
            for (int i = offset; i < offset + 2; i++)
            {
                byte c = bytes[i];
                int digit;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                else if (c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else
                    return (byte)'?';
                value = ((value << 4) & 0xff) + digit;
            }
            return (byte)value;
        }

        public static bool ContainsByte(byte[] bytes, byte b)
        {
            foreach (byte c in bytes)
            {
                if (c == b)
                    return true;
            }
            return false;
        }
    }

    /// A growable byte buffer with a starting capacity.
    internal sealed class ByteBuffer
    {
        byte[] data;
        int count;

        public ByteBuffer(int capacity) { data = new byte[capacity > 0 ? capacity : 16]; }

        public void Add(byte b)
        {
            Reserve(1);
            data[count++] = b;
        }

        public void Add(byte[] bytes)
        {
            Reserve(bytes.Length);
            System.Array.Copy(bytes, 0, data, count, bytes.Length);
            count += bytes.Length;
        }

        void Reserve(int more)
        {
            if (count + more <= data.Length)
                return;
            int capacity = data.Length * 2;
            while (capacity < count + more)
                capacity *= 2;
            System.Array.Resize(ref data, capacity);
        }

        public byte[] ToArray()
        {
            byte[] result = new byte[count];
            System.Array.Copy(data, result, count);
            return result;
        }
    }
}
