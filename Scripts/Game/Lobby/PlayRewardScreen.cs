using System;
using System.Collections;
using TavroEngine;

/// On the desktop and web builds: the progress towards the server's play
/// rewards, games played against the series length and thirty minutes of
/// presence. The exact target asks the server for its reward (2/50 with 2).
public class PlayRewardScreen : ScreenBase
{
    public const string RewardButtonName = "Reward Button";
    public const string ProgressLabelName = "Progress Label";
    public const string NoticeLabelName = "Notice Label";
    public const string GamesSeparator = "/";
    public const string RewardedPrefix = "已完成局数：";
    /// The notice of a claimed presence reward: the prefix, the gold, the unit.
    public const string ClaimedPrefix = "领奖成功：";
    /// The value of request 2/50 that claims the presence reward.
    public const byte PresenceRewardKind = 1;
    public const int PresenceSeconds = 1800;

    public SpriteSwapButton rewardButton;
    public TextLabelWidget progressLabel;
    public TextLabelWidget noticeLabel;
    public string readyText = "";
    public Behaviour readyEffect;
    public int seconds;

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
        if (desktop && TargetGames > 0) MessageLogic.OnTableRelayA += OnGameCounted;
        // The presence reward's answer is shown whatever the game count's
        // target: the reward button is claimed on every desktop build.
        if (desktop) MessageLogic.OnMsg2x50 += OnRewardAnswer;
        // Nothing else shows the panel: on the desktop builds it stands in
        // the hall's corner while the player is in the lobby.
        if (desktop) MessageLogic.OnMsg2x1 += OnLobbyEntered;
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
        // A panel made once the player is in the lobby (the hall loaded again
        // after a table hand) shows at once.
        ApplyVisibility(desktop && MessageLogic.Phase == 3, false);
    }

    public void OnLobbyEntered(int result, Player player)
    {
        if (result == 1) ApplyVisibility(true, false);
    }

    void OnDestroy()
    {
        MessageLogic.OnMsg2x50 -= OnRewardAnswer;
        MessageLogic.OnTableRelayA -= OnGameCounted;
        MessageLogic.OnLoggedOut -= OnTableEntered;
        MessageLogic.OnMsg2x1 -= OnLobbyEntered;
    }

    static void SetCollider(GameObject button, bool enabled)
    {
        Collider c = button.GetComponent<Collider>();
        if (c != null) c.enabled = enabled;
    }

    void Start()
    {
        StartCoroutine("TickRoutine");
    }

    IEnumerator TickRoutine()
    {
        while (true)
        {
            yield return new WaitForSeconds(1f);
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
        if (code != PresenceRewardKind || noticeLabel == null) return;
        long gold = 0;
        if (items != null)
            foreach (MatchCoin coin in items)
                if (coin != null && coin.index == 0) gold = coin.amount;
        noticeLabel.SetText(ClaimedPrefix + gold.ToString(System.Globalization.CultureInfo.InvariantCulture) +
                            TextTable.UnitName(0));
        noticeLabel.enabled = true;
        Debug.Log("PlayRewardScreen: the presence reward of " + gold + " gold was paid");
    }

    public void OnTableEntered()
    {
        seconds = 0;
        ApplyVisibility(false, false);
    }

    /// The reward button, ready after thirty minutes of presence, claims the
    /// presence reward (2/50 with 1) and starts the next thirty minutes. A
    /// labelled button that did nothing left the reward it announced unpaid.
    public void OnRewardClicked(GameObject button)
    {
        if (seconds < PresenceSeconds) return;
        Debug.Log("PlayRewardScreen: the presence reward is claimed");
        MessageLogic.RequestMsg2x50(PresenceRewardKind);
        seconds = 0;
        if (rewardButton != null)
        {
            rewardButton.IsEnabled = false;
            SetCollider(rewardButton.gameObject, false);
        }
        if (readyEffect != null) readyEffect.enabled = false;
        if (progressLabel != null) progressLabel.SetText(Player.FormatClock(PresenceSeconds));
    }

    static string Decimal(int value)
    {
        return value.ToString(System.Globalization.CultureInfo.InvariantCulture);
    }
}
