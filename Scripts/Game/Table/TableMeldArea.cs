using System.Collections;
using System.Collections.Generic;
using TavroEngine;

/// One exposed meld: four tiles, the fourth the kong tile, and the kind the
/// group shows (19 while empty).
public class MeldGroup
{
    public const int Empty = 19;

    public Majiang[] tiles = new Majiang[4];
    public int kind = Empty;

    public void Reset()
    {
        kind = Empty;
        foreach (Majiang tile in tiles)
            if (tile != null) tile.ResetTile();
    }

    void ShowTiles(int count, params byte[] codes)
    {
        for (int m = 0; m < count; m++)
        {
            tiles[m].SetShown(true);
            tiles[m].SetCode(codes[m]);
        }
    }

    /// Sequences show the claimed tile first, then the two from the hand in
    /// ascending order.
    public void Show(int seat, int kind, byte code, float seconds)
    {
        byte c1 = (byte)(code + 1), c2 = (byte)(code + 2);
        switch (kind)
        {
            case 4: ShowTiles(3, code, c1, c2); break;
            case 5: ShowTiles(3, c1, code, c2); break;
            case 6: ShowTiles(3, c2, code, c1); break;
            case 7: ShowTiles(3, code, code, code); break;
            case 8: ShowTiles(4, code, code, code, code); break;
            case 9:
                tiles[3].SetShown(true);
                tiles[3].SetCode(code);
                break;
            case 10:
                ShowTiles(4, code, code, code, code);
                foreach (Majiang tile in tiles) tile.SetLaidDown(true);
                if (seat == 0) tiles[3].SetLaidDown(false);
                break;
        }
        FlyIn(seconds);
        this.kind = kind;
    }

    /// The claimed tile travels from the discard's pose into its place.
    public void FlyIn(float seconds)
    {
        Majiang current = TableSceneData.CurrentTile;
        if (current == null) return;
        foreach (Majiang tile in tiles)
        {
            if (tile.IsShown() && tile.GetCode() == current.GetCode())
            {
                tile.MatchTransform(current.transform, tile.transform, seconds);
                return;
            }
        }
    }
}

/// The exposed melds of the four seats: four groups of four tiles per seat.
public class TableMeldArea : TableSceneData
{
    public const int GroupCount = 4;
    public const float ShowSeconds = 0.3f;
    public const string MeldCallSound = "meld_call";
    public const string MeldPlaceSound = "meld_place";
    public const string TilePlaceSound = TableDiscardArea.TilePlaceSound;

    public List<MeldGroup>[] meldGroups = new List<MeldGroup>[4];
    public Vector3[] meldSlots = new Vector3[16];
    public Vector3 groupGap = TileStepX * 0.25f;

    void Start() { BuildMelds(); }

    public void ComputeMeldSlots()
    {
        for (int g = 0; g < GroupCount; g++)
            for (int m = 0; m < 4; m++)
            {
                int i = 4 * g + m;
                meldSlots[i] = m < 3 ? TileStepX * (3 * g + m) + groupGap * g : meldSlots[i - 2] - TileStepY;
            }
        for (int i = 0; i < meldSlots.Length; i++)
            meldSlots[i] = meldSlots[i] + TileStepZ * Random.Range(-1f, 1f) * 0.03f;
    }

    public void BuildMelds()
    {
        for (int seat = 0; seat < 4; seat++) meldGroups[seat] = new List<MeldGroup>();
        ComputeMeldSlots();
        if (!CheckAnchors()) return;
        for (int seat = 0; seat < 4; seat++)
            for (int g = 0; g < GroupCount; g++)
            {
                MeldGroup group = new MeldGroup();
                for (int m = 0; m < 4; m++)
                {
                    Majiang tile = MakeTile(seat, meldSlots[4 * g + m]);
                    if (tile == null) return;
                    group.tiles[m] = tile;
                }
                group.Reset();
                meldGroups[seat].Add(group);
            }
    }

    bool Ready(string what, int seat)
    {
        if (!CheckSeat(what, seat)) return false;
        if (meldGroups[seat] != null && meldGroups[seat].Count == GroupCount) return true;
        Debug.LogError(what + ": the melds are not built");
        return false;
    }

