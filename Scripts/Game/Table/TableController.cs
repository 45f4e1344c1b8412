using System;
using System.Collections;
using System.Collections.Generic;
using TavroEngine;

/// The table scene's controller: owns the local player's rule engine, the
/// five tile areas and the hand's special tiles, and turns each parsed table
/// message and each gesture on a tile into area changes, rule checks,
/// requests and panel changes. Its timed moves are the routines of
/// TableRoutines.cs, run as coroutines of this behaviour.
public class TableController : MonoBehaviour
{
    public const int Idle = 1;
    public const int InPlay = 2;
    public const int Ended = 3;
    /// A wall count below this makes the rest of the hand a late wall.
    public const int LateWallCount = 16;
    public const float TurnSeconds = 8f;
    /// The music plays at half volume while a hand is played.
    public const float DealMusicVolume = 0.5f;
    public const string DiscardClip = "tile_discard";
    public const string SelectClip = "tile_select";

    public TableSpareArea spareArea;
    public TableHandArea handArea;
    public TableDiscardArea discardArea;
    public TableMeldArea meldArea;
    public TableSetAsideArea setAsideArea;
    public TileRules rules;
    public List<byte> wildTiles;
    public List<byte> barTiles;
    public int tableState;
    public int tableCounter;
    public bool lateWallFlag;
    /// Counts the resets: a routine started before the latest one ends at
    /// its next step instead of moving tiles of the next hand.
    public int resetGeneration;
    /// The result of the last hand that ended with a winner.
    public HandResultRecord lastResult;

    static TableController instance;
    public static TableController Instance { get { return instance; } }
    /// The table's display strings (see LoadTextSet).
    public static TableTextSet TextSet;

    bool subscribed;

    public TableController()
    {
        rules = new TileRules();
        tableState = Idle;
        tableCounter = 1;
    }

    void Awake()
    {
        if (instance == null) instance = this;
        spareArea = GetComponent<TableSpareArea>();
        handArea = GetComponent<TableHandArea>();
        discardArea = GetComponent<TableDiscardArea>();
        meldArea = GetComponent<TableMeldArea>();
        setAsideArea = GetComponent<TableSetAsideArea>();
        Majiang.DiscardRequested += OnTileDiscardRequested;
        Majiang.TileRaised += OnTileRaised;
        Majiang.TileLowered += OnTileLowered;
        MessageLogic.OnMsg2x11 += OnMsg2x11;
        MessageLogic.OnGameStateEventB += OnGameStateEventB;
        MessageLogic.OnGameStateEventA += OnGameStateEventA;
        subscribed = true;
    }

    void OnDestroy()
    {
        if (subscribed)
        {
            Majiang.DiscardRequested -= OnTileDiscardRequested;
            Majiang.TileRaised -= OnTileRaised;
            Majiang.TileLowered -= OnTileLowered;
            MessageLogic.OnMsg2x11 -= OnMsg2x11;
            MessageLogic.OnGameStateEventB -= OnGameStateEventB;
            MessageLogic.OnGameStateEventA -= OnGameStateEventA;
            subscribed = false;
        }
        if (instance == this)
        {
            instance = null;
            TableSceneData.SetSpecialTiles(null, null);
        }
    }

    public int State() { return tableState; }
    public void SetCounterValue(int value) { tableCounter = value; }

    /// Loads the table's text asset into TextSet; a missing or malformed
    /// asset leaves an empty set (every entry then reads as empty).
    public static void LoadTextSet()
    {
        TableTextSet.ResetReport();
        TextAsset asset = BundleLoader.LoadText(TableTextSet.AssetName);
        TableTextSet set = null;
        if (asset != null)
        {
            try
            {
                set = XmlText.Deserialize<TableTextSet>(asset.text);
            }
            catch (Exception e)
            {
                Debug.LogError("TableController: the table texts \"" + TableTextSet.AssetName + "\" do not read: " + e.Message);
            }
        }
        TextSet = set ?? new TableTextSet();
    }

    // ---- Helpers ----

    static SoundManager Sound { get { return SoundManager.Instance; } }
    static TableMessageHandler Messages { get { return TableMessageHandler.Instance; } }

    public void PlayEffect(string clip, SoundChannel channel)
    {
        SoundManager.PlayEffectIfPresent(clip, channel);
    }

