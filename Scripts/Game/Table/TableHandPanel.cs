using System.Collections;
using System.Collections.Generic;
using TavroEngine;

/// The operation buttons that answer the rule engine's offers: chow, pung,
/// kong, win and pass, with small choice tiles when several chows or kongs
/// are offered. The chosen offer goes out as request 4/21.
public class TableHandPanel : MonoBehaviour
{
    public const int ChowButton = 0, PungButton = 1, KongButton = 2, WinButton = 3, PassButton = 4, ChoiceArea = 5;
    public const string FrameAName = "FrameA";
    public const string FrameBName = "FrameB";
    public const string OfferClip = "offer";
    public const string WinOfferClip = "offer_win";
    public const float PassSeconds = 8f;
    public const float ChoiceExtraSeconds = 5f;
    public const float HintSeconds = 1.5f;

    public Transform[] buttons = new Transform[6];
    public TextLabelWidget hintLabel;
    public Majiang[] choiceTiles = new Majiang[0];
    public SpriteWidget[] choiceFrames = new SpriteWidget[2];
    public Vector3 buttonStep = new Vector3(-80f, 0f, 0f);
    public bool sendPassOnSkip;

    static TableHandPanel instance;
    public static TableHandPanel Instance { get { return instance; } }

    bool subscribed;

    static List<TileOperation> Offers { get { return TileRules.Offers; } }

    void Start()
    {
        ScreenSizeWatcher.Subscribe(OnScreenSizeChanged);
        if (instance == null) instance = this;
        if (buttons.Length > ChoiceArea && buttons[ChoiceArea] != null)
        {
            Transform area = buttons[ChoiceArea];
            Component[] found = area.gameObject.GetComponentsInChildren(typeof(Majiang), true);
            choiceTiles = new Majiang[found.Length];
            for (int i = 0; i < found.Length; i++)
            {
                choiceTiles[i] = (Majiang)found[i];
                choiceTiles[i].isChoiceTile = true;
            }
            Transform a = area.Find(FrameAName), b = area.Find(FrameBName);
            if (a != null) choiceFrames[0] = a.GetComponent<SpriteWidget>();
            if (b != null) choiceFrames[1] = b.GetComponent<SpriteWidget>();
        }
        if (hintLabel != null) hintLabel.gameObject.SetActive(false);
        Majiang.ChoiceClicked += OnChoiceTileClick;
        Majiang.ChoiceEntered += OnChoiceTileEnter;
        Majiang.ChoiceExited += OnChoiceTileExit;
        subscribed = true;
        HideButtons();
    }

    void OnDestroy()
    {
        if (subscribed)
        {
            ScreenSizeWatcher.SizeChanged -= OnScreenSizeChanged;
            Majiang.ChoiceClicked -= OnChoiceTileClick;
            Majiang.ChoiceEntered -= OnChoiceTileEnter;
            Majiang.ChoiceExited -= OnChoiceTileExit;
            subscribed = false;
        }
        if (instance == this) instance = null;
    }

    public void OnScreenSizeChanged(int sizeClass)
    {
        if (sizeClass >= 1 && sizeClass <= 4) transform.localScale = new Vector3(1.5f, 1.5f, 1.5f);
        else if (sizeClass == 5) transform.localScale = new Vector3(1.2f, 1.2f, 1.2f);
    }

    static TableHandArea HandArea
    {
        get { return TableController.Instance != null ? TableController.Instance.handArea : null; }
    }

    static void Send(byte kind, byte tile)
    {
        if (TableMessageHandler.Instance != null) TableMessageHandler.Instance.SendOperation(kind, tile);
    }

    static void SendPass() { Send((byte)PaiOper.Pass, 0); }

    bool IsActive(int i)
    {
        return i < buttons.Length && buttons[i] != null && buttons[i].gameObject.activeSelf;
    }

    void SetActive(int i, bool on)
    {
        if (i < buttons.Length && buttons[i] != null) buttons[i].gameObject.SetActive(on);
    }

    public void OfferOperations(bool claimWindow)
    {
        StartCoroutine(OfferOperationsRoutine(claimWindow));
    }

