using System.Collections;
using System.Collections.Generic;
using TavroEngine;

/// The hand-result board: title, subtitle, three rows of tiles, a block of
/// texts per seat with up to eight pattern rows, badges, markers and rolled
/// score changes; then it hides and decides how the table goes on.
public class TableUiController : TableSceneData
{
    public const string Row1Name = "Row1";
    public const string Row2Name = "Row2";
    public const string Row3Name = "Row3";
    public const string TitleName = "Title";
    public const string SubtitleName = "Subtitle";
    public const string SeatPrefix = "Seat";
    public const string SeatNameName = "Name";
    public const string SeatTextBName = "TextB";
    public const string SeatTextCName = "TextC";
    public const string SeatScoreName = "Score";
    public const string SeatBadgeName = "Badge";
    public const string SeatMarkerName = "Marker";
    public const string RowPrefix = "Row";
    public const string RowNameName = "Name";
    public const string RowValueName = "Value";
    public const string RowStateName = "row_show";
    public const string BadgePrefix = "badge_";
    public const string SpecialBadgeName = "badge_special";
    public const string ResultClip = "board_result";
    public const string RollFiller = "0";
    public const string WinnerScorePrefix = "+";
    public const string OtherScorePrefix = "-";
    /// What the board's tween sends the board when it comes to rest.
    public const string TweenFinishedMessage = "OnBoardTweenFinished";
    /// Tiles a meld group of the second row spans.
    public const int GroupWidth = 4;
    /// The board's panel, whose box is the board as drawn.
    public const string BackgroundName = "Background";
    /// Interface units kept between the board and a seat's plate.
    public const float PlateGap = 8f;

    public List<Majiang> tilesRow1 = new List<Majiang>();
    public List<Majiang> tilesRow2 = new List<Majiang>();
    public List<Majiang> tilesRow3 = new List<Majiang>();
    public TextLabelWidget titleLabel;
    public TextLabelWidget subtitleLabel;
    public TextLabelWidget[] seatNameLabels = new TextLabelWidget[4];
    public TextLabelWidget[] seatTextLabelsB = new TextLabelWidget[4];
    public List<Transform>[] seatRows = new List<Transform>[4];
    public List<TextLabelWidget>[] seatRowNameLabels = new List<TextLabelWidget>[4];
    public List<TextLabelWidget>[] seatRowValueLabels = new List<TextLabelWidget>[4];
    public TextLabelWidget[] seatTextLabelsC = new TextLabelWidget[4];
    public TextLabelWidget[] seatScoreLabels = new TextLabelWidget[4];
    public SpriteWidget[] seatBadgeSprites = new SpriteWidget[4];
    public SpriteWidget[] seatMarkerSprites = new SpriteWidget[4];
    public Transform boardRoot;
    /// Above boardRoot: shrinks the board, about the window's middle, to fit
    /// between the seats' plates.
    public Transform boardFrame;
    public TweenBase boardTween;
    public bool continueAfterResult;
    public bool resultAvailable;
    /// From a presentation's start until its close.
    bool presenting;
    public bool nextToggleForward;

    static readonly Color32[] Title = { C(0xFFEF8FFF), C(0x0AFF98FF) };
    static readonly Color32[] WinnerName = { C(0xB7FEFFFF), C(0xB7FFFFFF) };
    static readonly Color32[] WinnerTextB = { C(0xF9FF1DFF), C(0xFF5B00FF) };
    static readonly Color32[] WinnerRows = { C(0xFFF437FF), C(0xFF9B00FF) };
    static readonly Color32[] WinnerTextC = { C(0xFFFB00FF), C(0xFF5B00FF) };
    static readonly Color32[] WinnerScore = { C(0xFFB100FF), C(0xFFF100FF) };
    static readonly Color32[] SeatName = { C(0xB7FEFFFF), C(0xB7FFFFFF) };
    static readonly Color32[] OtherTextB = { C(0xCFFBFFFF), C(0x56FFFFFF) };
    static readonly Color32[] OtherRows = { C(0xCFFBFFFF), C(0x56FFFFFF) };
    static readonly Color32[] OtherTextC = { C(0x00A9FFFF), C(0x005FFFFF) };
    static readonly Color32[] OtherScore = { C(0x00CAFFFF), C(0x72CAFFFF) };

    static Color32 C(uint rgba)
    {
        return new Color32((byte)(rgba >> 24), (byte)(rgba >> 16), (byte)(rgba >> 8), (byte)rgba);
    }

    static TableUiController instance;
    public static TableUiController Instance { get { return instance; } }

