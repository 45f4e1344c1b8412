using System.Collections;
using System.Collections.Generic;
using TavroEngine;

/// The four hands: fourteen tile objects per seat, made once and then shown,
/// hidden, recoded, reordered and moved. Slot 0 is the drawn tile's place
/// beside the row; slots 1 to 13 form the row.
public class TableHandArea : TableSceneData
{
    public const int SlotCount = 14;

    public const string OwnDealClip = "own_deal";
    public const string OwnDrawClip = "own_draw";
    public const string OtherDealClip = "other_deal";
    public const string OtherInsertClip = "other_insert";
    public const string LayDownClip = "lay_down";

    public const string DealSound = "tile_deal";
    public const string WinOnDiscardSound = "win_discard";
    public const string WinSelfDrawnSound = "win_self";
    public const string LayDownSound = "tile_laydown";

    public List<Majiang>[] hands = new List<Majiang>[4];
    public Vector3[] handSlots = new Vector3[SlotCount];

    void Start() { BuildHands(); }

    public void ComputeSlots()
    {
        for (int k = 1; k < SlotCount; k++) handSlots[k] = TileStepX * (k - 14);
        handSlots[0] = TileStepX * 0.5f;
    }

    public void BuildHands()
    {
        for (int seat = 0; seat < 4; seat++) hands[seat] = new List<Majiang>();
        ComputeSlots();
        if (!CheckAnchors()) return;
        for (int seat = 0; seat < 4; seat++)
            for (int k = 0; k < SlotCount; k++)
            {
                Majiang tile = MakeTile(seat, handSlots[k]);
                if (tile == null) return;
                if (seat == 0)
                {
                    tile.SetSelectable(false);
                    tile.AddAnimationClip(OwnDealClip);
                    tile.AddAnimationClip(OwnDrawClip);
                    tile.gameObject.tag = TableTouchController.OwnTileTag;
                }
                else
                {
                    tile.AddAnimationClip(OtherDealClip);
                    tile.AddAnimationClip(OtherInsertClip);
                }
                tile.AddAnimationClip(LayDownClip);
                tile.SetShown(false);
                hands[seat].Add(tile);
            }
    }

    bool Ready(string what, int seat)
    {
        if (!CheckSeat(what, seat)) return false;
        if (hands[seat] != null && hands[seat].Count == SlotCount) return true;
        Debug.LogError(what + ": the hands are not built");
        return false;
    }

    static void Sound(string name, SoundChannel channel) { SoundManager.PlayEffectIfPresent(name, channel); }

    public void ResetHands()
    {
        for (int seat = 0; seat < 4; seat++)
        {
            if (hands[seat] == null) continue;
            for (int k = 0; k < hands[seat].Count; k++)
            {
                hands[seat][k].ResetTile();
                hands[seat][k].transform.localPosition = handSlots[k];
            }
        }
    }

    public void DealHands(byte[] counts, List<byte> ownCodes)
    {
        if (counts == null || counts.Length < 4 || ownCodes == null || ownCodes.Count > SlotCount)
        {
            Debug.LogError("TableHandArea.DealHands: four hand sizes and at most " + SlotCount + " own tiles are needed");
            return;
        }
        for (int seat = 0; seat < 4; seat++)
        {
            if (!Ready("TableHandArea.DealHands", seat)) return;
            if (seat > 0 && counts[seat] > SlotCount)
            {
                Debug.LogError("TableHandArea.DealHands: seat " + seat + " holds " + counts[seat] + " tiles");
                return;
            }
        }
        for (int seat = 1; seat < 4; seat++)
        {
            for (int k = 0; k < counts[seat]; k++) hands[seat][k].SetShown(true);
            ArrangeHand(seat, false);
        }
        for (int k = 0; k < ownCodes.Count; k++)
        {
            Majiang tile = hands[0][k];
            tile.SetCode(ownCodes[k]);
            tile.ShowOnHandLayer(true);
            ApplyHint(tile);
        }
        ArrangeHand(0, false);
        SetOwnTilesSelectable();
    }

