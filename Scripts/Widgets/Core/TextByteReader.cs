using System.Collections.Generic;
using System.Text;
using TavroEngine;

/// Splits the bytes of a text asset into lines and key = value pairs.
public class TextByteReader
{
    byte[] bytes;
    int offset;

    public TextByteReader(byte[] data) { bytes = data; }

    public TextByteReader(TextAsset asset) { bytes = asset != null ? asset.bytes : null; }

    public bool CanRead { get { return bytes != null && offset < bytes.Length; } }

    /// The next line that is not blank, without its terminator; null at the end.
    public string ReadLine()
    {
        if (bytes == null)
            return null;
        int length = bytes.Length;
        while (offset < length && bytes[offset] < 32)
            offset++;
        if (offset >= length)
        {
            offset = length;
            return null;
        }
        int start = offset;
        while (offset < length && bytes[offset] != 10 && bytes[offset] != 13)
            offset++;
        string line = Encoding.UTF8.GetString(bytes, start, offset - start);
        if (offset < length)
            offset++;
        return line;
    }

    static readonly char[] kSeparator = { '=' };

    /// The key = value lines; lines without '=' or with an empty side are
    /// ignored, a later line of the same key wins.
    public Dictionary<string, string> ReadTable()
    {
        Dictionary<string, string> table = new Dictionary<string, string>();
        while (CanRead)
        {
            string line = ReadLine();
            if (line == null)
                break;
            string[] parts = line.Split(kSeparator, 2, System.StringSplitOptions.RemoveEmptyEntries);
            if (parts.Length == 2)
                table[parts[0].Trim()] = parts[1].Trim();
        }
        return table;
    }
}
