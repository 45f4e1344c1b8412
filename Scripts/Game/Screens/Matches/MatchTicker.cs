using System;
using System.Collections.Generic;
using TavroEngine;

/// The banner that keeps the player informed about the match of the room
/// the player is in: every 5 seconds the next line of a short rotating text,
/// and while the match waits or runs a request for fresh data. A click opens
/// the match's list entry, entry or standing screen; holding the banner
/// peeks at the entry or standing screen until it is released.
public class MatchTicker : ScreenBase
{
    public const string LineFormat = "【{0}】";
    public const string BannerName = "Banner";
    public const string LabelName = "Text";
    public const string AnimationName = "Sparkle";
    public const int MaxAnimations = 6;

    public Transform banner;
    public TextLabelWidget tickerLabel;
    public Animation bannerAnimation;
    public float interval = 5f;
    public bool tickerActive;
    public int animationCount;
    public List<string> lastLines = new List<string>();

    public static MatchTicker Instance;
    static int lineIndex;

    public static int LineIndex { get { return lineIndex; } set { lineIndex = value; } }

    void Start()
    {
        Instance = this;
        banner = ScreenParts.Find(transform, BannerName);
        tickerLabel = ScreenParts.Label(banner, LabelName);
        MessageLogic.OnGameStateEventB += OnPlayerStateChanged;
        MessageLogic.OnTableRelayB += OnMatchPlayed;
        MessageLogic.OnMsg2x20 += OnMatchListArrived;
        MessageLogic.OnMsg2x11 += OnRoomAnswer;
        Transform anim = ScreenParts.Find(banner, AnimationName);
        bannerAnimation = anim != null ? anim.GetComponent<Animation>() : null;
        if (banner != null)
        {
            WidgetEventRelay relay = ScreenParts.Relay(banner.gameObject);
            relay.clickHandler = OnBannerClicked;
            relay.pressHandler = OnBannerPressed;
        }
        InvokeRepeating("ShowNextLine", 0f, interval);
        SetActive(false);
    }

    void OnDestroy()
    {
        MessageLogic.OnGameStateEventB -= OnPlayerStateChanged;
        MessageLogic.OnTableRelayB -= OnMatchPlayed;
        MessageLogic.OnMsg2x20 -= OnMatchListArrived;
        MessageLogic.OnMsg2x11 -= OnRoomAnswer;
        if (Instance == this) Instance = null;
    }

    static bool Seated() { return GameState.IsLocalPlayerPlaced(); }

    public bool IsActive() { return tickerActive && !Seated(); }

    public void SetActive(bool on)
    {
        if (tickerActive && !on) Debug.Log("MatchTicker: the banner is put away");
        tickerActive = on;
        gameObject.SetActiveRecursively(on);
        ScreenParts.SetEnabled(view, on);
    }

    void ShowTicker()
    {
        if (Seated()) return;
        if (!tickerActive) Debug.Log("MatchTicker: the banner is shown");
        SetActive(true);
        ShowNextLine();
    }

    void OnPlayerStateChanged(int code, string text)
    {
        if (code != 1) return;
        if (Seated()) SetActive(false);
        else ShowTicker();
    }

    void OnRoomAnswer(int status, int op, CurrRoomInfo room, string message)
    {
        if (status != 1) return;
        if (op == 1) ShowTicker();
        else SetActive(false);
    }

    void OnMatchListArrived()
    {
        Player local = GameState.seats[0];
        if (local == null || !local.atTable) return;
        ShowTicker();
        MessageLogic.OnMsg2x20 -= OnMatchListArrived;
    }

    void OnMatchPlayed(int code)
    {
        if (code == 1) animationCount = 0;
    }

    static string F(string x) { return SafeFormat(LineFormat, x); }

    /// A text field used as a format: a field whose braces do not make a
    /// format is shown as it is instead of ending the line with an error.
    public static string SafeFormat(string format, params object[] args)
    {
        try
        {
            return string.Format(format ?? "", args);
        }
        catch (FormatException)
        {
            return format ?? "";
        }
    }

