using System.Collections.Generic;

/// Reads a table message's body field by field and remembers whether any
/// field ran past the body's end, so that a parser can read a whole message
/// first and apply it only when everything was there.
public sealed class TableBodyReader
{
    readonly byte[] body;
    readonly int length;
    int position;
    string problem;

    public TableBodyReader(MessageDate m)
    {
        body = m.body ?? new byte[0];
        length = System.Math.Min(m.bodyLength, body.Length);
    }

    public TableBodyReader(byte[] bytes)
    {
        body = bytes ?? new byte[0];
        length = body.Length;
    }

    /// The first problem found, or null while the body read well.
    public string Problem { get { return problem; } }
    public bool Ok { get { return problem == null; } }
    public int Remaining { get { return length - position; } }

    /// Records the first problem only; later reads yield zeros.
    public void Fail(string what)
    {
        if (problem == null) problem = what;
    }

    bool Take(int n, string what)
    {
        if (problem != null) return false;
        if (length - position < n)
        {
            Fail("its body holds " + length + " bytes, " + what + " needs " + (position + n));
            return false;
        }
        return true;
    }

    public byte U8(string what = "a byte")
    {
        if (!Take(1, what)) return 0;
        return body[position++];
    }

    public int I32(string what = "a 32-bit value")
    {
        if (!Take(4, what)) return 0;
        int v = body[position] | body[position + 1] << 8 | body[position + 2] << 16 | body[position + 3] << 24;
        position += 4;
        return v;
    }

    public long I64(string what = "a 64-bit value")
    {
        if (!Take(8, what)) return 0;
        long v = 0;
        for (int i = 7; i >= 0; i--) v = v << 8 | body[position + i];
        position += 8;
        return v;
    }

    /// A tile byte: 0 (no tile) or a code of the tile table.
    public byte Tile(string what = "a tile")
    {
        byte code = U8(what);
        if (code >= TileRules.CountSize) Fail(what + " has code " + code + ", outside the tile table");
        return code;
    }

    /// count tile bytes; a count above cap fails before anything is read.
    public List<byte> Tiles(int count, int cap, string what)
    {
        var list = new List<byte>(System.Math.Min(count, cap));
        if (count > cap)
        {
            Fail(what + " counts " + count + " tiles, more than " + cap);
            return list;
        }
        for (int i = 0; i < count && Ok; i++) list.Add(Tile(what));
        return list;
    }

    /// A run-length list: (code, count) pairs until the counts reach total
    /// (a last pair may overshoot it). Ends at the body's end and when the
    /// list would pass cap tiles, so pairs that never reach the total
    /// cannot loop.
    public List<byte> RunLengthTiles(int total, int cap, string what)
    {
        var list = new List<byte>();
        if (total > cap)
        {
            Fail(what + " totals " + total + " tiles, more than " + cap);
            return list;
        }
        int sum = 0;
        while (sum < total && Ok)
        {
            byte code = Tile(what);
            byte count = U8(what + " (a pair's count)");
            if (!Ok) break;
            if (list.Count + count > cap)
            {
                Fail(what + " passes " + cap + " tiles");
                break;
            }
            for (int i = 0; i < count; i++) list.Add(code);
            sum += count;
        }
        return list;
    }

    /// A server seat that maps to a local seat; 255 (and a failure) when none.
    public byte Seat(byte serverSeat, string what)
    {
        byte s = GameState.SeatOfPosition(serverSeat);
        if (s >= GameState.SeatCount) Fail(what + " names server seat " + serverSeat + ", which maps to no seat");
        return s;
    }
}