    bool subscribed;
    // The board's panel draws only while the board shows: shrunk to its
    // tween's start size it would still leave a speck in the table's middle.
    WidgetPanel boardPanel;

    static T Part<T>(Transform parent, string name) where T : Component
    {
        if (parent == null) return null;
        Transform t = parent.Find(name);
        return t != null ? t.GetComponent<T>() : null;
    }

    void Start()
    {
        ScreenSizeWatcher.Subscribe(OnScreenSizeChanged);
        TableController.LoadTextSet();
        if (instance == null) instance = this;
        CollectTiles(Row1Name, tilesRow1);
        CollectTiles(Row2Name, tilesRow2);
        CollectTiles(Row3Name, tilesRow3);
        titleLabel = Part<TextLabelWidget>(transform, TitleName);
        subtitleLabel = Part<TextLabelWidget>(transform, SubtitleName);
        Transform[] anchors = new Transform[4];
        FindSeatAnchors(anchors);
        for (int s = 0; s < 4; s++)
        {
            Transform a = anchors[s];
            seatNameLabels[s] = Part<TextLabelWidget>(a, SeatNameName);
            seatTextLabelsB[s] = Part<TextLabelWidget>(a, SeatTextBName);
            seatTextLabelsC[s] = Part<TextLabelWidget>(a, SeatTextCName);
            seatScoreLabels[s] = Part<TextLabelWidget>(a, SeatScoreName);
            seatBadgeSprites[s] = Part<SpriteWidget>(a, SeatBadgeName);
            seatMarkerSprites[s] = Part<SpriteWidget>(a, SeatMarkerName);
            if (seatMarkerSprites[s] != null) seatMarkerSprites[s].enabled = false;
            seatRows[s] = new List<Transform>();
            seatRowNameLabels[s] = new List<TextLabelWidget>();
            seatRowValueLabels[s] = new List<TextLabelWidget>();
            for (int j = 0; j < HandResultRecord.PatternRowLimit; j++)
            {
                Transform row = a != null ? a.Find(RowPrefix + j) : null;
                seatRows[s].Add(row);
                seatRowNameLabels[s].Add(Part<TextLabelWidget>(row, RowNameName));
                seatRowValueLabels[s].Add(Part<TextLabelWidget>(row, RowValueName));
            }
        }
        if (boardTween == null) boardTween = GetComponent<TweenBase>();
        boardPanel = GetComponent<WidgetPanel>();
        if (boardTween != null && string.IsNullOrEmpty(boardTween.finishedMessage))
        {
            boardTween.messageTarget = gameObject;
            boardTween.finishedMessage = TweenFinishedMessage;
        }
        HideTiles();
        PlayBoard(false);
        MessageLogic.OnRelayB += ToggleResultPanel;
        subscribed = true;
    }

    void OnDestroy()
    {
        if (subscribed)
        {
            ScreenSizeWatcher.SizeChanged -= OnScreenSizeChanged;
            MessageLogic.OnRelayB -= ToggleResultPanel;
            subscribed = false;
        }
        if (instance == this) instance = null;
    }

    public void CollectTiles(string childName, List<Majiang> target)
    {
        Transform child = transform.Find(childName);
        if (child == null) return;
        foreach (Component c in child.gameObject.GetComponentsInChildren(typeof(Majiang), true)) target.Add((Majiang)c);
    }

    public void FindSeatAnchors(Transform[] anchors)
    {
        for (int i = 0; i < anchors.Length; i++) anchors[i] = transform.Find(SeatPrefix + i);
    }

    public void SetTilesMarker(int value)
    {
        foreach (Majiang t in tilesRow1) t.SetStateValue(value);
        foreach (Majiang t in tilesRow2) t.SetStateValue(value);
        foreach (Majiang t in tilesRow3) t.SetStateValue(value);
    }

    public void OnScreenSizeChanged(int sizeClass)
    {
        if (boardRoot == null) return;
        if (sizeClass >= 1 && sizeClass <= 4) boardRoot.localScale = new Vector3(0.9f, 0.9f, 0.9f);
        else if (sizeClass == 5) boardRoot.localScale = new Vector3(0.8f, 0.8f, 0.8f);
    }

    // The seats' plates stay at the window's edges while the board shows,
    // and a plate's width follows its player's name: the board is fitted
    // between them whenever it draws. At its own size it reached under the
    // side plates and the own plate at 960x640 and 1024x768.
    void LateUpdate()
    {
        if (boardPanel == null || boardPanel.enabled) FitBetweenPlates();
    }