    IEnumerator OfferOperationsRoutine(bool claimWindow)
    {
        yield return null;
        while (TileRules.AwaitingWinReply) yield return null;
        yield return null;
        sendPassOnSkip = claimWindow;
        if (Offers.Count > 0)
        {
            ShowOperationButtons(Offers);
            TableHandArea hands = HandArea;
            if ((hands == null || !hands.IsOwnTurnToDiscard()) && TableTurnTimer.Instance != null)
                TableTurnTimer.Instance.StartCountdown(1, PassSeconds);
        }
        else if (claimWindow)
        {
            SendPass();
        }
    }

    public void ShowOperationButtons(List<TileOperation> offers)
    {
        bool[] show = new bool[5];
        if (offers == null || offers.Count == 0) return;
        SoundManager.PlayEffectIfPresent(OfferClip, SoundChannel.Alert);
        show[PassButton] = true;
        foreach (TileOperation o in offers)
        {
            int k = (int)o.kind;
            if (k >= 4 && k <= 6) show[ChowButton] = true;
            else if (k == 7) show[PungButton] = true;
            else if (k >= 8 && k <= 12) show[KongButton] = true;
            else if (k == 16)
            {
                SoundManager.PlayEffectIfPresent(WinOfferClip, SoundChannel.Alert);
                show[WinButton] = true;
            }
        }
        int placed = 0;
        for (int i = PassButton; i >= ChowButton; i--)
        {
            if (!show[i] || buttons[i] == null) continue;
            buttons[i].localPosition = buttonStep * placed;
            buttons[i].gameObject.SetActiveRecursively(true);
            placed++;
        }
    }

    public void HideButtons()
    {
        for (int i = 0; i < buttons.Length; i++) SetActive(i, false);
    }

    public void HideChoiceArea() { SetActive(ChoiceArea, false); }

    List<int> IndexesOf(int low, int high)
    {
        var list = new List<int>();
        for (int i = 0; i < Offers.Count; i++)
        {
            int k = (int)Offers[i].kind;
            if (k >= low && k <= high) list.Add(i);
        }
        return list;
    }

    void SendOffer(int index)
    {
        TileOperation o = Offers[index];
        Send((byte)o.kind, o.tile);
    }

    public void OnChowButton()
    {
        List<int> chows = IndexesOf(4, 6);
        if (chows.Count > 1) ShowChoiceTiles(chows, true);
        else if (chows.Count == 1)
        {
            SendOffer(chows[0]);
            HideButtons();
        }
    }

    public void OnPungButton()
    {
        List<int> pungs = IndexesOf(7, 7);
        if (pungs.Count > 0) SendOffer(pungs[0]);
        HideButtons();
    }

    public void OnKongButton()
    {
        List<int> kongs = IndexesOf(8, 12);
        if (kongs.Count > 1) ShowChoiceTiles(kongs, false);
        else if (kongs.Count == 1)
        {
            SendOffer(kongs[0]);
            HideButtons();
        }
    }

    public void OnWinButton()
    {
        List<int> wins = IndexesOf(16, 16);
        bool hinted = false;
        if (wins.Count > 0)
        {
            if (!TileRules.winReplyFlag) SendOffer(wins[0]);
            else
            {
                if (hintLabel != null)
                {
                    hintLabel.gameObject.SetActive(true);
                    StartCoroutine(WinHintRoutine());
                }
                hinted = true;
            }
        }
        HideButtons();
        if (!hinted) return;
        if (Offers.Count > 0) Offers.RemoveAt(Offers.Count - 1);
        if (Offers.Count == 0)
        {
            if (sendPassOnSkip) SendPass();
            if (TableTurnTimer.Instance != null) TableTurnTimer.Instance.StopCountdown();
        }
        else
        {
            ShowOperationButtons(Offers);
        }
    }

    public void OnPassButton()
    {
        if (!IsActive(PassButton)) return;
        TableTurnTimer timer = TableTurnTimer.Instance;
        if (timer != null && timer.running && timer.kind == 1) timer.StopCountdown();
        if (sendPassOnSkip) SendPass();
        HideButtons();
    }

    public void PassByTimeout() { OnPassButton(); }

