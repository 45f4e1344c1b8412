using System.Collections;
using System.Collections.Generic;
using TavroEngine;

/// The four discard pools, 24 tiles per seat in four rows of six. A discard
/// shows at the seat's drop point as the table's current tile until the next
/// draw settles it into its slot, or a claim takes it back.
public class TableDiscardArea : TableSceneData
{
    public const int PoolSize = 24;
    public const string TilePlaceSound = "tile_place";
    public const float SettleSeconds = 0.4f;

    public Transform[] discardOrigins = new Transform[4];
    public List<Majiang>[] pools = new List<Majiang>[4];
    public Vector3[] poolSlots = new Vector3[PoolSize];
    public byte[] discardCounts = new byte[4];

    void Start() { BuildPools(); }

    public void ComputePoolSlots()
    {
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 6; c++)
                poolSlots[6 * r + c] = TileStepX * c + TileStepZ * r + TileStepZ * Random.Range(-1f, 1f) * 0.03f;
    }

    public void BuildPools()
    {
        for (int seat = 0; seat < 4; seat++)
        {
            pools[seat] = new List<Majiang>();
            discardCounts[seat] = 0;
        }
        ComputePoolSlots();
        if (!CheckAnchors()) return;
        for (int seat = 0; seat < 4; seat++)
            for (int i = 0; i < PoolSize; i++)
            {
                Majiang tile = MakeTile(seat, poolSlots[i]);
                if (tile == null) return;
                pools[seat].Add(tile);
            }
    }

    bool Ready(string what, int seat)
    {
        if (!CheckSeat(what, seat)) return false;
        if (pools[seat] != null && pools[seat].Count == PoolSize) return true;
        Debug.LogError(what + ": the pools are not built");
        return false;
    }

    static void HideMarker()
    {
        if (TableEffects.Instance != null) TableEffects.Instance.HideMarker();
    }

    public void ResetPools()
    {
        CurrentTile = null;
        for (int seat = 0; seat < 4; seat++)
        {
            discardCounts[seat] = 0;
            if (pools[seat] == null) continue;
            foreach (Majiang tile in pools[seat]) tile.ResetTile();
        }
    }

    /// A discard past the pool's 24 tiles is not shown; the caller goes on.
    public void PlaceDiscard(int seat, byte code)
    {
        if (!Ready("TableDiscardArea.PlaceDiscard", seat)) return;
        int index = discardCounts[seat];
        if (index >= PoolSize)
        {
            Debug.LogWarning("TableDiscardArea: the pool of seat " + seat + " is full; discard " + code + " is not shown");
            return;
        }
        Majiang tile = pools[seat][index];
        tile.SetShown(true);
        tile.SetCode(code);
        Transform origin = discardOrigins != null && seat < discardOrigins.Length ? discardOrigins[seat] : null;
        if (origin != null)
        {
            tile.transform.position = origin.position;
            tile.transform.localScale = origin.localScale;
        }
        CurrentTile = tile;
        tile.SetOwnerSeat((byte)seat);
        if (TableEffects.Instance != null) TableEffects.Instance.AttachMarker(tile.transform);
        ApplyHint(tile);
        discardCounts[seat] = (byte)(index + 1);
    }

    public void SettleDiscard()
    {
        Majiang tile = CurrentTile;
        if (tile != null)
        {
            tile.MoveAndScaleTo(tile.GetHomePosition(), Vector3.one, SettleSeconds);
            StartCoroutine(DiscardSettleSoundRoutine());
        }
        CurrentTile = null;
        HideMarker();
    }

    IEnumerator DiscardSettleSoundRoutine()
    {
        yield return new WaitForSeconds(0.2f);
        SoundManager.PlayEffectIfPresent(TilePlaceSound, SoundChannel.Tiles);
    }

    /// The seat's pool slot holding the tile, or -1 (an added kong's tile
    /// is the current tile but lies in no pool).
    int PoolIndexOf(Majiang tile, int seat)
    {
        if (seat >= 4 || pools[seat] == null) return -1;
        return pools[seat].IndexOf(tile);
    }

    public void TakeBackDiscard()
    {
        Majiang tile = CurrentTile;
        if (tile == null) return;
        int seat = tile.GetOwnerSeat();
        int index = PoolIndexOf(tile, seat);
        // Only the pool's last tile is taken back; the cursor never wraps.
        if (index < 0 || discardCounts[seat] == 0 || index != discardCounts[seat] - 1)
        {
            Debug.LogWarning("TableDiscardArea: the current tile is not the last discard of a pool; nothing is taken back");
            return;
        }
        discardCounts[seat] = (byte)(discardCounts[seat] - 1);
        tile.SetCode(0);
        tile.SetShown(false);
        CurrentTile = null;
        HideMarker();
    }

    /// Redraws the pools of a deal in progress; the last discard of lastSeat
    /// lies at the drop point as the current tile. A list longer than a pool
    /// refuses the call whole; an empty list of the last seat places nothing.
    public void RestorePools(List<byte>[] codes, byte lastSeat)
    {
        if (codes == null || codes.Length < 4)
        {
            Debug.LogError("TableDiscardArea.RestorePools: four seat lists are needed");
            return;
        }
        for (int s = 0; s < 4; s++)
        {
            if (!Ready("TableDiscardArea.RestorePools", s)) return;
            int n = codes[s] != null ? codes[s].Count : 0;
            if (n > PoolSize)
            {
                Debug.LogError("TableDiscardArea.RestorePools: seat " + s + " has " + n + " discards for " + PoolSize + " slots");
                return;
            }
        }
        for (int s = 0; s < 4; s++)
        {
            List<byte> list = codes[s];
            int n = list != null ? list.Count : 0;
            int settled = s == lastSeat && n > 0 ? n - 1 : n;
            discardCounts[s] = (byte)settled;
            for (int i = 0; i < settled; i++)
            {
                Majiang tile = pools[s][i];
                tile.SetShown(true);
                tile.SetCode(list[i]);
                ApplyHint(tile);
            }
            if (settled < n) PlaceDiscard(s, list[n - 1]);
        }
    }

    public void SetAllTilesState(int value)
    {
        foreach (List<Majiang> pool in pools)
            if (pool != null) foreach (Majiang tile in pool) tile.SetStateValue(value);
    }
}