    public void ShowDealtTiles(int seat, byte start, byte count)
    {
        if (!Ready("TableHandArea.ShowDealtTiles", seat)) return;
        if (start + count > SlotCount) return;
        for (int i = 0; i < count; i++)
        {
            Majiang tile = hands[seat][start + i];
            if (seat == 0)
            {
                tile.ShowOnHandLayer(true);
                tile.PlayClip(OwnDealClip, 2f);
            }
            else
            {
                tile.SetShown(true);
                tile.PlayClip(OtherDealClip, 2f);
            }
        }
        Sound(DealSound, SoundChannel.Deal);
    }

    public void SetOwnHandCodes(int seat, List<byte> codes)
    {
        if (!Ready("TableHandArea.SetOwnHandCodes", seat)) return;
        int first = codes != null && codes.Count == SlotCount ? 0 : 1;
        if (codes == null || first + codes.Count > SlotCount)
        {
            Debug.LogError("TableHandArea.SetOwnHandCodes: " + (codes == null ? 0 : codes.Count) + " codes do not fit a hand");
            return;
        }
        for (int i = 0; i < codes.Count; i++) hands[seat][first + i].SetCode(codes[i]);
    }

    public void DrawTile(int seat, int kind, byte code)
    {
        if (!Ready("TableHandArea.DrawTile", seat)) return;
        if (seat == 0)
        {
            Majiang tile = hands[0][0];
            tile.SetCode(code);
            tile.ShowOnHandLayer(true);
            if (kind >= 8 && kind <= 13) tile.PlayClip(OwnDrawClip, 2f);
            ApplyHint(tile);
        }
        else
        {
            if (hands[seat][0].IsShown()) ArrangeHand(seat, false);
            hands[seat][0].SetShown(true);
        }
    }

    public void RemoveFromHand(int seat, byte code)
    {
        if (!Ready("TableHandArea.RemoveFromHand", seat)) return;
        if (seat == 0) HideTileByCode(code, 0);
        else HideRandomTiles(seat, 1);
    }

    public void RemoveMeldTiles(int seat, int kind, byte code)
    {
        if (!Ready("TableHandArea.RemoveMeldTiles", seat)) return;
        byte[] own;
        switch (kind)
        {
            case 4: own = new[] { (byte)(code + 1), (byte)(code + 2) }; break;
            case 5: own = new[] { code, (byte)(code + 2) }; break;
            case 6: own = new[] { code, (byte)(code + 1) }; break;
            case 7: own = new[] { code, code }; break;
            case 8: own = new[] { code, code, code }; break;
            case 9: own = new[] { code }; break;
            case 10: own = new[] { code, code, code, code }; break;
            case 11: case 12: case 13: own = new[] { code }; break;
            default: return;
        }
        if (seat == 0)
            foreach (byte c in own) HideTileByCode(c, 0);
        else
            HideRandomTiles(seat, (byte)own.Length);
    }

    public void SortHand(int seat)
    {
        if (!Ready("TableHandArea.SortHand", seat)) return;
        List<Majiang> list = hands[seat];
        int m = list.Count - 1;
        for (int i = 0; i < m; i++)
            for (int j = m; j > i; j--)
            {
                Majiang a = list[j], b = list[j - 1];
                bool swap;
                if (a.shown != b.shown) swap = b.shown;
                else if (a.sortGroup == b.sortGroup) swap = a.code < b.code;
                else swap = (a.sortGroup & 0xff) < (b.sortGroup & 0xff);
                if (swap)
                {
                    list[j] = b;
                    list[j - 1] = a;
                }
            }
    }

    public void ArrangeHand(int seat, bool animate)
    {
        if (!Ready("TableHandArea.ArrangeHand", seat)) return;
        if (animate && seat != 0)
        {
            StartCoroutine(StartArrangeDrawnTile(seat));
            return;
        }
        SortHand(seat);
        List<Majiang> list = hands[seat];
        if (animate && GetShownSlots(0).Count % 3 == 2)
        {
            // A hand that must discard keeps its highest tile apart in slot 0.
            list.Insert(0, list[SlotCount - 1]);
            list.RemoveAt(SlotCount);
        }
        for (int k = 0; k < SlotCount; k++) list[k].MoveTo(handSlots[k], -1f);
    }

