using System.Collections;
using TavroEngine;

/// A timed table sequence, run as a coroutine of the table controller. A
/// sequence started before the table was reset or a hand restored ends at
/// its next step: a stale deal must not show tiles of the next hand or
/// report a deal the server did not send.
public abstract class TableRoutine : IEnumerator
{
    protected readonly TableController controller;
    readonly int generation;
    IEnumerator steps;
    object current;
    bool finished;

    protected TableRoutine(TableController controller)
    {
        this.controller = controller;
        generation = controller != null ? controller.resetGeneration : 0;
    }

    protected abstract IEnumerator Steps();

    public object Current { get { return current; } }

    public bool MoveNext()
    {
        if (finished) return false;
        if (controller == null || controller.resetGeneration != generation)
        {
            finished = true;
            return false;
        }
        if (steps == null) steps = Steps();
        if (!steps.MoveNext())
        {
            finished = true;
            current = null;
            return false;
        }
        current = steps.Current;
        return true;
    }

    public void Reset() { throw new System.NotSupportedException(); }
    public void Dispose() { finished = true; }

    protected static readonly object NextFrame = 1;
    protected static WaitForSeconds Wait(float seconds) { return new WaitForSeconds(seconds); }

    protected TableHandArea Hands { get { return controller.handArea; } }
    protected TileRules Rules { get { return controller.rules; } }

    protected void SetOwnSelectable(bool on)
    {
        if (Hands == null || Hands.hands[0] == null) return;
        foreach (Majiang tile in Hands.hands[0]) tile.SetSelectable(on);
    }
}

public sealed class DealRoutine : TableRoutine
{
    public const string DealAnimation = "table_deal";
    public const string DealClip = "deal_start";
    public const string DiceClip = "dice_roll";
    public const float StepSeconds = 0.1f;
    readonly int dealer;
    readonly byte[] deal;

    public DealRoutine(TableController c, int dealer, byte[] deal) : base(c)
    {
        this.dealer = dealer;
        this.deal = deal ?? new byte[4];
    }

    protected override IEnumerator Steps()
    {
        Animation anim = controller.GetComponent<Animation>();
        if (anim != null && anim[DealAnimation] != null) anim.Play(DealAnimation);
        yield return Wait(0.2f);
        controller.PlayEffect(DealClip, SoundChannel.Deal);
        yield return Wait(0.3f);
        yield return Wait(1.2f);
        if (DiceRoller.Instance != null) DiceRoller.Instance.Roll(deal[0], deal[1], 1.5f);
        controller.PlayEffect(DiceClip, SoundChannel.Deal);
        yield return Wait(1.5f);
        int cursor = dealer;
        for (int pass = 0; pass < 3; pass++)
        {
            for (int k = 0; k < 4; k++)
            {
                if (Hands != null) Hands.ShowDealtTiles(cursor, (byte)(4 * pass + 1), 4);
                cursor = (cursor + 1) % 4;
                yield return Wait(StepSeconds);
            }
        }
        if (Hands != null)
        {
            Hands.ShowDealtTiles(cursor, 13, 1);
            Hands.ShowDealtTiles(cursor, 0, 1);
        }
        cursor = (cursor + 1) % 4;
        yield return Wait(StepSeconds);
        for (int k = 0; k < 3; k++)
        {
            if (Hands != null) Hands.ShowDealtTiles(cursor, 13, 1);
            cursor = (cursor + 1) % 4;
            yield return Wait(StepSeconds);
        }
        if (TableMessageHandler.Instance != null) TableMessageHandler.Instance.SendDealShown();
    }
}

public sealed class SpecialTilesRoutine : TableRoutine
{
    readonly bool showTile;

    public SpecialTilesRoutine(TableController c, bool showTile) : base(c) { this.showTile = showTile; }

    protected override IEnumerator Steps()
    {
        if (Hands != null)
        {
            Hands.ApplyHintsToHand(0);
            Hands.ArrangeHand(0, true);
        }
        if (showTile && TableSpecialTilePanel.Instance != null) TableSpecialTilePanel.Instance.Show();
        if (TableCounterLabel.Instance != null) TableCounterLabel.Instance.Appear();
        yield return Wait(0.5f);
        if (TableMessageHandler.Instance != null) TableMessageHandler.Instance.SendSpecialTilesShown();
    }
}

public sealed class DrawRoutine : TableRoutine
{
    readonly int seat, kind;
    readonly byte tile;

    public DrawRoutine(TableController c, int seat, int kind, byte tile) : base(c)
    {
        this.seat = seat;
        this.kind = kind;
        this.tile = tile;
    }

    protected override IEnumerator Steps()
    {
        if (controller.discardArea != null) controller.discardArea.SettleDiscard();
        yield return NextFrame;
        if (kind == 0)
        {
            if (Hands != null) Hands.DrawTile(seat, 0, tile);
        }
        else if (kind == 18)
        {
            if (Hands != null) Hands.DrawTile(seat, 18, tile);
            if (seat == 0) SetOwnSelectable(false);
        }
        else if (kind >= 8 && kind <= 13)
        {
            if (Hands != null) Hands.DrawTile(seat, kind, tile);
            if (seat == 0)
            {
                SetOwnSelectable(false);
                yield return Wait(0.3f);
            }
        }
        if (seat != 0) yield break;
        if (kind == 18)
        {
            Rules.CheckDrawWin(tile);
            TableController.OfferOperations(true);
            yield break;
        }
        Rules.CheckDraw(tile, controller.lateWallFlag);
        TableController.OfferOperations(false);
        TableController.StartTurnCountdown(2, TableController.TurnSeconds);
        yield return Wait(0.2f);
        SetOwnSelectable(true);
    }
}