    public static List<string> LinesOf(GameMatchInfo m, int now)
    {
        List<string> lines = new List<string>();
        lines.Add(F(m.DisplayName));
        if (m.EntryState == 0)
        {
            lines.Add(TextTable.Field(60));
            lines.Add(F(m.FeeLineText()));
        }
        else if (m.EntryState == 1 && m.GetPhase() < 3)
        {
            lines.Add(SafeFormat(TextTable.Field(61), m.PreStartCount));
            int minutes = (m.StartTimeValue - now) / 60;
            lines.Add(minutes < 1 ? SafeFormat(TextTable.Field(62)) : SafeFormat(TextTable.Field(63), minutes));
            lines.Add(F(TextTable.Field(64)));
        }
        else
        {
            lines.Add(SafeFormat(TextTable.Field(65), m.OwnScore));
            lines.Add(SafeFormat(TextTable.Field(66), m.OwnRank, m.RankingTotal));
            int minutes = (m.EndTimeValue - now) / 60;
            lines.Add(minutes < 1 ? SafeFormat(TextTable.Field(67)) : SafeFormat(TextTable.Field(68), minutes));
            lines.Add(F(TextTable.Field(64)));
        }
        return lines;
    }

    public void ShowNextLine()
    {
        if (!IsActive()) return;
        GameMatchInfo m = NetDataCache.FindCurrentMatch();
        if (m == null)
        {
            SetActive(false);
            return;
        }
        List<string> lines = LinesOf(m, MessageLogic.ServerClock);
        if (m.EntryState == 1 && m.GetPhase() < 3) MessageLogic.RequestMsg2x21(m.Category, m.id, 0);
        else if (m.EntryState != 0) MessageLogic.RequestMsg2x22(m.Category, m.id);
        lastLines = lines;
        if (lineIndex >= lines.Count) lineIndex = 0;
        ScreenParts.SetText(tickerLabel, lines[lineIndex]);
        lineIndex++;
        GameObject animObject = bannerAnimation != null ? bannerAnimation.gameObject : null;
        if (lineIndex == 2 && m.EntryState == 0 && animationCount < MaxAnimations)
        {
            ScreenParts.SetActive(animObject, true);
            if (bannerAnimation != null) bannerAnimation.Play();
            animationCount++;
        }
        else
        {
            ScreenParts.SetActive(animObject, false);
        }
    }

    void OnBannerClicked(GameObject go)
    {
        if (!IsActive()) return;
        GameMatchInfo m = NetDataCache.FindCurrentMatch();
        if (m == null) return;
        if (m.EntryState == 0)
        {
            ScreenBase list = Find(HallController.MatchListName);
            MatchListScreen matches = list as MatchListScreen;
            if (matches != null && !matches.isShown) matches.ShowMatch(m);
        }
        else if (m.EntryState == 1 && m.GetPhase() < 3)
        {
            if (MatchEntryScreen.instance != null) MatchEntryScreen.instance.Show(m);
        }
        else if (MatchStandingScreen.instance != null)
        {
            MatchStandingScreen.instance.Show(m);
        }
    }

    void OnBannerPressed(GameObject go, bool pressed)
    {
        if (!IsActive()) return;
        if (pressed)
        {
            GameMatchInfo m = NetDataCache.FindCurrentMatch();
            if (m == null || m.EntryState != 1) return;
            if (m.GetPhase() < 3)
            {
                if (MatchEntryScreen.instance != null) MatchEntryScreen.instance.Show(m);
            }
            else if (MatchStandingScreen.instance != null)
            {
                MatchStandingScreen.instance.Show(m);
            }
        }
        else
        {
            // Only a shown screen is put away: each hide takes the companion
            // bar with it, so a release over a banner that peeked at nothing
            // (a match not entered yet) left the hall without its bar.
            if (MatchEntryScreen.instance != null && MatchEntryScreen.instance.isShown)
                MatchEntryScreen.instance.ApplyVisibility(false, false);
            if (MatchStandingScreen.instance != null && MatchStandingScreen.instance.isShown)
                MatchStandingScreen.instance.ApplyVisibility(false, false);
        }
    }
}
