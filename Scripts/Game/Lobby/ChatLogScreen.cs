using System;
using System.Collections.Generic;
using TavroEngine;

/// The chat lines that the server sends back: every line goes into the
/// scrolling log (and the engine log); a line with the announce flag also
/// runs through the marquee; a line from a player at the local player's
/// table shows in that seat's bubble, and a ready-made phrase is also spoken
/// with the sender's voice. Open in the lobby, closed at a table.
public class ChatLogScreen : ScreenBase
{
    /// Three characters between a line's name part and its words.
    public const string Marker = "】说：";
    public const string InputButtonName = "Chat Input Button";
    public const string ToggleButtonName = "Chat Log Toggle";
    public const string PanelName = "Chat Log Panel";
    public const string ListName = "Chat Log Panel/Chat Log List";
    /// The chat entry that the input button opens, and what it is told.
    public const string ChatScreenName = "Chat";
    public const string OpenedMessage = "OnChatOpenedFrom";
    /// The local player's own lines show this in place of the line prefix.
    public const string OwnNameFrom = "【";
    public const string OwnNameTo = "【我·";
    public const string ClipSeparator = "_";
    public const float BubbleSeconds = 10f;
    public const int VoiceChannel = 6;
    public const int AnnounceBit = 2;
    /// The session's lines the log holds, as many as the scene's list keeps.
    public const int KeptLines = 50;

    /// The table scene's seat bubbles (seat, words, seconds), set by the
    /// table's bubble registry while it lives, and the sound effects (clip
    /// name, channel), the scene's sound manager unless set.
    public static Action<int, string, float> SeatBubble;
    public static Action<string, int> PlayEffect;

    public bool initialised;
    bool logOnLobbyEntry;

    public static GameObject inputButton;
    public static GameObject toggleButton;
    public static ScrollingTextList logList;
    public static WidgetPanel logPanel;

    /// The log lines of the session, oldest first: a log made anew (a hall
    /// level loaded after the session began) shows them again.
    static readonly List<string> sessionLines = new List<string>();
    /// The logs that hear the hub's chat lines themselves.
    static int listening;

    public static IList<string> SessionLines { get { return sessionLines.AsReadOnly(); } }

    /// True while a log hears the hub's chat lines: the hall's, kept beside
    /// the table; nobody else hands them to the log then.
    public static bool HearsTheHub { get { return listening > 0; } }

    protected override void OnScreenInit()
    {
        Init();
        ApplyVisibility(false, false);
        // A log made once the player is in the lobby (a hall level loaded
        // after the sign-in) hears no new lobby entry (2/1) to open it.
        if (MessageLogic.Phase == 3 && ConnectionManager.IsConnected()) ApplyVisibility(true, true);
    }

    public void Init()
    {
        if (initialised) return;
        // The scene's switches: the first lets the input button open the chat
        // entry, the second lets a lobby entry open the log.
        logOnLobbyEntry = SceneCameraSwitch.SwitchTwo;
        if (logOnLobbyEntry) MessageLogic.OnMsg2x1 += OnLobbyEntered;
        MessageLogic.OnLoggedOut += OnTableEntered;
        MessageLogic.OnMsg3Seat += OnChatLine;
        listening++;
        inputButton = FindChild(InputButtonName);
        if (inputButton != null) ScreenParts.Relay(inputButton).clickHandler = OnInputButtonClicked;
        toggleButton = FindChild(ToggleButtonName);
        if (toggleButton != null) ScreenParts.Relay(toggleButton).clickHandler = OnToggleClicked;
        GameObject panel = FindChild(PanelName);
        logPanel = panel != null ? panel.GetComponent<WidgetPanel>() : null;
        GameObject list = FindChild(ListName);
        logList = list != null ? list.GetComponent<ScrollingTextList>() : null;
        if (list != null) ScreenParts.Relay(list).dragHandler = OnLogDragged;
        RefillLog();
        initialised = true;
    }

    // The hub's subscriptions outlive a screen only as long as it lives: a
    // destroyed log (an unloaded scene) is never called dead.
    void OnDestroy()
    {
        if (!initialised) return;
        if (logOnLobbyEntry) MessageLogic.OnMsg2x1 -= OnLobbyEntered;
        MessageLogic.OnLoggedOut -= OnTableEntered;
        MessageLogic.OnMsg3Seat -= OnChatLine;
        listening--;
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        if (!show) return;
        Init();
        if (logPanel != null) logPanel.gameObject.SetActiveRecursively(false);
    }

    public void OnLobbyEntered(int result, Player player)
    {
        if (result != 1) return;
        // A game login begins a session: the lines of an earlier one go.
        ForgetSession();
        ApplyVisibility(true, true);
    }

    /// Drops the session's lines from the log and from what it keeps.
    public static void ForgetSession()
    {
        sessionLines.Clear();
        if (logList != null) logList.Clear();
    }

    /// A log list that wakes with a hall loaded again holds the session's lines.
    static void RefillLog()
    {
        if (logList == null) return;
        logList.Clear();
        foreach (string line in sessionLines) logList.AddLine(line, false);
        logList.RefreshVisibleText();
    }

    public void OnTableEntered()
    {
        ApplyVisibility(false, false);
    }

    public void OnChatLine(int kind, int form, int seat, int flags, string text)
    {
        AppendChat(kind, form, seat, flags, text);
    }