    public void ShowChoiceTiles(List<int> indexes, bool isChow)
    {
        SetActive(ChowButton, false);
        SetActive(PungButton, false);
        SetActive(KongButton, false);
        HideChoiceArea();
        foreach (Majiang t in choiceTiles) t.SetShown(false);
        float x = -40f;
        int per = isChow ? 3 : 1;
        int slot = per * indexes.Count - 1;
        if (slot >= choiceTiles.Length)
        {
            Debug.LogError("TableHandPanel: " + indexes.Count + " choices need " + (slot + 1) + " choice tiles, the panel has " +
                           choiceTiles.Length);
            return;
        }
        for (int g = 0; g < indexes.Count; g++)
        {
            for (int k = 0; k < per; k++)
            {
                Majiang t = choiceTiles[slot--];
                t.transform.localPosition = new Vector3(x, 0f, 0f);
                t.SetShown(true);
                x -= 45f;
            }
            x -= 5f;
        }
        // Group g's tiles are 3g..3g+2 of the list (tile g for kongs).
        for (int g = 0; g < indexes.Count; g++)
        {
            TileOperation o = Offers[indexes[g]];
            for (int k = 0; k < per; k++)
            {
                Majiang t = choiceTiles[per * g + k];
                t.SetCode(isChow ? (byte)(o.tile + k) : o.tile);
                t.SetStateValue(indexes[g]);
            }
        }
        SetActive(ChoiceArea, true);
        if (choiceFrames[0] != null)
        {
            choiceFrames[0].gameObject.SetActive(true);
            choiceFrames[0].transform.localScale = new Vector3(-x - 10f, 90f, 1f);
        }
        if (choiceFrames[1] != null)
        {
            choiceFrames[1].gameObject.SetActive(true);
            choiceFrames[1].transform.localScale = new Vector3(-x - 30f, 70f, 1f);
        }
        if (TableTurnTimer.Instance != null) TableTurnTimer.Instance.AddTime(ChoiceExtraSeconds);
    }

    TileOperation OfferOf(Majiang tile)
    {
        if (tile == null || tile.stateValue < 0 || tile.stateValue >= Offers.Count) return null;
        return Offers[tile.stateValue];
    }

    public void OnChoiceTileClick(Majiang tile)
    {
        TileOperation o = OfferOf(tile);
        // The offer may be gone (a withdrawn win shortened the list).
        if (o == null)
        {
            Debug.LogError("TableHandPanel: the choice tile's offer " + (tile != null ? tile.stateValue : -1) + " is gone; nothing is sent");
            HideButtons();
            return;
        }
        if (HandArea != null) HandArea.OnHandOperation(o.tile, (int)o.kind, false);
        Send((byte)o.kind, o.tile);
        HideButtons();
    }

    public void OnChoiceTileEnter(Majiang tile)
    {
        TileOperation o = OfferOf(tile);
        if (o != null && HandArea != null) HandArea.OnHandOperation(o.tile, (int)o.kind, true);
    }

    public void OnChoiceTileExit(Majiang tile)
    {
        TileOperation o = OfferOf(tile);
        if (o != null && HandArea != null) HandArea.OnHandOperation(o.tile, (int)o.kind, false);
    }

    static readonly Color32 HintFirst = new Color32(255, 177, 0, 255);
    static readonly Color32 HintSecond = new Color32(255, 27, 0, 255);

    IEnumerator WinHintRoutine()
    {
        float start = Time.time;
        Vector3 from = new Vector3(-60f, 40f, 0f), to = new Vector3(-60f, 250f, 0f);
        while (true)
        {
            float elapsed = Time.time - start;
            if (elapsed >= HintSeconds) break;
            float t = Mathf.ClampToUnit(elapsed / HintSeconds);
            hintLabel.transform.localPosition = TableSceneUtil.Lerp(from, to, t);
            Color a = HintFirst, b = HintSecond;
            a.a = 1f - t;
            b.a = 1f - t;
            hintLabel.SetFirstColor(a);
            hintLabel.SetSecondColor(b);
            yield return null;
        }
        hintLabel.gameObject.SetActive(false);
    }
}
