using System.Collections.Generic;
using TavroEngine;

/// The tiles each seat has laid out of its hand (bar, wild and plain tiles
/// out): twelve tiles per seat in three rows of four.
public class TableSetAsideArea : TableSceneData
{
    public const int SlotCount = 12;
    public const string SetAsideSound = "tile_setaside";

    public List<Majiang>[] tiles = new List<Majiang>[4];
    public Vector3[] slots = new Vector3[SlotCount];
    public byte[] setAsideCounts = new byte[4];

    void Start() { BuildTiles(); }

    public void BuildTiles()
    {
        for (int seat = 0; seat < 4; seat++)
        {
            tiles[seat] = new List<Majiang>();
            setAsideCounts[seat] = 0;
        }
        ComputeSlots();
        if (!CheckAnchors()) return;
        for (int seat = 0; seat < 4; seat++)
            for (int row = 0; row < 3; row++)
                for (int column = 0; column < 4; column++)
                {
                    Majiang tile = MakeTile(seat, slots[4 * row + column]);
                    if (tile == null) return;
                    tiles[seat].Add(tile);
                }
    }

    /// Column 0 lies farthest from the anchor, column 3 on it. Each slot's
    /// shift along the rows is drawn from whole numbers, -1 or 0: a tile
    /// sits on its row or 0.03 of a row step nearer, where the pools and the
    /// melds spread theirs evenly.
    public void ComputeSlots()
    {
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 4; c++)
                slots[4 * r + c] = TileStepX * (3 - c) - TileStepZ * r + TileStepZ * (Random.Range(-1, 1) * 0.03f);
    }

    bool Built(int seat) { return tiles[seat] != null && tiles[seat].Count == SlotCount; }

    public void ResetTiles()
    {
        for (int seat = 0; seat < 4; seat++)
        {
            setAsideCounts[seat] = 0;
            if (tiles[seat] == null) continue;
            foreach (Majiang tile in tiles[seat]) tile.ResetTile();
        }
    }

    /// A thirteenth tile of a seat is ignored.
    public void AddTile(int seat, int kind, byte code)
    {
        if (!CheckSeat("TableSetAsideArea.AddTile", seat) || !Built(seat)) return;
        int index = setAsideCounts[seat];
        if (index >= tiles[seat].Count) return;
        Majiang tile = tiles[seat][index];
        if (tile.IsShown()) return;
        SoundManager.PlayEffectIfPresent(SetAsideSound, SoundChannel.Notice);
        tile.SetShown(true);
        tile.SetCode(code);
        tile.SetOwnerSeat((byte)seat);
        ApplyHint(tile);
        setAsideCounts[seat] = (byte)(index + 1);
    }

    /// Lays out a restored hand's tiles. Lists longer than a seat's twelve
    /// slots refuse the whole call, the area unchanged.
    public void SetSeatTiles(List<byte>[] lists)
    {
        if (lists == null || lists.Length < 4)
        {
            Debug.LogError("TableSetAsideArea.SetSeatTiles: four seat lists are needed");
            return;
        }
        for (int seat = 0; seat < 4; seat++)
        {
            int n = lists[seat] != null ? lists[seat].Count : 0;
            if (n > SlotCount || !Built(seat))
            {
                Debug.LogError("TableSetAsideArea.SetSeatTiles: seat " + seat + " has " + n +
                               " tiles for " + SlotCount + " slots");
                return;
            }
        }
        for (int seat = 0; seat < 4; seat++)
        {
            List<byte> list = lists[seat];
            int n = list != null ? list.Count : 0;
            setAsideCounts[seat] = (byte)n;
            for (int i = 0; i < n; i++)
            {
                Majiang tile = tiles[seat][i];
                tile.SetShown(true);
                tile.SetCode(list[i]);
                ApplyHint(tile);
            }
        }
    }

    public List<byte> GetSeatCodes(int seat)
    {
        List<byte> codes = new List<byte>(SlotCount);
        if (!CheckSeat("TableSetAsideArea.GetSeatCodes", seat) || !Built(seat)) return codes;
        foreach (Majiang tile in tiles[seat]) codes.Add(tile.IsShown() ? tile.GetCode() : (byte)0);
        return codes;
    }

    /// The last shown tile of the first row, or the tile in slot 0.
    public Majiang GetLastShownTile(int seat)
    {
        if (!CheckSeat("TableSetAsideArea.GetLastShownTile", seat) || !Built(seat)) return null;
        for (int i = 3; i >= 0; i--)
            if (tiles[seat][i].IsShown()) return tiles[seat][i];
        return tiles[seat][0];
    }

    public void SetAllMarkers(int value)
    {
        for (int seat = 0; seat < 4; seat++)
        {
            if (tiles[seat] == null) continue;
            foreach (Majiang tile in tiles[seat]) tile.SetStateValue(value);
        }
    }
}
