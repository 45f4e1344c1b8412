using System.Collections.Generic;

/// The result of one hand as the hand-result board shows it; built by the
/// table message handler from message 4/50, completed by the controller.
public sealed class HandResultRecord
{
    public const int PatternRowLimit = 8;

    public string title = "";
    public List<byte> codesRow1 = new List<byte>();
    public List<byte> codesRow2 = new List<byte>();
    /// Meld group numbers of the second row whose tiles are laid down.
    public List<byte> layDownStarts = new List<byte>();
    public List<byte> codesRow3 = new List<byte>();
    public string[] seatTextsA = { "", "", "", "" };
    public string[] seatTextsB = { "", "", "", "" };
    public List<string>[] seatPatternNames = new List<string>[4];
    public List<string>[] seatPatternValues = new List<string>[4];
    public string[] seatTextsC = { "", "", "", "" };
    public string[] seatTextsD = { "", "", "", "" };
    public long[] seatScoreChanges = new long[4];
    public string subtitle = "";
    public byte[] seatBadges = new byte[4];
    public bool[] seatMarkers = new bool[4];
    public bool titleFlagA;
    public bool titleFlagB;
    public byte winnerSeat;
    public int specialSeat = 4;

    public HandResultRecord()
    {
        for (int i = 0; i < 4; i++)
        {
            seatPatternNames[i] = new List<string>();
            seatPatternValues[i] = new List<string>();
        }
    }

    public string Title() { return title; }

    /// Only kind 1 adds a row; a seat above 3 or a ninth row is ignored (the
    /// board has eight rows per seat).
    public void AddPatternRow(byte seat, string name, int value, byte kind)
    {
        if (kind != 1 || seat > 3 || seatPatternNames[seat].Count >= PatternRowLimit) return;
        seatPatternNames[seat].Add(name ?? "");
        seatPatternValues[seat].Add(value > 0 ? value + TableTextSet.Entry(19) : "");
    }

    public void BuildTitle(long flagsA, long flagsB, long flagsC)
    {
        title = "";
        if ((flagsA & 0x40) != 0) title = TableTextSet.Entry(0);
        else if ((flagsA & 0x10) != 0) title = TableTextSet.Entry(1);
        else if ((flagsB & 0x1) != 0) title = TableTextSet.Entry(2);
        if ((flagsA & 0x4) != 0) title += TableTextSet.Entry(3);
        if ((flagsA & 0x20) != 0) title += TableTextSet.Entry(4);
        else if ((flagsB & 0x08000000) != 0) title += TableTextSet.Entry(5);
        else if ((flagsB & 0x01000000) != 0) title += TableTextSet.Entry(6);
        if (title.Length == 0 && (flagsA & 0x1) != 0)
        {
            title += TableTextSet.Entry(7);
            titleFlagA = true;
        }
        if ((flagsB & 0x04000000) != 0) title += TableTextSet.Entry(8);
        if ((flagsB & 0x80000000L) != 0) titleFlagB = true;
    }

    /// The magnitude of a coin change; the smallest 64-bit value saturates.
    public static long Magnitude(long v)
    {
        if (v == long.MinValue) return long.MaxValue;
        return v < 0 ? -v : v;
    }

    public static long SaturatingAdd(long a, long b)
    {
        long sum = unchecked(a + b);
        if (((a ^ sum) & (b ^ sum)) < 0) return a < 0 ? long.MinValue : long.MaxValue;
        return sum;
    }
}