    void SetOwnSelectable(bool on)
    {
        if (handArea == null || handArea.hands[0] == null) return;
        foreach (Majiang tile in handArea.hands[0]) tile.SetSelectable(on);
    }

    static bool ValidSeat(int seat, string what)
    {
        if (seat >= 0 && seat < GameState.SeatCount) return true;
        Debug.LogError("TableController: " + what + " for seat " + seat + ", which is no seat; ignored");
        return false;
    }

    public static void OfferOperations(bool claimWindow)
    {
        if (TableHandPanel.Instance != null) TableHandPanel.Instance.OfferOperations(claimWindow);
    }

    public static void StartTurnCountdown(byte kind, float seconds)
    {
        if (TableTurnTimer.Instance != null) TableTurnTimer.Instance.StartCountdown(kind, seconds);
    }

    static void HideStatusAndNotice()
    {
        if (TableStatusPanel.Instance != null) TableStatusPanel.Instance.HideButtons();
        if (TableNoticePanel.Instance != null) TableNoticePanel.Instance.Hide();
    }

    // ---- Gestures ----

    public void OnTileDiscardRequested(Majiang tile)
    {
        if (tile == null || handArea == null || !handArea.IsOwnTurnToDiscard() || !tile.IsSelectable()) return;
        byte code = tile.GetCode();
        if (Messages != null) Messages.SendOperation((byte)PaiOper.Discard, code);
        if (TableHandPanel.Instance != null) TableHandPanel.Instance.HideButtons();
        StartDiscardRoutine(0, code);
        PlayEffect(DiscardClip, SoundChannel.Tiles);
    }

    public void OnTileRaised(Majiang tile)
    {
        if (tile == null) return;
        tile.SetRaised(true);
        PlayEffect(SelectClip, SoundChannel.Tiles);
    }

    public void OnTileLowered(Majiang tile)
    {
        if (tile != null) tile.SetRaised(false);
    }

    public void DiscardForMe()
    {
        if (handArea == null) return;
        OnTileDiscardRequested(handArea.GetDiscardCandidate());
    }

    public Majiang GetSeatMarkerTile(int seat) { return handArea != null ? handArea.GetSeatMarkerTile(seat) : null; }
    public Majiang GetSetAsideMarkerTile(int seat) { return setAsideArea != null ? setAsideArea.GetLastShownTile(seat) : null; }

    // ---- Messages ----

    public void SetSeatState(byte seat, byte value)
    {
        if (!ValidSeat(seat, "a seat state")) return;
        Player p = GameState.seats[seat];
        if (p != null) p.Status = value;
    }

    public void OnDeal(byte dealer, byte[] deal, List<byte> hand)
    {
        if (!ValidSeat(dealer, "a deal") || hand == null || hand.Count == 0 || hand.Count > TableHandArea.SlotCount) return;
        MessageLogic.OnHandStarted();
        // A deal while the last hand's result still shows (the player's 坐下
        // before the board closed): that result gives way to the new hand.
        bool boardUp = TableUiController.Instance != null && TableUiController.Instance.OnNextHandDealt();
        if (tableState == Ended || boardUp) ResetTable();
        // A deal starts a hand: no seat has melds yet.
        seatMelds.Reset();
        HideStatusAndNotice();
        if (Sound != null) Sound.FadeMusicTo(SoundChannel.Music, DealMusicVolume, 100);
        tableState = InPlay;
        rules.AddTiles(hand);
        if (handArea != null) handArea.SetOwnHandCodes(0, hand);
        StartRoutine(new DealRoutine(this, dealer, deal));
        if (TableCompass.Instance != null) TableCompass.Instance.ShowDealer(dealer);
    }

    public void OnSpecialTiles(byte seat, List<byte> wild, List<byte> bar)
    {
        rules.SetSpecialTiles(wild, bar);
        wildTiles = wild;
        barTiles = bar;
        TableSceneData.SetSpecialTiles(wild, bar);
        TableSpecialTilePanel panel = TableSpecialTilePanel.Instance;
        // Without a wild tile no special tile is shown.
        if (panel != null && wild != null && wild.Count > 0)
        {
            panel.SetTileCode(wild[0]);
            panel.SetCount(tableCounter);
        }
        if (TableCounterLabel.Instance != null) TableCounterLabel.Instance.SetValue(tableCounter);
        StartRoutine(new SpecialTilesRoutine(this, wild != null && wild.Count > 0));
    }