    /// Scales boardFrame so that the board at rest lies clear of every shown
    /// plate, never above its own size.
    public void FitBetweenPlates()
    {
        TableButtonsPanel plates = TableButtonsPanel.Instance;
        Transform background = transform.Find(BackgroundName);
        if (boardFrame == null || boardRoot == null || plates == null || background == null) return;
        Transform space = boardFrame.parent;
        // The board at rest (its tween grows it to its own size) in the
        // frame's space, about the frame's origin.
        Bounds rest = KitTools.GetRelativeWidgetBounds(transform, background);
        Vector3 at = boardRoot.localPosition + Times(boardRoot.localScale, transform.localPosition);
        Vector3 low = at + Times(boardRoot.localScale, rest.min);
        Vector3 high = at + Times(boardRoot.localScale, rest.max);
        float fit = 1f;
        for (int k = 0; k < 4; k++)
        {
            if (plates.plateBackgrounds[k] == null || !plates.plateBackgrounds[k].enabled) continue;
            Bounds plate = KitTools.GetRelativeWidgetBounds(space != null ? space : boardFrame, plates.plateBackgrounds[k].transform);
            Vector3 origin = space != null ? boardFrame.localPosition : Vector3.zero;
            // The plate is cleared across the axis that lets the board keep
            // more of its size.
            float across = Mathf.Max(Room(plate.min.x - origin.x, plate.max.x - origin.x, low.x, high.x),
                                     Room(plate.min.y - origin.y, plate.max.y - origin.y, low.y, high.y));
            fit = Mathf.Min(fit, across);
        }
        Vector3 scale = new Vector3(fit, fit, 1f);
        if (boardFrame.localScale != scale) boardFrame.localScale = scale;
    }

    static Vector3 Times(Vector3 a, Vector3 b) { return new Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }

    // The largest scale, about 0, at which the span low..high keeps the gap
    // from a plate's span p0..p1 on one axis: none when the plate spans the
    // middle, any when the plate lies to a side the board does not reach.
    static float Room(float p0, float p1, float low, float high)
    {
        if (p0 >= 0f) return high > 0f ? Mathf.Max(0f, (p0 - PlateGap) / high) : float.MaxValue;
        if (p1 <= 0f) return low < 0f ? Mathf.Max(0f, (p1 + PlateGap) / low) : float.MaxValue;
        return 0f;
    }

    /// The board's panel draws again before the board grows.
    void PlayBoard(bool forward)
    {
        if (forward)
        {
            if (boardPanel != null) boardPanel.enabled = true;
            FitBetweenPlates();
        }
        if (boardTween != null) boardTween.Play(forward);
        else if (!forward && boardPanel != null) boardPanel.enabled = false;
    }

    void OnBoardTweenFinished(TweenBase tween)
    {
        if (tween == boardTween && tween.Direction < 0f && boardPanel != null) boardPanel.enabled = false;
    }

    /// Whether the board's panel draws (it does not while the board is hidden).
    public bool IsBoardDrawn { get { return boardPanel == null || boardPanel.enabled; } }

    public void ToggleResultPanel(bool unused)
    {
        if (!resultAvailable) return;
        PlayBoard(nextToggleForward);
        nextToggleForward = !nextToggleForward;
    }

    public void HideResultPanel()
    {
        if (!nextToggleForward) ToggleResultPanel(false);
    }

    /// The next hand is dealt while the board is up (the player's 坐下 under
    /// it): the board goes and its close never runs, for that close decides
    /// how the table goes on after the last hand. It used to leave the table
    /// for the hall and reset it in the middle of the new hand. True when a
    /// board was up.
    public bool OnNextHandDealt()
    {
        if (!presenting) return false;
        StopAllCoroutines();
        presenting = false;
        resultAvailable = true;
        HideResultPanel();
        Debug.Log("TableUiController: the next hand is dealt, the board goes and the table plays on");
        return true;
    }

    void HideTiles()
    {
        foreach (Majiang t in tilesRow1) t.SetShown(false);
        foreach (Majiang t in tilesRow2) t.SetShown(false);
        foreach (Majiang t in tilesRow3) t.SetShown(false);
    }

    public void ShowHandResult(HandResultRecord record, bool skipDisplay)
    {
        foreach (Majiang t in tilesRow2) t.SetLaidDown(false);
        presenting = true;
        StartCoroutine(ShowHandResultRoutine(record, skipDisplay || record == null));
    }

    static void Set(TextLabelWidget label, string text, Color32[] pair)
    {
        if (label == null) return;
        label.SetText(text ?? "");
        if (pair != null)
        {
            label.SetFirstColor(pair[0]);
            label.SetSecondColor(pair[1]);
        }
    }

