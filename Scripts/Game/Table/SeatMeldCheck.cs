using System;
using System.Collections.Generic;

/// The tiles the other seats have laid in melds this hand, by code, as the
/// server's operations announce them. The own hand is checked by the rules;
/// the other seats are checked here, so that an operation that would give a
/// seat's melds a fifth copy of a tile is refused (repeated table answers
/// once laid nine 發 in one seat's melds).
public sealed class SeatMeldCheck
{
    readonly int[,] counts = new int[GameState.SeatCount, TileRules.CountSize];

    public void Reset()
    {
        Array.Clear(counts, 0, counts.Length);
    }

    /// The melds a restored hand brings, per seat (codes 0, hidden tiles, are
    /// not counted).
    public void Load(List<byte>[] meldTiles)
    {
        Reset();
        if (meldTiles == null) return;
        for (int seat = 0; seat < GameState.SeatCount && seat < meldTiles.Length; seat++)
        {
            if (meldTiles[seat] == null) continue;
            foreach (byte code in meldTiles[seat])
                if (code > 0 && code < TileRules.CountSize) counts[seat, code]++;
        }
    }

    /// Counts the meld's tiles for the seat and answers null, or answers why
    /// the meld cannot be and counts nothing. A concealed kong whose tile is
    /// not shown (code 0) is not counted.
    public string Accept(int seat, PaiOper kind, byte tile)
    {
        if (seat < 0 || seat >= GameState.SeatCount) return "seat " + seat + " is no seat";
        int first, length, copies;
        switch (kind)
        {
        case PaiOper.ChowLow: first = tile; length = 3; copies = 1; break;
        case PaiOper.ChowMiddle: first = tile - 1; length = 3; copies = 1; break;
        case PaiOper.ChowHigh: first = tile - 2; length = 3; copies = 1; break;
        case PaiOper.Pung: first = tile; length = 1; copies = 3; break;
        case PaiOper.ExposedKong: first = tile; length = 1; copies = 4; break;
        case PaiOper.AddedKong: first = tile; length = 1; copies = 1; break;
        case PaiOper.ConcealedKong:
            if (tile == 0) return null;
            first = tile; length = 1; copies = 4; break;
        default: return null;
        }
        if (first < 1 || first + length > TileRules.CountSize)
            return "a " + kind + " of code " + tile + " holds no tile codes";
        if (kind == PaiOper.AddedKong && counts[seat, tile] != 3)
            return "an added kong of code " + tile + " without a pung of it (" + counts[seat, tile] + " laid)";
        for (int code = first; code < first + length; code++)
            if (counts[seat, code] + copies > TileRules.MaxCopies)
                return "a " + kind + " of code " + tile + " would lay " + (counts[seat, code] + copies) + " tiles of code " + code;
        for (int code = first; code < first + length; code++) counts[seat, code] += copies;
        return null;
    }

    public int Count(int seat, int code) { return counts[seat, code]; }
}