    public void OnDraw(byte seat, int kind, byte tile, int wall)
    {
        if (!ValidSeat(seat, "a draw")) return;
        if (seat == 0 && tile != 0) rules.AddTile(tile);
        if (TableCompass.Instance != null) TableCompass.Instance.ShowCount(wall);
        if (wall < LateWallCount) lateWallFlag = true;
        if (tile != 0)
        {
            StartRoutine(new DrawRoutine(this, seat, kind, tile));
        }
        else
        {
            SetOwnSelectable(true);
            if (seat == 0)
            {
                rules.CheckDraw(0, lateWallFlag);
                OfferOperations(false);
                StartTurnCountdown(2, TurnSeconds);
            }
        }
        if (TableCompass.Instance != null) TableCompass.Instance.SetTurn(seat);
    }

    /// The other seats' melds as announced, checked as the own hand is.
    public readonly SeatMeldCheck seatMelds = new SeatMeldCheck();

    public void OnOperation(byte seat, byte kind, byte tile)
    {
        if (!ValidSeat(seat, "an operation")) return;
        if (seat != 0)
        {
            string impossible = seatMelds.Accept(seat, (PaiOper)kind, tile);
            if (impossible != null)
            {
                Debug.LogError("TableController: the operation of seat " + seat + " is dropped: " + impossible);
                return;
            }
        }
        if (TableTurnTimer.Instance != null) TableTurnTimer.Instance.StopCountdown();
        if (seat == 0) rules.ApplyOperation((PaiOper)kind, tile);
        if (TableEffects.Instance != null) TableEffects.Instance.ShowOperation(seat, kind);
        if (Sound != null) Sound.PlayOperationVoice(seat, (PaiOper)kind, tile);
        if (TableCompass.Instance != null) TableCompass.Instance.SetTurn(seat);
        if (kind == (byte)PaiOper.Discard)
        {
            if (seat != 0) StartDiscardRoutine(seat, tile);
        }
        else if (kind >= 4 && kind <= 10)
        {
            StartRoutine(new MeldRoutine(this, seat, kind, tile));
        }
        else if (kind >= 11 && kind <= 13)
        {
            StartRoutine(new SetAsideRoutine(this, seat, kind, tile));
        }
        else if (kind == (byte)PaiOper.Win)
        {
            if (handArea != null && handArea.hands[0] != null)
            {
                foreach (Majiang t in handArea.hands[0])
                {
                    t.SetSelectable(false);
                    if (t.IsShown()) t.ShowOnTableLayer(true);
                }
                handArea.AnnounceWin(seat);
            }
        }
    }

    public void OnRevealHands(List<byte>[] hands, List<byte>[] second, List<byte> bonus)
    {
        if (spareArea != null) spareArea.StartSpareRoutine(bonus);
        if (handArea != null) handArea.RevealOpponentHands(hands);
    }

    public void StartDrawGameRoutine()
    {
        Debug.Log("TableController: the hand is drawn at table " + GameState.tableNumber);
        if (TableStatusPanel.Instance != null) TableStatusPanel.Instance.HideButtons();
        StartRoutine(new DrawGameRoutine(this));
    }

    public void ShowHandResult(HandResultRecord record, List<byte> winning, byte last)
    {
        if (record == null || !ValidSeat(record.winnerSeat, "a hand result")) return;
        MessageLogic.OnHandFinished();
        lastResult = record;
        tableState = Ended;
        if (TableStatusPanel.Instance != null) TableStatusPanel.Instance.HideButtons();
        int w = record.winnerSeat;
        if (handArea != null) handArea.RevealHand(w, winning, last);
        if (setAsideArea != null) record.codesRow3 = setAsideArea.GetSeatCodes(w);
        if (handArea != null) record.codesRow1 = handArea.GetHandCodes(w);
        if (meldArea != null)
        {
            record.codesRow2 = meldArea.GetMeldCodes(w);
            record.layDownStarts = meldArea.GetConcealedKongGroups(w);
        }
        StartRoutine(new HandResultRoutine(this, record));
    }