    /// Shows the row's tiles for codes above 0; tiles past the codes' end
    /// stay hidden.
    static void ShowRow(List<Majiang> tiles, List<byte> codes)
    {
        for (int i = 0; i < tiles.Count; i++)
        {
            if (codes == null || i >= codes.Count || codes[i] == 0) continue;
            tiles[i].SetShown(true);
            tiles[i].SetCode(codes[i]);
            ApplyHint(tiles[i]);
        }
    }

    void PlayRow(Transform row)
    {
        Animation anim = row.GetComponent<Animation>();
        if (anim == null) return;
        anim.Play();
        AnimationState state = anim[RowStateName];
        if (state != null) state.speed = 4f;
    }

    static bool Seat(int s) { return s >= 0 && s < 4; }

    IEnumerator ShowHandResultRoutine(HandResultRecord record, bool skipDisplay)
    {
        if (!skipDisplay && Seat(record.winnerSeat))
        {
            int w = record.winnerSeat;
            PlayBoard(true);
            nextToggleForward = false;
            for (int s = 0; s < 4; s++)
            {
                foreach (Transform row in seatRows[s])
                    if (row != null) row.gameObject.SetActive(false);
                Set(seatNameLabels[s], "", null);
                Set(seatTextLabelsB[s], "", null);
                Set(seatTextLabelsC[s], "", null);
                Set(seatScoreLabels[s], "", null);
                if (seatBadgeSprites[s] != null) seatBadgeSprites[s].enabled = false;
                if (seatMarkerSprites[s] != null) seatMarkerSprites[s].enabled = false;
            }
            HideTiles();
            yield return new WaitForSeconds(0.3f);

            Set(titleLabel, record.title, Title);
            Set(subtitleLabel, record.subtitle, null);
            ShowRow(tilesRow1, record.codesRow1);
            ShowRow(tilesRow3, record.codesRow3);
            ShowRow(tilesRow2, record.codesRow2);
            foreach (byte group in record.layDownStarts)
                for (int k = 0; k < 3; k++)
                {
                    int i = group * GroupWidth + k;
                    if (i < tilesRow2.Count) tilesRow2[i].SetLaidDown(true);
                }

            for (int s = 0; s < 4; s++) Set(seatNameLabels[s], record.seatTextsA[s], SeatName);
            Set(seatNameLabels[w], record.seatTextsA[w], WinnerName);
            Set(seatTextLabelsB[w], record.seatTextsB[w], WinnerTextB);

            List<string> names = record.seatPatternNames[w];
            for (int j = 0; j < names.Count && j < seatRows[w].Count; j++)
            {
                Set(seatRowNameLabels[w][j], names[j], WinnerRows);
                Set(seatRowValueLabels[w][j], record.seatPatternValues[w][j], WinnerRows);
                if (names[j].Length == 0 || seatRows[w][j] == null) continue;
                seatRows[w][j].gameObject.SetActive(true);
                PlayRow(seatRows[w][j]);
                yield return new WaitForSeconds(0.5f);
            }
            Set(seatTextLabelsC[w], record.seatTextsC[w], WinnerTextC);

            for (int s = 0; s < 4; s++)
            {
                if (s == w) continue;
                List<string> other = record.seatPatternNames[s];
                for (int j = 0; j < other.Count && j < seatRows[s].Count; j++)
                {
                    if (other[j].Length == 0 || seatRows[s][j] == null) continue;
                    seatRows[s][j].gameObject.SetActive(true);
                    Set(seatRowNameLabels[s][j], other[j], OtherRows);
                    Set(seatRowValueLabels[s][j], record.seatPatternValues[s][j], OtherRows);
                    PlayRow(seatRows[s][j]);
                }
                if (seatMarkerSprites[s] != null && record.seatMarkers[s]) seatMarkerSprites[s].enabled = true;
                Set(seatTextLabelsC[s], record.seatTextsC[s], OtherTextC);
                Set(seatTextLabelsB[s], record.seatTextsB[s], OtherTextB);
            }
            yield return new WaitForSeconds(0.5f);

            for (int s = 0; s < 4; s++)
            {
                byte b = record.seatBadges[s];
                if (s == w || b == 0 || seatBadgeSprites[s] == null) continue;
                seatBadgeSprites[s].transform.localScale = b == 4 ? new Vector3(64f, 64f, 1f) : new Vector3(64f, 32f, 1f);
                seatBadgeSprites[s].enabled = true;
                seatBadgeSprites[s].SetSource(BadgePrefix + b);
            }
            if (record.specialSeat != 4 && Seat(record.specialSeat) && seatBadgeSprites[record.specialSeat] != null)
            {
                SpriteWidget badge = seatBadgeSprites[record.specialSeat];
                badge.transform.localScale = new Vector3(64f, 32f, 1f);
                badge.enabled = true;
                badge.SetSource(SpecialBadgeName);
            }
            yield return new WaitForSeconds(0.5f);
            SoundManager.PlayEffectIfPresent(ResultClip, SoundChannel.Notice);
            for (int s = 0; s < 4; s++)
            {
                if (seatScoreLabels[s] == null) continue;
                bool winner = s == w;
                seatScoreLabels[s].SetFirstColor(winner ? WinnerScore[0] : OtherScore[0]);
                seatScoreLabels[s].SetSecondColor(winner ? WinnerScore[1] : OtherScore[1]);
                StartCoroutine(RollNumberRoutine(seatScoreLabels[s], 0, record.seatScoreChanges[s],
                                                 winner ? WinnerScorePrefix : OtherScorePrefix, 2.2f));
            }
            // The local seat's figure as the board rolls it: a win's gain, a loss's payment.
            Debug.Log("TableUiController: the board gives the player " + (w == 0 ? WinnerScorePrefix : OtherScorePrefix) +
                      record.seatScoreChanges[0].ToString(System.Globalization.CultureInfo.InvariantCulture) + " coins");
            yield return new WaitForSeconds(7f);
            resultAvailable = true;
            ToggleResultPanel(false);
        }
        Close();
    }