    public IEnumerator StartArrangeDrawnTile(int seat)
    {
        List<Majiang> list = hands[seat];
        if (!list[0].IsShown())
        {
            SortHand(seat);
            for (int k = 0; k < SlotCount; k++) list[k].MoveTo(handSlots[k], 0.3f);
            yield break;
        }
        Majiang tile = list[0];
        List<byte> shownSlots = GetShownSlots(seat);
        int n = shownSlots.Count;
        int insertIndex = (SlotCount - n) + Random.Range(0, 100) % n;
        list.Insert(insertIndex, tile);
        list.RemoveAt(0);
        SortHand(seat);
        AnimationState lift = ClipState(tile, OtherInsertClip);
        if (lift != null)
        {
            lift.wrapMode = WrapMode.ClampForever;
            lift.speed = 1.5f;
            tile.GetComponent<Animation>().Play(OtherInsertClip);
        }
        yield return new WaitForSeconds(0.1f);
        tile.MoveTo(handSlots[insertIndex], 0.3f);
        yield return new WaitForSeconds(0.3f);
        for (int k = 0; k < SlotCount; k++) list[k].MoveTo(handSlots[k], 0.1f);
        yield return new WaitForSeconds(0.1f);
        lift = ClipState(tile, OtherInsertClip);
        if (lift != null)
        {
            lift.wrapMode = WrapMode.Default;
            lift.speed = -1.5f;
            lift.normalizedTime = 1f;
            tile.GetComponent<Animation>().Play(OtherInsertClip);
        }
    }

    static AnimationState ClipState(Majiang tile, string clip)
    {
        Animation anim = tile.GetComponent<Animation>();
        return anim != null ? anim[clip] : null;
    }

    public void ApplyHintsToHand(int seat)
    {
        if (!Ready("TableHandArea.ApplyHintsToHand", seat)) return;
        foreach (Majiang tile in hands[seat])
            if (tile.IsShown()) ApplyHint(tile);
    }

    int ShownCount(int seat)
    {
        int n = 0;
        foreach (Majiang tile in hands[seat]) if (tile.IsShown()) n++;
        return n;
    }

    /// The real faces of an opponent; a list too short for the shown tiles
    /// refuses the call, the hand unchanged.
    public void RevealHand(int seat, List<byte> codes, byte drawn)
    {
        if (!Ready("TableHandArea.RevealHand", seat) || seat == 0) return;
        List<Majiang> list = hands[seat];
        bool drawnShown = list[0].IsShown();
        int needed = ShownCount(seat) - (drawnShown ? 1 : 0);
        int available = codes != null ? codes.Count : 0;
        if (drawnShown && codes != null && codes.Contains(drawn)) available--;
        if (available < needed)
        {
            Debug.LogError("TableHandArea.RevealHand: " + available + " codes for " + needed + " tiles of seat " + seat);
            return;
        }
        int i = 0;
        if (drawnShown)
        {
            list[0].SetCode(drawn);
            bool skipped = false;
            for (int k = 1; k < SlotCount; k++)
            {
                if (!list[k].IsShown()) continue;
                if (!skipped && codes[i] == drawn)
                {
                    skipped = true;
                    i++;
                }
                list[k].SetCode(codes[i++]);
                ApplyHint(list[k]);
            }
        }
        else
        {
            foreach (Majiang tile in list)
            {
                if (!tile.IsShown()) continue;
                tile.SetCode(codes[i++]);
                ApplyHint(tile);
            }
        }
    }

    public void RevealOpponentHands(List<byte>[] codes)
    {
        if (codes == null || codes.Length < 4)
        {
            Debug.LogError("TableHandArea.RevealOpponentHands: four seat lists are needed");
            return;
        }
        for (int seat = 1; seat < 4; seat++)
        {
            if (!Ready("TableHandArea.RevealOpponentHands", seat)) return;
            int n = codes[seat] != null ? codes[seat].Count : 0;
            if (n < ShownCount(seat))
            {
                Debug.LogError("TableHandArea.RevealOpponentHands: " + n + " codes for " + ShownCount(seat) +
                               " tiles of seat " + seat);
                return;
            }
        }
        for (int seat = 1; seat < 4; seat++)
        {
            int i = 0;
            foreach (Majiang tile in hands[seat])
                if (tile.IsShown()) tile.SetCode(codes[seat][i++]);
        }
    }

    public void LayDownHand(int seat)
    {
        if (!Ready("TableHandArea.LayDownHand", seat)) return;
        for (int k = 1; k < SlotCount; k++)
            if (hands[seat][k].IsShown()) hands[seat][k].PlayClip(LayDownClip, 1f);
        StartCoroutine(LayDownSoundRoutine());
    }