    public void ResetMelds()
    {
        foreach (List<MeldGroup> groups in meldGroups)
            if (groups != null) foreach (MeldGroup group in groups) group.Reset();
    }

    public void ShowMeld(int seat, int kind, byte code)
    {
        if (!Ready("TableMeldArea.ShowMeld", seat)) return;
        switch (kind)
        {
            case 4: case 5: case 6: case 7: case 8: case 10:
                foreach (MeldGroup group in meldGroups[seat])
                {
                    if (group.kind != MeldGroup.Empty) continue;
                    group.Show(seat, kind, code, ShowSeconds);
                    break;
                }
                break;
            case 9:
                foreach (MeldGroup group in meldGroups[seat])
                {
                    if (group.kind != 7 || group.tiles[0].GetCode() != code) continue;
                    group.Show(seat, 9, code, ShowSeconds);
                    CurrentTile = group.tiles[3];
                    break;
                }
                break;
        }
        StartCoroutine(MeldSoundRoutine(kind, ShowSeconds));
    }

    IEnumerator MeldSoundRoutine(int kind, float seconds)
    {
        if (kind >= 4 && kind <= 8)
        {
            SoundManager.PlayEffectIfPresent(MeldCallSound, SoundChannel.Notice);
            yield return new WaitForSeconds(seconds - 0.05f);
            SoundManager.PlayEffectIfPresent(MeldPlaceSound, SoundChannel.Tiles);
        }
        else if (kind == 10)
            SoundManager.PlayEffectIfPresent(MeldPlaceSound, SoundChannel.Tiles);
        else if (kind == 9)
            SoundManager.PlayEffectIfPresent(TilePlaceSound, SoundChannel.Tiles);
    }

    /// The melds of a deal in progress. More melds than a seat's four groups,
    /// or fewer codes than kinds, refuse the call whole.
    public void RestoreMelds(List<byte>[] codes, List<PaiOper>[] kinds)
    {
        if (codes == null || kinds == null || codes.Length < 4 || kinds.Length < 4)
        {
            Debug.LogError("TableMeldArea.RestoreMelds: four seat lists of codes and kinds are needed");
            return;
        }
        for (int seat = 0; seat < 4; seat++)
        {
            if (!Ready("TableMeldArea.RestoreMelds", seat)) return;
            int k = kinds[seat] != null ? kinds[seat].Count : 0;
            int c = codes[seat] != null ? codes[seat].Count : 0;
            if (k > GroupCount || c < k)
            {
                Debug.LogError("TableMeldArea.RestoreMelds: seat " + seat + " has " + k + " melds and " + c + " codes");
                return;
            }
        }
        for (int seat = 0; seat < 4; seat++)
        {
            if (kinds[seat] == null) continue;
            for (int i = 0; i < kinds[seat].Count; i++) ShowMeld(seat, (int)kinds[seat][i], codes[seat][i]);
        }
    }

    public List<byte> GetMeldCodes(int seat)
    {
        List<byte> codes = new List<byte>(16);
        if (!Ready("TableMeldArea.GetMeldCodes", seat)) return codes;
        foreach (MeldGroup group in meldGroups[seat])
            foreach (Majiang tile in group.tiles) codes.Add(tile.IsShown() ? tile.GetCode() : (byte)0);
        return codes;
    }

    public List<byte> GetConcealedKongGroups(int seat)
    {
        List<byte> groups = new List<byte>();
        if (!Ready("TableMeldArea.GetConcealedKongGroups", seat)) return groups;
        for (int g = 0; g < meldGroups[seat].Count; g++)
            if (meldGroups[seat][g].kind == 10) groups.Add((byte)g);
        return groups;
    }

    public void SetAllTilesState(int value)
    {
        foreach (List<MeldGroup> groups in meldGroups)
            if (groups != null)
                foreach (MeldGroup group in groups)
                    foreach (Majiang tile in group.tiles) tile.SetStateValue(value);
    }
}