    public void ResetTable()
    {
        resetGeneration++;
        tableState = Idle;
        if (handArea != null) handArea.ResetHands();
        if (discardArea != null) discardArea.ResetPools();
        if (meldArea != null) meldArea.ResetMelds();
        if (setAsideArea != null) setAsideArea.ResetTiles();
        rules.Reset();
        seatMelds.Reset();
        tableCounter = 1;
        lateWallFlag = false;
        if (TableCompass.Instance != null) TableCompass.Instance.ResetCompass();
        if (TableSpecialTilePanel.Instance != null) TableSpecialTilePanel.Instance.Hide();
    }

    // ---- Restoring a hand in progress ----

    /// The per-seat lists a restore history gives.
    public sealed class RestoreLists
    {
        public readonly List<byte>[] discards = new List<byte>[4];
        public readonly List<byte>[] meldTiles = new List<byte>[4];
        public readonly List<byte>[] laidOut = new List<byte>[4];
        public readonly List<PaiOper>[] meldKinds = new List<PaiOper>[4];
        /// The seat of the last record when the mode is above 1, else 100.
        public byte lastSeat = 100;

        public RestoreLists()
        {
            for (int i = 0; i < 4; i++)
            {
                discards[i] = new List<byte>();
                meldTiles[i] = new List<byte>();
                laidOut[i] = new List<byte>();
                meldKinds[i] = new List<PaiOper>();
            }
        }
    }

    /// Walks a restore history (records of kind, server seat, tile, spare).
    /// A claim without its followers, a seat that maps to no local seat or
    /// more discards, melds or laid-out tiles than a seat's rows hold give
    /// null and the problem.
    public static RestoreLists BuildRestoreLists(List<byte[]> history, byte mode, out string problem)
    {
        problem = null;
        var lists = new RestoreLists();
        int n = history.Count;
        var consumed = new bool[n];
        var seats = new byte[n];
        for (int i = 0; i < n; i++)
        {
            seats[i] = GameState.SeatOfPosition(history[i][1]);
            if (history[i][0] != 0 && seats[i] >= GameState.SeatCount)
            {
                problem = "history record " + i + " names server seat " + history[i][1] + ", which maps to no seat";
                return null;
            }
        }
        for (int i = 0; i < n; i++)
        {
            byte kind = history[i][0];
            if (consumed[i] || kind == 0) continue;
            byte s = seats[i];
            byte t = history[i][2];
            int followers = kind >= 4 && kind <= 7 ? 2 : kind == 8 || kind == 10 ? 3 : 0;
            if (i + followers >= n)
            {
                problem = "history record " + i + " (kind " + kind + ") lacks its " + followers + " following records";
                return null;
            }
            if (followers > 0 && kind != 10 && seats[i + 1] >= GameState.SeatCount)
            {
                problem = "the claimer of history record " + i + " maps to no seat";
                return null;
            }
            if (kind == 3)
            {
                lists.discards[s].Add(t);
            }
            else if (kind >= 4 && kind <= 7)
            {
                byte claimer = seats[i + 1];
                byte low = Math.Min(t, Math.Min(history[i + 1][2], history[i + 2][2]));
                lists.meldTiles[claimer].Add(low);
                lists.meldKinds[claimer].Add((PaiOper)kind);
            }
            else if (kind == 8)
            {
                byte claimer = seats[i + 1];
                lists.meldTiles[claimer].Add(t);
                lists.meldKinds[claimer].Add(PaiOper.ExposedKong);
            }
            else if (kind == 9 || kind == 10)
            {
                lists.meldTiles[s].Add(t);
                lists.meldKinds[s].Add((PaiOper)kind);
            }
            else if (kind >= 11 && kind <= 13)
            {
                lists.laidOut[s].Add(t);
            }
            for (int k = 1; k <= followers; k++) consumed[i + k] = true;
        }
        for (int s = 0; s < 4; s++)
        {
            if (lists.discards[s].Count > TableDiscardArea.PoolSize)
                problem = "seat " + s + " has " + lists.discards[s].Count + " discards, more than a pool holds";
            else if (lists.meldTiles[s].Count > TableMeldArea.GroupCount)
                problem = "seat " + s + " has " + lists.meldTiles[s].Count + " melds, more than a row holds";
            else if (lists.laidOut[s].Count > TableSetAsideArea.SlotCount)
                problem = "seat " + s + " laid out " + lists.laidOut[s].Count + " tiles, more than a row holds";
            if (problem != null) return null;
        }
        if (mode > 1 && n > 0)
        {
            lists.lastSeat = seats[n - 1];
            if (lists.lastSeat >= GameState.SeatCount)
            {
                problem = "the last history record maps to no seat";
                return null;
            }
        }
        return lists;
    }

