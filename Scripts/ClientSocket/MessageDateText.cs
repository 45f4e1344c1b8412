using System;
using System.Globalization;
using System.Text;
using System.Text.RegularExpressions;

/// The text helpers that travel with the message class: the salted digest of
/// passwords and request signatures, and the reversible digit scrambler.
public sealed partial class MessageDate
{
    const int MinTurn = 11;
    const int MaxDrawnTurn = 59;
    const int MaxAcceptedTurn = 60;

    // Printable ASCII without spaces; characters outside the alphabet are let
    // through and scramble to "-1", which never unscrambles.
    static readonly Regex ScrambleInputPattern = new Regex(@"^[\x21-\x7E]{1,64}$", RegexOptions.CultureInvariant);
    static readonly Regex ScrambledTextPattern = new Regex(@"^[0-9]{2}[0-9-]*$", RegexOptions.CultureInvariant);

    static readonly object TurnLock = new object();
    static Random turnSource;

    public static string SaltedMd5(string text)
    {
        return SocketUtil.Md5Hex((text ?? "") + ProtocolSettings.DigestSalt);
    }

    public static bool IsScrambleInput(string text)
    {
        return text != null && ScrambleInputPattern.IsMatch(text);
    }

    public static bool IsScrambledText(string text)
    {
        return text != null && ScrambledTextPattern.IsMatch(text);
    }

    static string Table(int turn)
    {
        string alphabet = ProtocolSettings.ScrambleAlphabet;
        int k = alphabet.Length == 0 ? 0 : turn % alphabet.Length;
        return ProtocolSettings.ScramblePrefix + alphabet.Substring(k) + alphabet.Substring(0, k);
    }

    public static string Scramble(string text)
    {
        if (!IsScrambleInput(text)) return "";
        int turn;
        lock (TurnLock)
        {
            if (turnSource == null) turnSource = new Random(Guid.NewGuid().GetHashCode());
            turn = turnSource.Next(MinTurn, MaxDrawnTurn + 1);
        }
        return Scramble(text, turn);
    }

    /// The scramble with a given turn count (11 to 60); the empty text otherwise.
    public static string Scramble(string text, int turn)
    {
        if (!IsScrambleInput(text) || turn < MinTurn || turn > MaxAcceptedTurn) return "";
        string table = Table(turn);
        int prefix = ProtocolSettings.ScramblePrefix.Length;
        StringBuilder digits = new StringBuilder(text.Length * 2);
        foreach (char c in text)
            digits.Append(table.IndexOf(c, Math.Min(prefix, table.Length)).ToString(CultureInfo.InvariantCulture));
        StringBuilder even = new StringBuilder(), odd = new StringBuilder();
        for (int i = 0; i < digits.Length; i++)
            (i % 2 == 0 ? even : odd).Append(digits[i]);
        return turn.ToString(CultureInfo.InvariantCulture) + even + odd;
    }

    public static string Unscramble(string text)
    {
        if (!IsScrambledText(text)) return "";
        int turn = (text[0] - '0') * 10 + (text[1] - '0');
        if (turn < MinTurn || turn > MaxAcceptedTurn) return "";
        string table = Table(turn);
        string rest = text.Substring(2);
        int half = rest.Length / 2;
        StringBuilder digits = new StringBuilder(rest.Length);
        for (int i = 0; i < half; i++)
        {
            int value;
            if (!int.TryParse(new string(new[] { rest[i], rest[half + i] }), NumberStyles.AllowLeadingSign,
                              CultureInfo.InvariantCulture, out value))
                return "";
            if (value < 0 || value >= table.Length) return "";
            digits.Append(value.ToString(CultureInfo.InvariantCulture));
        }
        if (digits.Length % 2 != 0) return "";
        StringBuilder result = new StringBuilder(digits.Length / 2);
        for (int i = 0; i < digits.Length; i += 2)
        {
            int position = (digits[i] - '0') * 10 + (digits[i + 1] - '0');
            if (position >= table.Length) return "";
            result.Append(table[position]);
        }
        return result.ToString();
    }
}
