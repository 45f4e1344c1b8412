using System.Collections;
using TavroEngine;

/// The lobby's chat entry: a text input with a send button, a list of
/// ready-made phrases and a list of channels. Typed lines go out on the
/// chosen channel, phrases always on channel 0; channels above 0 are open
/// only to players whose record passes the rights test.
public class ChatScreen : ScreenBase
{
    public const string SendButtonName = "Send Button";
    public const string PhraseButtonName = "Phrase Button";
    public const string InputName = "Chat Input";
    /// The list opens from its parent's origin (it draws no widget of its
    /// own): that place stands above the bar's top edge, left of 短语, so the
    /// open list covers nothing of the bar.
    public const string PhraseListName = "Phrase Place/Phrase List";
    public const string ChannelListName = "Channel List";
    public const string WarningName = "Channel Warning";
    public const string ChannelChangedMessage = "OnChannelChanged";
    public const string PhrasePickedMessage = "OnPhrasePicked";
    /// A line is the prefix, the sender's name and the infix, then the words.
    /// The infix ends with the marker by which the receiving side finds the words.
    public const string LinePrefix = "【";
    public const string LineInfix = ChatLogScreen.Marker;
    public const float WarningSeconds = 3f;
    /// The phrase list's selection until the player picks one.
    public const string PhraseListRest = " ";
    /// The session phase in which the player is in the lobby.
    public const int LobbyPhase = 3;
    const int IPhonePlatform = 8;

    public GameObject sendButton;
    public GameObject phraseButton;
    public TextInputField input;
    public PopupList channelList;
    public TextLabelWidget warningLabel;
    public bool initialised;
    /// The entry opens on request: a scene object that starts active hides
    /// once it has registered.
    public bool hiddenAtStart = true;

    public static PopupList phraseList;
    public static ChatScreen instance;

    static bool InLobby { get { return MessageLogic.Phase == LobbyPhase; } }

    protected override void OnScreenInit()
    {
        instance = this;
        Init();
        if (hiddenAtStart) ApplyVisibility(false, false);
    }

    public void Init()
    {
        if (initialised) return;
        sendButton = FindChild(SendButtonName);
        phraseButton = FindChild(PhraseButtonName);
        input = Component<TextInputField>(InputName);
        phraseList = Component<PopupList>(PhraseListName);
        channelList = Component<PopupList>(ChannelListName);
        warningLabel = Component<TextLabelWidget>(WarningName);
        if (sendButton != null) ScreenParts.Relay(sendButton).clickHandler = OnSendClicked;
        if (phraseButton != null) ScreenParts.Relay(phraseButton).clickHandler = OnPhraseButtonClicked;
        // The lists report their choices to this screen when the scene left
        // their receivers open.
        Receive(channelList, ChannelChangedMessage);
        Receive(phraseList, PhrasePickedMessage);
        FillPhrases();
        initialised = true;
    }

    /// The phrase list's items: the phrases of the text table, in order.
    static void FillPhrases()
    {
        if (phraseList == null) return;
        phraseList.items.Clear();
        TextRecordC record = TextTable.RecordC;
        if (record != null && record.phrases != null)
            foreach (PhraseEntry entry in record.phrases)
                phraseList.items.Add(entry != null ? entry.phraseText ?? "" : "");
        // Not empty, or the list would start on its first phrase and send it.
        phraseList.selection = PhraseListRest;
    }

    void Receive(PopupList list, string message)
    {
        if (list == null || list.messageTarget != null) return;
        list.messageTarget = gameObject;
        list.messageName = message;
    }

    T Component<T>(string name) where T : Component
    {
        GameObject child = FindChild(name);
        return child != null ? child.GetComponent<T>() : null;
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        base.ApplyVisibility(show, companion);
        if (!show) return;
        if (warningLabel != null) warningLabel.enabled = false;
        if (input != null) UICamera.SetSelection(input.gameObject);
    }

    public void OnSendClicked(GameObject button)
    {
        if (input != null)
            input.SendMessage(TextInputField.kDefaultSubmitMessage, SendMessageOptions.DontRequireReceiver);
    }