    public void OnInputButtonClicked(GameObject button)
    {
        if (!SceneCameraSwitch.SwitchOne) return;
        ScreenBase chat = Find(ChatScreenName);
        if (chat == null)
        {
            Debug.LogWarning("ChatLogScreen: no screen \"" + ChatScreenName + "\" to open");
            return;
        }
        // The button toggles the entry: a second click puts it away.
        if (chat.isShown)
        {
            SetScreenVisible(ChatScreenName, false);
            return;
        }
        SetScreenVisible(ChatScreenName, true);
        chat.gameObject.SendMessage(OpenedMessage, gameObject, SendMessageOptions.DontRequireReceiver);
    }

    /// A table is taken beside the kept hall: the chat entry closes and the
    /// log folds in, so that the hall comes back after the table as a hall
    /// freshly entered (both were still open in the hall after the hand).
    /// The hall's switch has taken the keys from every hall field first.
    public static void PutAway()
    {
        ScreenBase chat = Find(ChatScreenName);
        if (chat != null && chat.isShown)
            SetScreenVisible(ChatScreenName, false);
        if (logPanel != null && logPanel.gameObject.active)
        {
            logPanel.gameObject.SetActiveRecursively(false);
            logPanel.enabled = false;
        }
    }

    public void OnToggleClicked(GameObject button)
    {
        if (logPanel != null) SetLogOpen(!logPanel.gameObject.active);
    }

    /// Opens or closes the log panel; an open log takes the wheel and the keys.
    public void SetLogOpen(bool open)
    {
        if (logPanel == null) return;
        GameObject panel = logPanel.gameObject;
        panel.SetActiveRecursively(open);
        logPanel.enabled = panel.active;
        if (logPanel.enabled && logList != null)
        {
            UICamera.SetSelection(logList.gameObject);
            logList.gameObject.SendMessage(UICamera.NotifySelect, true, SendMessageOptions.RequireReceiver);
        }
    }

    public void OnLogDragged(GameObject list, Vector2 delta)
    {
        if (logList != null)
            logList.gameObject.SendMessage(UICamera.NotifyScroll, 0.1f * delta.y, SendMessageOptions.RequireReceiver);
    }

    /// The words of a line: what follows the first marker. A line without it
    /// loses its first two characters; one shorter than that has nothing to
    /// cut and is its own words (server texts are not all chat lines).
    public static string WordsOf(string text)
    {
        text = text ?? "";
        int at = text.IndexOf(Marker, StringComparison.Ordinal);
        if (at >= 0) return text.Substring(at + Marker.Length);
        return text.Length >= 2 ? text.Substring(2) : text;
    }

    /// The line as the log shows it.
    public static string LogLineOf(int kind, int seat, int flags, string text)
    {
        text = text ?? "";
        if ((flags & AnnounceBit) != 0) return AnnouncedText(kind, text);
        if (kind == 3 && seat == 0)
        {
            // The own line's name part is rewritten; a line without the
            // marker has no name part and is logged as it is.
            int at = text.IndexOf(Marker, StringComparison.Ordinal);
            if (at < 0) return text;
            return text.Substring(0, at).Replace(OwnNameFrom, OwnNameTo) + Marker + text.Substring(at + Marker.Length);
        }
        return text;
    }

    static string AnnouncedText(int kind, string text)
    {
        return TextTable.Field(kind == 1 ? 82 : 83) + text;
    }

    /// Static: at a table without the hall's log the table's bubbles hand
    /// the lines here themselves.
    public static void AppendChat(int kind, int form, int seat, int flags, string text)
    {
        text = text ?? "";
        string words = WordsOf(text);
        if (kind == 3 && (form == 1 || form == 3))
        {
            if (seat < 4 && flags == 0 && SeatBubble != null) SeatBubble(seat, words, BubbleSeconds);
            if (form == 3 && seat < 4)
            {
                int phrase = ChatScreen.FindPhrase(words);
                if (phrase >= 0) PlayPhraseVoice(phrase + 1, seat, 3);
            }
        }
        if ((flags & AnnounceBit) != 0) AnnouncementMarquee.Enqueue(AnnouncedText(kind, text));
        if (kind == 3 && form == 2) return;
        string line = LogLineOf(kind, seat, flags, text);
        ChatLineLog.Line("ChatLogScreen: " + line);
        sessionLines.Add(line);
        if (sessionLines.Count > KeptLines) sessionLines.RemoveAt(0);
        if (logList != null) logList.AddLine(line);
    }

    /// Speaks phrase n (from 1) with the voice of the player in the seat.
    public static void PlayPhraseVoice(int n, int seat, int kind)
    {
        TextRecordC record = TextTable.RecordC;
        if (seat < 0 || seat >= GameState.seats.Length || record == null || record.phrases == null ||
            n < 1 || n > record.phrases.Count)
            return;
        string clip = VoiceNumber(GameState.seats[seat]) + ClipSeparator + kind + ClipSeparator +
                      record.phrases[n - 1].voiceName;
        if (PlayEffect != null) PlayEffect(clip, VoiceChannel);
        else SoundManager.PlayEffectIfPresent(clip, (SoundChannel)VoiceChannel);
    }

    /// The voice of a player, the same as at the table.
    public static int VoiceNumber(Player p)
    {
        return p != null ? p.GetVoiceSet() : 0;
    }
}