public sealed class DiscardRoutine : TableRoutine
{
    readonly int seat;
    readonly byte tile;

    public DiscardRoutine(TableController c, int seat, byte tile) : base(c)
    {
        this.seat = seat;
        this.tile = tile;
    }

    protected override IEnumerator Steps()
    {
        if (Hands != null) Hands.RemoveFromHand(seat, tile);
        if (controller.discardArea != null) controller.discardArea.PlaceDiscard(seat, tile);
        if (SoundManager.Instance != null) SoundManager.Instance.PlayTileVoice(tile, SoundManager.SeatVoiceSet(seat));
        yield return Wait(0.1f);
        if (Hands != null) Hands.ArrangeHand(seat, seat != 0);
        if (seat != 0)
        {
            Rules.CheckDiscard(TableSceneData.CurrentTile, controller.lateWallFlag);
            TableController.OfferOperations(true);
        }
    }
}

public sealed class MeldRoutine : TableRoutine
{
    readonly int seat, kind;
    readonly byte tile;

    public MeldRoutine(TableController c, int seat, int kind, byte tile) : base(c)
    {
        this.seat = seat;
        this.kind = kind;
        this.tile = tile;
    }

    protected override IEnumerator Steps()
    {
        if (Hands != null) Hands.RemoveMeldTiles(seat, kind, tile);
        if (controller.meldArea != null) controller.meldArea.ShowMeld(seat, kind, tile);
        if (Hands != null) Hands.ArrangeHand(seat, false);
        if (kind != (int)PaiOper.AddedKong && controller.discardArea != null) controller.discardArea.TakeBackDiscard();
        yield return NextFrame;
        if (seat == 0 && Hands != null && Hands.IsOwnTurnToDiscard())
        {
            // A claim can come before the player's first draw, when no tile
            // was made selectable yet: the player must be able to discard.
            SetOwnSelectable(true);
            Rules.CheckSelfTiles(controller.lateWallFlag);
            TableController.OfferOperations(false);
            TableController.StartTurnCountdown(2, TableController.TurnSeconds);
        }
        else if (seat != 0 && kind == (int)PaiOper.AddedKong)
        {
            Rules.CheckDiscardWin(TableSceneData.CurrentTile);
            TableController.OfferOperations(true);
        }
    }
}

public sealed class SetAsideRoutine : TableRoutine
{
    readonly int seat, kind;
    readonly byte tile;

    public SetAsideRoutine(TableController c, int seat, int kind, byte tile) : base(c)
    {
        this.seat = seat;
        this.kind = kind;
        this.tile = tile;
    }

    protected override IEnumerator Steps()
    {
        if (Hands != null) Hands.RemoveMeldTiles(seat, kind, tile);
        if (controller.setAsideArea != null) controller.setAsideArea.AddTile(seat, kind, tile);
        if (Hands != null) Hands.ArrangeHand(seat, false);
        yield return NextFrame;
    }
}

public sealed class HandResultRoutine : TableRoutine
{
    public const string ResultClip = "hand_result";
    readonly HandResultRecord record;

    public HandResultRoutine(TableController c, HandResultRecord record) : base(c) { this.record = record; }

    protected override IEnumerator Steps()
    {
        yield return Wait(1.5f);
        if (Hands != null) Hands.LayDownHand(record.winnerSeat);
        yield return Wait(0.7f);
        if (TableCameraMover.Instance != null) TableCameraMover.Instance.FocusOnWinner(record.winnerSeat);
        yield return Wait(2.0f);
        if (SoundManager.Instance != null) SoundManager.Instance.FadeMusicTo(SoundChannel.Music, 0f, 100);
        yield return Wait(1.0f);
        if (Hands != null) Hands.LayDownOtherHands(record.winnerSeat);
        yield return Wait(0.5f);
        controller.PlayEffect(ResultClip, SoundChannel.Alert);
        if (TableUiController.Instance != null) TableUiController.Instance.ShowHandResult(record, false);
    }
}

public sealed class DrawGameRoutine : TableRoutine
{
    public const int DrawGameEffect = 7;

    public DrawGameRoutine(TableController c) : base(c) { }

    protected override IEnumerator Steps()
    {
        if (Hands != null && Hands.hands[0] != null)
            foreach (Majiang t in Hands.hands[0])
                if (t.IsShown()) t.ShowOnTableLayer(true);
        if (TableEffects.Instance != null) TableEffects.Instance.SpawnAt(DrawGameEffect, controller.transform, 5f);
        yield return Wait(3.0f);
        if (Hands != null) Hands.LayDownOtherHands(10);
        yield return Wait(2.0f);
        yield return NextFrame;
        if (TableUiController.Instance != null) TableUiController.Instance.ShowHandResult(null, true);
    }
}