    public void OnPhraseButtonClicked(GameObject button)
    {
        if (phraseList == null) return;
        // A screen that woke before the hub had read the text tables found no
        // phrases, and a list of none never opens: it takes them now.
        if (phraseList.items.Count == 0) FillPhrases();
        GameObject list = phraseList.gameObject;
        list.SetActiveRecursively(true);
        list.SendMessage(UICamera.NotifySelect, true, SendMessageOptions.DontRequireReceiver);
        list.SendMessage(UICamera.NotifyClick, SendMessageOptions.RequireReceiver);
    }

    /// Whether the local player may write on the channel.
    public bool CanUseChannel(int channel)
    {
        Player p = GameState.seats[0];
        int grade = p != null ? p.privilegeLevel : 0;
        int pass = p != null ? p.infoH : 0;
        switch (channel)
        {
            case 0: return true;
            case 1: return grade > 4 || pass > 0;
            case 2: return grade > 6 || pass > 0;
            default: return false;
        }
    }

    public byte SelectedChannel
    {
        get
        {
            if (!InLobby || channelList == null) return 0;
            string selection = channelList.Selection;
            for (int i = 0; i < channelList.items.Count; i++)
                if (string.CompareOrdinal(channelList.items[i], selection) == 0) return (byte)i;
            return 0;
        }
    }

    public void OnChannelChanged(string selection)
    {
        if (!InLobby) return;
        int channel = SelectedChannel;
        Player p = GameState.seats[0];
        Debug.Log("ChatScreen: channel " + channel + " chosen, grade " + p.privilegeLevel + ", pass " + p.infoH);
        if (channel > 0 && !CanUseChannel(channel))
        {
            ShowChannelWarning();
            // Choosing item 0 reports the change again; that run finds channel 0.
            if (channelList != null && channelList.items.Count > 0) channelList.Selection = channelList.items[0];
        }
    }

    public void OnPhrasePicked(string selection)
    {
        if (!InLobby) return;
        // Only ready-made phrases go out: the list also reports its resting
        // selection when it starts, which is no pick.
        string words = (selection ?? "").Trim();
        if (FindPhrase(words) < 0) return;
        SendChat(BuildLine(words), 3, 0);
        if (phraseList != null)
        {
            GameObject list = phraseList.gameObject;
            list.SendMessage(UICamera.NotifySelect, false, SendMessageOptions.DontRequireReceiver);
            list.SetActiveRecursively(false);
        }
    }

    public static string BuildLine(string words)
    {
        Player p = GameState.seats[0];
        return LinePrefix + (p != null ? p.displayName : "") + LineInfix + words;
    }

    /// The index of the phrase with that text (white space around either
    /// ignored), or -1.
    public static int FindPhrase(string text)
    {
        if (phraseList == null || text == null) return -1;
        string wanted = text.Trim();
        for (int i = 0; i < phraseList.items.Count; i++)
            if (string.CompareOrdinal((phraseList.items[i] ?? "").Trim(), wanted) == 0) return i;
        return -1;
    }

    public static void SendChat(string text, byte form, int channel)
    {
        if (string.IsNullOrEmpty(text) || !InLobby) return;
        byte announce = (byte)(channel == 1 || channel == 2 ? 3 : 0);
        MessageLogic.RequestMsg3x10(3, form, (byte)channel, announce, text);
    }

    public bool SendTyped(string words)
    {
        SendChat(BuildLine(words), 1, SelectedChannel);
        int platform = (int)Application.platform;
        if (platform == Player.AndroidPlatform || platform == IPhonePlatform)
            ApplyVisibility(false, false);
        return true;
    }

    public void ShowChannelWarning()
    {
        StartCoroutine(ChannelWarningRoutine());
    }

    IEnumerator ChannelWarningRoutine()
    {
        if (warningLabel != null)
        {
            warningLabel.SetText(TextTable.Field(84));
            warningLabel.enabled = true;
        }
        yield return new WaitForSeconds(WarningSeconds);
        if (warningLabel != null) warningLabel.enabled = false;
    }
}