    /// How the table goes on after the board.
    void Close()
    {
        presenting = false;
        if (GameState.IsLocalSeatMarked())
        {
            if (continueAfterResult && TableMessageHandler.Instance != null) TableMessageHandler.Instance.SendContinue();
        }
        else if (MessageLogic.CurrentTableKind == 8)
        {
            MessageLogic.RequestMsg3x1Default(1, 0, 0);
        }
        else if (!MessageLogic.OnLeaveTable() && TableStatusPanel.Instance != null)
        {
            TableStatusPanel.Instance.ShowButtons(1);
        }
        MessageLogic.ClearTableFlags();
        if (TableController.Instance != null) TableController.Instance.ResetTable();
        if (SoundManager.Instance != null) SoundManager.Instance.FadeMusicTo(SoundChannel.Music, 1f, 100);
    }

    static string Digits(int[] digits)
    {
        var chars = new char[digits.Length];
        for (int i = 0; i < digits.Length; i++) chars[i] = (char)('0' + digits[i]);
        return new string(chars);
    }

    static string Number(string digits)
    {
        long v;
        return long.TryParse(digits, out v) ? v.ToString() : digits.TrimStart('0');
    }

    public IEnumerator RollNumberRoutine(TextLabelWidget label, long from, long to, string prefix, float duration)
    {
        string fromText = from.ToString(), toText = to.ToString();
        while (fromText.Length < toText.Length) fromText = RollFiller + fromText;
        while (toText.Length < fromText.Length) toText = RollFiller + toText;
        int n = fromText.Length;
        var fromDigits = new int[n];
        var toDigits = new int[n];
        for (int i = 0; i < n; i++)
        {
            fromDigits[i] = fromText[i] >= '0' && fromText[i] <= '9' ? fromText[i] - '0' : 0;
            toDigits[i] = toText[i] >= '0' && toText[i] <= '9' ? toText[i] - '0' : 0;
        }
        int column = n - 1;
        float interval = n > 0 ? duration / n : 0.3f;
        bool rolling = from != to;
        float elapsed = 0f;
        float start = Time.time;
        while (elapsed < interval)
        {
            elapsed = Time.time - start;
            if (rolling)
            {
                string text;
                if (elapsed < interval)
                {
                    float t = Mathf.ClampToUnit(elapsed / interval);
                    int v = (int)(fromDigits[column] + (toDigits[column] + 20 - fromDigits[column]) * t) % 10;
                    if (v == 0) v = 1;
                    int[] shown = (int[])fromDigits.Clone();
                    shown[column] = v;
                    text = Digits(shown);
                }
                else
                {
                    fromDigits[column] = toDigits[column];
                    column--;
                    if (column < 0)
                    {
                        text = to.ToString();
                        rolling = false;
                    }
                    else
                    {
                        elapsed = 0f;
                        start = Time.time;
                        text = Digits(fromDigits);
                        if (column == 0) interval = 0.4f;
                    }
                }
                if (label != null) label.SetText(prefix + Number(text));
            }
            yield return null;
        }
        yield return null;
    }
}