    /// Every seat but the given one; a seat outside the table excludes none.
    public void LayDownOtherHands(int seat)
    {
        for (int s = 0; s < 4; s++)
        {
            if (s == seat || hands[s] == null) continue;
            foreach (Majiang tile in hands[s])
                if (tile.IsShown()) tile.PlayClip(LayDownClip, 1f);
        }
        StartCoroutine(LayDownSoundRoutine());
    }

    IEnumerator LayDownSoundRoutine()
    {
        yield return new WaitForSeconds(0.1f);
        Sound(LayDownSound, SoundChannel.Tiles);
    }

    public void AnnounceWin(int seat)
    {
        if (!Ready("TableHandArea.AnnounceWin", seat)) return;
        TableEffects effects = TableEffects.Instance;
        Majiang current = CurrentTile;
        if (current != null)
        {
            Sound(WinOnDiscardSound, SoundChannel.Tiles);
            if (effects != null) effects.SpawnAt(2, current.transform, 0.5f);
        }
        else
        {
            Majiang drawn = hands[seat][0];
            drawn.PlayClip(LayDownClip, 1f);
            Sound(WinSelfDrawnSound, SoundChannel.Tiles);
            if (effects != null) effects.SpawnAt(1, drawn.transform, 10f);
        }
    }

    public void SetOwnTilesSelectable()
    {
        if (hands[0] == null) return;
        foreach (Majiang tile in hands[0]) tile.SetSelectable(true);
    }

    public void SetAllTilesState(int value)
    {
        foreach (List<Majiang> list in hands)
            if (list != null) foreach (Majiang tile in list) tile.SetStateValue(value);
    }

    public void OnHandOperation(byte code, int kind, bool flag) { }

    public bool IsOwnTurnToDiscard()
    {
        return hands[0] != null && GetShownSlots(0).Count % 3 == 2;
    }

    public Majiang GetDiscardCandidate()
    {
        if (!Ready("TableHandArea.GetDiscardCandidate", 0)) return null;
        return hands[0][0].IsShown() ? hands[0][0] : hands[0][13];
    }

    static readonly int[] MarkerSlots = { 3, 5, 4, 7 };

    /// The tile the view looks at when the seat wins: a fixed slot of each
    /// seat's row, whether or not it shows a tile.
    public Majiang GetSeatMarkerTile(int seat)
    {
        if (!Ready("TableHandArea.GetSeatMarkerTile", seat)) return null;
        return hands[seat][MarkerSlots[seat]];
    }

    public List<byte> GetShownSlots(int seat)
    {
        List<byte> slots = new List<byte>(SlotCount);
        if (!Ready("TableHandArea.GetShownSlots", seat)) return slots;
        for (int k = 0; k < hands[seat].Count; k++)
            if (hands[seat][k].IsShown()) slots.Add((byte)k);
        return slots;
    }

    public List<Majiang> GetOwnHand() { return hands[0]; }

    public List<byte> GetHandCodes(int seat)
    {
        List<byte> codes = new List<byte>(SlotCount);
        if (!Ready("TableHandArea.GetHandCodes", seat)) return codes;
        foreach (Majiang tile in hands[seat]) codes.Add(tile.IsShown() ? tile.GetCode() : (byte)0);
        if (!hands[seat][0].IsShown())
        {
            // The tile won on stands in for the empty drawn slot.
            Majiang current = CurrentTile;
            codes[0] = current != null ? current.GetCode() : (byte)0;
        }
        return codes;
    }

    public Majiang FindShownTile(byte code, int seat)
    {
        if (!Ready("TableHandArea.FindShownTile", seat)) return null;
        foreach (Majiang tile in hands[seat])
            if (tile.GetCode() == code && tile.IsShown()) return tile;
        return null;
    }

    public void HideTileByCode(byte code, int seat)
    {
        Majiang tile = FindShownTile(code, seat);
        if (tile != null) tile.SetShown(false);
    }

    public void HideRandomTiles(int seat, byte n)
    {
        List<byte> shown = GetShownSlots(seat);
        if (shown.Count <= n) return;
        int start = Random.Range(0, 100) % (shown.Count - n);
        for (int i = 0; i < n; i++) hands[seat][shown[start + i]].SetShown(false);
    }
}
