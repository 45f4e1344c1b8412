using System;
using System.Collections;
using TavroEngine;

/// On the desktop and web builds: the progress towards the server's play
/// rewards, games played against the series length and thirty minutes of
/// presence. The exact target asks the server for its reward (2/50 with 2).
public class PlayRewardScreen : ScreenBase
{
    public const string ScreenName = "Play Reward";
    public const string RewardButtonName = "Reward Button";
    public const string ProgressLabelName = "Progress Label";
    public const string NoticeLabelName = "Notice Label";
    public const string GamesSeparator = "/";
    public const string RewardedPrefix = "已完成局数：";
    public const int PresenceSeconds = 1800;

    public SpriteSwapButton rewardButton;
    public TextLabelWidget progressLabel;
    public TextLabelWidget noticeLabel;
    public string readyText = "";
    public Behaviour readyEffect;
    public int seconds;
    bool tickerStarted;

    static readonly object gate = new object();
    static Action<int> goalReached;

    public static event Action<int> GoalReached
    {
        add { lock (gate) goalReached += value; }
        remove { lock (gate) goalReached -= value; }
    }

    /// The games of a series, from the configuration; 0 or less turns the
    /// game count off.
    public static int TargetGames { get { return GameConfigTable.Config.serverLimit; } }

    protected override void OnScreenInit()
    {
        bool desktop = !Player.IsMobileOrEditorPlatform();
        if (desktop && TargetGames > 0)
        {
            MessageLogic.OnMsg2x50 += OnRewardAnswer;
            MessageLogic.OnTableRelayA += OnGameCounted;
        }
        MessageLogic.OnLoggedOut += OnTableEntered;
        GameObject button = FindChild(RewardButtonName);
        if (button != null)
        {
            rewardButton = button.GetComponent<SpriteSwapButton>();
            if (rewardButton != null) rewardButton.IsEnabled = false;
            SetCollider(button, false);
            readyEffect = button.GetComponent<TweenBase>();
            if (readyEffect != null) readyEffect.enabled = false;
            ScreenParts.Relay(button).clickHandler = OnRewardClicked;
        }
        progressLabel = PopupMotion.Label(this, ProgressLabelName);
        if (progressLabel != null)
        {
            readyText = progressLabel.text ?? "";
            progressLabel.SetText("");
        }
        noticeLabel = PopupMotion.Label(this, NoticeLabelName);
        if (noticeLabel != null)
        {
            noticeLabel.SetText("");
            noticeLabel.enabled = false;
        }
        StartTicker();
        // Hidden until a screen shows it by name (the system bar's toggle).
        ApplyVisibility(false, false);
    }

    void OnDestroy()
    {
        MessageLogic.OnMsg2x50 -= OnRewardAnswer;
        MessageLogic.OnTableRelayA -= OnGameCounted;
        MessageLogic.OnLoggedOut -= OnTableEntered;
        MessageLogic.OnHubStarted -= OnHubStarted;
    }

    /// The presence counts whether the panel is shown or not. Hidden, the
    /// panel's object is inactive: a coroutine of its own ended at the first
    /// hide and, the panel being hidden from its set-up on, started only at
    /// its first show (a player who closed 奖励 never saw 领奖). The ticker
    /// runs on the hub, which lives for the whole run, and ends with the
    /// panel; a panel set up before the hub (the hall's panels awake before
    /// its hub object) starts it when the hub starts.
    void StartTicker()
    {
        if (tickerStarted) return;
        MessageLogic hub = MessageLogic.Instance;
        if (hub == null)
        {
            MessageLogic.OnHubStarted -= OnHubStarted;
            MessageLogic.OnHubStarted += OnHubStarted;
            return;
        }
        tickerStarted = true;
        hub.StartCoroutine(TickRoutine());
    }

    void OnHubStarted()
    {
        if (this == null) return;
        MessageLogic.OnHubStarted -= OnHubStarted;
        StartTicker();
    }

    static void SetCollider(GameObject button, bool enabled)
    {
        Collider c = button.GetComponent<Collider>();
        if (c != null) c.enabled = enabled;
    }

    IEnumerator TickRoutine()
    {
        while (true)
        {
            yield return new WaitForSeconds(1f);
            // A destroyed panel (its level unloaded) stops its ticker.
            if (this == null) yield break;
            Tick();
        }
    }

    public void Tick()
    {
        seconds++;
        if (seconds < PresenceSeconds)
        {
            if (progressLabel != null) progressLabel.SetText(Player.FormatClock(PresenceSeconds - seconds));
        }
        else if (seconds == PresenceSeconds)
        {
            Debug.Log("PlayRewardScreen: thirty minutes of presence, the reward button is ready");
            if (rewardButton != null)
            {
                rewardButton.IsEnabled = true;
                SetCollider(rewardButton.gameObject, true);
            }
            if (progressLabel != null) progressLabel.SetText(readyText);
            if (readyEffect != null) readyEffect.enabled = true;
        }
    }

    public void OnGameCounted(int code, int games)
    {
        int target = TargetGames;
        if (progressLabel != null)
            progressLabel.SetText(Decimal(games) + GamesSeparator + Decimal(target) + readyText);
        if (games != target) return;
        Debug.Log("PlayRewardScreen: " + games + " games played, asking for the reward");
        MessageLogic.RequestMsg2x50(2);
        Action<int> handlers;
        lock (gate) handlers = goalReached;
        if (handlers != null) handlers(2);
    }

    public void OnRewardAnswer(int code, System.Collections.Generic.List<MatchCoin> items)
    {
        if (code == 2 && progressLabel != null) progressLabel.SetText(RewardedPrefix + Decimal(TargetGames));
    }

    public void OnTableEntered()
    {
        seconds = 0;
        ApplyVisibility(false, false);
    }

    /// The reward button's click: the thirty minutes only light the button,
    /// nothing is claimed by it.
    public void OnRewardClicked(GameObject button)
    {
    }

    static string Decimal(int value)
    {
        return value.ToString(System.Globalization.CultureInfo.InvariantCulture);
    }
}