    public void OnRestoreHand(byte[] sizes, List<byte> own, byte dealer, List<byte> wild, List<byte> bar,
                              int counter, RestoreLists lists, byte mode)
    {
        if (lists == null || !ValidSeat(dealer, "a restored hand")) return;
        resetGeneration++;
        wildTiles = wild;
        barTiles = bar;
        tableCounter = counter;
        TableSceneData.SetSpecialTiles(wild, bar);
        MessageLogic.OnHandStarted();
        HideStatusAndNotice();
        if (TableCompass.Instance != null) TableCompass.Instance.ShowDealer(dealer);
        if (handArea != null) handArea.DealHands(sizes, own);
        if (meldArea != null) meldArea.RestoreMelds(lists.meldTiles, lists.meldKinds);
        seatMelds.Load(lists.meldTiles);
        if (setAsideArea != null) setAsideArea.SetSeatTiles(lists.laidOut);
        if (discardArea != null) discardArea.RestorePools(lists.discards, lists.lastSeat);
        rules.Load(wild, bar, own, lists.meldTiles[0], lists.meldKinds[0]);
        TableSpecialTilePanel panel = TableSpecialTilePanel.Instance;
        if (panel != null)
        {
            panel.SetCount(counter);
            if (wild != null && wild.Count > 0)
            {
                panel.SetTileCode(wild[0]);
                panel.ShowWithoutCount();
            }
        }
        if (mode == 1) StartTurnCountdown(2, TurnSeconds);
        else if (mode == 2 && Messages != null) Messages.SendOperation((byte)PaiOper.Pass, 0);
    }

    // ---- Hub events ----

    public void OnMsg2x11(int a, int b, CurrRoomInfo room, string text)
    {
        if (a != 1 || b != 2) return;
        if (TableStatusPanel.Instance != null) TableStatusPanel.Instance.HideButtons();
        if (TableTurnTimer.Instance != null) TableTurnTimer.Instance.StopCountdown();
        if (TableNoticePanel.Instance != null) TableNoticePanel.Instance.Hide();
    }

    public void OnGameStateEventA(Player record, int kind)
    {
        if (record == null || TableButtonsPanel.Instance == null) return;
        byte s = record.seatIndex;
        if (kind == GameState.LeftCode)
        {
            if (s != 0) TableButtonsPanel.Instance.ClearSeat(s);
        }
        else
        {
            TableButtonsPanel.Instance.ShowSeat(s);
        }
    }

    public void OnGameStateEventB(int kind, string unused)
    {
        TableStatusPanel status = TableStatusPanel.Instance;
        TableNoticePanel notice = TableNoticePanel.Instance;
        switch (kind)
        {
        case 1:
            if (MessageLogic.CurrentTableKind == 8 && Messages != null) Messages.SendReady(true);
            if (GameState.tableActive == 0)
            {
                HideStatusAndNotice();
            }
            else
            {
                if (notice != null) notice.ShowNotice(3, 0);
                if (status != null) status.ShowButtons(1);
            }
            break;
        case 2:
            if (Messages != null) Messages.SendReady(true);
            break;
        case 4:
            if (tableState != Ended && status != null) status.ShowButtons(1);
            if (notice != null) notice.ShowNotice(GameState.WaitingFlag == 0 ? 2 : 4, 4);
            break;
        case 5:
            if (notice != null) notice.ShowNotice(1, -1);
            if (status != null) status.HideButtons();
            break;
        }
    }

    // ---- Routines ----

    public void StartRoutine(TableRoutine routine)
    {
        StartCoroutine(routine);
    }

    public void StartDiscardRoutine(byte seat, byte tile)
    {
        StartRoutine(new DiscardRoutine(this, seat, tile));
    }
}
